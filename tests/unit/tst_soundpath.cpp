// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SoundPath.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTest>

// Checks how the name of a sound becomes the path to play. ResolveSoundPath and DefaultTonePath
// take the data folders and a test for existence as arguments, so their search order is tried on
// invented paths without touching the disk. One test then joins DefaultTonePath to the real
// SoundDataDirs and SoundFileExists. IsSoundFileName is checked on names alone.
class TstSoundPath : public QObject {
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
    void defaultTone();
    void shippedToneIsFound();
    void soundFileName_data();
    void soundFileName();
};

void TstSoundPath::resolve_data()
{
    QTest::addColumn<QString>("soundFile");
    // Every file the pretend disk holds; a path not listed here counts as missing.
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("played");
    QTest::newRow("relative name present in the working directory wins")
        << "alarm.wav" << QStringList { "alarm.wav", "/opt/b/share/belvane/alarm.wav" } << "alarm.wav";
    // Both data folders have the file, so the order of the folders decides.
    QTest::newRow("relative name missing here is found in the first data folder")
        << "alarm.wav" << QStringList { "/opt/b/share/belvane/alarm.wav", "/usr/share/belvane/alarm.wav" }
        << "/opt/b/share/belvane/alarm.wav";
    QTest::newRow("then in the next data folder")
        << "alarm.wav" << QStringList { "/usr/share/belvane/alarm.wav" } << "/usr/share/belvane/alarm.wav";
    QTest::newRow("relative name with a folder")
        << "tones/bell.mp3" << QStringList { "/usr/share/belvane/tones/bell.mp3" }
        << "/usr/share/belvane/tones/bell.mp3";
    // The name comes back as given and not as a path in the last folder tried.
    QTest::newRow("found nowhere: unchanged, so the error names it")
        << "chime.wav" << QStringList { "/usr/share/belvane/alarm.wav" } << "chime.wav";
    // The listed file is what plainly joining a data folder and the absolute path would reach, so
    // it catches a search that does not stop for absolute paths.
    QTest::newRow("absolute path that is missing is not looked for elsewhere")
        << "/home/u/alarm.wav" << QStringList { "/usr/share/belvane/home/u/alarm.wav" } << "/home/u/alarm.wav";
    QTest::newRow("absolute path that exists") << "/home/u/a.mp3" << QStringList { "/home/u/a.mp3" } << "/home/u/a.mp3";
    // The data folder itself is listed as existing, because joining it with an empty name gives
    // just that path.
    QTest::newRow("empty name stays empty") << "" << QStringList { "/usr/share/belvane/" } << "";
}

void TstSoundPath::resolve()
{
    QFETCH(QString, soundFile);
    QFETCH(QStringList, existing);
    QFETCH(QString, played);
    const QSet<QString> files(existing.begin(), existing.end());
    // In order of preference, matching the paths used in the rows.
    const QStringList dirs { "/opt/b/share/belvane", "/usr/share/belvane" };
    QCOMPARE(ResolveSoundPath(soundFile, dirs, [&](const QString& path) { return files.contains(path); }), played);
}

void TstSoundPath::defaultTone()
{
    const QStringList dirs { "/a", "/b" };
    // /a has no tone, so the search has to go on to the second folder.
    QCOMPARE(DefaultTonePath(dirs, [](const QString& path) { return path == "/b/alarm.wav"; }),
        QStringLiteral("/b/alarm.wav"));
    // With no tone anywhere the result is empty, not a path that does not exist.
    QCOMPARE(DefaultTonePath(dirs, [](const QString&) { return false; }), QString());
}

void TstSoundPath::shippedToneIsFound()
{
    // A build that was never installed still finds Belvane's own tone, in the source tree.
    const QString tone = DefaultTonePath(SoundDataDirs(), SoundFileExists);
    QVERIFY2(!tone.isEmpty(), qPrintable(SoundDataDirs().join(QLatin1Char(' '))));
    QVERIFY(QFileInfo(tone).size() > 44);
    // The folder beside the program comes first: a program in /x/bin looks in /x/share/belvane,
    // once cleanPath has taken out the "..".
    QCOMPARE(SoundDataDirs().front(),
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/belvane")));
}

void TstSoundPath::soundFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("wav") << "/home/u/chime.wav" << true;
    QTest::newRow("mp3") << "/home/u/song.mp3" << true;
    QTest::newRow("upper-case WAV") << "/home/u/CHIME.WAV" << true;
    QTest::newRow("mixed-case Mp3") << "/home/u/song.Mp3" << true;
    QTest::newRow("only the last dot counts") << "/home/u/song.mp3.wav" << true;
    QTest::newRow("mid is refused") << "/home/u/tune.mid" << false;
    // The text after the last dot is mid, and the earlier wav does not count.
    QTest::newRow("a sound extension before the last dot is refused") << "/home/u/tune.wav.mid" << false;
    QTest::newRow("no extension") << "/home/u/wav" << false;
    // The dot belongs to the folder u.wav, while the file name noise has none.
    QTest::newRow("dot in a folder name only") << "/home/u.wav/noise" << false;
    QTest::newRow("longer extension") << "/home/u/a.wave" << false;
    // Nothing follows the last dot, so the extension is empty.
    QTest::newRow("name ending in a dot") << "/home/u/a.wav." << false;
}

void TstSoundPath::soundFileName()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QCOMPARE(IsSoundFileName(path), accepted);
}

// This main creates a QCoreApplication, which applicationDirPath needs.
QTEST_GUILESS_MAIN(TstSoundPath)
#include "tst_soundpath.moc"
