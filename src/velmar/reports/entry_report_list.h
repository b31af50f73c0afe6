// The entry reports of one staff-by-measure cell: stored as each entry is
// drawn, found again by entry number, and hit-tested to turn a point or a
// rectangle into the entries, notes, articulations and lyrics under it.
#pragma once

#include <cstdint>
#include <utility>

#include "velmar/reports/entry_report.h"
#include "velmar/reports/item_ref.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

// Kinds of an entry hit test.
enum : uint32_t {
    kEntryHitEntries = 0x1,
    kEntryHitNotes = 0x2,
    kEntryHitArticulations = 0x4,
    kEntryHitLyrics = 0x200,
};
// Options of an entry hit test.
enum : uint32_t {
    kEntryHitNearest = 0x1,       // the nearest entry or note counts even when not hit
    kEntryHitAccidentals = 0x2,   // a note's accidental hits for the note
    kEntryHitDots = 0x4,          // so do its augmentation dots
    kEntryHitRests = 0x10,        // rests and other entries without notes take part
    kEntryHitHidden = 0x80,       // so do entries drawn hidden
    kEntryHitHorizontal = 0x100,  // the entry's extent is measured across only
    kEntryHitPlainRect = 0x800,   // the entry's rectangle without stem and growing
};
// A layer or voice filter with this bit takes every layer or voice.
constexpr uint16_t kEntryHitAnyLayer = 0x8000;
// The answer of a hit test that found no entry.
constexpr uint32_t kEntryHitNoDistance = 0xFFFFFFFF;

class EntryReportList : public STVLIST<ENTREPORT> {
public:
    EntryReportList() = default;
    EntryReportList(const EntryReportList& other) : STVLIST<ENTREPORT>(other), word(other.word) {}
    // Takes over the other list's block, so that reports stay where they
    // are when a container of lists grows.
    EntryReportList(EntryReportList&& other) noexcept : word(other.word)
    {
        std::swap(count, other.count);
        std::swap(allocated, other.allocated);
        std::swap(items, other.items);
    }
    EntryReportList& operator=(const EntryReportList& other);

    // The index of the first report of the entry, copied out when asked; -1
    // when none.
    int16_t FindByEntryNumber(int32_t number, ENTREPORT* out = nullptr) const;
    ENTREPORT* FindEntryReport(int32_t number);
    const ENTREPORT* FindEntryReport(int32_t number) const;
    // Replaces the report of the same entry in place, else appends.
    bool AddOrReplace(const ENTREPORT& report);
    // The index of the first report equal to the given one; -1 when none.
    int32_t IndexOf(const ENTREPORT& report, ENTREPORT* out = nullptr) const;
    bool SetAt(int32_t index, const ENTREPORT& report);
    // Null outside the list.
    ENTREPORT* ItemAt(int32_t index);
    // The stored report an item reference stands for: its entry's report, or
    // the articulation, lyric or note report in that entry's table. Null
    // when not stored.
    const Report_Object* FindAttachedReport(const ITEMREF& item) const;
    // Removes the attached report from its entry's table, or the entry
    // report itself; false when nothing was removed.
    bool RemoveAttachedReport(const ITEMREF& item);
    // Tests every entry of the layer and voice against the query (whole
    // VVPU): its notes, articulations and lyrics by `kinds`, then the entry
    // itself. Appends what was hit, copies the nearest qualifying entry into
    // `out`, and answers its distance (kEntryHitNoDistance when none). Ties
    // go to the later entry.
    uint32_t HitTest(const ERECT& query, uint32_t kinds, uint16_t layerFilter, uint16_t voiceFilter,
                     uint32_t options, int32_t index, STVLIST<ITEMREF>& results, ENTREPORT* out = nullptr) const;

    int16_t word = 0;
};
