// The staff tool's handles in the shared selection list: one per staff of
// each system (or of the scroll view's list), one per shown staff name and
// one per place where hidden staves can come back; and keeping them and the
// current region in step. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"
#include "velmar/view/selection_list.h"

// The data of a staff-name handle.
class NAMESTUFF : public SELAUXDATA {
public:
    NAMESTUFF* Clone() const override { return new NAMESTUFF(*this); }
    bool AssignFrom(const SELAUXDATA& other) override
    {
        const NAMESTUFF* same = dynamic_cast<const NAMESTUFF*>(&other);
        if (same == nullptr)
            return false;
        *this = *same;
        return true;
    }

    int16_t list = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t slot = 0;
    NAMEPOS position;
    float scale = 100.0f;
    int32_t y = 0;  // VVPU: the staff's top
    int32_t x = 0;  // VVPU: the system's left edge
    StaffSpec spec;
    int16_t page = 0;
};

// The data of a group handle: the drawing scale of its system.
class GROUPAUXDATA : public SELAUXDATA {
public:
    GROUPAUXDATA* Clone() const override { return new GROUPAUXDATA(*this); }
    bool AssignFrom(const SELAUXDATA& other) override
    {
        const GROUPAUXDATA* same = dynamic_cast<const GROUPAUXDATA*>(&other);
        if (same == nullptr)
            return false;
        *this = *same;
        return true;
    }

    float scale = 100.0f;
};

// The system number that scroll-type views give their name handles.
constexpr int16_t kScrollNameSystem = -9;

// The primary flag of a name or group handle (the one that stores a move).
bool IsPrimaryHandle(const SELECTIONS& handle);
void SetPrimaryHandle(SELECTIONS& handle, bool primary);

// Re-reports every handle of the view and drops the ones not reported
// again, then marks those the current region covers.
void RefreshStaffToolHandles();
void ReportStaffNameHandle(uint16_t list, int16_t slot, int16_t system, int16_t staff, int16_t measure, int32_t y,
                           int32_t x, float scale, int16_t page);
void ReportStaffPositionHandles();
// The name handle and, when the group shows a bracket, the bracket's top
// and bottom handles of every group of the score list at the measure.
void ReportGroupHandles(uint16_t list, int16_t system, int32_t y, int32_t x, float scale, int16_t measure);

// Makes the staves and measures of a staff or staff-position handle the
// current region (page view; the scroll-type views empty it).
void SelectStavesInRegion(const SELECTIONS& handle, bool extend, bool wholeDocument, bool redraw);
// Marks exactly the staff and staff-position handles the region covers.
void MarkStaffHandlesFromRegion();
// Scroll view: all measures over the slot range of the marked staff handles.
void SetRegionToSelectedStaffSlots();
// The region's end slot becomes the last slot of the current view's list.
void ExtendRegionToLastSlot();
// A marked name (group) handle marks its copies in the other systems; the
// first marked one is the primary.
void MarkPairedNameHandles();
void MarkPairedGroupHandles();
void UnmarkNonGroupHandles();
void UnmarkGroupHandles();
// Marks the handle of a reported staff name, group name or bracket (a
// bracket's both ends with extend; a name in every system with the same
// position); true for those and for any other object, false only for none.
class Report_Object;
bool FindHandleForItem(const Report_Object* item, SELECTIONS** handle, bool extend);
bool SelectHandleForItem(const Report_Object* item, bool extend);
// Writes the copy over the valid item with the same key 1, kind and key 3.
bool UpdateSelectionItemInList(const SELECTIONS& copy);
// The first staff handle of the tracker's staff; null when none.
SELECTIONS* StaffHandleOfTracker(int32_t trackerIndex);
