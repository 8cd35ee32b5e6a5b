// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ByteText.h"

#include <QTest>

// Checks the conversion between raw bytes and the text shown in widgets, which must lose nothing
// in either direction. Bytes that are valid UTF-8 become their characters; each other byte becomes
// one private character that turns back into that byte. On top of this come a shortened form for
// long texts and a one-line form for names. Each table lists bytes beside the expected result, and
// the slot of the same name runs the conversion.
class TstByteText : public QObject {
    Q_OBJECT
private slots:
    void bytesSurviveTheWidgets_data();
    void bytesSurviveTheWidgets();
    void typedTextIsUtf8();
    void longTextsShowAPrefix_data();
    void longTextsShowAPrefix();
    void namesStayOnOneLine_data();
    void namesStayOnOneLine();
};

void TstByteText::bytesSurviveTheWidgets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("Wake up") << QStringLiteral("Wake up");
    QTest::newRow("UTF-8 reads as its characters")
        << QByteArray("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x94") << QStringLiteral(u"Café € 🔔");
    // The escape is U+F700 plus the byte: 0xE9 becomes U+F7E9.
    QTest::newRow("Latin-1 bytes show escaped") << QByteArray("Caf\xe9") << QStringLiteral(u"Caf\uf7e9");
    QTest::newRow("CR LF and LF stay line breaks") << QByteArray("A\r\nB\nC") << QStringLiteral("A\r\nB\nC");
    QTest::newRow("a lone CR shows escaped") << QByteArray("A\rB\r") << QStringLiteral(u"A\uf70dB\uf70d");
    QTest::newRow("a sequence cut short at the end") << QByteArray("x\xe2\x82") << QStringLiteral(u"x\uf7e2\uf782");
    QTest::newRow("an overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral(u"\uf7c0\uf7af");
    QTest::newRow("an encoded surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral(u"\uf7ed\uf7a0\uf780");
    // These bytes are the UTF-8 form of U+F7E9, itself an escape. Shown as that character they
    // would come back as the single byte 0xE9, so each byte is escaped.
    QTest::newRow("a character of the escape block reads as its bytes")
        << QByteArray("\xef\x9f\xa9") << QStringLiteral(u"\uf7ef\uf79f\uf7a9");
    // The length is given because the NUL would otherwise end the literal after one byte.
    QTest::newRow("NUL and other controls") << QByteArray("a\0b\tc", 5) << QString::fromLatin1("a\0b\tc", 5);
}

// What a widget shows, and that the bytes come back from it unchanged.
void TstByteText::bytesSurviveTheWidgets()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(TextFromBytes(bytes), shown);
    QCOMPARE(BytesFromText(shown), bytes);
}

void TstByteText::typedTextIsUtf8()
{
    QCOMPARE(BytesFromText(QStringLiteral(u"Thé 🔔")), QByteArray("Th\xc3\xa9 \xf0\x9f\x94\x94"));
    // Latin-1 text kept, a character typed beside it.
    QCOMPARE(BytesFromText(TextFromBytes("Caf\xe9") + QStringLiteral(u"!é")), QByteArray("Caf\xe9!\xc3\xa9"));
    // Half a surrogate pair has no UTF-8 form, so it becomes the replacement character U+FFFD.
    QCOMPARE(BytesFromText(QString(QChar(0xd800))), QByteArray("\xef\xbf\xbd"));
}

void TstByteText::longTextsShowAPrefix_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // Exactly at the limit of 4 bytes, so nothing is cut and no ellipsis is added.
    QTest::newRow("short: whole") << QByteArray("abcd") << QStringLiteral("abcd");
    QTest::newRow("long: cut with an ellipsis") << QByteArray("abcdefgh") << QStringLiteral(u"abcd…");
    // The é takes bytes 4 and 5, so a cut at 4 would split it; the prefix stops after 3.
    QTest::newRow("cut before a character, not inside it") << QByteArray("abc\xc3\xa9xyz") << QStringLiteral(u"abc…");
    QTest::newRow("cut before CR LF, not between") << QByteArray("abc\r\nxyz") << QStringLiteral(u"abc…");
}

void TstByteText::longTextsShowAPrefix()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(TextPrefixFromBytes(bytes, 4), shown);
}

void TstByteText::namesStayOnOneLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("a plain path as it is") << QByteArray("/home/ana/Config.txt") << QByteArray("/home/ana/Config.txt");
    QTest::newRow("Latin-1 and UTF-8 bytes as they are")
        << QByteArray("/w\xf6rk/caf\xc3\xa9.txt") << QByteArray("/w\xf6rk/caf\xc3\xa9.txt");
    QTest::newRow("line breaks escaped") << QByteArray("a\nb\r\nc\rd") << QByteArray(R"(a\nb\r\nc\rd)");
    // The explicit length of 11 keeps the final NUL in the input.
    QTest::newRow("other controls in hex")
        << QByteArray("t\tab\x1b[31m\x7f\0", 11) << QByteArray(R"(t\tab\x1b[31m\x7f\x00)");
}

void TstByteText::namesStayOnOneLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, line);
    // Takes the text form, so the name goes through the escapes first and its invalid bytes must
    // come out as they went in.
    QCOMPARE(OneLineBytes(TextFromBytes(bytes)), line);
}

QTEST_APPLESS_MAIN(TstByteText)
#include "tst_bytetext.moc"
