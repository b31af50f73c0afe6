// GroupSpec: a staff group: a run of staves bound together under a bracket,
// a full and an abbreviated name and optional barline settings, over a
// range of measures. Detail record 1057, cmp1 = the list (0), cmp2 = the
// group id (from 1), 40 bytes over four 10-byte incidences.
//
// Around the record stand the walks over the groups, the slot range of a
// group in a staff list, and the edits that keep measure ranges right when
// measures are inserted, deleted or cut out, merge equal neighbouring
// groups and delete groups with their name texts. Every operation works on
// the current document and part; only RenumberGroups opens an edit.
#pragma once

#include <cstdint>
#include <functional>

class IULIST;
struct EREGION;

constexpr uint16_t kGroupSpecTag = 1057;
constexpr int16_t kGroupSpecBytes = 40;
// endMeas of a group that runs to the end of the piece.
constexpr int16_t kGroupToTheEnd = 32767;

// Bits of `flag`.
enum : uint16_t {
    kGroupFullJustifyMask = 0x0007,
    kGroupAbbrJustifyMask = 0x0038,
    kGroupBarStyleMask = 0x03C0,
    kGroupBarlineModeMask = 0x0C00,
    kGroupOwnBarline = 0x1000,
    kGroupFullOwnPos = 0x2000,
    kGroupAbbrOwnPos = 0x4000,
    kGroupNameHidden = 0x8000,
};

// Bits of `auxFlag`.
enum : uint16_t {
    kGroupFullAlignMask = 0x0003,
    kGroupAbbrAlignMask = 0x000C,
    kGroupOptimizeMask = 0x1800,
    kGroupAuxBit13 = 0x2000,
    kGroupAbbrOption = 0x4000,
    kGroupFullOption = 0x8000,
};

// Bit 0 of bracFlag: the bracket is drawn even over one shown staff.
constexpr uint16_t kBracketOverOneStaff = 0x0001;

struct GroupSpec {
    int16_t startInst = 0;
    int16_t endInst = 0;
    int16_t fullNameID = 0;
    int16_t fullNameXadj = 0;
    int16_t fullNameYadj = 0;
    // The group's bracket item (a ShapeListItem).
    int16_t bracID = 0;
    int16_t bracPos = 0;
    int16_t bracTop = 0;
    int16_t bracBot = 0;
    uint16_t bracFlag = 0;
    uint16_t flag = 0;
    int16_t abrvNameID = 0;
    int16_t abrvNameXadj = 0;
    int16_t abrvNameYadj = 0;
    uint16_t auxFlag = 0;
    int16_t customBarShape = 0;
    int16_t startMeas = 1;  // negative -N: the measures of staff system N, until converted
    int16_t endMeas = kGroupToTheEnd;
    int16_t unused[2] = {};

    GroupSpec() = default;
    // Loads the group of list 0; a group that does not exist stays as a
    // new one.
    explicit GroupSpec(int16_t id);

    // The 18 words from offset 0 to 34; the last two become 0.
    void CopyFrom(const GroupSpec& other);
    void Assign(const GroupSpec& other);
    // Copies the fields and gives the copy new name text blocks copied from
    // the source's (a new default block for a name id of 0).
    void DuplicateWithNames(const GroupSpec& other);

    // True when all 40 bytes were read.
    bool Load(int16_t id, uint16_t list);
    // Stores the 40 bytes, deleting the incidences beyond them.
    bool Save(int16_t id, uint16_t list) const;
    // The full name's block id; with `create` and no block, a block holding
    // the group's full-name text is made (the group is not changed). True
    // when a block was made.
    bool GetOrMakeFullNameBlock(int16_t* blockId, int16_t groupId, bool create) const;

    bool SpansAllMeasures() const;
    void SetAllMeasures();
    // The range lies within first .. last or contains first or last.
    bool OverlapsMeasures(int16_t first, int16_t last) const;
    // The slots of startInst and endInst in the list (0 when absent); with
    // `search`, missing ends are looked for through the score's list, and a
    // group wholly outside the list gives 0 and 0. startSlot <= endSlot
    // whenever both are set.
    void GetSlotRange(const IULIST& list, int16_t* startSlot, int16_t* endSlot, bool search) const;
    // The same with the score's list taken from `scoreList` when the search
    // needs it (it loads the list at its first call and hands back the same
    // list after), so that callers that know the list stays unchanged load it
    // once for many groups.
    void GetSlotRange(const IULIST& list, int16_t* startSlot, int16_t* endSlot, bool search,
                      const std::function<const IULIST&()>& scoreList) const;
    // The same apart from ids, texts' ids and, unless asked, measures and
    // staves; the name texts must be equal byte for byte.
    bool IsEqualTo(const GroupSpec& other, bool compareMeasures, bool compareStaves) const;

    // ---- Field accessors --------------------------------------------------
    int32_t GetNameWordBits0to2() const { return flag & kGroupFullJustifyMask; }
    void SetNameWordBits0to2(int32_t value) { SetField(flag, kGroupFullJustifyMask, 0, value); }
    int32_t GetNameWordBits3to5() const { return (flag & kGroupAbbrJustifyMask) >> 3; }
    void SetNameWordBits3to5(int32_t value) { SetField(flag, kGroupAbbrJustifyMask, 3, value); }
    // The barline style in the coding of the measure-spec barline word
    // (bits 6-9 times 16); the setter stores what the getter gives back.
    int32_t GetNameWordBits6to9() const { return int32_t(flag & kGroupBarStyleMask) >> 2; }
    void SetNameWordBits6to9(int32_t value);
    int32_t GetFlagField10() const { return (flag & kGroupBarlineModeMask) >> 10; }
    void SetFlagField10(int32_t value) { SetField(flag, kGroupBarlineModeMask, 10, value); }
    bool GetNameWordBit12() const { return (flag & kGroupOwnBarline) != 0; }
    void SetNameWordBit12(bool on) { SetBit(flag, kGroupOwnBarline, on); }
    bool GetNameWordBit13() const { return (flag & kGroupFullOwnPos) != 0; }
    void SetNameWordBit13(bool on) { SetBit(flag, kGroupFullOwnPos, on); }
    bool GetNameWordBit14() const { return (flag & kGroupAbbrOwnPos) != 0; }
    void SetNameWordBit14(bool on) { SetBit(flag, kGroupAbbrOwnPos, on); }
    bool IsFlagBit15Clear() const { return (flag & kGroupNameHidden) == 0; }
    void SetNameShown(bool shown) { SetBit(flag, kGroupNameHidden, !shown); }
    int32_t GetFlagField0() const { return auxFlag & kGroupFullAlignMask; }
    void SetFlagField0(int32_t value) { SetField(auxFlag, kGroupFullAlignMask, 0, value); }
    int32_t GetFlagField2() const { return (auxFlag & kGroupAbbrAlignMask) >> 2; }
    void SetFlagField2(int32_t value) { SetField(auxFlag, kGroupAbbrAlignMask, 2, value); }
    int32_t GetFlagField11() const { return (auxFlag & kGroupOptimizeMask) >> 11; }
    void SetFlagField11(int32_t value) { SetField(auxFlag, kGroupOptimizeMask, 11, value); }
    bool GetFlagBit13() const { return (auxFlag & kGroupAuxBit13) != 0; }
    void SetFlagBit13(bool on) { SetBit(auxFlag, kGroupAuxBit13, on); }
    bool GetFlagBit14() const { return (auxFlag & kGroupAbbrOption) != 0; }
    void SetFlagBit14(bool on) { SetBit(auxFlag, kGroupAbbrOption, on); }
    bool GetFlagBit15() const { return (auxFlag & kGroupFullOption) != 0; }
    void SetFlagBit15(bool on) { SetBit(auxFlag, kGroupFullOption, on); }
    int16_t GetFlags() const { return customBarShape; }
    void SetFlags(int16_t value) { customBarShape = value; }

private:
    static void SetField(uint16_t& word, uint16_t mask, int32_t shift, int32_t value)
    {
        word = uint16_t((word & ~mask) | ((uint32_t(value) << shift) & mask));
    }
    static void SetBit(uint16_t& word, uint16_t mask, bool on)
    {
        word = on ? uint16_t(word | mask) : uint16_t(word & ~mask);
    }
};
static_assert(sizeof(GroupSpec) == kGroupSpecBytes);

// The lowest free group id from 1 under list 0.
int16_t NewGroupId();

// ---- Walks (detail keys of tag 1057 for the current part) --------------------
// The next group after `id` (0: the first), following the key order into
// other lists too; false at the end.
bool NextGroupId(int16_t* id);
// The group before `id`; false at the start.
bool PrevGroupId(int16_t* id);
// The next group record after (list, id), skipping (list, id) itself when
// asked; false at the end.
bool NextGroupKey(uint16_t* list, int16_t* id, bool skipCurrent);
// The next group of list 0 after `id` that spans all measures or holds the
// measure; stops at the first record of another list. The group is loaded
// into `out` when given.
bool NextGroupAtMeasure(int16_t measure, int16_t* id, GroupSpec* out);

// The first group whose optimisation mode is 1, which holds the staff and
// whose range overlaps first .. last; 0 when none.
int16_t FindOptGroupOfStaff(int16_t staff, int16_t firstMeasure, int16_t lastMeasure);
// True when exactly one group uses the block (as full or abbreviated name
// when isFullName is set, else as abbreviated name).
bool GroupTextBlockUsedOnce(int16_t blockId, bool isFullName);

// ---- Edits ----------------------------------------------------------------
// Deletes the group with the name blocks no other group uses.
bool DeleteGroup(int16_t id);
void DeleteAllGroups();
// Deletes groups wholly beyond the last measure and puts reversed ranges
// right.
void ValidateGroupRanges();
// Keeps ranges right after `count` measures were inserted (or deleted) at
// `measure` (0: at the end). A deletion never moves a range below measure 1.
void ShiftGroupMeasures(int16_t measure, bool insert, int16_t count);
// Cuts first .. last out of the group; false when the range does not meet it.
bool RemoveMeasuresFromGroup(int16_t id, int16_t first, int16_t last);
// Cuts the region's measures out of every group whose staves it meets.
bool RemoveRegionFromGroups(const EREGION& region);
// Gives groups that stand for a staff system (negative startMeas; all of
// them for system 0) that system's measures.
void ConvertSystemGroupRanges(int16_t system, bool layOutWhenNeeded, bool mergeAfterwards);
// Merges groups that differ only in touching or overlapping measure ranges,
// in one undo step.
void RenumberGroups(bool layOutWhenNeeded);
