// The screen trackers of a drawn page: one cell per staff per measure of each
// system, telling where that staff measure lies on screen, and the current
// tracker list that drawing fills and tools and conversions read.
//
// Least form: the cells carry the staff, measure, system and page with the
// measure's x and width as laid out; the list is a plain list of cells that
// whoever lays a page out fills (a test, until the page drawer does).
#pragma once

#include <cstdint>
#include <vector>

#include "stv/reports/staff_system_info.h"
#include "velmar/util/erect.h"

#include "velmar/util/stvlist.h"

struct IMTRACKER {
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t system = 0;
    int16_t page = 0;
    int32_t topY = 0;        // 1/64 VVPU
    int32_t bottomY = 0;     // 1/64 VVPU
    int32_t measureX = 0;    // VVPU
    int16_t measureWidth = 0;  // VVPU: the measure as laid out on screen, justification included
    // Set with the measure's geometry by the system drawing.
    uint16_t flags = 0;        // measure flags (0x0001 split part at the end ... 0x0800 visible)
    int16_t slot = 0;
    int32_t forwardRepeatWidth = 0;
    int32_t backwardRepeatWidth = 0;
    int32_t continuedOffset = 0;
    int32_t splitWidth = 0;
    int32_t barlineWidth = 0;
    int32_t barlineX = 0;      // x of the barline that opens the measure
};

class IMTREPORTLIST {
public:
    void AddTracker(const IMTRACKER& tracker) { trackers.Add(tracker); }
    void ClearTrackers() { trackers.SetCount(0); }
    int32_t GetTrackerCount() const { return trackers.GetCount(); }
    // Null outside 0 .. count - 1.
    const IMTRACKER* GetTracker(int32_t index) const;

    // The page the list describes and what the page drawer keeps with it.
    int16_t pageNumber = 0;
    int32_t viewMode = -1;  // while a page is drawn; -1 otherwise
    std::vector<StaffSystemInfo> systems;  // one per system laid out on the page
    ERECT pageRect;         // device units
    ERECT drawnBounds;      // 1/64 VVPU
    void ClearSystemList() { systems.clear(); }
    // The first tracker of a system measure; null when none.
    const IMTRACKER* GetSystemMeasureTracker(int16_t system, int16_t measure) const;

private:
    STVLIST<IMTRACKER> trackers;
};

// The geometry of one measure of a system that its staff trackers keep.
struct StaffTrackerMeasure {
    int32_t top = 0;
    int32_t width = 0;
    int32_t forwardRepeatWidth = 0;
    int32_t backwardRepeatWidth = 0;
    int32_t x = 0;
    uint16_t flags = 0;
    int32_t continuedOffset = 0;
    int32_t splitWidth = 0;
    int32_t barlineWidth = 0;
    int32_t barlineX = 0;
};
// One tracker per shown staff of a system measure unless present.
void AddStaffTrackers(IMTREPORTLIST* list, int16_t page, const StaffSystemInfo& system, int16_t measure);
// Stores a measure's geometry in its staff trackers (those of the split part
// at the end when flags has 0x0001, else the others).
void SetStaffTrackerMeasure(IMTREPORTLIST* list, int16_t page, const StaffSystemInfo& system, int16_t measure,
                            const StaffTrackerMeasure& geometry);

// The tracker list of the page last drawn; null when none. Not owned.
IMTREPORTLIST* GetCurrentTrackerList();
void SetCurrentTrackerList(IMTREPORTLIST* list);

// The tracker of a measure in a staff system (the first tracker of the
// measure when the system is 0) on the current tracker list, copied out;
// 0 when there is no tracker list or no such tracker, else 1.
int16_t FindNearestStaffTracker(int16_t system, int16_t measure, IMTRACKER* out);
