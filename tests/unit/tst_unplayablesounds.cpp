// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundDecoder.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
// A 16-bit mono PCM wave header whose data chunk claims dataBytes, followed by the samples given.
QByteArray Wave(quint32 dataBytes, const QByteArray& samples)
{
    QByteArray out;
    // Fixes the byte order to little-endian, as RIFF requires, whatever the host's own. The
    // explicit length of 4 lets zero bytes through, which a plain C string append would stop at.
    const auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk and 8
    // of the data chunk's head make 36. It goes by dataBytes, not by samples, so a file cut short
    // still has a header that agrees with itself.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    return out + samples;
}
}

class TstUnplayableSounds : public QObject {
    Q_OBJECT
private slots:
    void onlyASoundWithFramesOpens_data();
    void onlyASoundWithFramesOpens();
};

void TstUnplayableSounds::onlyASoundWithFramesOpens_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");
    // Eight bytes at two per mono sample make the four frames that Read must return below.
    QTest::newRow("a wave of four samples") << Wave(8, QByteArray(8, '\x10')) << 0;
    QTest::newRow("a wave header without samples") << Wave(0, {}) << kErrorNotASound;
    // Promises 4000 frames and holds none, so Open must look past the sizes in the header.
    QTest::newRow("a header promising samples the file lacks") << Wave(8000, {}) << kErrorNotASound;
    QTest::newRow("an empty file") << QByteArray() << kErrorNotASound;
    QTest::newRow("text") << QByteArray("1\r\nDaily\r\n") << kErrorNotASound;
}

// A sound the reminder could only ring in silence is refused, so that the tone rings instead.
void TstUnplayableSounds::onlyASoundWithFramesOpens()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath("sound.wav");
    Fixtures::WriteFile(path, bytes);
    SoundDecoder decoder;
    const IoResult opened = decoder.Open(path);
    QCOMPARE(opened.error, error);
    QCOMPARE(opened.path, error == 0 ? QString() : path);
    QCOMPARE(decoder.IsOpen(), error == 0);
    if (decoder.IsOpen()) {
        // Room for twice the frames there are, so a count of 4 shows that Read stops where the
        // data ends.
        std::int16_t samples[8];
        QCOMPARE(decoder.Read(samples, 8), std::int64_t { 4 });
    }
}

QTEST_APPLESS_MAIN(TstUnplayableSounds)
#include "tst_unplayablesounds.moc"
