// The kinds of entry attachments: each kind names the bits of an entry's two
// flag words that say the entry has such records, and the detail tags that
// belong to it. Deleting, copying and choosing an entry's attachments as a
// whole all go through this one table.
#pragma once

#include <cstdint>

constexpr int32_t kEntryDetailKindCount = 14;
constexpr int32_t kEntryDetailKindTagSlots = 10;

#pragma pack(push, 2)
// One row: the flag masks, then up to ten tags (the list ends at the first 0).
// A row whose two masks are both 0 ends the table.
struct EntryDetailKind {
    uint32_t entryFlagMask;
    uint16_t flags2Mask;
    uint16_t tags[kEntryDetailKindTagSlots];
};
#pragma pack(pop)
static_assert(sizeof(EntryDetailKind) == 26);

// Kinds that callers name.
enum : int16_t {
    kDetailKindNoteDetails = 0,
    kDetailKindLyrics = 2,
    kDetailKindCrossStaff = 6,
    kDetailKindTuplets = 10,
    kDetailKindEntryMarks = 12,
};

// The fourteen rows and the terminating row of zeros.
const EntryDetailKind* GetEntryDetailKinds();

// The entry has a record (incidence 0) of any tag of the kind; false for a
// kind outside the table and for a kind without tags.
bool EntryHasDetailsOfKind(int16_t kind, int32_t entryNumber);

// The selection byte of the first row listing the tag; 1 when no row lists it.
uint8_t DetailKindFlagForTag(const uint8_t selection[kEntryDetailKindCount], uint16_t tag);

// Deletes every detail tag of every kind whose masks share a bit with the
// entry's flag words.
void DeleteEntryDetailsByFlags(int32_t entryNumber, uint32_t flags, uint16_t flags2);

// The note's cross-staff record (10 bytes into `out`); its incidence, negative
// when the note has none.
int16_t LoadCrossStaffNote(int32_t entryNumber, int16_t noteId, void* out);

// The detail record that moves a note to another staff.
constexpr uint16_t kCrossStaffNoteTag = 1036;
