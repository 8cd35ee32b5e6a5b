// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "model/ByteText.h"

#include <QTest>

using Action = CommandLine::Action;
// Checks how arguments and a working folder become an action and the bytes of a file path. Each
// row gives both inputs with the expected action and a text, which parse compares in two ways: the
// whole path, or a part of the error message. Paths are handled as bytes, so names that are not
// UTF-8 must survive. The declaration lets Qt Test keep the action in a table column and fetch it
// again.
Q_DECLARE_METATYPE(CommandLine::Action)

class TstCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void TstCommandLine::parse_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("workingFolder");
    QTest::addColumn<Action>("action");
    // The file's bytes for Run, a part of the reason for Error.
    QTest::addColumn<QByteArray>("expected");
    const QByteArray work = "/work";
    // No file is not an error: the program runs, with an empty path.
    QTest::newRow("none") << QByteArrayList {} << work << Action::Run << QByteArray();
    QTest::newRow("absolute") << QByteArrayList { "/home/ana/Config.txt" } << work << Action::Run
                              << QByteArray("/home/ana/Config.txt");
    QTest::newRow("relative to the working folder")
        << QByteArrayList { "lists/Config.txt" } << work << Action::Run << QByteArray("/work/lists/Config.txt");
    QTest::newRow("dot folder") << QByteArrayList { "./Config.txt" } << work << Action::Run
                                << QByteArray("/work/Config.txt");
    // If a folder in the path is a symbolic link, removing it together with the dot-dot could lead
    // to another file.
    QTest::newRow("dot-dot kept, as a symbolic link may need it")
        << QByteArrayList { "../Config.txt" } << work << Action::Run << QByteArray("/work/../Config.txt");
    QTest::newRow("Latin-1 name kept byte for byte") << QByteArrayList { "caf\xe9.txt" } << QByteArray("/w\xf6rk")
                                                     << Action::Run << QByteArray("/w\xf6rk/caf\xe9.txt");
    QTest::newRow("Qt's option with its value")
        << QByteArrayList { "-platform", "xcb", "Config.txt" } << work << Action::Run << QByteArray("/work/Config.txt");
    // The value looks like a file name on purpose: a parser that did not skip it would count two
    // files and give an error. The option with two dashes must act like the one with a single
    // dash.
    for (const char* option : { "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
             "-qwindowicon", "-qwindowtitle", "-session", "-display", "-name", "-visual", "-geometry", "-title",
             "-icon", "-style", "-stylesheet", "--display" })
        QTest::addRow("Qt's %s with its value", option) << QByteArrayList { option, "value.txt", "Config.txt" } << work
                                                        << Action::Run << QByteArray("/work/Config.txt");
    // These options must not swallow the argument after them, or the file would be lost.
    QTest::newRow("Qt's options without a value") << QByteArrayList { "-reverse", "-nograb", "-widgetcount",
        "Config.txt" } << work << Action::Run << QByteArray("/work/Config.txt");
    // The value is inside the argument, so the next one is already the file.
    QTest::newRow("Qt's option with =") << QByteArrayList { "-style=fusion", "Config.txt" } << work << Action::Run
                                        << QByteArray("/work/Config.txt");
    QTest::newRow("a file after --") << QByteArrayList { "--", "-odd name.txt" } << work << Action::Run
                                     << QByteArray("/work/-odd name.txt");
    // The file named before --help is dropped: the expected path is empty.
    QTest::newRow("--help after a file wins")
        << QByteArrayList { "a.txt", "--help" } << work << Action::Help << QByteArray();
    QTest::newRow("-h") << QByteArrayList { "-h" } << work << Action::Help << QByteArray();
    QTest::newRow("--version") << QByteArrayList { "--version" } << work << Action::Version << QByteArray();
    QTest::newRow("--help after -- is a file")
        << QByteArrayList { "--", "--help" } << work << Action::Run << QByteArray("/work/--help");
    // An empty argument is skipped; it neither counts as a file nor resolves to the working
    // folder.
    QTest::newRow("an empty argument") << QByteArrayList { "", "a.txt" } << work << Action::Run
                                       << QByteArray("/work/a.txt");
    QTest::newRow("two files") << QByteArrayList { "a.txt", "b.txt" } << work << Action::Error
                               << QByteArray("only one file");
    // An empty working folder means that it could not be found, which matters only for a relative
    // path, as the next row shows.
    QTest::newRow("relative, working folder gone")
        << QByteArrayList { "a.txt" } << QByteArray() << Action::Error << QByteArray("working folder");
    QTest::newRow("absolute, working folder gone")
        << QByteArrayList { "/home/ana/a.txt" } << QByteArray() << Action::Run << QByteArray("/home/ana/a.txt");
}

void TstCommandLine::parse()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, workingFolder);
    QFETCH(Action, action);
    QFETCH(QByteArray, expected);
    // The first argument is the program's own name, which the parser does not take for a file.
    arguments.prepend("belvane");
    const CommandLine line = ParseCommandLine(arguments, workingFolder);
    QCOMPARE(line.action, action);
    if (action == Action::Error) {
        // Only a part of the message is compared, so its wording can change around that part.
        QVERIFY2(line.error.contains(QString::fromLatin1(expected)), qPrintable(line.error));
        // The reason has to fit on one line.
        QVERIFY(!line.error.contains(QLatin1Char('\n')));
    } else {
        // Also checked for Help and Version, where the path must be empty.
        QCOMPARE(BytesFromText(line.file), expected);
    }
}

QTEST_APPLESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
