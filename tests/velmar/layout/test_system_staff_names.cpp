// The names a system draws at its start while its staff lines are drawn:
// every staff shown at the system's first measure gets one, full or
// abbreviated as the system says, and a staff that joins later gets none.
#include <gtest/gtest.h>

#include "drawing_document.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/layout/view_mode.h"
#include "velmar/measuredraw/page_drawer_staves.h"
#include "velmar/layout/staff_system_spec.h"

namespace system_staff_names_test {

constexpr int16_t kFirstMeasure = 3;
constexpr int16_t kEndMeasure = 7;  // measures 3 to 6
constexpr int32_t kSystemLeft = 100;
constexpr int32_t kSystemRight = 4300;

INSTUSED NamedSlot(int16_t staff, int32_t distance, int16_t from)
{
    INSTUSED slot;
    slot.inst = staff;
    slot.separ = distance;
    slot.range.start = MeasPos(from, 0);
    slot.range.end = MeasPos(kLastMeasure, kEndOfMeasure);
    return slot;
}

}  // namespace system_staff_names_test

class SystemStaffNamesDrawing : public DrawingDocument {
protected:
    void SetUp() override
    {
        using namespace system_staff_names_test;
        DrawingDocument::SetUp();
        AppendMeasures(8, 1000);
        trackers.SetViewMode(kPageViewMode);
        SetCurrentTrackerList(&trackers);
        SetProgramOption(kOptionShowDefaultStaffNames, 1);
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        ResetProgramOptions();
        DrawingDocument::TearDown();
    }
    // A system of staff 1 from the start and staff 2 joining at measure 5.
    StaffSystemInfo MakeSystem(int16_t number)
    {
        using namespace system_staff_names_test;
        StaffSystemInfo system;
        system.system = number;
        system.firstMeasure = kFirstMeasure;
        for (const INSTUSED& slot : {NamedSlot(1, 0, 1), NamedSlot(2, -288, 5)}) {
            system.staffList.Add(slot);
            IMTStaffInfo info;
            info.slot = int16_t(system.staffInfos.size() + 1);
            info.inst = slot;
            info.staffSpec = StaffSpec(slot.inst, kFirstMeasure, 0);
            system.staffInfos.push_back(info);
        }
        for (int16_t m = kFirstMeasure; m < kEndMeasure; ++m) {
            IMTRACKER tracker;
            tracker.measure = m;
            tracker.system = number;
            tracker.left = 300 + 1000 * (m - kFirstMeasure);
            tracker.width = 1000;
            trackers.AddTracker(tracker);
        }
        return system;
    }

    IMTREPORTLIST trackers;
};

TEST_F(SystemStaffNamesDrawing, StavesShownAtTheSystemStartGetTheirNamesThere)
{
    using namespace system_staff_names_test;
    StaffSystemInfo system = MakeSystem(1);
    DrawSystemStaves(system, 0, kSystemLeft, kSystemRight, true, kFirstMeasure, kEndMeasure);

    IMTStaffInfo info;
    ASSERT_TRUE(system.GetStaffInfo(1, &info));
    EXPECT_EQ(info.nameReport.system, 1);
    EXPECT_EQ(info.nameReport.staff, 1);
    EXPECT_FALSE(info.nameReport.HasEmptyBounds());
    ASSERT_TRUE(system.GetStaffInfo(2, &info));
    EXPECT_EQ(info.nameReport.staff, 0) << "a staff joining at measure 5 has no name at the start";
    EXPECT_TRUE(info.nameReport.HasEmptyBounds());
}

TEST_F(SystemStaffNamesDrawing, ASystemWithoutNamesDrawsNone)
{
    using namespace system_staff_names_test;
    StaffSystemInfo system = MakeSystem(1);
    DrawSystemStaves(system, 0, kSystemLeft, kSystemRight, false, kFirstMeasure, kEndMeasure);
    IMTStaffInfo info;
    ASSERT_TRUE(system.GetStaffInfo(1, &info));
    EXPECT_EQ(info.nameReport.staff, 0);
    EXPECT_TRUE(info.nameReport.HasEmptyBounds());
}

TEST_F(SystemStaffNamesDrawing, TheNameSitsAtTheSystemLeftOnTheStaffLine)
{
    using namespace system_staff_names_test;
    // The placeholder name of staff 1 is right-aligned 72 left of the
    // staff's start point: its drawn bounds end left of the system.
    StaffSystemInfo system = MakeSystem(1);
    DrawSystemStaves(system, 0, kSystemLeft, kSystemRight, true, kFirstMeasure, kEndMeasure);
    IMTStaffInfo info;
    ASSERT_TRUE(system.GetStaffInfo(1, &info));
    ASSERT_FALSE(info.nameReport.HasEmptyBounds());
    EXPECT_LE(info.nameReport.bounds.right, float(kSystemLeft));
}
