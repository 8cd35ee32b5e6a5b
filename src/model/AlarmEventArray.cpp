// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AlarmEventArray.h"

#include "model/HeapTrim.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_set>

namespace {
// Bounds the shared texts of a list whose alarms have texts of their own.
constexpr qsizetype kMaxSharedTexts = 4096;
// Past this many alarms, freeing a list leaves enough small holes in the heap to hand back.
constexpr std::size_t kTrimAfterAlarms = 10000;

// A block of the array's own, in the order the alarms are stored: the texts a reader allocated
// between its own temporaries can then be given back whole once the reader is done.
QByteArray OwnCopy(const QByteArray& text)
{
    return text.isEmpty() ? text : QByteArray(text.constData(), text.size());
}

}

void AlarmEventArray::Reserve(std::int32_t count)
{
    items.reserve(static_cast<std::size_t>(count));
    // A large list is being built from another (a file's alarms): once the caller is done and has
    // dropped that one, its memory goes back.
    static bool trimPosted = false;
    if (static_cast<std::size_t>(count) >= kTrimAfterAlarms && !trimPosted && QCoreApplication::instance()) {
        trimPosted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            trimPosted = false;
            TrimHeap();
        });
    }
}

void AlarmEventArray::Changed()
{
    // One counter for all arrays, so that two different contents never share a revision.
    static std::atomic<Revision> lastRevision { 0 };
    revision = ++lastRevision;
}

const QByteArray* AlarmEventArray::SharedText(const QByteArray& text)
{
    if (const auto it = sharedTexts.constFind(text); it != sharedTexts.constEnd())
        return &*it;
    if (sharedTexts.size() >= kMaxSharedTexts)
        return nullptr;
    return &*sharedTexts.insert(OwnCopy(text));
}

void AlarmEventArray::ShareTexts(AlarmEvent& event)
{
    for (QByteArray* text : { &event.soundFile, &event.dateText, &event.timeText }) {
        if (text->isEmpty())
            continue;
        const QByteArray* shared = SharedText(*text);
        *text = shared ? *shared : OwnCopy(*text);
    }
    event.message = OwnCopy(event.message);
}

std::int32_t AlarmEventArray::Append(const AlarmEvent& event)
{
    Slot slot { event, nextId++ };
    ShareTexts(slot.event);
    items.push_back(std::move(slot));
    Changed();
    return Count() - 1;
}

void AlarmEventArray::AppendAll(const std::vector<AlarmEvent>& events)
{
    if (events.empty())
        return;
    items.reserve(items.size() + events.size());
    // First the shared texts and the size of the rest; each text on its own takes a header and the
    // allocator's rounding besides its bytes, about 40 bytes for a message and 20 for a time.
    std::vector<QByteArray*> own;
    own.reserve(events.size());
    qsizetype blockSize = 0;
    for (const AlarmEvent& event : events) {
        items.push_back({ event, nextId++ });
        AlarmEvent& stored = items.back().event;
        for (QByteArray* text : { &stored.message, &stored.soundFile, &stored.dateText, &stored.timeText }) {
            if (text->isEmpty())
                continue;
            const QByteArray* shared = text == &stored.message ? nullptr : SharedText(*text);
            if (shared) {
                *text = *shared;
                continue;
            }
            own.push_back(text);
            blockSize += text->size() + 1;
        }
    }
    // Each text is a view into the block with its own terminating NUL, as any QByteArray has.
    QByteArray block(blockSize, Qt::Uninitialized);
    QByteArray::DataPointer& blockData = block.data_ptr();
    char* next = blockData.data();
    for (QByteArray* text : own) {
        const qsizetype size = text->size();
        std::memcpy(next, text->constData(), static_cast<std::size_t>(size));
        next[size] = '\0';
        blockData.d_ptr()->ref();
        *text = QByteArray(QByteArray::DataPointer(blockData.d_ptr(), next, size));
        next += size + 1;
    }
    Changed();
}

void AlarmEventArray::SetAt(std::int32_t index, const AlarmEvent& event)
{
    AlarmEvent& stored = items.at(static_cast<std::size_t>(index)).event;
    stored = event;
    ShareTexts(stored);
    Changed();
}

void AlarmEventArray::RemoveAt(std::int32_t index)
{
    items.erase(items.begin() + index);
    Changed();
}

void AlarmEventArray::RemoveIds(const std::vector<Id>& ids)
{
    const std::unordered_set<Id> gone(ids.begin(), ids.end());
    const auto kept
        = std::remove_if(items.begin(), items.end(), [&](const Slot& slot) { return gone.count(slot.id) > 0; });
    if (kept == items.end())
        return;
    items.erase(kept, items.end());
    Changed();
}

void AlarmEventArray::RemoveAll()
{
    const bool large = items.capacity() >= kTrimAfterAlarms;
    std::vector<Slot>().swap(items);
    sharedTexts = QSet<QByteArray>();
    Changed();
    if (large)
        TrimHeap();
}

std::int32_t AlarmEventArray::FirstIndexAfterId(Id id) const
{
    const auto it
        = std::upper_bound(items.begin(), items.end(), id, [](Id value, const Slot& slot) { return value < slot.id; });
    return static_cast<std::int32_t>(it - items.begin());
}

std::int32_t AlarmEventArray::IndexOfId(Id id) const
{
    const auto it
        = std::lower_bound(items.begin(), items.end(), id, [](const Slot& slot, Id value) { return slot.id < value; });
    if (it == items.end() || it->id != id)
        return -1;
    return static_cast<std::int32_t>(it - items.begin());
}
