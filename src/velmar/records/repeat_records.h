// The repeat records that steer how a score repeats and jumps during
// playback: the start of a repeat ending (other record 204, its text 205 and
// pass list 206), the backward repeat (203) and the text repeat assignment
// (243, two incidences per assignment, any number per measure). All three
// are kept per measure, shared with the linked parts except for their
// positions and hidden bits, and tell playback when they appear, go, are
// copied or moved.
//
// Every operation works on the current document and part and opens no edit
// of its own, except where said.
#pragma once

#include <cstdint>

#include "velmar/records/separate_user.h"
#include "resources/resource_ids.h"

constexpr uint16_t kRepeatBackTag = 203;
constexpr uint16_t kRepeatEndingStartTag = 204;
constexpr uint16_t kRepeatEndingTextTag = 205;
constexpr uint16_t kRepeatEndingPassesTag = 206;
constexpr uint16_t kTextRepeatAssignTag = 243;

// The undo text of switching an ending's individual placement.
constexpr int32_t kIndividualPlacementUndoId = IDS_INDIVIDUAL_PLACEMENT_UNDO;

// Marks handed to the placements when individual placement is switched.
enum : int16_t {
    kPlacementSwitchOff = 0,
    kPlacementSwitchOn = 1,
};

class RepeatEndingStart : public SEPARATE_USER {
public:
    // Empty: all zero but trigger mode 1.
    RepeatEndingStart();
    // Empty, then loaded.
    explicit RepeatEndingStart(uint16_t measure);

    bool IsPlacementLinked(uint16_t measure, int16_t index) const override;

    // True when both incidences were read; otherwise the empty record.
    bool Load(uint16_t measure);
    // Part-aware store of both incidences; false without a manager.
    bool Save(uint16_t measure, bool keepLinks = false, int32_t unused = 0) const;
    // Words 1 to 5 and 7 to 10.
    bool Equals(const RepeatEndingStart& other) const;

    int16_t GetStaffList() const { return words[0]; }
    void SetStaffList(int16_t v) { words[0] = v; }
    int16_t GetNextEnd() const { return words[1]; }
    void SetNextEnd(int16_t v) { words[1] = v; }
    int16_t GetTextPos() const { return words[2]; }
    void SetTextPos(int16_t v) { words[2] = v; }
    int16_t GetPos() const { return words[3]; }
    void SetPos(int16_t v) { words[3] = v; }
    int16_t GetLine() const { return words[4]; }
    void SetLine(int16_t v) { words[4] = v; }
    int16_t GetEndLine() const { return words[7]; }
    void SetEndLine(int16_t v) { words[7] = v; }
    int16_t GetTextLine() const { return words[8]; }
    void SetTextLine(int16_t v) { words[8] = v; }
    int16_t GetPos2() const { return words[9]; }
    void SetPos2(int16_t v) { words[9] = v; }
    int16_t GetLine2() const { return words[10]; }
    void SetLine2(int16_t v) { words[10] = v; }
    bool IsHidden() const { return TestFlag4(); }

    // Masks over the payload (link groups as the typed records use them).
    static void MakeUnlinkMask(RepeatEndingStart* mask, bool empty, int32_t linkGroup);
    static void MakeCompareMask(RepeatEndingStart* mask, int32_t linkGroup);

    // Sets bit 0 (no notify) and fixes up the per-staff placements, inside
    // an undoable edit of its own. The record is saved by the caller.
    void SetIndividualPlacement(bool on, uint16_t measure, bool keepLinks);
    bool IsHiddenOnStaff(int16_t staff, uint16_t measure) const;
    void SetHiddenOnStaff(bool hide, int16_t staff, uint16_t measure, bool keepLinks);
    int32_t CompareWithParts(uint16_t measure) const;

    static const SeparateUserKind kKind;
};

class RepeatBack : public SEPARATE_USER {
public:
    RepeatBack() = default;
    explicit RepeatBack(uint16_t measure);

    bool IsPlacementLinked(uint16_t measure, int16_t index) const override;

    bool Load(uint16_t measure);
    bool Save(uint16_t measure, bool keepLinks = false, int32_t unused = 0) const;
    // Words 1 to 5, 9 and 10.
    bool Equals(const RepeatBack& other) const;

    int16_t GetActuate() const { return words[1]; }
    void SetActuate(int16_t v) { words[1] = v; }
    int16_t GetTarget() const { return words[2]; }
    void SetTarget(int16_t v) { words[2] = v; }
    int16_t GetPos1() const { return words[3]; }
    void SetPos1(int16_t v) { words[3] = v; }
    int16_t GetLine1() const { return words[4]; }
    void SetLine1(int16_t v) { words[4] = v; }
    int16_t GetStaffList() const { return words[6]; }
    void SetStaffList(int16_t v) { words[6] = v; }
    int16_t GetPos2() const { return words[9]; }
    void SetPos2(int16_t v) { words[9] = v; }
    int16_t GetLine2() const { return words[10]; }
    void SetLine2(int16_t v) { words[10] = v; }
    bool IsHidden() const { return TestFlag0x4000(); }

    static void MakeUnlinkMask(RepeatBack* mask, bool empty, int32_t linkGroup);
    static void MakeCompareMask(RepeatBack* mask, int32_t linkGroup);

    void SetIndividualPlacement(bool on, uint16_t measure, bool keepLinks);
    bool IsHiddenOnStaff(int16_t staff, uint16_t measure) const;
    void SetHiddenOnStaff(bool hide, int16_t staff, uint16_t measure, bool keepLinks);
    int32_t CompareWithParts(uint16_t measure) const;

    static const SeparateUserKind kKind;
};

class TextRepeatAssign : public SEPARATE_USER {
public:
    TextRepeatAssign() = default;
    TextRepeatAssign(uint16_t measure, int16_t index);

    bool IsPlacementLinked(uint16_t measure, int16_t index) const override;

    // True when the assignment's 24 bytes were read; otherwise empty.
    bool Load(uint16_t measure, int16_t index);
    // A negative index appends (masks untouched) and answers the new index;
    // otherwise a part-aware store answering the index. -1 without a manager.
    int16_t Save(uint16_t measure, int16_t index, bool keepLinks = false, int32_t unused = 0) const;

    int16_t GetHorzPos() const { return words[0]; }
    void SetHorzPos(int16_t v) { words[0] = v; }
    int16_t GetActuate() const { return words[1]; }
    void SetActuate(int16_t v) { words[1] = v; }
    int16_t GetTarget() const { return words[2]; }
    void SetTarget(int16_t v) { words[2] = v; }
    int16_t GetRepnum() const { return words[3]; }
    void SetRepnum(int16_t v) { words[3] = v; }
    int16_t GetVertPos() const { return words[4]; }
    void SetVertPos(int16_t v) { words[4] = v; }
    int16_t GetStaffList() const { return words[6]; }
    void SetStaffList(int16_t v) { words[6] = v; }
    bool IsHidden() const { return TestFlag0x4000(); }

    static void MakeUnlinkMask(TextRepeatAssign* mask, bool empty, int32_t linkGroup);
    static void MakeCompareMask(TextRepeatAssign* mask, int32_t linkGroup);

    void SetIndividualPlacement(bool on, int16_t definitionId, uint16_t measure, int16_t index, bool keepLinks);
    bool IsHiddenOnStaff(int16_t definitionId, int16_t staff, uint16_t measure) const;
    void SetHiddenOnStaff(bool hide, int16_t definitionId, int16_t staff, uint16_t measure, int16_t index,
                          bool keepLinks);
    int32_t CompareWithParts(uint16_t measure, int16_t index) const;

    static const SeparateUserKind kKind;
};

bool RepeatEndingStartExists(uint16_t measure);
bool RepeatBackExists(uint16_t measure);
bool TextRepeatAssignExists(uint16_t measure, int16_t index);

// Deletes every incidence of the measure; playback is told when something
// went. An ending's text and pass list are the caller's to delete.
bool DeleteRepeatEndingStart(uint16_t measure);
bool DeleteRepeatBack(uint16_t measure);
// Later assignments move down one index.
bool DeleteTextRepeatAssign(uint16_t measure, int16_t index);
bool DeleteAllTextRepeatAssigns(uint16_t measure);
int16_t CountTextRepeatAssigns(uint16_t measure);

// Steps over the measures that hold such a record (start with 0); false at
// the end or start.
bool NextRepeatEndingStart(uint16_t& measure);
bool NextRepeatBack(uint16_t& measure);
bool PreviousRepeatEndingStart(uint16_t& measure);
bool PreviousRepeatBack(uint16_t& measure);
// Steps over every assignment of the document (start with (0, 0)).
bool NextTextRepeatAssign(uint16_t& measure, int16_t& index);
bool PreviousTextRepeatAssign(uint16_t& measure, int16_t& index);

// Whole-measure copies and moves; playback is told when they succeed.
bool CopyRepeatEndingStart(uint16_t from, uint16_t to);
bool CopyRepeatBack(uint16_t from, uint16_t to);
bool CopyTextRepeatAssigns(uint16_t from, uint16_t to);
bool MoveRepeatEndingStart(uint16_t from, uint16_t to);
bool MoveRepeatBack(uint16_t from, uint16_t to);
bool MoveTextRepeatAssigns(uint16_t from, uint16_t to);

// Keep the jump targets of text repeats that follow measure edits pointing
// at the same music after `count` measures from `first` were deleted or
// inserted; true when any assignment was rewritten.
bool RenumberTextRepeatTargetsAfterDelete(uint16_t first, int16_t count);
bool RenumberTextRepeatTargetsAfterInsert(uint16_t first, int16_t count);
