// FretGroup: a named set of twelve fretboard diagrams, one per chord root
// (slot 0 = A, 1 = A sharp / B flat, ... 11 = G sharp / A flat), made for
// one fret instrument (other record 148). The groups of one diagram group
// (a chord suffix id, or -2 / -3 for chords without suffix) are numbered
// densely from 0; group g fills the five incidences 5g .. 5g + 4, and its
// slot s is the diagram keyed (diagram group, FretGroupSlotKey (s, g)).
// A group is a working copy: diagrams are loaded when first needed and
// written back only by Save.
//
// The document operations on the groups follow the class; every deletion
// moves the later groups down and repairs the chords that name them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/chords/fretboard.h"
#include "resources/resource_ids.h"

class KeySpec;
struct ChordAssign;

constexpr uint16_t kFretGroupTag = 148;
constexpr int16_t kFretGroupIncidences = 5;
constexpr int32_t kFretGroupSlots = 12;
// The slot key g x 16 + s is a 16-bit key whose -1 means "no record", so
// group numbers end here.
constexpr int16_t kLastFretGroupNumber = 2047;
constexpr int32_t kFretGroupNameSize = 48;
// Resource texts: a new group's name, the text appended to copied names,
// the question before deleting a group that chords use, the undo text of
// appending groups.
constexpr int kDefaultFretGroupNameId = IDS_DEFAULT_FRET_GROUP_NAME;
constexpr int kCopiedFretGroupSuffixId = 62514;
constexpr int kDeleteUsedFretGroupQuestionId = IDS_DELETE_USED_FRET_GROUP_QUESTION;
constexpr int kAppendFretGroupsUndoId = IDS_APPEND_FRET_GROUPS_UNDO;

// A copied group's, instrument's or style's name: cut so that the copy text
// (resource 62514, at most 9 characters) still fits behind it within 47
// characters, then the copy text appended.
void AppendFretCopySuffix(char* name, size_t nameSize);

inline int16_t FretGroupSlotKey(int32_t slot, int32_t group)
{
    return int16_t(group * 16 + slot);
}

// The stored 60 bytes; laid out as the head of a fret instrument record.
struct FretGroupRec {
    uint16_t fretInstID = 0;
    uint8_t reserved[10] = {};
    char name[kFretGroupNameSize] = {};
};
static_assert(sizeof(FretGroupRec) == 60);

class FretGroup {
public:
    // Zero bytes, twelve default diagrams and the group defaults; no
    // diagram group, no group number, slot 0.
    FretGroup();
    // The bytes (reserved ones 0), the current slot, all twelve diagrams
    // (those the source had not loaded yet are fetched from its record),
    // instrument and style; diagram group 0, no group number.
    FretGroup(const FretGroup& other);
    // The same onto this group; the reserved bytes stay.
    FretGroup& operator=(const FretGroup& other);
    // The twelve diagrams in slot order, the instrument id and the names.
    bool operator==(const FretGroup& other) const;
    bool operator!=(const FretGroup& other) const { return !(*this == other); }

    // The document's default instrument and style, the resource name, no
    // slot loaded.
    void SetDefaults();
    // Reads group `groupNumber` of the diagram group (the defaults when it
    // cannot be read) and, with `loadDiagrams`, its twelve diagrams; then
    // its instrument. True when all five incidences were read.
    bool Load(int16_t diagramGroup, int16_t groupNumber, bool loadDiagrams);
    // Writes the five incidences and all twelve diagrams; slots not yet
    // loaded are fetched from the group's record first, never written as
    // defaults. Without a group number the first free one is taken. False
    // without a diagram group or past the last group number.
    bool Save();
    bool SaveAs(int16_t diagramGroup, int16_t groupNumber);

    // The root slot of the chord in the key: the root's pitch class (with
    // its alteration, less the capo when the capo bit is on) counted from A.
    static int16_t SlotOfChord(const ChordAssign& chord, const KeySpec& keySpec);
    // Style, current slot and group of the chord; false (nothing changed)
    // in a key of other than 12 chromatic steps.
    bool LoadForChord(const ChordAssign& chord, bool loadDiagrams, const KeySpec& keySpec);
    // Names another instrument; with `trim` every diagram is trimmed to it.
    void SetInstrument(uint16_t instrumentId, bool trim);
    // "name: instrument name", each piece only when it still fits.
    void GetDisplayName(char* buffer, size_t size) const;
    void SetName(const char* text) { SetFretRecordText(rec.name, sizeof rec.name, text); }
    bool GetName(char* buffer, size_t size) const { return GetFretRecordText(rec.name, sizeof rec.name, buffer, size); }

    // The diagram of a slot (0..11), loaded on first use.
    Fretboard& Slot(int32_t slot);
    const Fretboard& Slot(int32_t slot) const;
    bool IsSlotLoaded(int32_t slot) const { return slotLoaded[slot] != 0; }
    // Fetches every slot not yet loaded.
    void LoadAllSlots() const;

    // ---- Diagram operations (fret_group_ops.cpp) ----
    // The keys of the current slot's diagram on the group's instrument; 0
    // when the current slot is outside 0..11.
    int32_t GetCurrentPitches(int16_t* keys, int32_t maximum, int16_t capo);
    // Every slot that the user has not defined gets the nearest defined
    // one moved to its root, where that works.
    void FillUndefinedSlots();
    // Every slot that the user has not defined is emptied, at the nut.
    void ResetUndefinedSlots();

    // ---- Editing the current slot (fretboard_edit.cpp) ----
    // The Fretboard forms on the current slot's diagram in the style of the
    // id (loaded when it is not the group's) and the group's instrument.
    // Hit-test, apply-tool and remove-barre answer false while the current
    // slot is not loaded.
    bool HitTestCurrent(POINT point, uint16_t styleId);
    bool ApplyToolToCurrent(POINT point, int32_t tool, uint16_t styleId);
    bool RemoveBarreAtCurrent(POINT point, uint16_t styleId);
    bool AddBarreByDragToCurrent(POINT start, POINT end, uint16_t styleId);

    // ---- Drawing (fretboard_draw.cpp) ----
    // The slot of the chord's root, in the chord's style (loaded and kept
    // when it is not the group's), at the handle point (1/64 VVPU) with the
    // chord's sizes.
    void DrawForChord(int32_t x, int32_t y, const ChordAssign& chord, const KeySpec& keySpec);
    // The same slot and style fitted into a rectangle (device units).
    void DrawForChordFitted(const RECT& rect, const ChordAssign& chord, const KeySpec& keySpec, bool highlight);
    // Nothing for a slot outside 0..11; highlighted when it is the current slot.
    void DrawSlotFitted(const RECT& rect, uint16_t styleId, int32_t slot);
    // The current slot with its grid's top centre at the origin.
    void DrawCurrentSlot(uint16_t styleId);

    FretGroupRec rec;
    int16_t diagramGroup = -1;
    int16_t groupNumber = -1;
    int16_t currentSlot = 0;
    FretInstrument instrument;
    uint16_t styleId = 0;
    FretStyle style;

private:
    void CopyFrom(const FretGroup& other);
    // Loads the style and keeps its id when it is not the group's.
    void UseStyle(uint16_t id);

    mutable uint8_t slotLoaded[kFretGroupSlots] = {};
    mutable Fretboard diagrams[kFretGroupSlots];
};

// ---- The fret groups of the document (fret_groups_doc.cpp) ----
bool FretGroupExists(int16_t diagramGroup, int16_t groupNumber);
// Whether the diagram group (a suffix id, or -2 / -3) has a fret group at
// all: groups are numbered densely, so group 0 answers for them.
bool FretboardExists(int16_t diagramGroup);
// The number of the first group that does not exist.
int16_t CountFretGroups(int16_t diagramGroup);
int16_t CountChordFretGroups(const ChordAssign& chord);
bool ChordHasFretGroup(const ChordAssign& chord);
// The instrument of a stored group, else the document's default instrument.
uint16_t GetFretGroupInstrument(int16_t diagramGroup, int16_t groupNumber);
// Every group and diagram of the diagram group.
void DeleteAllFretGroups(int16_t diagramGroup);
// Deletes a group: chords on it go to group 0, chords on later groups one
// down, the later groups move down. With `confirm` a group that chords use
// goes only when the user agrees. False when it does not exist, when the
// user declines, or when removing the last group's records failed.
bool DeleteFretGroup(int16_t diagramGroup, int16_t groupNumber, bool confirm);
bool DeleteChordFretGroup(const ChordAssign& chord, int16_t groupNumber, bool confirm);
// Exchanges two groups of the chord's diagram group, chords following.
void SwapFretGroups(const ChordAssign& chord, int16_t a, int16_t b);
// `to` ends with exactly the groups of `from`.
bool CopyFretGroups(int16_t from, int16_t to);
// A copy of group g, renamed, after the last group; its number (-1 when
// no number is left).
int16_t DuplicateFretGroup(const ChordAssign& chord, int16_t groupNumber);
// Renamed copies of every group of `from` after the chord's groups, as one
// undoable edit.
void AppendFretGroupsFrom(const ChordAssign& chord, int16_t from);
// The groups of `from` join `to` (equal ones are shared) and are deleted
// from `from`; with `repoint` the chords of `from` follow.
void MergeFretGroups(int16_t to, int16_t from, bool repoint);
// Steps to the next stored group in key order (start at (0, -1)); false at
// the end, and when a walk started at -2 leaves that diagram group.
bool FindNextFretGroup(int16_t& diagramGroup, int16_t& groupNumber);
