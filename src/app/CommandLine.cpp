// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "model/ByteText.h"

#include <QDir>

namespace {
// Qt's own command-line options that take the next argument as their value: QGuiApplication's, the
// X11 platform's (-display, -name, -visual and the short -geometry, -title and -icon) and
// QApplication's (-style, -stylesheet).
bool TakesValue(QByteArray option)
{
    // Names are stored without dashes, since the loop below strips them: -style and --style find
    // the same entry.
    static const QList<QByteArray> withValue { "platform", "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display", "name", "visual", "geometry", "title",
        "icon", "style", "stylesheet" };
    while (option.startsWith('-'))
        option.remove(0, 1);
    // With '=' the value sits in the same argument, so "-style=fusion" must not swallow the
    // argument after it.
    return !option.contains('=') && withValue.contains(option);
}

QString Absolute(const QByteArray& argument, const QByteArray& workingFolder)
{
    const QString name = TextFromBytes(argument);
    // "list" typed in /home/u becomes /home/u/list. Joining to the folder "/" gives "//list",
    // which cleanPath folds to "/list".
    const QString path = argument.startsWith('/') ? name : TextFromBytes(workingFolder) + QLatin1Char('/') + name;
    // ".." is left alone: through a symbolic link it need not mean the folder above.
    return path.split(QLatin1Char('/')).contains(QLatin1String("..")) ? path : QDir::cleanPath(path);
}
}

// Options are read left to right and the files are judged only after the loop, so --help or
// --version wins even after two file names.
CommandLine ParseCommandLine(const QList<QByteArray>& arguments, const QByteArray& workingFolder)
{
    CommandLine line;
    QList<QByteArray> files;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        // Only the first "--" is a separator; after it, "-x" and even a second "--" are file
        // names.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" fails the size test and counts as a file name.
        if (!optionsEnded && argument.startsWith('-') && argument.size() > 1) {
            if (argument == "--help" || argument == "-h") {
                line.action = CommandLine::Action::Help;
                return line;
            }
            if (argument == "--version") {
                line.action = CommandLine::Action::Version;
                return line;
            }
            // Skips the value so that it is not taken for a file: "-style fusion a" names one
            // file, a. As the last argument, the option merely ends the loop. Other options are
            // passed over without an error.
            if (TakesValue(argument))
                ++i;
            continue;
        }
        // An empty argument names nothing; kept, it would resolve to the working folder itself.
        if (!argument.isEmpty())
            files.push_back(argument);
    }
    if (files.size() > 1) {
        line.action = CommandLine::Action::Error;
        line.error = QStringLiteral("only one file may be named, not %1").arg(files.size());
        return line;
    }
    if (files.isEmpty())
        return line;
    // A relative name needs an absolute folder to stand on, and WorkingFolder() gives an empty one
    // once the folder is deleted. A full path passes either way.
    if (!files.front().startsWith('/') && !workingFolder.startsWith('/')) {
        line.action = CommandLine::Action::Error;
        line.error = QStringLiteral("%1: the working folder no longer exists; name the file by its full path")
                         .arg(TextFromBytes(files.front()));
        return line;
    }
    line.file = Absolute(files.front(), workingFolder);
    return line;
}

QString UsageText()
{
    return QStringLiteral("Usage: belvane [FILE]\n");
}

QString HelpText()
{
    return UsageText()
        + QStringLiteral("Desktop alarm scheduler: compose alarms in one window and have them ring.\n"
                         "\n"
                         "  FILE        an alarm list to open at start; while a copy runs, it is handed\n"
                         "              to that copy, which opens it after its own question about\n"
                         "              unsaved alarms\n"
                         "  --help      show this help and end\n"
                         "  --version   show the version and end\n"
                         "\n"
                         "Exit status: 0 on success; 1 when a file could not be handed to the running\n"
                         "copy; 2 for a command line it cannot use. See belvane(1).\n");
}

QString VersionText()
{
    // BELVANE_VERSION must be a string literal: the compiler joins it to its neighbours before
    // QStringLiteral sees them.
    return QStringLiteral("belvane " BELVANE_VERSION "\n");
}
