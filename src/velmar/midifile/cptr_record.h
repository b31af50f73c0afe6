// CPTRRECORD: one note as played, or as read back from notation, with its
// times, key and bookkeeping; CptrList: a list of them ended by a record
// whose start is INT_MAX. Times are VDU from the start of the measure.
#pragma once

#include <climits>
#include <cstdint>

#include "velmar/util/stvlist.h"

#pragma pack(push, 1)
struct CPTRRECORD {
    int32_t playedStart;
    int32_t playedEnd;
    uint8_t playedKey;
    uint8_t track;
    uint8_t channel;
    uint8_t velocity;
    int32_t start;  // INT_MAX in the terminator
    int32_t end;
    int16_t key;
    uint32_t noteWord;
    int32_t splitMark;
    int16_t entryIndex;
    int16_t noteId;
    int32_t sourceEntry;
    int16_t sourceNoteId;
    int16_t group;
    uint8_t hasLyric;
    int16_t lyricType;
    int16_t lyricNumber;
    int16_t syllable;

    void Clear() { *this = CPTRRECORD{}; }
    bool IsTerminator() const { return start == INT_MAX; }
};
#pragma pack(pop)
static_assert(sizeof(CPTRRECORD) == 49);

class CptrList : public STVLIST<CPTRRECORD> {
public:
    // The record; for an index outside the list a shared scratch record,
    // zeroed on every such call. Never null.
    CPTRRECORD* At(int32_t index);
    // A zeroed record with start and end INT_MAX appended; its index, -1
    // when the list cannot grow.
    int32_t AppendTerminator();
    // Records before the terminator (the count when there is none).
    int32_t CountRecords() const;
    // Records from `first` up to the terminator by start, equal starts the
    // longest first, then by played key; only when some neighbouring pair is
    // out of order. True when it sorted.
    bool SortByStart(int32_t first);
};
