// The time signature tool: its handles (one per shown measure, one per staff
// measure of a staff with its own meter), a handle edited over the selected
// measures, the context-menu presets over a run of equal meters or the
// selection, the commands that are none, a failed rebar that leaves
// nothing behind, and metatools kept one per pair.
#include <gtest/gtest.h>

#include <vector>

#include "measure_tool_document.h"
#include "stv/pagetools/timesig_tool.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/tgraf.h"
#include "velmar/expressions/metatools.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measures/timesig_change.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/records/eregion.h"
#include "win32/windows.h"
#include "velmar/view/selection_list.h"
#include "support/score_building.h"
#include "support/measure_growth.h"

namespace timesig_tool_test {

namespace {

using measure_tool_document::MeasureToolDocument;
using measure_tool_document::ToolCell;

// Runs the time signature tool on a twelve-measure document with its dialog replaced by Runner,
// which logs what the tool offered as an Asked and replies from Answer(), or cancels when Accept()
// is false. Tests set up meters with SetBeats, pick measures by selection, handle or cell, call
// the tool, and compare the beats and the log. The log, the reply and the accept flag are statics
// that outlive a test, so SetUp resets them. Tests that work on handles call ShowMeasures and
// RebuildHandles before looking one up.
struct Asked {
    TIMESIG actual;
    TIMESIG displayed;
    bool hadRegion = false;
    int16_t first = 0;
    int16_t last = 0;
};

std::vector<Asked>& AskedList()
{
    static std::vector<Asked> asked;
    return asked;
}

// The meter Runner gives back for both the actual and the displayed signature.
TIMESIG& Answer()
{
    static TIMESIG answer;
    return answer;
}

bool& Accept()
{
    static bool accept = true;
    return accept;
}

// Stands in for the dialog. A false return means cancelled, and then the caller's signatures are
// left as they came in.
bool Runner(TIMESIG* actual, TIMESIG* displayed, EREGION* region)
{
    Asked asked;
    // The offered values are copied before the reply overwrites the same two objects.
    asked.actual = *actual;
    asked.displayed = *displayed;
    asked.hadRegion = region != nullptr;
    // The region may be null, as when a metatool is defined, and first and last then stay 0.
    if (region) {
        asked.first = region->GetStartMeas();
        asked.last = region->GetEndMeas();
    }
    // Logged before the accept check, so a cancelled dialog counts as asked too.
    AskedList().push_back(asked);
    if (!Accept())
        return false;
    *actual = Answer();
    *displayed = Answer();
    return true;
}

TimeSignatureTool& Tool()
{
    return *TimeSignatureTool::Instance();
}

// Extends the base document to twelve measures of 4 beats of 1024 and installs Runner. The two
// rebar globals are saved and restored, because tests change them.
class TimeSigTool : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        // Six measures are added to the six the base document already has, which the count of 12
        // confirms.
        for (int i = 0; i < 6; ++i) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 300;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
        ASSERT_EQ(GetMeasSpecCount(), 12);
        AskedList().clear();
        Accept() = true;
        Answer().Set(3, 1024, false, false);
        SetTimeSigDialogRunner(&Runner);
        keptRebar = rebarWhenTimeSigChanged;
        keptStop = rebarStopFlags;
        // Off by default, so tests see only the meters change. The test of a broken-off rebar
        // switches it on.
        rebarWhenTimeSigChanged = false;
    }
    void TearDown() override
    {
        // Runner is taken out before the base document is torn down, so no later test reaches it
        // by accident.
        SetTimeSigDialogRunner(nullptr);
        AskedList().clear();
        rebarWhenTimeSigChanged = keptRebar;
        rebarStopFlags = keptStop;
        MeasureToolDocument::TearDown();
    }
    static void SetBeats(int16_t first, int16_t last, int16_t beats)
    {
        // The counter is wider than a measure number on purpose: with last at 0x7FFF a 16-bit
        // counter could never pass it and the loop would not end.
        for (int32_t m = first; m <= last; ++m) {
            MSPEC spec = Spec(int16_t(m));
            spec.record.beats = beats;
            ASSERT_TRUE(spec.Save());
        }
    }
    static int16_t Beats(int16_t measure) { return Spec(measure).record.beats; }
    static std::vector<int16_t> AllBeats()
    {
        std::vector<int16_t> out;
        for (int16_t m = 1; m <= GetMeasSpecCount(); ++m)
            out.push_back(Beats(m));
        return out;
    }
    // Sets the independent time flag while keeping the staff's other flag bits.
    static void KeepOwnMeter(int16_t staff)
    {
        StaffRecord record;
        record.Load(staff);  // a staff without a record starts from the defaults
        record.flagsB = uint16_t(record.flagsB | kStaffIndependentTime);
        ASSERT_TRUE(record.Save(staff));
    }

    bool keptRebar = true;
    uint16_t keptStop = 0;
};

}  // namespace

TEST_F(TimeSigTool, EveryShownMeasureGetsOneHandleAndAStaffWithItsOwnMeterItsOwn)
{
    ShowMeasures(3, true);
    EXPECT_TRUE(Tool().RebuildHandles(false));
    EXPECT_EQ(GetSelectionCount(kMeasureTimeSigHandle, false), 3);
    EXPECT_EQ(GetSelectionCount(kStaffTimeSigHandle, false), 0);

    KeepOwnMeter(2);
    // The flag alone gives the staff no handle of its own. This record does, so one staff handle
    // appears although three measures are shown.
    IndepSigRec own;
    own.beats = 3;
    own.beatDuration = 1024;
    own.flags = kIndepSigHasTime;
    ASSERT_TRUE(own.Save(2, 2));
    EXPECT_TRUE(Tool().RebuildHandles(false));
    EXPECT_EQ(GetSelectionCount(kMeasureTimeSigHandle, false), 3) << "staff 1 still shares the measures' meter";
    EXPECT_EQ(GetSelectionCount(kStaffTimeSigHandle, false), 1) << "only where the staff has its record";
}

TEST_F(TimeSigTool, AHandleEditedWithMeasuresFiveToEightSelectedChangesThoseFromTheClickedValues)
{
    // Measure 10 gets 2 beats so that the values offered can be told apart from the 4 beats of the
    // selected measures.
    SetBeats(10, 10, 2);
    ShowMeasures(12);
    ASSERT_TRUE(Tool().RebuildHandles(false));
    const int32_t index = FindSelection(-1, 10, 0, kMeasureTimeSigHandle, 0x7FFF, 0, nullptr, 2, 0x7FFF);
    ASSERT_GE(index, 0);
    // Copied by value, so the same handle can be passed to the second edit whatever the first one
    // does to the selection list.
    const SELECTIONS handle = *GetSelectionAt(index);

    SelectMeasures(5, 8);
    // The clicked handle supplies the starting values but the selection decides what changes: 5 to
    // 8 become 3 while measure 10 keeps its 2.
    Tool().EditTimeSigItem(0, handle);
    ASSERT_EQ(AskedList().size(), 1u);
    EXPECT_EQ(AskedList()[0].actual.beats, 2) << "the clicked measure's values";
    EXPECT_EQ(AskedList()[0].first, 5);
    EXPECT_EQ(AskedList()[0].last, 8);
    EXPECT_EQ(AllBeats(), std::vector<int16_t>({4, 4, 4, 4, 3, 3, 3, 3, 4, 2, 4, 4}));

    // Without a region the edit falls back to the handle's own measure, so only measure 10 becomes
    // 5.
    ClearCurERegion();
    Answer().Set(5, 1024, false, false);
    Tool().EditTimeSigItem(0, handle);
    EXPECT_EQ(AllBeats(), std::vector<int16_t>({4, 4, 4, 4, 3, 3, 3, 3, 4, 5, 4, 4})) << "only the clicked one";
}

// No handle is involved here, so the values offered come from the first selected measure: 2 from
// measure 3, not 4 from measure 4.
TEST_F(TimeSigTool, EnterOverASelectionChangesItsMeasuresFromTheDialog)
{
    SetBeats(3, 3, 2);
    SelectMeasures(3, 4);
    TM_KEYDOWN_DATA key;
    // The low word, 0x0D, is VK_RETURN.
    key.keyCode = 0x1000D;
    EXPECT_TRUE(Tool().OnKeyDown(key));
    ASSERT_EQ(AskedList().size(), 1u);
    EXPECT_EQ(AskedList()[0].actual.beats, 2) << "the start measure's values";
    EXPECT_EQ(AskedList()[0].first, 3);
    EXPECT_EQ(AskedList()[0].last, 4);
    EXPECT_EQ(AllBeats(), std::vector<int16_t>({4, 4, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4}));

    Accept() = false;
    SelectMeasures(5, 5);
    // The key counts as handled even when the dialog is cancelled.
    EXPECT_TRUE(Tool().OnKeyDown(key));
    EXPECT_EQ(Beats(5), 4) << "cancelled";
}

TEST_F(TimeSigTool, ACancelledDialogChangesNothing)
{
    ShowMeasures(2);
    ASSERT_TRUE(Tool().RebuildHandles(false));
    Accept() = false;
    // The return value says the click was taken, not that anything changed. The log shows the
    // dialog did come up.
    EXPECT_TRUE(Tool().EditTimeSigAtTracker(ToolCell(1, 2)));
    EXPECT_EQ(AskedList().size(), 1u);
    EXPECT_EQ(Beats(2), 4);
}

// With one measure selected a preset runs forward from it while the meter stays the same. With
// several selected it changes just those.
TEST_F(TimeSigTool, APresetOnOneMeasureOfARunChangesTheRunAndOnTwoSelectedExactlyThose)
{
    SetBeats(3, 7, 3);
    SelectMeasures(4, 4);
    EXPECT_TRUE(Tool().HandleTimeSigMenuCommand(35338, ToolCell(1, 4)));
    // The run of threes covers 3 to 7, but the change starts at the selected measure 4, so measure
    // 3 keeps its 3 and measures 4 to 7 become 2.
    EXPECT_EQ(AllBeats(), std::vector<int16_t>({4, 4, 3, 2, 2, 2, 2, 4, 4, 4, 4, 4}));

    // Measures 11 and 12 have the same 4 beats as the selected pair, so they would change as well
    // if the run rule were applied here.
    SelectMeasures(9, 10);
    EXPECT_TRUE(Tool().HandleTimeSigMenuCommand(35341, ToolCell(1, 9)));
    SelectMeasures(9, 10);
    EXPECT_TRUE(Tool().HandleTimeSigMenuCommand(35340, ToolCell(1, 9)));
    EXPECT_EQ(AllBeats(), std::vector<int16_t>({4, 4, 3, 2, 2, 2, 2, 4, 3, 3, 4, 4}));
    EXPECT_TRUE(AskedList().empty()) << "presets ask nothing";
}

TEST_F(TimeSigTool, APresetOnARunEndingAtTheLastMeasureAScoreCanHaveChangesTheRunToItsEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure, CommonTimeMeasureRecord(300)));
    SetBeats(kLastMeasure - 2, kLastMeasure, 3);
    // Selecting 32766 makes the run 32766 to 32767. Its end has to be found without stepping to a
    // next measure, since 32768 does not fit in 16 bits.
    SelectMeasures(kLastMeasure - 1, kLastMeasure - 1);
    EXPECT_TRUE(Tool().HandleTimeSigMenuCommand(35338, ToolCell(1, kLastMeasure - 1)));
    EXPECT_EQ(Beats(kLastMeasure - 3), 4);
    // Same meter as the run but before the selected measure, so it keeps its 3.
    EXPECT_EQ(Beats(kLastMeasure - 2), 3);
    EXPECT_EQ(Beats(kLastMeasure - 1), 2);
    EXPECT_EQ(Beats(kLastMeasure), 2);
}

TEST_F(TimeSigTool, ThePresetCommandsAndTheOnesThatAreNone)
{
    struct Case {
        int32_t command;
        int16_t preset;
    };
    // The numbering has gaps: 35337 to 35341 map to the command minus 35337, except 35339, which
    // is none. From 35342 to 35350 it is the command minus 35336, so preset 5 is skipped. 35336
    // and 35351 test just outside both ends.
    const Case cases[] = {{35337, 0},  {35338, 1},  {35339, -1}, {35340, 3},  {35341, 4},  {35342, 6},
                          {35343, 7},  {35344, 8},  {35345, 9},  {35346, 10}, {35347, 11}, {35348, 12},
                          {35349, 13}, {35350, 14}, {58577, 15}, {35420, 16}, {35336, -1}, {35351, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeSigPresetForCommand(c.command), c.preset) << c.command;

    // A command that is no preset returns false, so the caller can tell it was not handled, and no
    // measure is touched.
    EXPECT_FALSE(Tool().HandleTimeSigMenuCommand(35339, ToolCell(1, 2)));
    EXPECT_FALSE(Tool().HandleTimeSigMenuCommand(15066, ToolCell(1, 2)));
    EXPECT_EQ(AllBeats(), std::vector<int16_t>(12, 4));
}

// The measure goes on counting 4 beats and only its display differs. The shown 2 beats of 2048 add
// up to 4096, the same as the 4 beats of 1024 set up for it.
TEST_F(TimeSigTool, APresetOnACutTimeCommandShowsTwoTwoOverFourFour)
{
    EXPECT_TRUE(Tool().HandleTimeSigMenuCommand(58577, ToolCell(1, 12)));
    MSPEC spec = Spec(12);
    TIMESIG shown;
    spec.GetDisplayTimeSig(&shown);
    EXPECT_EQ(spec.record.beats, 4);
    EXPECT_NE(spec.record.newflag & kNewflagDisplayUsed, 0);
    EXPECT_EQ(shown.beats, 2);
    EXPECT_EQ(shown.beatDuration, 2048);
}

TEST_F(TimeSigTool, ARebarBrokenOffInAPresetLeavesEveryMeasureAsItWas)
{
    // Four entries of 1024 fill a measure of 4 beats. The three-beat preset used below leaves room
    // for only three, so the rebar has an entry to move.
    StoreScoreLayer(1, 2, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{0}}}));
    rebarWhenTimeSigChanged = true;
    rebarStopFlags = kRebarStopAtRegionEnd;
    // A posted key message needs a window to go to, and this bare one exists just for that.
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Escape waiting: the rebar breaks off after the measures were written.
    ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0));
    SelectMeasures(2, 3);
    // The command returns true although its change is taken back, so the result has to be read
    // from the measures.
    EXPECT_TRUE(Tool().HandleTimeSigMenuCommand(35340, ToolCell(1, 2)));
    DestroyWindow(window);
    EXPECT_EQ(Beats(2), 4) << "the half-done change is undone";
    EXPECT_EQ(Beats(3), 4);
}

// The same pair of signatures is not kept under two keys: saving it for B takes it away from A.
TEST_F(TimeSigTool, AMetatoolPairHeldByAnotherKeyMovesToTheNewKey)
{
    METATIMESIG held;
    held.first.Set(3, 1024, false, false);
    held.second = held.first;
    ASSERT_TRUE(held.Save('A'));
    Answer().Set(3, 1024, false, false);
    EXPECT_TRUE(Tool().DefineTimeSigMetatool('B'));
    ASSERT_EQ(AskedList().size(), 1u);
    // A metatool is defined apart from any measures, so the dialog is given no region.
    EXPECT_FALSE(AskedList()[0].hadRegion);
    METATIMESIG loaded;
    EXPECT_FALSE(loaded.Load('A'));
    ASSERT_TRUE(loaded.Load('B'));
    EXPECT_EQ(loaded.first.beats, 3);

    // Applying it with a double-click skips the dialog.
    ShowMeasures(2);
    ASSERT_TRUE(Tool().RebuildHandles(false));
    const int32_t index = FindSelection(-1, 2, 0, kMeasureTimeSigHandle, 0x7FFF, 0, nullptr, 2, 0x7FFF);
    ASSERT_GE(index, 0);
    // With a metatool key the values come from the stored pair. The log stays at the one entry
    // from the definition, and measure 2 still gets its 3 beats.
    Tool().EditTimeSigItem('B', *GetSelectionAt(index));
    EXPECT_EQ(AskedList().size(), 1u);
    EXPECT_EQ(Beats(2), 3);
}

}  // namespace timesig_tool_test
