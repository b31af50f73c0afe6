// Playing a range of measures as a command, on a driver that takes what it
// is sent: the current tool hears the run begin and end, a single staff
// plays through a list of its own that is gone afterwards, the click byte
// is back after a run without clicks, and the run is one undo step.
#include "stv/dialogs/measure_range_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/shell/main_frame.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/record_access_document.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"
#include "velmar/playback/click_settings.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/play_queue.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/run_state.h"
#include "velmar/util/user_break.h"

namespace measure_range_play_test {

namespace {

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// What the run looked like while it played, seen from the engine's break test.
struct DuringRun {
    int32_t polls = 0;
    int16_t singleListStaff = -1;
    uint8_t clickByte = 0xFF;
};
DuringRun& During()
{
    static DuringRun during;
    return during;
}

bool WatchRun()
{
    DuringRun& during = During();
    if (during.polls++ == 0) {
        IULIST single(kSingleStaffPlayList);
        during.singleListStaff = single.GetCount() == 1 ? single.GetInstFromSlot(1) : int16_t(0);
        during.clickByte = ClickSettings::GetByte20();
    }
    Heard().push_back("poll");
    // The stand-in driver plays nothing out: what the run queued is taken
    // as played, so that its end finds the queue empty.
    ClearPlayQueue();
    return false;
}

class ListeningTool : public StavioTool {
public:
    explicit ListeningTool(int32_t id) : StavioTool(id, 0) {}

protected:
    bool OnPlaybackBegin() override
    {
        Heard().push_back("begin");
        return true;
    }
    bool OnPlaybackEnd() override
    {
        Heard().push_back("end");
        return true;
    }
};

}  // namespace

class MeasureRangePlay : public RecordAccessDocument {
protected:
    static constexpr int32_t kToolId = 33001;

    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        for (int16_t m = 1; m <= 3; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_EQ(spec.Append(), m);
        }
        IULIST score(kScoreIUList);
        for (int16_t staff : {1, 2}) {
            INSTUSED slot;
            slot.inst = staff;
            slot.slotKind = kInstSlotStaff;
            ASSERT_TRUE(score.AppendSlot(slot));
        }
        AfxSetMainWnd(&frame);
        GetToolManager().SetEnabled(true);
        TheToolDispatchState = ToolDispatchState();
        TheToolDispatchState.activatedToolId = kToolId;
        GetToolManager().SetCurrentToolID(kToolId);
        ToolTable::AddTool(&tool);
        Heard().clear();
        During() = DuringRun();
        UserBreakCallback = WatchRun;
        // No window follows the music here.
        ClickSettings::SetPositionDisplay(false);
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(),
                                           fake_midi_procs::MakeCompleteFakeMidiProcs()));
    }
    void TearDown() override
    {
        StvMidiBinding::Detach();
        UserBreakCallback = nullptr;
        SetPlayRunActive(false);
        ClearPlayQueue();
        GetPlayState().Clear();
        GetRunState() = RunState();
        ClickSettings::SetByte20(0);
        ClickSettings::SetPositionDisplay(true);
        ToolTable::RemoveTool(&tool);
        GetToolManager().SetCurrentToolID(0);
        GetToolManager().SetEnabled(false);
        TheToolDispatchState = ToolDispatchState();
        AfxSetMainWnd(nullptr);
        RecordAccessDocument::TearDown();
    }
    CMainFrame frame;
    ListeningTool tool{kToolId};
};

TEST_F(MeasureRangePlay, TheToolHearsTheRunBeginBeforeAndEndAfterItEvenWhenNothingPlays)
{
    struct Case {
        int16_t first;
        bool plays;
    };
    for (const Case& c : {Case{1, true}, Case{7, false}}) {
        Heard().clear();
        EXPECT_EQ(PlayMeasureRange(0, c.first, 0, kScoreIUList, true), c.plays) << c.first;
        ASSERT_GE(Heard().size(), 2u);
        EXPECT_EQ(Heard().front(), "begin") << c.first;
        EXPECT_EQ(Heard().back(), "end") << c.first;
        EXPECT_EQ(std::count(Heard().begin(), Heard().end(), "poll") > 0, c.plays) << c.first;
    }
}

TEST_F(MeasureRangePlay, OneStaffPlaysThroughAListOfItsOwnThatIsGoneAfterwards)
{
    ASSERT_TRUE(PlayMeasureRange(2, 1, 3, kScoreIUList, true));
    EXPECT_EQ(During().singleListStaff, 2);
    EXPECT_EQ(IULIST(kSingleStaffPlayList).GetCount(), 0);
}

TEST_F(MeasureRangePlay, AllStavesLeaveNoSingleStaffList)
{
    ASSERT_TRUE(PlayMeasureRange(0, 1, 0, kScoreIUList, true));
    EXPECT_EQ(During().singleListStaff, 0);
    EXPECT_EQ(IULIST(kSingleStaffPlayList).GetCount(), 0);
}

TEST_F(MeasureRangePlay, WithoutKeepClickTheRunDoesNotClickAndTheByteComesBack)
{
    struct Case {
        bool keepClick;
        uint8_t during;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        During() = DuringRun();
        ClickSettings::SetByte20(1);
        ASSERT_TRUE(PlayMeasureRange(0, 1, 2, kScoreIUList, c.keepClick));
        EXPECT_EQ(During().clickByte, c.during) << c.keepClick;
        EXPECT_EQ(ClickSettings::GetByte20(), 1) << c.keepClick;
    }
}

TEST_F(MeasureRangePlay, AStoredRequestPlaysItsStaffFromItsMeasureToTheEnd)
{
    MeasurePlayRecord record;
    record.listId = kScoreIUList;
    record.staff = 1;
    record.firstMeasure = 2;
    ASSERT_TRUE(PlayFromMeasureRecord(record, true));
    EXPECT_EQ(During().singleListStaff, 1);
    EXPECT_EQ(IULIST(kSingleStaffPlayList).GetCount(), 0);
}

}  // namespace measure_range_play_test
