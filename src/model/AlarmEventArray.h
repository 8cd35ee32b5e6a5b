// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEvent.h"

#include <QSet>
#include <cstdint>
#include <vector>

// The ordered list of all alarms. Elements are stored and handed out by value.
//
// Each stored alarm also carries an identity that survives other alarms being added or removed, so
// that a handler that waited in a modal run can find "its" alarm again. Identities only grow along
// the array: Append gives a new, larger one, SetAt keeps it, RemoveAt keeps the order of the rest.
class AlarmEventArray {
public:
    using Id = std::uint64_t;

    std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
    AlarmEvent At(std::int32_t index) const { return items.at(static_cast<std::size_t>(index)).event; }
    std::int32_t Append(const AlarmEvent& event);
    // Appends a whole list (a file's alarms) with the same result as one Append each, in less memory:
    // the texts no alarm shares are laid out in one block instead of an allocation each. The block
    // goes when the last of its texts does (each text holds a reference, and a change copies it out).
    void AppendAll(const std::vector<AlarmEvent>& events);
    void SetAt(std::int32_t index, const AlarmEvent& event);
    void RemoveAt(std::int32_t index);
    // Removes every alarm with one of these identities in one pass, keeping the order of the rest.
    void RemoveIds(const std::vector<Id>& ids);
    // Gives the storage back to the system, not only the alarms.
    void RemoveAll();

    // Read-only view for the list model and the due check, which must not copy every alarm per tick.
    const AlarmEvent& Ref(std::int32_t index) const { return items[static_cast<std::size_t>(index)].event; }
    void Reserve(std::int32_t count);

    // Changes with every Append, SetAt, RemoveAt and RemoveAll, and is never the same for two different
    // contents (copies share it): what lets the due check keep an index of the alarms between ticks.
    using Revision = std::uint64_t;
    Revision CurrentRevision() const { return revision; }

    Id IdAt(std::int32_t index) const { return items[static_cast<std::size_t>(index)].id; }
    // The index of the alarm with this identity, or -1 when it is gone.
    std::int32_t IndexOfId(Id id) const;
    // The index of the first alarm stored after the one with this identity (whether or not that one
    // is still there); Count() when there is none.
    std::int32_t FirstIndexAfterId(Id id) const;

private:
    struct Slot {
        AlarmEvent event;
        Id id;
    };
    void Changed();
    void ShareTexts(AlarmEvent& event);
    // The shared copy of a sound file, date or time text, made (while there is room) when it is new;
    // nullptr when the text is to be kept on its own.
    const QByteArray* SharedText(const QByteArray& text);

    std::vector<Slot> items;
    // One copy of each sound file, date and time text, which the alarms of a list mostly share.
    QSet<QByteArray> sharedTexts;
    Id nextId = 1;
    Revision revision = 0;
};
