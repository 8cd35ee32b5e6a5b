// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QTest>

class TstCommandLine : public QObject {
    Q_OBJECT
private slots:
    void fileArgument_data();
    void fileArgument();
};

void TstCommandLine::fileArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("none") << QStringList {} << "";
    QTest::newRow("absolute") << QStringList { "/home/ana/Config.txt" } << "/home/ana/Config.txt";
    QTest::newRow("relative to the working folder") << QStringList { "lists/Config.txt" } << "/work/lists/Config.txt";
    QTest::newRow("dot folder") << QStringList { "./Config.txt" } << "/work/Config.txt";
    QTest::newRow("dot-dot kept, as a symbolic link may need it")
        << QStringList { "../Config.txt" } << "/work/../Config.txt";
    QTest::newRow("Qt's option with its value")
        << QStringList { "-platform", "xcb", "Config.txt" } << "/work/Config.txt";
    QTest::newRow("Qt's option with =") << QStringList { "-style=fusion", "Config.txt" } << "/work/Config.txt";
    QTest::newRow("an option alone") << QStringList { "--help" } << "";
    QTest::newRow("a file after --") << QStringList { "--", "-odd name.txt" } << "/work/-odd name.txt";
    QTest::newRow("the first of two") << QStringList { "a.txt", "b.txt" } << "/work/a.txt";
    QTest::newRow("an empty argument") << QStringList { "", "a.txt" } << "/work/a.txt";
}

void TstCommandLine::fileArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    arguments.prepend(QStringLiteral("belvane"));
    QCOMPARE(FileArgument(arguments, QStringLiteral("/work")), file);
}

QTEST_APPLESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
