// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QDir>

namespace {
// Qt's own command-line options that take the next argument as their value.
bool TakesValue(QString option)
{
    static const QStringList withValue { "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet", "name", "title" };
    while (option.startsWith(QLatin1Char('-')))
        option.remove(0, 1);
    return !option.contains(QLatin1Char('=')) && withValue.contains(option);
}
}

QString FileArgument(const QStringList& arguments, const QString& workingFolder)
{
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (TakesValue(argument))
                ++i;
            continue;
        }
        if (argument.isEmpty())
            continue;
        const QString path = QDir(workingFolder).absoluteFilePath(argument);
        // ".." is left alone: through a symbolic link it need not mean the folder above.
        return path.split(QLatin1Char('/')).contains(QLatin1String("..")) ? path : QDir::cleanPath(path);
    }
    return {};
}
