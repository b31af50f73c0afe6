// Detail records attached to entries and notes, and the lyric assignments of
// an entry. An entry number names the cmper pair (high word, low word);
// entry 2 is the pair (0, 2), entry 0x10000 the pair (1, 0). A note-attached
// detail is an entry-attached detail found by the note id in its first
// payload word.
//
// Entry number 0 is refused by the load, save, create and insert forms; the
// delete, exists, count and move forms address the pair (0, 0).
#pragma once

#include <cstdint>

// ---- Entry-attached details ------------------------------------------------

// The 10-byte `out` is zeroed whenever the answer is false.
bool LoadEntryDetailRecord(uint16_t tag, int32_t entry, int16_t incident, void* out, int16_t* count);
// `out` (count x 10 bytes) is zeroed whenever none is loaded.
int16_t LoadEntryDetailRecords(uint16_t tag, int32_t entry, int16_t first, int16_t count, void* out,
                               int16_t* total);
bool SaveEntryDetailRecord(uint16_t tag, int32_t entry, int16_t incident, const void* record);
bool SaveEntryDetailRecords(uint16_t tag, int32_t entry, int16_t incident, int16_t count, const void* records);
int16_t CreateEntryDetailRecord(uint16_t tag, int32_t entry, const void* record);
int16_t CreateEntryDetailRecords(uint16_t tag, int32_t entry, int16_t count, const void* records);
bool InsertEntryDetailRecord(uint16_t tag, int32_t entry, int16_t incident, const void* record);
bool InsertEntryDetailRecords(uint16_t tag, int32_t entry, int16_t incident, int16_t count, const void* records);
bool DeleteEntryDetailRecord(uint16_t tag, int32_t entry, int16_t incident);
bool DeleteEntryDetailRecords(uint16_t tag, int32_t entry, int16_t incident, int16_t count);
bool EntryDetailRecordExists(uint16_t tag, int32_t entry, int16_t incident);
// Every incident of the entry's own pair, and of no other pair.
bool DeleteAllEntryDetailRecords(uint16_t tag, int32_t entry);
int16_t CountEntryDetailIncidents(uint16_t tag, int32_t entry);
bool MoveEntryDetails(uint16_t tag, int32_t fromEntry, int32_t toEntry);
bool MoveEntryDetailsReplacing(uint16_t tag, int32_t fromEntry, int32_t toEntry);
bool CopyEntryDetails(uint16_t tag, int32_t fromEntry, int32_t toEntry);
bool ReplaceEntryDetails(uint16_t tag, int32_t fromEntry, int32_t toEntry);

// ---- Note-attached details -------------------------------------------------

// The incident whose first word is the note id, loaded into `out`; -1 (out
// zeroed) when there is none, for entry 0 or without a manager.
int16_t FindNoteDetail(uint16_t tag, int32_t entry, int16_t noteId, void* out, int16_t* count);
bool NoteDetailExists(uint16_t tag, int32_t entry, int16_t noteId);
// Saved over the note's incident, or created when the note has none; the
// manager's answer, -1 for entry 0 or without a manager.
int16_t SaveNoteDetail(uint16_t tag, int32_t entry, int16_t noteId, const void* record);
bool DeleteNoteDetail(uint16_t tag, int32_t entry, int16_t noteId);

// ---- Lyric assignments -----------------------------------------------------

// The three kinds of lyric assignment, entry-attached detail tags. One
// assignment is two consecutive incidents (20 bytes); the low 12 bits of its
// first word are the number of its lyric text.
constexpr uint16_t kLyricAssignChorusTag = 1106;
constexpr uint16_t kLyricAssignSectionTag = 1107;
constexpr uint16_t kLyricAssignVerseTag = 1108;
constexpr int16_t kLyricTextNumberMask = 0x0FFF;

#pragma pack(push, 2)
// One assignment found on an entry: its kind (the tag), its index among the
// entry's assignments of that kind, and its 20 bytes.
struct LocatedLyricSyllable {
    uint16_t kind;
    uint16_t index;
    int16_t assignment[10];
};
#pragma pack(pop)
static_assert(sizeof(LocatedLyricSyllable) == 24);

// Whether incident 0 of tag 1108, 1106 or 1107 exists for the entry.
bool EntryHasLyricAssign(int32_t entry);
// Whether any entry of the current document has a lyric assignment.
bool DocumentHasLyricAssign();
// The `index`-th assignment of the entry over the kinds 1106, 1107, 1108 in
// that order (only `kind` when it is not 0); with a text filter, the first
// from there whose text number matches. False, `out` zeroed, when none.
bool LocateLyricSyllable(LocatedLyricSyllable* out, int32_t entry, int16_t index, int16_t textFilter,
                         uint16_t kind);
