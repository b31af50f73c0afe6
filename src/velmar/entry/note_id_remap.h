// Re-keying the note-attached details of an entry when its notes get new ids.
#pragma once

#include <cstdint>

// Twelve old ids followed by the twelve new ids they become; a slot whose
// old id is 0 is empty.
struct NoteIdPairs {
    uint16_t words[24] = {};

    void Clear();
    // Slots outside 0-11 are ignored.
    void Set(int16_t slot, int16_t oldId, int16_t newId);
    // The new id of the first slot with that old id and a non-zero new id; 0.
    int16_t Lookup(int16_t oldId) const;
};

// Every note-attached detail kind of the entry moves from old to new ids.
void RemapNoteIdsInDetails(const NoteIdPairs& pairs, int32_t entryNumber);
// Every record of the tag on the entry whose first word is a mapped note id.
void RemapNoteIdsInDetailKind(const NoteIdPairs& pairs, uint16_t tag, int32_t entryNumber);
// Both kinds of tie alteration of the entry.
void RemapNoteIdsInTieAlters(const NoteIdPairs& pairs, int32_t entryNumber);
