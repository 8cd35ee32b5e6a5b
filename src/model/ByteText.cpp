// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ByteText.h"

namespace {
// Added to a byte to form its escape character: 0xE9 becomes U+F7E9, and subtracting the base
// gives 0xE9 back.
constexpr char16_t kEscapeBase = 0xF700;

// Accepts just the escapes TextFromBytes produces, a lone CR (U+F70D) and bytes 0x80 to 0xFF. Any
// other character of the block, such as U+F741, is encoded as ordinary UTF-8.
bool IsEscape(char16_t c)
{
    return c == kEscapeBase + '\r' || (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF);
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The code point of a well-formed UTF-8 sequence at data[0..size), and its length; 0 when there is none.
int DecodeSequence(const unsigned char* data, qsizetype size, char32_t& code)
{
    const unsigned char lead = data[0];
    int length = 0;
    char32_t min = 0;
    // Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only code points
    // past U+10FFFF, so neither gets a branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Must precede the loop, which reads length - 1 bytes past the lead.
    if (size < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(data[i]))
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
        code = (code << 6) | (data[i] & 0x3F);
    }
    // Without the minimum, E0 80 AF would decode to 0x2F and be written back as one byte instead
    // of three.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    // A character of the escape block itself is read as its bytes, so that it maps back to them.
    if (code >= kEscapeBase && code <= kEscapeBase + 0xFF)
        return 0;
    return length;
}
}

QString TextFromBytes(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    QString text(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const start = out;
    for (qsizetype i = 0; i < size;) {
        const unsigned char b = data[i];
        if (b < 0x80) {
            // Only the CR directly before an LF stays a CR: CR CR LF becomes U+F70D, CR, LF.
            if (b == '\r' && i + 1 < size && data[i + 1] == '\n') {
                *out++ = u'\r';
                *out++ = u'\n';
                i += 2;
                continue;
            }
            *out++ = b == '\r' ? char16_t(kEscapeBase + b) : char16_t(b);
            ++i;
            continue;
        }
        char32_t code = 0;
        const int length = DecodeSequence(data + i, size - i, code);
        // Just one byte is consumed on failure, so the next is tried afresh: E2 41 gives U+F7E2
        // and then A.
        if (length == 0) {
            *out++ = char16_t(kEscapeBase + b);
            ++i;
        } else if (code < 0x10000) {
            *out++ = char16_t(code);
            i += length;
        } else {
            // Four bytes make two UTF-16 units, so the text never outgrows the bytes.
            *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
            i += length;
        }
    }
    text.truncate(out - start);
    return text;
}

QByteArray BytesFromText(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += char(c);
        } else if (IsEscape(c)) {
            bytes += char(c - kEscapeBase);
        } else if (c < 0x800) {
            bytes += char(0xC0 | (c >> 6));
            bytes += char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < size && text[i + 1].isLowSurrogate()) {
            // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
            const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1].unicode() - 0xDC00);
            ++i;
            bytes += char(0xF0 | (code >> 18));
            bytes += char(0x80 | ((code >> 12) & 0x3F));
            bytes += char(0x80 | ((code >> 6) & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        } else {
            // A lone surrogate cannot be written as UTF-8; it is written as the replacement character.
            const char16_t unit = c >= 0xD800 && c <= 0xDFFF ? char16_t(0xFFFD) : c;
            bytes += char(0xE0 | (unit >> 12));
            bytes += char(0x80 | ((unit >> 6) & 0x3F));
            bytes += char(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}

QString TextPrefixFromBytes(QByteArrayView bytes, qsizetype maxBytes)
{
    if (bytes.size() <= maxBytes)
        return TextFromBytes(bytes);
    // The text is longer than maxBytes here, so bytes[cut] exists. With 61 E2 82 AC and a limit of
    // 3, the cut moves back to 1 and leaves the letter a.
    qsizetype cut = maxBytes;
    // Back to the start of a UTF-8 character, at most three continuation bytes.
    for (int i = 0; i < 3 && cut > 0 && IsContinuation(static_cast<unsigned char>(bytes[cut])); ++i)
        --cut;
    // A CR parted from its LF would be shown as an escape character.
    if (cut > 0 && bytes[cut - 1] == '\r' && bytes[cut] == '\n')
        --cut;
    return TextFromBytes(bytes.first(cut)) + QChar(0x2026);
}

QByteArray OneLineBytes(QStringView text)
{
    // Converting first turns escape characters back into their bytes, so U+F70D comes out as \r.
    const QByteArray bytes = BytesFromText(text);
    QByteArray line;
    line.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up would compare as negative and be taken for
        // control characters.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) {
            line += c;
            continue;
        }
        switch (b) {
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\t':
            line += "\\t";
            break;
        default:
            // Padding keeps two digits: byte 7 gives \x07.
            line += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0');
            break;
        }
    }
    return line;
}
