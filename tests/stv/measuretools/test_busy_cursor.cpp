// The busy cursor of long measure operations: the wait cursor by default,
// the four animation cursors of the program in turn with "UseTruckCursor"
// on, never changing twice within 100 ms of the tick count.
#include <gtest/gtest.h>

#include <vector>

#include "stv/measuretools/busy_cursor.h"
#include "velmar/settings/settings_access.h"
#include "velmar/services/progress_services.h"
#include "velmar/view/busy_progress.h"
#include "win32/windows.h"

namespace busy_cursor_test {

namespace {

constexpr SettingID kUseTruckCursor = MakeSettingID(kSettingsSectionSettings, 333);
constexpr LONGLONG kCounterPerMs = 10000;

class BusyCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept = GetSettingBool(kUseTruckCursor, false);
        ResetAnimatedBusyCursor();
    }
    void TearDown() override
    {
        SetSettingBool(kUseTruckCursor, kept);
        ResetAnimatedBusyCursor();
        StvClearTestClock();
    }
    static void At(LONGLONG ms) { StvSetTestClock(ms * kCounterPerMs); }

    bool kept = false;
};

TEST_F(BusyCursor, WithTheSettingOffTheWaitCursorShowsAndThePhaseStays)
{
    ASSERT_TRUE(SetSettingBool(kUseTruckCursor, false));
    At(5000);
    EXPECT_EQ(StepAnimatedBusyCursor(2), 2);
    EXPECT_EQ(StvCursorId(GetCursor()), 32514u);
}

TEST_F(BusyCursor, WithTheTruckCursorTheFourCursorsTakeTurnsAtMostEvery100Ms)
{
    ASSERT_TRUE(SetSettingBool(kUseTruckCursor, true));
    std::vector<int> shown;
    int16_t phase = 0;
    LONGLONG lastChange = -1000;
    // Steps every 30 ms for a second: far more often than the cursor may change.
    for (LONGLONG ms = 1000; ms <= 2000; ms += 30) {
        At(ms);
        const int16_t next = StepAnimatedBusyCursor(phase);
        if (next != phase) {
            EXPECT_GT(ms - lastChange, 100) << ms;
            lastChange = ms;
            shown.push_back(StvModuleCursorId(GetCursor()));
        }
        phase = next;
    }
    ASSERT_GE(shown.size(), 5u);
    const std::vector<int> first(shown.begin(), shown.begin() + 5);
    EXPECT_EQ(first, std::vector<int>({2, 3, 4, 5, 2}));
    // A phase outside 0..3 counts as 0.
    At(9000);
    EXPECT_EQ(StepAnimatedBusyCursor(7), 1);
    EXPECT_EQ(StvModuleCursorId(GetCursor()), 2);
}

TEST_F(BusyCursor, TheBusyProgressStepsTheCursorOnEveryUpdate)
{
    ASSERT_TRUE(SetSettingBool(kUseTruckCursor, true));
    At(1000);
    BUSYPROGRESS progress;
    progress.Begin(nullptr, 10);
    ASSERT_TRUE(progress.Update(0, 1, 0, 1, -1));
    EXPECT_EQ(progress.cursorPhase, 1);
    At(1050);
    ASSERT_TRUE(progress.Update(0, 1, 0, 2, -1));
    EXPECT_EQ(progress.cursorPhase, 1);
    At(1200);
    ASSERT_TRUE(progress.Update(0, 1, 0, 3, -1));
    EXPECT_EQ(progress.cursorPhase, 2);
    EXPECT_EQ(StvModuleCursorId(GetCursor()), 3);
    progress.End(true);
}

}  // namespace

}  // namespace busy_cursor_test
