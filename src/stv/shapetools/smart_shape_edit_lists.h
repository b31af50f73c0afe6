// The small records the smart-shape editing code keeps in lists: the Tab
// order of centre handles, the handles of a segment drag, and the base of
// the functors called for each entry report of a region. All are plain
// values that survive a byte move.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

class ENTREPORT;
class SelectionList;

// One centre handle in Tab order: its index in the selection list, its
// system and staff and its device position. Packed to 14 bytes.
#pragma pack(push, 1)
struct TabListRec {
    int16_t index = 0;
    int16_t system = 0;
    int16_t staff = 0;
    int32_t x = 0;
    int32_t y = 0;
};
#pragma pack(pop)
static_assert(sizeof(TabListRec) == 14);

// Ascending by system, staff, device x, device y. The values are compared,
// not subtracted, so coordinates far apart never wrap around.
int CompareTabListRec(const void* a, const void* b);

// The Tab list: a list of 14-byte items on the 14-byte storage routine.
class TabRecList : public STVLIST<TabListRec> {
public:
    // Added items read as zero bytes.
    bool SetCount(int32_t n, bool exact = false) override { return ResizeStorage14(n, exact); }
    // The count changed, the items left as they are.
    bool SetCountNoInit(int32_t n) override { return ResizeStorage14(n, false); }
    // A copy appended; its index, or -1 when the block cannot grow.
    int32_t Add(const TabListRec& item);
    // Sorted with CompareTabListRec when out of order; true when it sorted.
    bool SortIfNeeded() { return SortRangeIfNeeded14(*this, &CompareTabListRec, 0, -1); }
};

// The centre handles of the list (valid items of a smart-shape family with
// handle kind 3) in Tab order.
void CollectTabOrder(const SelectionList& list, TabRecList& out);
// Tab (or shift+Tab with `backwards`) from the first marked centre handle
// to the next (previous) one in Tab order, wrapping at both ends; only the
// chosen one stays marked. No marked centre handle starts at the first
// (last). False when the list holds no centre handle.
bool TabToNextCentreHandle(SelectionList& list, bool backwards);

// One marked centre handle at the start of a segment drag: the report entry
// it was built from (memory only) and the drawing scales in force then.
struct SegDragInfo {
    const void* reportEntry = nullptr;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
};

// The base of the functors called for each entry report of a region; both
// per-report operations answer whether to go on.
class IterateEntryRptFunctor {
public:
    IterateEntryRptFunctor() = default;
    virtual ~IterateEntryRptFunctor() = default;
    virtual bool OnEntryReport(const ENTREPORT& report);
    virtual bool OnEntryReportAgain(const ENTREPORT& report);
};
