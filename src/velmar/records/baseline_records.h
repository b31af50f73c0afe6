// The baseline records: vertical offsets from the staff that lyrics, chord
// symbols and expressions are placed on, adjustable for the whole document,
// for a staff, and for a staff in one system. Detail records keyed by
// (system, staff); the records of system 0 are shared with the linked parts
// (a part may hold its own offset), the per-system ones are plain.
#pragma once

#include <cstdint>

// Baseline kinds: the expression baselines above and below the staff and
// the others that keep their own tag; the lyric kinds (verse, chorus,
// section) map onto 1014-1016.
constexpr int16_t kBaselineExprAbove = 1011;
constexpr int16_t kBaselineExprBelow = 1012;
// The lyric baselines: chorus (kind 1106), section (1107) and verse (1108).
constexpr uint16_t kBaselineChorusTag = 1014;
constexpr uint16_t kBaselineSectionTag = 1015;
constexpr uint16_t kBaselineVerseTag = 1016;
// A per-system record is kept 81 tags above its kind's tag.
constexpr uint16_t kBaselinePerSystemTagShift = 81;

#pragma pack(push, 2)
// One baseline: a signed 32-bit offset (upward positive), then three words.
struct Baseline {
    int32_t offset = 0;
    int16_t words[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(Baseline) == 10);

#pragma pack(push, 2)
// A lyric baseline: the same layout, one incidence per lyric number.
struct LyricBaseline {
    int32_t offset = 0;
    int16_t lyricNumber = 0;
    int16_t words[2] = {};
};
#pragma pack(pop)
static_assert(sizeof(LyricBaseline) == 10);

// The tag of a kind's record for the system (0 = the document and staff
// levels); 0 for a kind that has no record.
uint16_t GetBaselineTag(int16_t kind, int16_t system);
// False, the record zeroed, when it is missing or the kind has no record.
bool LoadBaseline(Baseline* record, int16_t kind, int16_t system, int16_t staff);
// Stores the record: a plain save with a system; for system 0 through the
// shared records, created when missing (in a linked part the score's copy
// starts blank). In a linked part, unless `noUnlink`, a changed offset
// becomes the part's own. False when nothing was stored.
bool SaveBaseline(const Baseline& record, int16_t kind, int16_t system, int16_t staff, bool noUnlink);

// The incidence whose lyric number is `lyricNumber` (the record holds it), or
// -1 with the record zeroed.
int16_t FindLyricBaseline(LyricBaseline* record, int16_t kind, int16_t system, int16_t staff, int16_t lyricNumber);
bool LyricBaselineExists(int16_t kind, int16_t system, int16_t staff, int16_t lyricNumber);
// Stores the record into the incidence of its lyric number, or a new one.
bool SaveLyricBaseline(const LyricBaseline& record, int16_t kind, int16_t system, int16_t staff,
                       int16_t lyricNumber, bool noUnlink);
// The link state of the baseline's offset in the current part (in the
// score: over every part), as the typed records answer it; nothing to
// compare for a per-system record or a kind without a shared record. The lyric number
// picks a lyric kind's incidence.
int32_t CompareBaselineWithParts(int16_t kind, int16_t system, int16_t staff, int16_t lyricNumber);
// Every incidence of the kind's record at (system, staff).
bool DeleteBaselines(int16_t kind, int16_t system, int16_t staff);
bool DeleteLyricBaseline(int16_t kind, int16_t system, int16_t staff, int16_t lyricNumber);

// The next stored record of the kind after the key (system, staff,
// incident); a key of all -1 starts before the first. The document and staff
// levels (system 0) come first, then the per-system records. False, the key
// unchanged, after the last.
bool NextBaseline(int16_t kind, int16_t* system, int16_t* staff, int16_t* incident);

#pragma pack(push, 2)
// Which words of a baseline a linked part keeps as its own (-1 unlinked).
struct BaselineUnlinkMask {
    int32_t offset = 0;
    int16_t words[3] = {};
    // The offset unlinked unless the flag is 1; the other words linked.
    void Init(int32_t linkFlag);
    // The offset linked, the three words unlinked.
    void InitAllUnlinked();
};
#pragma pack(pop)
static_assert(sizeof(BaselineUnlinkMask) == 10);

// The document default of the kind (system 0, staff 0) set to `offset`,
// the rest of the record kept (zeros when it was missing).
bool SetBaselineDefault(int16_t kind, int32_t offset);
// The document defaults of verses 1 to 10 of a lyric kind: first, first +
// step, first + 2 x step ...
void SetLyricBaselineDefaults(int16_t kind, int32_t first, int32_t step);
