// StaffSystemInfo: what the page drawer knows of a staff system it lays out:
// its number, staff list, spec, and per shown slot the staff's attributes,
// size and vertical positions, with the report of the staff's drawn name.
//
// So far: the element is filled by whoever lays the system out (a test
// now); loading it from the system's records waits for the page drawer and
// for staff specs built from the staff records and styles.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/reports/report_objects.h"
#include "velmar/layout/split_measure_rec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"

class IMTREPORTLIST;

struct IMTStaffInfo {
    int16_t slot = 0;
    INSTUSED inst;
    StaffSpec staffSpec;
    int32_t sizePercent = 100;
    int32_t topY = 0;            // 1/64 VVPU
    int32_t topLineY = 0;        // 1/64 VVPU
    int32_t barlineBottomY = 0;  // 1/64 VVPU
    bool hidden = false;         // the staff is hidden in the current view
    StaffName_Object nameReport;
};

class StaffSystemInfo {
public:
    // The staff list is the score's, loaded.
    StaffSystemInfo() = default;
    // The staff list starts as a copy of the given one, not loaded again:
    // for an element whose own list is loaded into it before it is read.
    explicit StaffSystemInfo(const IULIST& startList) : staffList(startList) {}

    // False when the slot is not 1 to the count of staff infos.
    bool GetStaffInfo(int16_t slot, IMTStaffInfo* out) const;
    // Copies a staff-name report into the staff info of the slot.
    void SetStaffNameReport(int16_t slot, const StaffName_Object& report);
    void SetStaffName(int16_t slot, const StaffName_Object& report) { SetStaffNameReport(slot, report); }
    // The first stored name report (slot order) of the same system and
    // staff; null when none.
    StaffName_Object* FindStaffName(const StaffName_Object& report);
    const StaffName_Object* FindStaffNameConst(const StaffName_Object& report) const;
    // Empties the stored name report equal to the given one; false when
    // none is stored.
    bool ClearStaffName(const StaffName_Object& report);
    int32_t CountStaffInfos() const { return int32_t(staffInfos.size()); }
    // Loads the system's spec (its number as given, a negative number giving
    // a fresh spec of the continuous views) and staff list, and builds a
    // staff info per slot with the staff spec at the first measure and the
    // staff's vertical positions below the system top. False when the staff
    // list is empty.
    bool Load(int16_t systemNumber, uint16_t listId, int16_t first, float scale);
    // Load with the staff list given as loaded from its stored list (its id
    // is the list's), which has not changed since: it is not loaded again.
    bool Load(int16_t systemNumber, const IULIST& loaded, int16_t first, float scale);
    // Load that takes a staff's spec from `specsFrom` (an element loaded
    // earlier) where that spec took no style and read a stored record: such
    // a spec is the staff's record alone, as a load at any measure gives it.
    // Only for callers that write no staff record between the two loads (a
    // layout pass); null loads every spec.
    bool Load(int16_t systemNumber, const IULIST& loaded, int16_t first, float scale,
              const StaffSystemInfo* specsFrom);

    int16_t system = 0;
    uint16_t staffListId = 0;
    int16_t firstMeasure = 0;
    int32_t top = 0;
    StaffSystemSpec spec;
    IULIST staffList;
    std::vector<IMTStaffInfo> staffInfos;  // slot 1 first

    // What the page drawer sets while it lays the system out.
    int16_t lastMeasure = 0;   // end measure - 1, or the end measure when it is split at the end
    int32_t left = 0;
    int32_t right = 0;         // where the system's measures end (VVPU)
    float scale = 100.0f;      // uniform scale in force for the system
    SplitMeasureRec splitMeasure;
    IMTREPORTLIST* owner = nullptr;  // none: the element is not drawn
    // Sets the top, then loads as Load does at the element's scale.
    void Reload(int16_t systemNumber, uint16_t listId, int16_t first, int32_t topY);
    // Reload with the staff list as just loaded (see Load).
    void Reload(int16_t systemNumber, const IULIST& loaded, int16_t first, int32_t topY,
                const StaffSystemInfo* specsFrom = nullptr);

    // Staff optimisation while the system is laid out (defined with it):
    // puts back the hidden staves of slots first .. last of the page view
    // that now hold music (all with force), a staff of an all-or-nothing
    // group with the whole group, and saves the list; how many went back.
    // The page view's list may be given as it is stored now (null: loaded).
    int16_t RestoreNonEmptyStaves(bool force, int16_t firstSlot, int16_t lastSlot,
                                  const IULIST* pageView = nullptr);
    // Removes the staves whose hide mode hides them in all of the system's
    // measures and saves the list; whether any went. A staff that took no
    // style at the element's load is judged by the record that load read (a
    // layout writes no staff record in between).
    bool DropAttributeHiddenStaves();
    // Inserts the staff at the slot of the system's list (its gaps from the
    // score) with its staff info; false when it is there already.
    bool InsertStaff(int16_t staff, int32_t slot);
    // InsertStaff with the score's staff list as it is stored now.
    bool InsertStaff(int16_t staff, int32_t slot, const IULIST& score);
};
