// The selection tool's explode command in the painted page view of a
// two-staff score: the command arms the tool, the options dialog is
// answered by script, and the click on a staff explodes the selected chords
// from there down; one undo step gives the chords back. The page is painted
// before and after and the lower staff gains ink where the lower notes went.
#include <gtest/gtest.h>

#include <vector>

#include "../markingtools/scripted_dialogs.h"
#include "capturio_fixture.h"
#include "stv/midifile/explode_music.h"
#include "stv/pagetools/selection_tool.h"
#include "stv/tools/tool_classes.h"
#include "support/page_view_window.h"
#include "support/score_building.h"
#include "velmar/db/document_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/mspec.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/tool_key_messages.h"

namespace explode_command_end_to_end_test {
namespace {

using capturio_fixture::Written;
using capturio_fixture::WrittenNotes;
using scripted_dialogs::ScriptedDialogs;

constexpr int kWidth = 1000;
constexpr int kHeight = 600;

// The using-declarations republish the two handlers, so a test can pass menu and mouse data
// straight to the tool and read its return value, with no window message in between.
class OpenSelectionTool : public SelectionTool {
public:
    OpenSelectionTool() : SelectionTool(33000, 0) {}
    using SelectionTool::OnMenuCommand;
    using SelectionTool::OnMouseDown;
};

// Four entries of 1024 fill a measure of 4096, and each holds the same chord.
std::vector<ScoreEntry> Chords(std::vector<int16_t> steps)
{
    std::vector<ScoreNote> chord;
    for (const int16_t step : steps)
        chord.push_back({step, 0, 0});
    return {{1024, chord}, {1024, chord}, {1024, chord}, {1024, chord}};
}

// Flattens the measure into one list of keys. The chord boundaries are lost, so comparing with
// Repeat also relies on the order in which WrittenNotes hands the notes over.
std::vector<int16_t> Keys(int16_t staff, int16_t measure)
{
    std::vector<int16_t> keys;
    for (const Written& w : WrittenNotes(staff, measure))
        keys.push_back(w.key);
    return keys;
}

// The flat form of four equal chords: Repeat({67, 72}) gives 67, 72, 67, 72 and so on, eight keys
// in all.
std::vector<int16_t> Repeat(std::vector<int16_t> chord)
{
    std::vector<int16_t> keys;
    for (int i = 0; i < 4; ++i)
        keys.insert(keys.end(), chord.begin(), chord.end());
    return keys;
}

class ExplodeCommandOnPage : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the set-up would carry on with a fixture that is half made.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 0, -300));
        for (int16_t m = 1; m <= 3; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
        }
        StoreScoreLayer(1, 1, Chords({0, 2, 4, 7}));  // C4 E4 G4 C5
        // Each step is one higher than in measure 1, so notes that land in the wrong measure show
        // up as wrong keys.
        StoreScoreLayer(1, 2, Chords({1, 3, 5, 8}));  // D4 F4 A4 D5
        // Both settings are global to the program, so they start from their defaults whatever an
        // earlier test left in them.
        GetQuantizeSettings() = QuantizeSettings();
        GetExplodeOptions() = ExplodeOptions();
        SetShowActiveLayerOnly(false);
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ClearCurERegion();
    }
    void TearDown() override
    {
        GetExplodeOptions() = ExplodeOptions();
        ClearCurERegion();
        PageViewWindowTest::TearDown();
    }
    // Aims at the middle of the cell's width, 48 page units below its top line, and converts that
    // point to device pixels because the tool takes the click in window coordinates. The tracker
    // lookup depends on the page having been painted, so the tests call Paint first.
    TM_MOUSECLICK_DATA ClickOn(int16_t staff, int16_t measure)
    {
        IMTRACKER cell;
        EXPECT_GE(TrackerOf(staff, measure, &cell), 0) << staff << "/" << measure;
        const POINT at = TrackerPageToDevice(cell, POINT{cell.left + cell.width / 2, cell.topLineY - 48});
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = at.x;
        click.y = at.y;
        return click;
    }
    // Dark pixels over the cell's staff lines and a little around them.
    int InkOfCell(int16_t staff, int16_t measure)
    {
        IMTRACKER cell;
        EXPECT_GE(TrackerOf(staff, measure, &cell), 0);
        const POINT a = TrackerPageToDevice(cell, POINT{cell.left + 60, cell.topLineY + 40});
        const POINT b = TrackerPageToDevice(cell, POINT{cell.left + cell.width - 10, cell.bottomLineY - 40});
        int ink = 0;
        // Page y grows upwards and device y downwards, so the two corners may come back in either
        // vertical order. Taking the minimum and maximum keeps the loop from running zero times.
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
            for (int x = a.x; x <= b.x; ++x)
                ink += (Pixel(x, y) & 0xFF) < 0x80 ? 1 : 0;
        return ink;
    }

    OpenSelectionTool tool;
};

}  // namespace

TEST_F(ExplodeCommandOnPage, TheClickAfterTheCommandExplodesTheSelectionFromTheClickedStaffInOneUndoStep)
{
    ASSERT_TRUE(Paint());
    // The staff lines themselves count as ink, so the figure means something only when compared
    // with a later count of the same cell.
    const int lowerInkBefore = InkOfCell(2, 1);
    // The selection covers staff 1 from the start of measure 1 to the end of measure 2. Staff 2 is
    // not selected, yet it receives notes.
    SetCurERegion(0, 1, 1, 0, 1, 2, kEndOfMeasure);
    // Read before the edit, so that undoing to this level takes back the whole explode, both
    // measures and both staves.
    const int32_t level = GetUndoLevel();

    TM_MENU_DATA command;
    command.command = kExplodeSelectionCommand;
    // The command changes no notes. It only sets explodeMode, and the next mouse click does the
    // work.
    ASSERT_TRUE(tool.OnMenuCommand(command));
    EXPECT_TRUE(tool.explodeMode);

    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // The answer has to be queued before the click, because the dialog opens inside OnMouseDown
    // and must be answered before that call returns.
    dialogs.Then([](HWND dialog) {
        SetDlgItemTextA(dialog, kExplodeCountItem, "2");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    EXPECT_TRUE(tool.OnMouseDown(ClickOn(1, 1)));
    EXPECT_FALSE(tool.explodeMode) << "one click, one explode";

    // Steps 0, 2, 4, 7 are keys 60, 64, 67, 72. Two staves share four notes two each, so the
    // clicked staff keeps 67 and 72 and the staff below takes 60 and 64.
    EXPECT_EQ(Keys(1, 1), Repeat({67, 72}));
    EXPECT_EQ(Keys(2, 1), Repeat({60, 64}));
    EXPECT_EQ(Keys(1, 2), Repeat({69, 74}));
    EXPECT_EQ(Keys(2, 2), Repeat({62, 65}));
    EREGION selection;
    GetCurERegion(&selection, false);
    EXPECT_EQ(selection.GetStartSlot(), 1) << "the click does not move the selection";
    EXPECT_EQ(selection.GetEndMeas(), 2);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0) << "the edit is closed";

    ASSERT_TRUE(Paint());
    // The margin of 100 pixels keeps a stray pixel or two of difference between the paints from
    // passing for notes.
    EXPECT_GT(InkOfCell(2, 1), lowerInkBefore + 100) << "the lower notes are drawn on the lower staff";

    ASSERT_TRUE(UndoToLevel(uint32_t(level)));
    EXPECT_EQ(Keys(1, 1), Repeat({60, 64, 67, 72}));
    EXPECT_TRUE(Keys(2, 1).empty());
    EXPECT_EQ(Keys(1, 2), Repeat({62, 65, 69, 74}));
}

TEST_F(ExplodeCommandOnPage, WithoutASelectionOrWithTheDialogCancelledNothingChanges)
{
    ASSERT_TRUE(Paint());
    TM_MENU_DATA command;
    command.command = kExplodeSelectionCommand;
    // The command reports itself handled even with nothing selected. What differs is that
    // explodeMode stays off, so a following click would not explode.
    ASSERT_TRUE(tool.OnMenuCommand(command));
    EXPECT_FALSE(tool.explodeMode) << "nothing selected to explode";

    SetCurERegion(0, 1, 1, 0, 1, 1, kEndOfMeasure);
    ASSERT_TRUE(tool.OnMenuCommand(command));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDCANCEL); });
    // The click is still consumed when the dialog is cancelled, and it disarms the tool as well,
    // so another explode needs the command again.
    EXPECT_TRUE(tool.OnMouseDown(ClickOn(1, 1)));
    EXPECT_FALSE(tool.explodeMode);
    EXPECT_EQ(Keys(1, 1), Repeat({60, 64, 67, 72}));
    EXPECT_TRUE(Keys(2, 1).empty());
}

}  // namespace explode_command_end_to_end_test
