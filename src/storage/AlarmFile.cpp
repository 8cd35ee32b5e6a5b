// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/AlarmFile.h"

#include "model/AlarmTables.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {
constexpr qsizetype kLinesPerRecord = 9;

// Lines as a text-mode stream hands them out: a line ends at LF, a CR right before it is dropped,
// and a line missing because the file has ended reads as empty.
class LineReader {
public:
    explicit LineReader(QByteArrayView source)
        : bytes(source)
    {
    }

    bool AtEnd() const { return pos >= bytes.size(); }
    qsizetype Remaining() const { return bytes.size() - pos; }

    QByteArrayView Next()
    {
        if (AtEnd())
            return {};
        const char* start = bytes.data() + pos;
        const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(Remaining())));
        qsizetype length = lineFeed ? lineFeed - start : Remaining();
        pos += lineFeed ? length + 1 : length;
        if (lineFeed && length > 0 && start[length - 1] == '\r')
            --length;
        return { start, length };
    }

private:
    QByteArrayView bytes;
    qsizetype pos = 0;
};

QByteArray Text(QByteArrayView line)
{
    return line.isEmpty() ? QByteArray() : line.toByteArray();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void AppendLine(QByteArray& out, const QByteArray& text)
{
    // A line feed inside a text (a pasted line break, a file name that holds one) would shift every
    // later line of the file, so it is written as a blank.
    if (text.contains('\n'))
        out.append(QByteArray(text).replace('\n', ' '));
    else
        out.append(text);
    out.append("\r\n", 2);
}

// A 64-bit digest of the fields as the file writes them, eight bytes a step: a change anywhere
// changes it all but certainly. Not for adversaries: only for "is this what was saved?".
class FileDigest {
public:
    void AddText(const QByteArray& text)
    {
        // A line feed is written as a blank, so it digests as one.
        if (text.contains('\n')) {
            AddBytes(QByteArray(text).replace('\n', ' '));
            return;
        }
        AddBytes(text);
    }
    void AddNumber(std::int32_t number)
    {
        Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)) | kNumberTag);
    }
    std::uint64_t Value() const
    {
        // splitmix64's finaliser.
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    static constexpr std::uint64_t kNumberTag = std::uint64_t { 1 } << 63;

    void AddBytes(const QByteArray& bytes)
    {
        // The length first, so that where one text ends and the next begins counts too.
        const auto size = static_cast<std::size_t>(bytes.size());
        Mix(size);
        const char* data = bytes.constData();
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, data + i, 8);
            Mix(chunk);
        }
        if (i < size) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, data + i, size - i);
            Mix(chunk);
        }
    }
    void Mix(std::uint64_t value)
    {
        state ^= value * 0x9E3779B97F4A7C15ULL;
        state = ((state << 29) | (state >> 35)) * 0xC2B2AE3D27D4EB4FULL;
    }

    std::uint64_t state = 0x243F6A8885A308D3ULL;
};

void AppendLine(QByteArray& out, std::int32_t number)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr - digits);
    out.append("\r\n", 2);
}
}

std::int32_t ReadAlarmFileNumber(QByteArrayView line)
{
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i < size && IsBlank(line[i]))
        ++i;
    bool negative = false;
    if (i < size && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    // Saturates just past the 32-bit range, so a long run of digits clamps instead of overflowing.
    constexpr std::int64_t limit = std::int64_t { std::numeric_limits<std::int32_t>::max() } + 1;
    std::int64_t value = 0;
    for (; i < size && line[i] >= '0' && line[i] <= '9'; ++i)
        value = std::min(limit, value * 10 + (line[i] - '0'));
    if (negative)
        return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min(value, limit - 1));
}

QByteArray WriteAlarmFile(const AlarmEventArray& events)
{
    const std::int32_t count = events.Count();
    // Texts plus nine line ends and up to five numbers of eleven characters per record.
    qsizetype size = 16;
    for (std::int32_t i = 0; i < count; ++i) {
        const AlarmEvent& event = events.Ref(i);
        size += event.dateText.size() + event.timeText.size() + event.message.size() + event.soundFile.size()
            + kLinesPerRecord * 2 + 5 * 11;
    }
    QByteArray out;
    out.reserve(size);
    AppendLine(out, count);
    for (std::int32_t i = 0; i < count; ++i) {
        const AlarmEvent& event = events.Ref(i);
        AppendLine(out, event.dateText);
        AppendLine(out, event.timeText);
        AppendLine(out, event.message);
        AppendLine(out, event.soundFile);
        AppendLine(out, event.extraFlag ? 1 : 0);
        AppendLine(out, event.repeatCode);
        AppendLine(out, event.autoAlert);
        AppendLine(out, event.autoKill);
        AppendLine(out, event.killMinutes);
    }
    return out;
}

std::uint64_t AlarmFileDigest(const AlarmEventArray& events)
{
    FileDigest digest;
    const std::int32_t count = events.Count();
    digest.AddNumber(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const AlarmEvent& event = events.Ref(i);
        digest.AddText(event.dateText);
        digest.AddText(event.timeText);
        digest.AddText(event.message);
        digest.AddText(event.soundFile);
        digest.AddNumber(event.extraFlag ? 1 : 0);
        digest.AddNumber(event.repeatCode);
        digest.AddNumber(event.autoAlert);
        digest.AddNumber(event.autoKill);
        digest.AddNumber(event.killMinutes);
    }
    return digest.Value();
}

std::vector<AlarmEvent> ReadAlarmFile(QByteArrayView bytes)
{
    LineReader lines(bytes);
    const std::int32_t count = ReadAlarmFileNumber(lines.Next());
    std::vector<AlarmEvent> events;
    if (count <= 0)
        return events;
    // A record present takes at least nine line ends: reserve for what the file can hold, not for the count.
    events.reserve(static_cast<std::size_t>(std::min<qsizetype>(count, lines.Remaining() / kLinesPerRecord + 1)));
    std::int32_t blanksPastEnd = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (lines.AtEnd() && ++blanksPastEnd > kMaxBlankAlarmsPastEnd)
            break;
        AlarmEvent event;
        event.dateText = Text(lines.Next());
        event.timeText = Text(lines.Next());
        event.message = Text(lines.Next());
        event.soundFile = Text(lines.Next());
        event.extraFlag = ReadAlarmFileNumber(lines.Next()) == 1;
        event.repeatCode = ReadAlarmFileNumber(lines.Next());
        event.autoAlert = ReadAlarmFileNumber(lines.Next());
        event.autoKill = ReadAlarmFileNumber(lines.Next());
        event.killMinutes = ReadAlarmFileNumber(lines.Next());
        event.weekdayCode = WeekdayCodeFor(event.repeatCode);
        events.push_back(std::move(event));
    }
    return events;
}
