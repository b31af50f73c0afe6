// Lyric assignments: the detail records that hang a syllable of a raw lyric
// text on an entry (two consecutive 10-byte incidences each, several per
// entry and kind), shared with the linked parts except for the offsets a
// part moves; the per-entry lyric information (alignment and justification
// overrides), the document's alignment table, the active lyric the lyrics
// tools edit, the default lyric baselines and the baseline a syllable sits
// on.
#pragma once

#include <cstdint>

#include "velmar/db/record_access_entry_detail.h"
#include "resources/resource_ids.h"

// One lyric assignment (20 bytes, two incidences).
#pragma pack(push, 2)
struct LyricAssign {
    int16_t rawTextNum = 0;  // low 12 bits: the text number; the high bits are kept as stored
    int16_t syll = 0;        // 1 = the first syllable
    int16_t horzOff = 0;
    int16_t vertOff = 0;
    int16_t wext = 0;
    int16_t floatingHorzOff = 0;
    int16_t lyrFlags = 0;    // bit 15: show the verse number here
    int16_t reserved[3] = {};

    int16_t TextNumber() const { return int16_t(rawTextNum & kLyricTextNumberMask); }
    bool ForcesVerseNumber() const { return (uint16_t(lyrFlags) & 0x8000u) != 0; }
    bool operator==(const LyricAssign&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(LyricAssign) == 20);

// Appends a new assignment when passed as the index of SaveLyricAssign.
constexpr int16_t kLyricAssignAppend = int16_t(0x8000);

// The raw-text kind of an assignment tag: 1108 2001, 1106 2002, 1107 2003;
// 0 for any other tag.
uint16_t LyricTextTag(uint16_t tag);
// The one-incident lyric assignment tags of older documents.
constexpr uint16_t kOldLyricVerseTag = 1050;
constexpr uint16_t kOldLyricChorusTag = 1048;
constexpr uint16_t kOldLyricSectionTag = 1049;
// The current two-incident lyric tag of an older one: 1050 -> 1108 (verse),
// 1048 -> 1106 (chorus), anything else -> 1107 (section).
uint16_t NewLyricAssignTag(uint16_t oldTag);
// The default-font entry of a lyric kind: 9 verse, 10 chorus, 11 section.
int32_t LyricFontKind(uint16_t tag);

// Assignment n of the entry's assignments of the tag; true when both its
// incidences exist (the record emptied otherwise). `count` (may be null)
// gets the entry's number of assignments of the tag.
bool LoadLyricAssign(LyricAssign* out, uint16_t tag, int32_t entry, int16_t n, int16_t* count);
// One incidence into the front of the emptied record.
bool LoadLyricAssignIncidence(LyricAssign* out, uint16_t tag, int32_t entry, int16_t incidence);
// The current part's unlink masks of both incidences (all linked when none
// are stored); `count` (may be null) as for LoadLyricAssign.
bool LoadLyricAssignMasks(LyricAssign* masks, uint16_t tag, int32_t entry, int16_t n, int16_t* count);
// n with bit 0x8000 appends a new assignment and answers its index (-1 when
// it could not be made); otherwise stores assignment n: in a part, an
// offset changed from the score's is unlinked for the part first, so the
// part keeps its own offsets while the text and syllable stay shared.
int16_t SaveLyricAssign(const LyricAssign& record, uint16_t tag, int32_t entry, int16_t n, bool relink);
// The next assignment of the tag after (entry, n) in key order, any entry
// (n -1 starts at the entry's first); false, entry and n 0, at the end.
bool FindLyricAssign(uint16_t tag, int32_t& entry, int16_t& n);
// The one before (entry, n); false, entry and n 0, at the start.
bool FindPreviousLyricAssign(uint16_t tag, int32_t& entry, int16_t& n);
// Single incidences in key order after (entry, incidence).
bool FindNextLyricIncidence(uint16_t tag, int32_t& entry, int16_t& incidence);
bool DeleteLyricAssign(uint16_t tag, int32_t entry, int16_t n);
bool DeleteLyricIncidence(uint16_t tag, int32_t entry, int16_t incidence);
int16_t CountLyricAssigns(uint16_t tag, int32_t entry);
// Every verse, chorus and section assignment of the entry gets a floating
// offset of 0 and is saved.
void ResetLyricFloatingOffsets(int32_t entry);
// How the parts' masks of the assignment compare with the default (all
// linked): 2 all agree, 0 all differ, 1 mixed, 3 nothing compared. The
// offsets and flags are left out of the comparison.
int32_t CompareLyricAssignWithParts(uint16_t tag, int32_t entry, int16_t n);
int32_t CompareLyricIncidenceWithParts(uint16_t tag, int32_t entry, int16_t incidence);

// ---- Per-entry lyric information ------------------------------------------------------

constexpr uint16_t kLyricEntryInfoTag = 1051;

#pragma pack(push, 2)
struct LyricEntryInfo {
    int16_t words[4] = {};
    uint16_t placement = 0;  // bits 8-9 alignment, bits 0-1 justification

    // 0 the document default, 1 centre, 2 left, 3 right.
    int16_t GetJustification() const { return int16_t(placement & 0x0003); }
    void SetJustification(int16_t value) { placement = uint16_t((placement & ~0x0003u) | (uint16_t(value) & 0x0003u)); }
    int16_t GetAlignment() const { return int16_t((placement >> 8) & 0x0003); }
    void SetAlignment(int16_t value)
    {
        placement = uint16_t((placement & ~0x0300u) | ((uint16_t(value) & 0x0003u) << 8));
    }
    bool IsEmpty() const { return words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0 && placement == 0; }
};
#pragma pack(pop)
static_assert(sizeof(LyricEntryInfo) == 10);

bool LoadLyricEntryInfo(LyricEntryInfo* out, int32_t entry);
// With deleteWhenEmpty an all-zero record deletes the entry's record instead.
bool SaveLyricEntryInfo(const LyricEntryInfo& record, int32_t entry, bool deleteWhenEmpty);
bool DeleteLyricEntryInfo(int32_t entry);
// The next entry after the given one with lyric information; false, entry
// 0, at the end.
bool FindLyricEntryInfo(int32_t& entry);

// ---- The document's alignment table (rows 0-3) ----------------------------------------

int16_t GetLyricAlignOption(int32_t row);
int16_t GetLyricJustifyOption(int32_t row);
void SetLyricAlignOption(int32_t row, int16_t value);
void SetLyricJustifyOption(int32_t row, int16_t value);
bool IsLyricOptionRowEnabled(int32_t row);
void SetLyricOptionRowEnabled(int32_t row, bool enabled);

// ---- The active lyric -----------------------------------------------------------------

constexpr uint16_t kActiveLyricTag = 1109;
// The undo text of an edit of the active lyric.
constexpr int32_t kActiveLyricUndoText = IDS_BROWSER_UNDO;

#pragma pack(push, 2)
struct ActiveLyric {
    uint16_t kind = kLyricAssignVerseTag;  // the assignment tag
    int16_t number = 1;
    int16_t syllable = 1;
    int16_t reserved[2] = {};

    // Not a verse: becomes verse 1, syllable 1 and is saved. The kind it had.
    uint16_t ResetToVerse();
};
#pragma pack(pop)
static_assert(sizeof(ActiveLyric) == 10);

// The document's active lyric; created as verse 1, syllable 1 in one undoable
// edit when the document has none. False only when it could not be stored.
bool LoadActiveLyric(ActiveLyric* out);
bool SaveActiveLyric(const ActiveLyric& record);

// ---- Display and placement -------------------------------------------------------------

// Whether the document shows lyric numbers for the kind; false for a tag
// that is no lyric kind.
bool GetLyricKindOption(uint16_t tag);
// Lyric numbers 1 to 10 of the kind get the document-level baseline
// first + (number - 1) x step (records made where missing).
void SetDefaultLyricBaselines(uint16_t tag, int32_t first, int32_t step);
// The document's defaults: the first line at -144 VVPU, each next one lower
// by the size of the kind's default font.
void SetDocumentDefaultLyricBaselines(uint16_t tag);
// base + extra + the baseline offset of the lyric line for the system and
// staff.
int32_t GetLyricBaselineY(int32_t base, uint16_t tag, int16_t number, int16_t system, int16_t staff, int32_t extra);
