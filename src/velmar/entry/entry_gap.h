// A gap of unused slots kept in an entry list while a walk goes over it from
// front to back and inserts entries where it stands: each insertion takes
// slots of the gap, and the gap moves on with the walk one entry at a time,
// so a walk that inserts after many entries moves the rest of the list a few
// times instead of once per insertion.
//
// Indices are those of the list without the gap. Entries before the gap keep
// their addresses while it moves on; those after it move when it passes
// them. Anything that reads the list as a whole (a recount, a deletion, a
// copy) needs the gap closed first. The slots of the gap hold no live entry:
// they are never destroyed, and an entry is made anew in each slot taken.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "velmar/entry/tentry.h"
#include "velmar/records/entry_flags.h"
#include "velmar/util/stvlist.h"

// Whether a voice's walk goes on to `next`, the entry after one of its own:
// a valid entry that is not a temporary filler rest.
inline bool VoiceWalkGoesOnTo(const TENTRY& next)
{
    if (!(next.flags & kEntryValid))
        return false;
    return (next.flags & kEntryIsNote) ||
           (next.flags2 & kEntryFlags2FillerTemporary) != kEntryFlags2FillerTemporary;
}

class EntryGap {
public:
    explicit EntryGap(STVLIST<TENTRY>& list) : list(list) {}
    ~EntryGap() { Close(); }
    EntryGap(const EntryGap&) = delete;
    EntryGap& operator=(const EntryGap&) = delete;

    // The list's item count, end entry included, as if it had no gap.
    int32_t Count() const { return list.GetCount() - size; }
    // The real entries, as the frame counts them.
    int32_t EntryCount() const
    {
        const int32_t n = Count();
        return n > 0 ? n - 1 : 0;
    }
    int32_t GapSize() const { return size; }

    // The spare slots for a new gap before `count` insertions: none the
    // first time (a walk that inserts once moves the rest once, as without a
    // gap), then twice as many as the last gap had, at least `count` and at
    // most the list's length, so that a walk of many insertions moves the
    // rest of the list a number of times that grows with their logarithm.
    int32_t SpareFor(int32_t count) const
    {
        if (made == 0)
            return 0;
        const int64_t wanted = std::max<int64_t>(count, int64_t(lastSpare) * 2);
        return int32_t(std::min<int64_t>(wanted, std::max<int32_t>(Count(), count)));
    }

    // Entry `index` (0 <= index < Count()).
    TENTRY* At(int32_t index)
    {
        if (size > 0 && index >= start)
            MoveTo(index + 1);
        return list.GetItems() + index;
    }

    // The entry after `index` in its voice, as LTGRAF::NextVoiceEntry says.
    int32_t NextVoiceEntry(int32_t index)
    {
        if (index < 0 || index + 1 >= EntryCount())
            return -1;
        return VoiceWalkGoesOnTo(*At(index + 1)) ? index + 1 : -1;
    }

    // `count` new entries at `index`, before the end entry (index <= EntryCount()),
    // from the gap when it is large enough, else from the gap grown there to
    // `count` and `spare` more slots. False, with the list as it was and the
    // gap closed, when the list cannot grow or would pass `maxBytes` with the
    // spare slots; the caller then inserts without a gap.
    bool Insert(int32_t index, int32_t count, int32_t spare, int64_t maxBytes)
    {
        if (index < 0 || count <= 0 || spare < 0 || Count() == 0 || index > EntryCount())
            return false;
        if (size < count) {
            const int64_t items = int64_t(Count()) + count + spare;
            if (items > INT32_MAX || items * int64_t(sizeof(TENTRY)) > maxBytes) {
                Close();
                return false;
            }
            // The gap moves to the index and grows there by what it lacks:
            // the entries after it move once, and the list is neither
            // closed nor given back room before it grows again.
            const int32_t held = size;
            if (held > 0)
                MoveTo(index);
            if (!list.InsertAt(index + held, count + spare - held, nullptr, false)) {
                Close();
                return false;
            }
            // The slots of the old gap hold no entry: the new entries are
            // made there first. The slots the list added were made as fresh
            // entries, which own nothing; those left spare are ended.
            TENTRY* items0 = list.GetItems();
            for (int32_t k = index; k < index + std::min(held, count); ++k)
                new (items0 + k) TENTRY;
            for (int32_t k = index + std::max(held, count); k < index + count + spare; ++k)
                items0[k].~TENTRY();
            start = index + count;
            size = spare;
            lastSpare = spare;
            ++made;
            return true;
        }
        MoveTo(index);
        TENTRY* items0 = list.GetItems();
        for (int32_t k = index; k < index + count; ++k)
            new (items0 + k) TENTRY;
        start += count;
        size -= count;
        return true;
    }

    // The list without a gap: the entries after it moved down to close it.
    void Close()
    {
        if (size == 0)
            return;
        MoveTo(Count());
        // The slots left at the end hold byte copies of live entries: fresh
        // ones are made there for the list to destroy. The list keeps its
        // block: a walk that grew a gap once is likely to grow one again
        // (the next pass over the frame walks it anew), and the room is the
        // list's own until it next shrinks.
        TENTRY* items = list.GetItems();
        for (int32_t k = list.GetCount() - size; k < list.GetCount(); ++k)
            new (items + k) TENTRY;
        list.TruncateKeepingBlock(list.GetCount() - size);
        size = 0;
        start = 0;
    }

private:
    // The gap to start at `at`: entries move across it one by one.
    void MoveTo(int32_t at)
    {
        TENTRY* items = list.GetItems();
        for (; start < at; ++start)
            std::memcpy(static_cast<void*>(items + start), static_cast<const void*>(items + start + size),
                        sizeof(TENTRY));
        for (; start > at; --start)
            std::memcpy(static_cast<void*>(items + start - 1 + size), static_cast<const void*>(items + start - 1),
                        sizeof(TENTRY));
    }

    STVLIST<TENTRY>& list;
    int32_t start = 0;
    int32_t size = 0;
    int32_t made = 0;       // gaps made so far
    int32_t lastSpare = 0;  // the spare slots of the last one
};
