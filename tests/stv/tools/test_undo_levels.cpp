// Undoing and redoing to a level: which transactions are stepped over, the
// refusals, the tool told about each step, and what is refreshed after the
// walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/placed/graphic_tool_state.h"
#include "velmar/parts/part_definitions.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/status_bar.h"
#include "stv/shell/view_refresh.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "support/resource_text.h"
#include "velmar/db/undo_edit_document.h"
#include "velmar/entry/beat_chart_cache.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/util/platform_services.h"

namespace undo_levels_test {

namespace {

// Each edit appends one record, so the record count always equals the undo level and either can
// check the other. The edits must be numbered 1 to 5, which needs a history that is empty at the
// start.
class UndoLevels : public UndoEditDocument {
protected:
    // Five edits appending 1 to 5, at undo levels 1 to 5.
    void MakeFiveLevels()
    {
        for (int16_t value = 1; value <= 5; ++value)
            ASSERT_EQ(Edit(value, 0, ("step " + std::to_string(value)).c_str()), uint32_t(value));
        ASSERT_EQ(GetUndoLevel(), 5);
    }
};

// One walk and its expected end. For a nonzero level in reach, both functions stop just below it:
// UndoToLevel(3) from 5 undoes 5, 4 and 3 and ends at 2, while RedoToLevel(4) from 2 redoes 3 and
// ends at 3.
struct LevelCase {
    int32_t from;         // the undo level the walk starts at
    bool undo;            // UndoToLevel, else RedoToLevel
    // 0 asks for a single step in the function's own direction.
    uint32_t level;
    bool answer;
    int32_t levelAfter;   // also the number of records left
};

class UndoLevelWalk : public UndoLevels, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(UndoLevelWalk, StepsToTheLevel)
{
    const LevelCase& c = GetParam();
    MakeFiveLevels();
    // Undoing to from + 1 also undoes that level and so ends at from: for 2 it undoes 5, 4 and 3.
    // A case starting at 5 needs no walk.
    if (c.from < 5) {
        ASSERT_TRUE(UndoToLevel(uint32_t(c.from + 1)));
    }
    ASSERT_EQ(GetUndoLevel(), c.from);
    // A level on the other side of the current one turns the walk round, so the function called
    // need not match the direction taken.
    EXPECT_EQ(c.undo ? UndoToLevel(c.level) : RedoToLevel(c.level), c.answer);
    EXPECT_EQ(GetUndoLevel(), c.levelAfter);
    EXPECT_EQ(Count(), c.levelAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoLevelWalk,
                         ::testing::Values(LevelCase{5, true, 3, true, 2},   // undoes 5, 4 and 3
                                           LevelCase{5, true, 0, true, 4},   // the current level
                                           LevelCase{5, true, 5, true, 4},
                                           LevelCase{5, true, 1, true, 0},
                                           LevelCase{2, true, 4, true, 3},   // above: redo instead
                                           LevelCase{2, false, 6, true, 5},  // redoes 3, 4 and 5
                                           LevelCase{2, false, 0, true, 3},  // the next step
                                           LevelCase{2, false, 4, true, 3},
                                           LevelCase{2, false, 2, true, 1},  // at or below: undo instead
                                           LevelCase{0, true, 0, false, 0},  // nothing to undo
                                           LevelCase{5, false, 0, false, 5}  // nothing to redo
                                           ));

TEST_F(UndoLevels, UndoingToALevelAndRedoingBackRestoresEveryRecord)
{
    MakeFiveLevels();
    ASSERT_TRUE(UndoToLevel(3));
    EXPECT_EQ(Count(), 2);
    // The walk stops one below its argument, so 6 is needed to bring back level 5.
    ASSERT_TRUE(RedoToLevel(6));
    EXPECT_EQ(Count(), 5);
    for (int16_t incident = 0; incident < 5; ++incident) {
        OTHERBLOCK b{};
        ASSERT_TRUE(LoadOtherRecord(kEditTag, 1, incident, &b, nullptr));
        // The count alone would miss records restored in the wrong order or with wrong contents,
        // so each position is checked for its own value.
        EXPECT_EQ(b.words[0], incident + 1);
    }
}

TEST_F(UndoLevels, BothRefuseWhileATransactionIsOpen)
{
    MakeFiveLevels();
    // Leaves level 5 to redo and levels 1 to 4 to undo, so the refusals below come from the open
    // transaction and not from an empty history.
    ASSERT_TRUE(UndoToLevel(5));
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "open");
    EXPECT_FALSE(UndoToLevel(0));
    EXPECT_FALSE(UndoToLevel(2));
    EXPECT_FALSE(RedoToLevel(0));
    EXPECT_FALSE(RedoToLevel(9));
    EndUndoEdit(0, 0);
    // Nothing was recorded in the open transaction, so closing it adds no level.
    EXPECT_EQ(GetUndoLevel(), 4);
}

TEST_F(UndoLevels, AnEmptyHistoryOrNoDocumentHasNothingToWalk)
{
    EXPECT_FALSE(UndoToLevel(0));
    EXPECT_FALSE(UndoToLevel(3));
    EXPECT_FALSE(RedoToLevel(0));
    CurrentDocumentNumber = 0;
    EXPECT_FALSE(UndoToLevel(0));
    EXPECT_FALSE(RedoToLevel(0));
    // The global outlives this test body, so the document number is put back before the fixture's
    // teardown.
    CurrentDocumentNumber = 1;
}

// The tool the fixture's edits name.
constexpr int32_t kEditToolId = 33005;

// A tool that notes the steps it is told about.
class RecordingTool : public StavioTool {
public:
    // The tool table holds a pointer to this object, so it registers for exactly its own lifetime.
    // A tool declared inside a test is gone from the table when the test ends.
    RecordingTool() : StavioTool(kEditToolId, 0) { ToolTable::AddTool(this); }
    ~RecordingTool() override { ToolTable::RemoveTool(this); }

    std::vector<uint32_t> undone;
    std::vector<uint32_t> redone;
    std::vector<std::string> statusTexts;  // what the status bar showed at each step

protected:
    bool OnUndoApplied(const DocUndoInfo& info) override
    {
        undone.push_back(info.number);
        // Read during the callback, because the walk puts the earlier text back before it returns.
        statusTexts.push_back(GetStatusBarText());
        return true;
    }
    bool OnRedoApplied(const DocUndoInfo& info) override
    {
        redone.push_back(info.number);
        statusTexts.push_back(GetStatusBarText());
        return true;
    }
};

// The program as the tools see it: a main frame and an enabled tool manager.
class UndoLevelsWithTools : public UndoLevels {
protected:
    void SetUp() override
    {
        // The document is set up first and torn down last, so it exists for as long as the tools
        // are enabled.
        UndoLevels::SetUp();
        AfxSetMainWnd(&frame);
        GetToolManager().SetEnabled(true);
        TheToolDispatchState = ToolDispatchState();
    }
    void TearDown() override
    {
        GetToolManager().SetEnabled(false);
        // Must come before the fixture is destroyed, since frame is a member and the main window
        // pointer would otherwise outlive it.
        AfxSetMainWnd(nullptr);
        UndoLevels::TearDown();
    }
    CMainFrame frame;
};

TEST_F(UndoLevelsWithTools, EachStepIsReportedToTheToolThatMadeIt)
{
    RecordingTool tool;
    MakeFiveLevels();
    // Transaction 6 names another tool id. The walk to level 4 undoes 6, 5 and 4, but the
    // recording tool hears of just 5 and 4.
    const uint32_t otherTool = StartUndoEdit(0, 0, 33001, nullptr, 0, "staff tool");
    Append(6);
    EndUndoEdit(0, 0);

    ASSERT_TRUE(UndoToLevel(4));
    EXPECT_EQ(tool.undone, (std::vector<uint32_t>{5, 4})) << "step " << otherTool << " went to another tool";
    // A single step from level 3, so transaction 4 is the one redone.
    ASSERT_TRUE(RedoToLevel(0));
    EXPECT_EQ(tool.redone, (std::vector<uint32_t>{4}));
}

// The undo itself succeeds in all three calls. Step 5 goes unheard with the manager disabled and
// step 4 without a main frame, so the first step the tool hears of is 3.
TEST_F(UndoLevelsWithTools, ToolsHearNothingWithoutAMainFrameOrAnEnabledManager)
{
    RecordingTool tool;
    MakeFiveLevels();
    GetToolManager().SetEnabled(false);
    ASSERT_TRUE(UndoToLevel(0));
    GetToolManager().SetEnabled(true);
    AfxSetMainWnd(nullptr);
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_TRUE(tool.undone.empty());
    AfxSetMainWnd(&frame);
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(tool.undone, (std::vector<uint32_t>{3}));
}

TEST_F(UndoLevelsWithTools, EachStepIsShownInTheStatusBarWhichIsPutBackAfterwards)
{
    const HWND savedMain = MainWindowHandle;
    // A placeholder that is merely non-null, not a real window. The old value is put back at the
    // end.
    MainWindowHandle = reinterpret_cast<HWND>(1);  // the status bar shows texts only with a main frame
    RecordingTool tool;
    MakeFiveLevels();
    // A range and a text set beforehand show that the walk restores what was there instead of just
    // clearing it.
    SetStatusProgressRange(7);
    SetStatusText(0, "%s", "before");
    // The expected prefixes are read from the resources, so the check does not depend on their
    // wording. Each shown text is the prefix followed by the name given to the edit, such as "step
    // 5".
    const std::string undoing = ResText(5000);
    const std::string redoing = ResText(5001);

    ASSERT_TRUE(UndoToLevel(4));
    EXPECT_EQ(tool.statusTexts, (std::vector<std::string>{undoing + "step 5", undoing + "step 4"}));
    EXPECT_STREQ(GetStatusBarText(), "before");
    EXPECT_EQ(GetStatusProgressRange(), 7);
    tool.statusTexts.clear();
    ASSERT_TRUE(RedoToLevel(0));
    EXPECT_EQ(tool.statusTexts, (std::vector<std::string>{redoing + "step 4"}));

    // Clears the text and range before the placeholder handle is replaced.
    SetStatusText(0, nullptr);
    SetStatusProgressRange(0);
    MainWindowHandle = savedMain;
}

TEST_F(UndoLevels, AfterTheWalkTheDerivedCachesAreDropped)
{
    MakeFiveLevels();
    GetDocumentGraphicList();
    const int32_t releasesBefore = GetDocumentGraphicList()->GetCacheReleaseCount();
    // The caches get contents that an empty cache would not have, so the zeros and the -1 checked
    // later prove that the walk dropped them.
    TheBeatChartCache.measure = 3;
    TheBeatChartCache.builtWidth = 200;
    TheBeatChartCache.items.SetCount(4);
    LoadedPercussionMapKey = PercussionMapCacheKey{7, 132, 2, 1};
    const int32_t viewRefreshes = CountViewRefreshRequests();
    const int32_t controlRefreshes = CountPlaybackControlRefreshes();

    ASSERT_TRUE(UndoToLevel(4));
    // Undoing to level 4 from 5 takes two steps, 5 and 4, hence two releases.
    EXPECT_EQ(GetDocumentGraphicList()->GetCacheReleaseCount(), releasesBefore + 2) << "once per step";
    EXPECT_EQ(GetCachedBeatChartMeasure(), 0);
    EXPECT_EQ(GetBeatChartBuiltWidth(), 0);
    EXPECT_EQ(TheBeatChartCache.items.GetCount(), 0);
    EXPECT_EQ(GetLoadedPercussionMapId(), 0);
    EXPECT_EQ(LoadedPercussionMapKey.document.number, -1);
    // These only have to rise; how many refreshes a walk asks for is left open.
    EXPECT_GT(CountViewRefreshRequests(), viewRefreshes);
    EXPECT_GT(CountPlaybackControlRefreshes(), controlRefreshes);
}

// The record tag an edit touches, and whether undoing that edit must rebuild the instrument list
// or change the playback data.
struct RefreshCase {
    uint16_t tag;
    bool instrumentList;
    bool playback;
};

class UndoLevelRefresh : public UndoLevels, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(UndoLevelRefresh, TheChangeSummaryDecidesWhatIsRebuilt)
{
    const RefreshCase& c = GetParam();
    Edit(1, 0, "change", c.tag);
    // Reset after the edit, so a model built for document 1 can only be the result of the undo.
    // The serial below is read at this point for the same reason.
    GetInstrumentListModel() = InstrumentListModel();
    const uint32_t serial = GetPlaybackDataSerial();
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(GetInstrumentListModel().GetBuiltDocument() == 1, c.instrumentList);
    EXPECT_EQ(GetPlaybackDataSerial() != serial, c.playback);
}

// Tag 40 triggers neither rebuild, 185 the instrument list alone, and 177 and 203 the playback
// data alone, so each effect is also tested for staying away.
INSTANTIATE_TEST_SUITE_P(Tags, UndoLevelRefresh,
                         ::testing::Values(RefreshCase{40, false, false}, RefreshCase{185, true, false},
                                           RefreshCase{177, false, true}, RefreshCase{203, false, true}));

// Level 1 holds the part definition and level 2 an unrelated edit. Undoing level 2 leaves part 1
// current, while undoing level 1 removes its record, and the current part falls back to 0.
TEST_F(UndoLevels, UndoingThePartsDefinitionReturnsToTheScore)
{
    Edit(1, 0, "define part", kPartDefinitionTag);
    ASSERT_TRUE(OtherRecordExists(kPartDefinitionTag, 1, 0));
    Edit(2);
    CurrentPartID = 1;
    ASSERT_TRUE(UndoToLevel(2));
    EXPECT_EQ(CurrentPartID, 1) << "the part is still defined";
    ASSERT_TRUE(UndoToLevel(1));
    EXPECT_EQ(CurrentPartID, 0);
}

}  // namespace

}  // namespace undo_levels_test
