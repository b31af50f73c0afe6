// The mirror tool in the painted page view of a two-staff score of four
// measures, its dialogs answered by script: a double click on an empty cell
// makes a mirror through the source and options dialogs, Shift+double-click
// opens a mirror's options and a plain one its ranges, own frames get start
// positions (one cell or the whole measure) and lose them again. End to end:
// marked notes are moved from staff 1 to staff 2 with the note mover and a
// mirror of staff 1 measure 1 is made in staff 2 measure 4; the score is
// saved and reopened, the page written as a PNG and read back, and an edit
// of the source shows in the mirror.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/page_ink.h"
#include "support/page_view_window.h"
#include "support/score_building.h"
#include "support/screen_surface.h"
#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/measuredraw/music_font_document.h"
#include "../markingtools/scripted_dialogs.h"
#include "stv/entrytools/special_tool_handles.h"
#include "stv/measuretools/region_command_dialogs.h"
#include "stv/pagetools/mirror_cell_dialogs.h"
#include "stv/pagetools/mirror_dialogs.h"
#include "stv/pagetools/mirror_tool.h"
#include "stv/pagetools/note_mover.h"
#include "stv/pagetools/page_tool_modes.h"
#include "stv/pagetools/special_tool_cell.h"
#include "stv/shell/music_view_paint.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/entry/frame_options.h"
#include "velmar/entry/mirror_frames.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/records/frame_record.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/options/music_spacer.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/layers.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace mirror_tool_end_to_end_test {

namespace {

using scripted_dialogs::ScriptedDialogs;

constexpr int kWidth = 1000;
constexpr int kHeight = 600;
// The item kind that marks a selection item as a note; MarkNotes gives it to the items it makes
// for the note mover.
constexpr int16_t kNoteItemKind = 10830;

// Makes the tool's key and mouse handlers public, so the tests can call them directly and see the
// result when the call returns, without passing window messages through the view.
class OpenMirrorTool : public MirrorTool {
public:
    OpenMirrorTool() : MirrorTool(kMirrorToolId, 16500) {}
    using MirrorTool::OnKeyDown;
    using MirrorTool::OnMouseDown;
};

std::vector<ScoreEntry> Quarters(std::vector<int16_t> steps)
{
    std::vector<ScoreEntry> entries;
    // 1024 is the length of a quarter note, so four steps fill a 4/4 measure of 4096. Each entry
    // gets a single note.
    for (const int16_t step : steps)
        entries.push_back({1024, {{step}}});
    return entries;
}

// Builds the score that the page tests share and opens it in a window. It changes several global
// settings (spacing, current layer, cell region, selection list), so what SetUp changes has a
// counterpart in TearDown.
class MirrorToolOnPage : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one has to
        // look and stop by itself.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 0, -300));
        for (int16_t m = 1; m <= 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
        }
        // Staff 2 gets music in measure 3 alone. The tests count on its other measures being
        // empty: measure 4 is where mirrors are made and measure 2 receives the moved notes.
        StoreScoreLayer(1, 1, Quarters({0, 2, 4, 6}));
        StoreScoreLayer(1, 2, Quarters({7, 5, 3, 1}));
        StoreScoreLayer(1, 3, Quarters({2, 2, 2, 2}));
        StoreScoreLayer(2, 3, Quarters({0, 0, 0, 0}));
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(MakeFolder("mirror_tool_e2e"));
        ClearCurERegion();
        // The spacing settings are global, so the old ones are copied before fixed values replace
        // them. Positions on the page then do not depend on what ran before.
        keptSpacer = GlobalMusicSpacer;
        GlobalMusicSpacer.spacingMethod = 2;
        GlobalMusicSpacer.minEntrySpace = 12;
        GlobalMusicSpacer.maxMeasureWidth = 800;
        SetMirrorToolMode(kMirrorToolModeFirst);
    }
    void TearDown() override
    {
        // A test that fails while the second layer is current leaves before it can switch back, so
        // the layer is reset here as well.
        SetCurrentLayer(0);
        GlobalMusicSpacer = keptSpacer;
        ClearCurERegion();
        // The former selection list is put back before this fixture's own list is emptied.
        SetSelectionList(previousList);
        list.Clear(false);
        // Most tests write none of these files; removing a file that is not there simply fails, so
        // one cleanup can serve them all.
        std::remove((folder + "/mirrored.stv").c_str());
        std::remove((folder + "/mirrored.png").c_str());
        std::remove((folder + "/edited.png").c_str());
        PageViewWindowTest::TearDown();
    }
    // A click in the middle of the cell, on its staff.
    TM_MOUSECLICK_DATA ClickOn(int16_t staff, int16_t measure, bool doubleClick, bool shift = false)
    {
        // TrackerOf gives the cell's index among the cells shown on the page, and a negative
        // number when it is not there. The page therefore has to be painted before a click can be
        // placed.
        IMTRACKER cell;
        EXPECT_GE(TrackerOf(staff, measure, &cell), 0) << staff << "/" << measure;
        // Page coordinates grow upwards, so subtracting 48 goes down from the top line into the
        // staff. The mouse data needs device pixels, hence the conversion.
        const POINT at = TrackerPageToDevice(cell, POINT{cell.left + cell.width / 2, cell.topLineY - 48});
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = at.x;
        click.y = at.y;
        click.doubleClick = doubleClick ? 1 : 0;
        click.shift = shift ? 1 : 0;
        return click;
    }
    // The device box over a whole cell, with room above and below its staff.
    RECT CellBox(int16_t staff, int16_t measure)
    {
        IMTRACKER cell;
        EXPECT_GE(TrackerOf(staff, measure, &cell), 0);
        // Adding 60 goes above the top line and subtracting 60 below the bottom line. The sides
        // are drawn in by 40 and 10, so ink at the cell's edges is left out.
        const POINT topLeft = TrackerPageToDevice(cell, POINT{cell.left + 40, cell.topLineY + 60});
        const POINT bottomRight = TrackerPageToDevice(cell, POINT{cell.left + cell.width - 10, cell.bottomLineY - 60});
        return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    // Counts the pixels that are dark in exactly one of the two images, so ink that vanished
    // counts as much as new ink. The box is clipped to the second image; the first is read at the
    // same places, so both must have the same size.
    static int ChangedInk(const PageImage& before, const PageImage& after, RECT box)
    {
        int changed = 0;
        for (int y = std::max<int>(0, box.top); y <= std::min<int>(after.height - 1, box.bottom); ++y)
            for (int x = std::max<int>(0, box.left); x <= std::min<int>(after.width - 1, box.right); ++x)
                changed += before.Dark(x, y) != after.Dark(x, y) ? 1 : 0;
        return changed;
    }
    PageImage PaintedPng(const std::string& name)
    {
        // The page is painted, written to a PNG and read back from it, so comparisons cover the
        // written file and not just the window.
        EXPECT_TRUE(Paint());
        const std::string path = folder + "/" + name;
        HDC dc = GetDC(view);
        EXPECT_TRUE(StvGdiWritePng(dc, path.c_str()));
        ReleaseDC(view, dc);
        return ReadPngPage(path);
    }
    // Lists the entry numbers of the cell's first layer in order. A mirror shows the very entries
    // of its source, so equal lists for two cells mean that one shows the other's music.
    static std::vector<int32_t> EntryNumbers(int16_t staff, int16_t measure)
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), 0, true, nullptr, false, false, nullptr);
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            numbers.push_back(frame.GetEntry(i)->entryNumber);
        return numbers;
    }
    // One marked note item per marked entry of the layer.
    void MarkNotes(int16_t staff, int16_t measure, const std::vector<bool>& marks)
    {
        // Starts from an empty list, so a second call replaces the marks of the first.
        list.Clear(false);
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), 0, true, nullptr, false, false, nullptr);
        const KeySpec key(staff, measure);
        // The ids are assigned before the frame is saved, so the stored notes and the copies put
        // into the selection items carry the same ones.
        frame.AssignNoteIds(false, &key);
        SaveTGF(&frame, staff, measure, 0, nullptr, 0, false, false, 0);
        // Stops at the shorter of the two lists: entries beyond the given marks get no item at
        // all, which is not the same as an unmarked item.
        for (int32_t i = 0; i < frame.GetEntryCount() && i < int32_t(marks.size()); ++i) {
            const TENTRY* entry = frame.GetEntry(i);
            SELECTIONS item;
            item.itemKind = kNoteItemKind;
            item.SetKey(uint32_t(entry->entryNumber));
            item.marked = marks[size_t(i)];
            NoteSelectStuff stuff;
            // Takes the first note alone, which is enough here because the entries made by
            // Quarters have one note each.
            stuff.note = entry->notes[0];
            item.SetAuxData(stuff);
            list.Add(item);
        }
    }
    const SELECTIONS* MirrorHandle(int16_t icon)
    {
        // GetSelectionAt returns null past the end of the list, which ends the loop. The pointer
        // returned points into the list and is not a copy.
        for (int32_t i = 0; const SELECTIONS* item = GetSelectionAt(i); ++i)
            if (item->itemKind == kMirrorHandleKind && item->extraKeyWords[0] == icon)
                return item;
        return nullptr;
    }
    // A double click on staff 2 measure 4 with both dialogs confirmed and
    // staff 1 measure 1 chosen: the new mirror's frame id (0 when none).
    uint16_t MirrorStaffOneMeasureOneInStaffTwoMeasureFour(ScriptedDialogs& dialogs, OpenMirrorTool& tool)
    {
        // Both answers are queued before the click, because OnMouseDown runs the dialogs to their
        // end before it returns.
        dialogs.Then([](HWND dialog) { ChooseStaffOneMeasureOne(dialog, 3); });
        dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
        tool.OnMouseDown(ClickOn(2, 4, true));
        uint16_t frameId = 0;
        // Looks at the cell itself and not at what the handler returned, so 0 comes back whenever
        // no mirror was made.
        return GetCellMirrorState(TrackerOf(2, 4), &frameId) == kCellIsMirror ? frameId : uint16_t(0);
    }
    // The source dialog opens on the mirror cell: to staff 1 measure 1.
    static void ChooseStaffOneMeasureOne(HWND dialog, int measuresBack)
    {
        ScriptedDialogs::Press(dialog, kMirrorSrcPreviousStaff);
        // From measure 4, three steps back lead to measure 1; the staff button pressed before has
        // moved from staff 2 to staff 1.
        for (int i = 0; i < measuresBack; ++i)
            ScriptedDialogs::Press(dialog, kMirrorSrcPreviousMeasure);
        ScriptedDialogs::Press(dialog, IDOK);
    }

    // A member, so it exists from before SetUp until after TearDown and spans all drawing done by
    // a test.
    GraphicsStateGuard guard;
    MusicSpacer keptSpacer;
};

}  // namespace

TEST_F(MirrorToolOnPage, ADoubleClickOnAnEmptyCellMakesAMirrorOfTheChosenSourceWithItsHandle)
{
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([](HWND dialog) { ChooseStaffOneMeasureOne(dialog, 3); });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    OpenMirrorTool tool;
    GFHOLD none;
    // Confirms the starting point: the frame holder that the tool finds or makes later cannot be a
    // leftover.
    ASSERT_FALSE(none.Load(2, 4)) << "the cell has no frame holder";
    // The handler returns false although the mirror is made, so the checks that follow look at the
    // dialogs, the cell and the records.
    EXPECT_FALSE(tool.OnMouseDown(ClickOn(2, 4, true)));
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kMirrorSourceDialogId, kMirrorOptionsDialogId}));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0) << "the undo step is closed";

    IMTRACKER cell;
    const int32_t index = TrackerOf(2, 4, &cell);
    uint16_t frameId = 0;
    EXPECT_EQ(GetCellMirrorState(index, &frameId), kCellIsMirror);
    ASSERT_NE(frameId, 0);
    FrameRecord range;
    ASSERT_TRUE(LoadFrameRecord(&range, frameId, 0, nullptr));
    const std::vector<int32_t> source = EntryNumbers(1, 1);
    ASSERT_EQ(source.size(), 4u);
    // A range is stored as the numbers of its first and last entry. With the markers left alone it
    // covers the whole source measure, here four quarters.
    EXPECT_EQ(range.firstEntry, source.front());
    EXPECT_EQ(range.lastEntry, source.back());
    EXPECT_TRUE(OtherRecordExists(kFrameOptionsRecordTag, frameId, 0)) << "the options record";
    EXPECT_EQ(EntryNumbers(2, 4), source) << "the cell shows the source's entries";

    const SELECTIONS* handle = MirrorHandle(kMirrorHandleIcon);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->handleKind, kHandleIcon);
    // The handle sits at the centre of the mirror cell and not on the source.
    EXPECT_EQ(handle->point.x, cell.GetDeviceCenterX());
    EXPECT_EQ(handle->point.y, cell.GetDeviceCenterY());
    // Drawn, the handle shows the mirror icon over the cell.
    DrawSelections(view, nullptr, true);
    // Searches a box of 32 by 32 pixels round the handle's point. More than 40 of its 1024 pixels
    // must have the icon's colour, which leaves room for small differences in drawing.
    int iconPixels = 0;
    const POINT centre = GetSelectionAt(0)->GetScreenPoint();
    for (int y = centre.y - 16; y < centre.y + 16; ++y)
        for (int x = centre.x - 16; x < centre.x + 16; ++x)
            iconPixels += (WindowPixel(view, x, y) & 0xFFFFFF) == 0x0000A0 ? 1 : 0;
    EXPECT_GT(iconPixels, 40);

    // One undo step takes the mirror away again.
    ASSERT_TRUE(UndoToLevel(0));
    // The one undo must take back the cell's link, the range record and the options record
    // together. If one stayed, the frame id would still be partly in use.
    EXPECT_EQ(GetCellMirrorState(index, nullptr), kCellIsEmpty);
    EXPECT_FALSE(FrameRecordExists(frameId));
    EXPECT_FALSE(OtherRecordExists(kFrameOptionsRecordTag, frameId, 0));
}

TEST_F(MirrorToolOnPage, TheMarkersDraggedOverTheSourceChooseTheRangeBetweenThem)
{
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Press(dialog, kMirrorSrcPreviousStaff);
        for (int i = 0; i < 3; ++i)
            ScriptedDialogs::Press(dialog, kMirrorSrcPreviousMeasure);
        auto* data = static_cast<MirrorSourceDialogData*>(GetDialogUserData(dialog));
        // The dialog must have loaded the source measure before entry positions can be read. A
        // failed ASSERT leaves just this lambda and not the whole test.
        ASSERT_EQ(data->frame.GetEntryCount(), 4);
        HWND view = GetDlgItem(dialog, kMirrorSrcView);
        RECT client{};
        GetClientRect(view, &client);
        // Turns an entry's position inside the measure into a pixel column of the source view, in
        // which the markers are kept.
        const auto entryX = [&](int32_t i) {
            return GlobalGState.VvpuToDevX(data->entryStart + data->frame.GetEntry(i)->xPos);
        };
        // The start marker just left of the second entry, the end marker
        // just left of the fourth.
        const int32_t y = client.top + 2;
        // The move and the release are posted first and wait in the queue. The button-down is
        // sent, so its handler runs at once and can read the other two as the rest of the drag.
        const auto drag = [&](int32_t from, int32_t to) {
            PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, y));
            PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(to, y));
            SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, y));
        };
        drag(client.left + 4, entryX(1) - 2);
        drag(client.right - 4, entryX(3) - 2);
        EXPECT_EQ(data->startMarker, entryX(1) - 2);
        EXPECT_EQ(data->endMarker, entryX(3) - 2);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    OpenMirrorTool tool;
    tool.OnMouseDown(ClickOn(2, 4, true));
    uint16_t frameId = 0;
    ASSERT_EQ(GetCellMirrorState(TrackerOf(2, 4), &frameId), kCellIsMirror);
    FrameRecord range;
    ASSERT_TRUE(LoadFrameRecord(&range, frameId, 0, nullptr));
    const std::vector<int32_t> source = EntryNumbers(1, 1);
    // The start marker left of entry 1 leaves out entry 0, and the end marker left of entry 3
    // leaves out entry 3. Entries 1 and 2 remain as the range.
    EXPECT_EQ(range.firstEntry, source[1]);
    EXPECT_EQ(range.lastEntry, source[2]);
    EXPECT_EQ(EntryNumbers(2, 4), (std::vector<int32_t>{source[1], source[2]}));
}

TEST_F(MirrorToolOnPage, ShiftDoubleClickOpensAMirrorsOptionsAndAPlainOneItsRanges)
{
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    OpenMirrorTool tool;
    const uint16_t frameId = MirrorStaffOneMeasureOneInStaffTwoMeasureFour(dialogs, tool);
    ASSERT_NE(frameId, 0);

    // Options: the rebeam box checked and confirmed is stored.
    dialogs.shown.clear();
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Check(dialog, kMirrorOptRebeam, true);
        ScriptedDialogs::Press(dialog, kMirrorOptRebeam);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // The last argument is the Shift key: the same double click without it opens the ranges
    // instead, as the next step shows.
    tool.OnMouseDown(ClickOn(2, 4, true, true));
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kMirrorOptionsDialogId}));
    FrameOptionsRecord options{};
    ASSERT_TRUE(LoadOtherRecord(kFrameOptionsRecordTag, frameId, 0, &options, nullptr));
    // Masked with the one flag, so other options that the dialog may store do not matter here.
    EXPECT_EQ(options.optionFlags & kFrameOptionRebeam, kFrameOptionRebeam);

    // Ranges: every range deleted removes the mirror from the cell.
    dialogs.shown.clear();
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Press(dialog, kMirrorSrcDeleteRange);
        // The deletion had been made in the open dialog, but Cancel drops it and the stored range
        // is still there for the next step.
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    tool.OnMouseDown(ClickOn(2, 4, true));
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kMirrorSourceDialogId}));
    EXPECT_EQ(GetCellMirrorState(TrackerOf(2, 4), nullptr), kCellIsMirror) << "a cancel changes nothing";

    // The only range marked over an empty cell: the mirror goes.
    dialogs.Then([](HWND dialog) {
        // Two measures back from staff 2 measure 4 is staff 2 measure 2, which SetUp left empty.
        // OK then has no entry to mark, and a mirror without a range is removed.
        ScriptedDialogs::Press(dialog, kMirrorSrcPreviousMeasure);
        ScriptedDialogs::Press(dialog, kMirrorSrcPreviousMeasure);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    tool.OnMouseDown(ClickOn(2, 4, true));
    EXPECT_EQ(GetCellMirrorState(TrackerOf(2, 4), nullptr), kCellIsEmpty);
    EXPECT_FALSE(FrameRecordExists(frameId));
    EXPECT_FALSE(OtherRecordExists(kFrameOptionsRecordTag, frameId, 0));
}

TEST_F(MirrorToolOnPage, AfterDeletingARangeTheViewShowsTheWholeLayerAndOkMarksItAgain)
{
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    OpenMirrorTool tool;
    const uint16_t frameId = MirrorStaffOneMeasureOneInStaffTwoMeasureFour(dialogs, tool);
    ASSERT_NE(frameId, 0);

    // -1 is neither a count nor a range start, so it would show that the lambda never ran.
    int32_t shownAfterDelete = -1;
    int32_t rangeAfterDelete = -1;
    dialogs.Then([&](HWND dialog) {
        auto* data = static_cast<MirrorSourceDialogData*>(GetDialogUserData(dialog));
        EXPECT_EQ(ScriptedDialogs::Text(dialog, kMirrorSrcRangeNumber), "1");
        ScriptedDialogs::Press(dialog, kMirrorSrcDeleteRange);
        // Read between the deletion and OK, while the dialog still holds its working data.
        shownAfterDelete = data->frame.GetEntryCount();
        rangeAfterDelete = data->ranges[0].firstEntry;
        ScriptedDialogs::Press(dialog, IDOK);
    });
    tool.OnMouseDown(ClickOn(2, 4, true));
    EXPECT_EQ(rangeAfterDelete, 0) << "the range is empty";
    EXPECT_GE(shownAfterDelete, 4) << "the cell's whole layer is shown";
    ASSERT_EQ(GetCellMirrorState(TrackerOf(2, 4), nullptr), kCellIsMirror) << "OK marked the shown layer";
    FrameRecord range;
    ASSERT_TRUE(LoadFrameRecord(&range, frameId, 0, nullptr));
    // The range is back to the source's first and last entry, so deleting the only range and
    // pressing OK ends where it began.
    EXPECT_EQ(range.firstEntry, EntryNumbers(1, 1).front());
    EXPECT_EQ(range.lastEntry, EntryNumbers(1, 1).back());
}

TEST_F(MirrorToolOnPage, ScopeTwentyGivesEveryHeaderlessOwnFrameOfTheMeasureTheStartPosition)
{
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    OpenMirrorTool tool;
    // Staff 1 measure 3 first gets a start of its own: 2 halves.
    dialogs.Then([](HWND dialog) {
        SetDlgItemInt(dialog, kStartPosCount, 2, FALSE);
        // Button 60 stands for a unit of 512, so a count of 2 gives a start position of 1024.
        ScriptedDialogs::Press(dialog, 60);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    tool.OnMouseDown(ClickOn(1, 3, true));
    // The position is asked for first and its scope second. The scope dialog is confirmed as it
    // opens, which touches this cell alone: staff 2 in the same measure still has a plain frame.
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kStartPositionDialogId, kStartPositionScopeDialogId}));
    uint16_t first = 0, second = 0;
    ASSERT_EQ(GetCellMirrorState(TrackerOf(1, 3), &first), kCellHasStartHeader);
    EXPECT_EQ(GetCellMirrorState(TrackerOf(2, 3), &second), kCellHasOwnFrame);
    FrameRecord header;
    ASSERT_TRUE(LoadFrameRecord(&header, first, 0, nullptr));
    // In a header record firstEntry holds the start position and not an entry number, so code that
    // reads a frame has to test for a header first.
    EXPECT_EQ(header.firstEntry, 2 * 512);

    // Staff 2: a quarter, for every cell of the measure; the header of
    // staff 1 stays.
    dialogs.Then([](HWND dialog) {
        SetDlgItemInt(dialog, kStartPosCount, 1, FALSE);
        // Button 80 stands for a unit of 256, so a count of 1 stores 256. That differs from the
        // 1024 of staff 1, so an overwritten header would show.
        ScriptedDialogs::Press(dialog, 80);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([](HWND dialog) {
        CheckRadioButton(dialog, kStartScopeThisCell, kStartScopeWholeMeasure, kStartScopeWholeMeasure);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    tool.OnMouseDown(ClickOn(2, 3, true));
    ASSERT_EQ(GetCellMirrorState(TrackerOf(2, 3), &second), kCellHasStartHeader);
    ASSERT_TRUE(LoadFrameRecord(&header, second, 0, nullptr));
    EXPECT_EQ(header.firstEntry, 256);
    FrameRecord range;
    // The header takes place 0 of the frame and moves the range to place 1. Code that expects the
    // range in the first record would read the header instead.
    ASSERT_TRUE(LoadFrameRecord(&range, second, 1, nullptr)) << "the range follows the header";
    EXPECT_EQ(range.firstEntry, EntryNumbers(2, 3).front());
    ASSERT_TRUE(LoadFrameRecord(&header, first, 0, nullptr));
    EXPECT_EQ(header.firstEntry, 1024) << "a frame with a header is left alone";
    EXPECT_NE(MirrorHandle(kStartHeaderHandleIcon), nullptr);

    // The dialog opens on the stored position; removing it removes the
    // header, the range staying.
    int32_t count = 0;
    int button = 0;
    dialogs.Then([&](HWND dialog) {
        count = int32_t(GetDlgItemInt(dialog, kStartPosCount, nullptr, FALSE));
        button = IsDlgButtonChecked(dialog, 40) == BST_CHECKED ? 40 : 0;
        ScriptedDialogs::Press(dialog, kStartPosRemove);
    });
    tool.OnMouseDown(ClickOn(1, 3, true));
    // The position was entered as 2 times 512. The dialog keeps no memory of that and shows the
    // largest unit that divides it, 1 times 1024 on button 40.
    EXPECT_EQ(count, 1) << "1024 opens as one whole";
    EXPECT_EQ(button, 40);
    // The cell falls back to a plain frame with its four entries, so removing the header does not
    // touch the music.
    EXPECT_EQ(GetCellMirrorState(TrackerOf(1, 3), nullptr), kCellHasOwnFrame);
    EXPECT_EQ(EntryNumbers(1, 3).size(), 4u);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(MirrorToolOnPage, AnEmptyLayerOfACellWithMusicElsewhereOpensTheStartPositionDialogsAndChangesNothing)
{
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    OpenMirrorTool tool;
    // Layers count from zero, so this is the second one. Measure 3 of staff 1 has music in the
    // first layer alone.
    SetCurrentLayer(1);
    // Starts at 1, so the 0 expected below must have been written by the call.
    uint16_t frameId = 1;
    // The state is that of the cell and the id that of the current layer: music in another layer
    // makes it an own frame, while the empty layer has id 0.
    EXPECT_EQ(GetCellMirrorState(TrackerOf(1, 3), &frameId), kCellHasOwnFrame);
    EXPECT_EQ(frameId, 0);
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    tool.OnMouseDown(ClickOn(1, 3, true));
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kStartPositionDialogId, kStartPositionScopeDialogId}));
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 3));
    // Confirming both dialogs must not create a frame for the empty layer just to hold a start
    // position.
    EXPECT_EQ(holder.frames[1], 0);
    SetCurrentLayer(0);
    EXPECT_EQ(GetCellMirrorState(TrackerOf(1, 3), nullptr), kCellHasOwnFrame) << "layer 1 keeps no header";
}

TEST_F(MirrorToolOnPage, AStartHeaderKeepsEveryRangeOfTheFrameBehindIt)
{
    const uint16_t frameId = FindFreeFrameId();
    ASSERT_NE(frameId, 0);
    FrameRecord ranges[2];
    // Made-up entry numbers will do, because the test reads the records back and never loads the
    // entries.
    ranges[0].firstEntry = 11;
    ranges[0].lastEntry = 12;
    ranges[1].firstEntry = 21;
    ranges[1].lastEntry = 22;
    for (const FrameRecord& range : ranges)
        ASSERT_GE(CreateOtherRecord(kFrameRecordTag, frameId, &range), 0);
    // The two ranges were stored at places 0 and 1. The header goes in front and moves them to 1
    // and 2, so the frame ends with three records.
    AddFrameStartHeader(frameId, 768);
    FrameRecord read;
    int16_t count = 0;
    ASSERT_TRUE(LoadFrameRecord(&read, frameId, 0, &count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(read.IsHeader());
    EXPECT_EQ(read.firstEntry, 768);
    ASSERT_TRUE(LoadFrameRecord(&read, frameId, 2, nullptr));
    EXPECT_EQ(read.firstEntry, 21) << "the second range is kept";
    // The next id has no records at all, so there is nothing for a header to precede and none may
    // be created.
    AddFrameStartHeader(uint16_t(frameId + 1), 768);
    EXPECT_FALSE(FrameRecordExists(uint16_t(frameId + 1))) << "a frame without records gets none";
}

TEST_F(MirrorToolOnPage, EnterOpensTheOperationOfTheSelectionsFirstCell)
{
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    OpenMirrorTool tool;
    // The region begins and ends at staff 2 measure 4, so its first cell is the empty one that a
    // double click would open.
    SetCurERegion(0, 2, 4, 0, 2, 4, 0x7FFFFFFF);
    TM_KEYDOWN_DATA enter;
    // 0x0D is the Return key; the added bit marks the value as a virtual key code and not a
    // character.
    enter.keyCode = kVirtualKeyCodeBit | 0x0D;
    EXPECT_TRUE(tool.OnKeyDown(enter));
    // No answer was queued for the dialog, so it ends as cancelled, the options dialog does not
    // follow and the cell stays empty.
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kMirrorSourceDialogId})) << "an empty cell: the source dialog";
    EXPECT_EQ(GetCellMirrorState(TrackerOf(2, 4), nullptr), kCellIsEmpty) << "cancelled";
}

TEST_F(MirrorToolOnPage, MovedNotesAndAMirrorAreSavedReopenedAndPaintedAndTheMirrorFollowsItsSource)
{
    // The page before any change is the base for the later comparisons. Its pixels are already in
    // memory, so the file can go at once; TearDown does not know this name.
    const PageImage bare = PaintedPng("bare.png");
    ASSERT_GT(bare.width, 0);
    std::remove((folder + "/bare.png").c_str());

    // The first and third notes of staff 1 measure 2 moved to staff 2.
    MarkNotes(1, 2, {true, false, true, false});
    STVMUSICPOINT from;
    // slot holds the staff here. The target differs from the source in the staff alone, so the
    // notes keep their measure.
    from.slot = 1;
    from.measure = 2;
    STVMUSICPOINT to = from;
    to.slot = 2;
    EXPECT_TRUE(MoveNotesInLayer(from, to, kNoteMoverMove, false, 0));
    // The items describe the notes as they were in their old place, so they are dropped before the
    // page is painted again.
    list.Clear(false);

    // Staff 2 measure 4 mirrors staff 1 measure 1.
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    OpenMirrorTool tool;
    const uint16_t frameId = MirrorStaffOneMeasureOneInStaffTwoMeasureFour(dialogs, tool);
    ASSERT_NE(frameId, 0);

    // Saved and opened again.
    const std::string path = folder + "/mirrored.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "mirrored score"), 0);
    // Empties the open document, so whatever is read afterwards can come from the saved file
    // alone.
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(2, 4));
    // The mirror survives in two places that must agree: the cell's holder carries the mirror flag
    // and the frame id, and the records are stored under that same id.
    EXPECT_TRUE(holder.flag & kFrameHolderMirrors);
    EXPECT_EQ(uint16_t(holder.frames[0]), frameId);
    FrameRecord range;
    ASSERT_TRUE(LoadFrameRecord(&range, frameId, 0, nullptr)) << "record 146";
    EXPECT_TRUE(OtherRecordExists(kFrameOptionsRecordTag, frameId, 0)) << "record 145";
    const std::vector<int32_t> source = EntryNumbers(1, 1);
    EXPECT_EQ(EntryNumbers(2, 4), source);
    TGRAF moved;
    moved.LoadLayerFrame(2, 2, 0, true, nullptr, false, false, nullptr);
    int notes = 0;
    // Counts note entries and skips rests, which fill the places of the second and fourth quarter.
    // The first and third notes were moved, so two are expected.
    for (int32_t i = 0; i < moved.GetEntryCount(); ++i)
        notes += (moved.GetEntry(i)->flags & kEntryIsNote) ? 1 : 0;
    EXPECT_EQ(notes, 2) << "the two moved notes, rests between";

    const PageImage mirrored = PaintedPng("mirrored.png");
    // ChangedInk compares pixel by pixel, so both pages must have the same width.
    ASSERT_EQ(mirrored.width, bare.width);
    // Asks for more than 40 changed pixels in the cell, enough to tell real music from a stray dot
    // without fixing the exact drawing.
    EXPECT_GT(ChangedInk(bare, mirrored, CellBox(2, 2)), 40) << "the moved notes on staff 2";
    EXPECT_GT(ChangedInk(bare, mirrored, CellBox(2, 4)), 40) << "the mirrored music in measure 4";

    // The source's notes a step higher: the mirror shows them so.
    TGRAF edited;
    edited.LoadLayerFrame(1, 1, 0, true, nullptr, false, false, nullptr);
    // Changes the pitches of staff 1 measure 1 and nothing else. New ink in staff 2 measure 4 must
    // then come from the mirror loading the same entries again.
    for (int32_t i = 0; i < edited.GetEntryCount(); ++i)
        edited.GetEntry(i)->notes[0].pitchWord = uint16_t(edited.GetEntry(i)->notes[0].pitchWord + 0x30);
    SaveTGF(&edited, 1, 1, 0, nullptr, 0, false, false, 0);
    const PageImage after = PaintedPng("edited.png");
    EXPECT_GT(ChangedInk(mirrored, after, CellBox(1, 1)), 40) << "the source changed";
    EXPECT_GT(ChangedInk(mirrored, after, CellBox(2, 4)), 40) << "and the mirror with it";
}

TEST_F(MirrorToolOnPage, ChoosingANoteListStoresTheMarkedNotesAndClearsTheSubstitutePitch)
{
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    OpenMirrorTool tool;
    const uint16_t frameId = MirrorStaffOneMeasureOneInStaffTwoMeasureFour(dialogs, tool);
    ASSERT_NE(frameId, 0);
    FrameOptionsRecord options{};
    options.restMidiKey = 60;
    options.optionFlags = kFrameOptionLostNotesPitch;
    // Written straight into the record, so the dialogs open on a mirror that already has a
    // substitute pitch for the choice of a list to clear.
    ASSERT_TRUE(SaveOtherRecord(kFrameOptionsRecordTag, frameId, 0, &options));

    // Options, then the note list: the second note clicked, OK twice.
    int handles = 0;
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Press(dialog, kMirrorOptNoteList);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([&](HWND dialog) {
        auto* data = static_cast<MirrorNoteListDialogData*>(GetDialogUserData(dialog));
        handles = data->cell.handles.GetCount();
        EXPECT_EQ(ScriptedDialogs::Text(dialog, kNoteListDlgListId), "None");
        // Handle 1 belongs to the second note. Its point is in the view's client coordinates, so
        // it can be sent as the mouse position unchanged.
        const POINT at = data->cell.handles.GetAt(1)->point;
        SendMessageA(GetDlgItem(dialog, kNoteListDlgView), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ScriptedDialogs::Press(dialog, IDOK);
    });
    tool.OnMouseDown(ClickOn(2, 4, true, true));
    EXPECT_EQ(dialogs.shown.back(), kMirrorNoteListDialogId);
    EXPECT_EQ(handles, 4) << "one handle per note of the mirror";
    ASSERT_TRUE(LoadOtherRecord(kFrameOptionsRecordTag, frameId, 0, &options, nullptr));
    EXPECT_EQ(options.noteListId, 1) << "the lowest free list";
    EXPECT_EQ(options.optionFlags & 0x2000, 0x2000);
    // A note list and a substitute pitch do not stay together: choosing the list clears both the
    // flag and the key, here 60 to 0.
    EXPECT_EQ(options.optionFlags & kFrameOptionLostNotesPitch, 0);
    EXPECT_EQ(options.restMidiKey, 0);
    DETAILBLOCK listed{};
    int16_t count = 0;
    // A note list is kept under the frame id and the list id, with one record per marked note. One
    // click therefore gives a count of 1.
    ASSERT_TRUE(LoadDetailRecord(kFrameNoteListTag, frameId, 1, 0, &listed, &count));
    EXPECT_EQ(count, 1);
    int32_t entry = 0;
    // The entry number is wider than one word, so its bytes are copied out of the words starting
    // at 0.
    std::memcpy(&entry, &listed.words[0], sizeof entry);
    EXPECT_EQ(entry, EntryNumbers(1, 1)[1]);
}

TEST_F(MirrorToolOnPage, BeamBreaksChosenInTheirDialogAreStoredForTheMirrorsCell)
{
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    OpenMirrorTool tool;
    const uint16_t frameId = MirrorStaffOneMeasureOneInStaffTwoMeasureFour(dialogs, tool);
    ASSERT_NE(frameId, 0);

    bool disabledAtFirst = false, enabledWithRebeam = false;
    dialogs.Then([&](HWND dialog) {
        // The button for breaks at entries depends on rebeaming, so it is read once before and
        // once after the rebeam box is pressed.
        disabledAtFirst = !IsWindowEnabled(GetDlgItem(dialog, kMirrorOptRebeamAtEntries));
        ScriptedDialogs::Press(dialog, kMirrorOptRebeam);
        enabledWithRebeam = IsWindowEnabled(GetDlgItem(dialog, kMirrorOptRebeamAtEntries)) != FALSE;
        ScriptedDialogs::Press(dialog, kMirrorOptRebeamAtEntries);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    int handles = 0;
    dialogs.Then([&](HWND dialog) {
        auto* data = static_cast<MirrorBeamBreakDialogData*>(GetDialogUserData(dialog));
        handles = data->cell.handles.GetCount();
        // The handles follow the order of the entries, so index 2 is the third.
        const POINT at = data->cell.handles.GetAt(2)->point;
        SendMessageA(GetDlgItem(dialog, kBeamBreakDlgView), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ScriptedDialogs::Press(dialog, IDOK);
    });
    tool.OnMouseDown(ClickOn(2, 4, true, true));
    EXPECT_EQ(dialogs.shown.back(), kMirrorBeamBreakDialogId);
    EXPECT_TRUE(disabledAtFirst);
    EXPECT_TRUE(enabledWithRebeam);
    EXPECT_EQ(handles, 4) << "one per stored entry";
    FrameOptionsRecord options{};
    ASSERT_TRUE(LoadOtherRecord(kFrameOptionsRecordTag, frameId, 0, &options, nullptr));
    // Choosing breaks has to leave both flags set: one asks for new beams and the other says that
    // stored breaks apply.
    EXPECT_EQ(options.optionFlags & (kFrameOptionRebeam | kFrameOptionBeamBreaks),
              kFrameOptionRebeam | kFrameOptionBeamBreaks);
    DETAILBLOCK stored{};
    int16_t count = 0;
    // Unlike the note list, the breaks are filed under the staff and measure of the mirror's cell.
    // The frame id is therefore kept inside the record, in words[0], with the position after it.
    ASSERT_TRUE(LoadDetailRecord(kFrameBeamBreakTag, 2, 4, 0, &stored, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(uint16_t(stored.words[0]), frameId);
    int32_t position = 0;
    std::memcpy(&position, &stored.words[1], sizeof position);
    // Two quarters of 1024 come before the third entry, so its place is 2048. The break is stored
    // by time and not by entry number.
    EXPECT_EQ(position, 2048) << "the third entry's place";
}

TEST_F(MirrorToolOnPage, TheNextListButtonStoresUnderTheLowestFreeIdAndABandReplacesOrAddsMarks)
{
    ASSERT_TRUE(Paint());
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    OpenMirrorTool tool;
    const uint16_t frameId = MirrorStaffOneMeasureOneInStaffTwoMeasureFour(dialogs, tool);
    ASSERT_NE(frameId, 0);
    const int32_t index = TrackerOf(2, 4);
    // List 1 is taken already.
    DETAILBLOCK taken{};
    ASSERT_GE(CreateDetailRecord(kFrameNoteListTag, frameId, 1, &taken), 0);

    std::vector<int> marksAfter;
    std::string shownAfterNext;
    dialogs.Then([&](HWND dialog) {
        auto* data = static_cast<MirrorNoteListDialogData*>(GetDialogUserData(dialog));
        SelectionList& handles = data->cell.handles;
        ASSERT_EQ(handles.GetCount(), 4);
        // Counts the marks in the dialog's live handle list, so it can be called again after each
        // band.
        const auto marked = [&] {
            int n = 0;
            for (int32_t i = 0; i < handles.GetCount(); ++i)
                n += handles.GetAt(i)->marked ? 1 : 0;
            return n;
        };
        // A band round the first two replaces the marks; a band round the
        // last with Shift adds it; one without Shift replaces them again.
        const POINT a = handles.GetAt(0)->point, b = handles.GetAt(1)->point, d = handles.GetAt(3)->point;
        // A mark outside the first band. If the band did not clear old marks, the first count
        // would be 3 and not 2.
        handles.GetAt(2)->marked = true;
        // The two points are opposite corners. The band runs from 1 to 400 in height, so the
        // horizontal position alone decides which handles it catches.
        NoteListViewClick(*data, POINT{a.x - 8, 1}, POINT{b.x + 4, 400}, false);
        marksAfter.push_back(marked());
        NoteListViewClick(*data, POINT{d.x - 4, 1}, POINT{d.x + 4, 400}, true);
        marksAfter.push_back(marked());
        NoteListViewClick(*data, POINT{d.x - 4, 1}, POINT{d.x + 4, 400}, false);
        marksAfter.push_back(marked());
        // Saves the one mark left under the lowest free id, 2 because 1 is taken, and then goes on
        // to the next free one, 3.
        ScriptedDialogs::Press(dialog, kNoteListDlgNext);
        shownAfterNext = ScriptedDialogs::Text(dialog, kNoteListDlgListId);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    int16_t listId = 0;
    EXPECT_TRUE(RunMirrorNoteListDialog(nullptr, index, frameId, &listId, 0));
    EXPECT_EQ(marksAfter, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(shownAfterNext, "3") << "stored under 2, then on to 3";
    // The caller gets the id that was showing at OK, 3, and not the 2 under which the marks were
    // saved.
    EXPECT_EQ(listId, 3);
    EXPECT_EQ(CountDetailIncidents(kFrameNoteListTag, frameId, 2), 1) << "the marked note under list 2";
}

TEST_F(MirrorToolOnPage, TheSpecialToolsCellIsLoadedAndDrawnWhereThePageShowsIt)
{
    ASSERT_TRUE(Paint());
    // The cell object is shared by the special tools, so its frames are cleared at the end of the
    // test.
    SpecialToolCell& cell = GetSpecialToolCell();
    const KeySpec key(int16_t(1), int16_t(1));
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(1, 1);
    ASSERT_TRUE(LoadCellLayerFrames(cell.frames, 1, 1, key, timeSig, false));
    const TGRAF& frame = cell.frames.frames[0];
    ASSERT_EQ(frame.GetEntryCount(), 4);
    for (int32_t i = 1; i < 4; ++i) {
        // Rising positions show that loading also laid the entries out, and the ids below that the
        // notes can be told apart by handles.
        EXPECT_GT(frame.GetEntry(i)->xPos, frame.GetEntry(i - 1)->xPos) << i;
        EXPECT_NE(GetNoteId(frame.GetEntry(i)->notes[0]), 0) << i;
    }
    EXPECT_EQ(cell.frames.frames[1].GetEntryCount(), 0);
    // The score has four measures, so measure 9 has no cell and the load must report failure. The
    // cell is loaded again before it is drawn.
    EXPECT_FALSE(LoadCellLayerFrames(cell.frames, 1, 9, key, timeSig, false)) << "no such cell";
    ASSERT_TRUE(LoadCellLayerFrames(cell.frames, 1, 1, key, timeSig, true));

    // As large as the window, so ink found on it can be compared with the device box that CellBox
    // works out for the view.
    MemorySurface surface(kWidth, kHeight);
    GState& gs = GlobalGState;
    ASSERT_TRUE(gs.BeginOutputToDC(surface.dc, 100.0f, kOutputScreen, false));
    DrawCurrentLayerFrame(cell.frames, 1, 1, 100.0f);
    gs.EndOutput();
    const RECT ink = surface.InkBox();
    const RECT box = CellBox(1, 1);
    // Checks that there is any ink at all; without it the limits below would say nothing about the
    // notes.
    ASSERT_LE(ink.left, ink.right) << "the notes are drawn";
    // CellBox leaves out the first 40 units of the cell and a little above the staff, so the notes
    // are allowed to reach somewhat beyond it.
    EXPECT_GE(ink.left, box.left - 30);
    EXPECT_LE(ink.right, box.right + 10);
    EXPECT_GE(ink.top, box.top - 40);
    EXPECT_LE(ink.bottom, box.bottom + 10) << "ledger lines at the cell's staff";
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        EXPECT_TRUE(frame.GetEntry(i)->layoutFlags & 1) << "shown, as drawing found it " << i;

    // A second layer is drawn with the others, unless only the current
    // layer is shown.
    TGRAF second;
    // Two halves of 2048 fill the measure of 4096, so the second layer is as long as the first.
    for (int i = 0; i < 2; ++i) {
        TENTRY entry;
        entry.notatedDuration = 2048;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.SetNoteCount(1);
        entry.notes[0] = {ScorePitchWord({9}), kNoteInUse};
        second.AppendEntryCopy(entry);
    }
    // Start times are worked out from the durations once both entries are in, and before the frame
    // is saved.
    second.CalcElapsedAndDurations(0);
    SaveTGF(&second, 1, 1, 1, nullptr, 0, false, false, 0);
    ASSERT_TRUE(LoadCellLayerFrames(cell.frames, 1, 1, key, timeSig, false));
    EXPECT_EQ(cell.frames.frames[1].GetEntryCount(), 2);
    // A global display setting, kept here and put back after the loop so that later tests draw as
    // before.
    const bool keptActiveOnly = GetShowActiveLayerOnly();
    for (const bool activeOnly : {true, false}) {
        SetShowActiveLayerOnly(activeOnly);
        surface.Clear();
        ASSERT_TRUE(gs.BeginOutputToDC(surface.dc, 100.0f, kOutputScreen, false));
        DrawOtherLayerFrames(cell.frames, 1, 1, 100.0f);
        gs.EndOutput();
        // With the active layer alone shown, nothing may be drawn; otherwise the second layer must
        // appear. Blankness therefore equals the setting in both rounds.
        EXPECT_EQ(surface.IsBlank(), activeOnly) << activeOnly;
    }
    SetShowActiveLayerOnly(keptActiveOnly);
    GetSpecialToolCell().frames.Clear();
}

// ---- The dialogs on their own ------------------------------------------------

TEST(MirrorDialogs, AStartPositionOpensAsTheLargestUnitThatDividesIt)
{
    struct Case {
        int32_t position;
        int32_t count;
        int button;
    };
    // 2560 is not a multiple of 1024 but is 5 times 512. 3072 would be 3 times 1024, yet 1536 is a
    // larger unit and gives 2. 96 fits no unit and 0 has no length, so both fall back to 1 times
    // 1024.
    const Case cases[] = {{2560, 5, 60}, {96, 1, 40}, {0, 1, 40}, {3072, 2, 30}, {4096, 2, 20}, {64, 1, 110}};
    for (const Case& c : cases) {
        int32_t count = 0;
        int button = 0;
        DecomposeStartPosition(c.position, &count, &button);
        EXPECT_EQ(count, c.count) << c.position;
        EXPECT_EQ(button, c.button) << c.position;
        // Multiplying back must give the position again, except for the two fallback cases, which
        // give 1024.
        EXPECT_EQ(StartPositionUnitOfButton(c.button) * c.count, c.position == 96 || c.position == 0 ? 1024
                                                                                                    : c.position);
    }
    // A number that belongs to no unit button also falls back to 1024.
    EXPECT_EQ(StartPositionUnitOfButton(15), 1024);
}

TEST(MirrorDialogs, InsertingAtTheLastRangeDropsItAndDeletingMovesTheLaterRangesDown)
{
    FrameRecord ranges[kMirrorRangeCount];
    for (int16_t i = 0; i < kMirrorRangeCount; ++i) {
        // Start numbers of 100 + i show where each range came from after the moves; a start of 0
        // means an empty range.
        ranges[i].firstEntry = 100 + i;
        ranges[i].lastEntry = 200 + i;
    }
    MirrorSourceDialogData data;
    // The dialog data points at the test's own array, so the results can be read from ranges
    // directly.
    data.ranges = ranges;
    data.count = kMirrorRangeCount;
    data.current = 15;
    // With the last place current nothing can move further up: the range that started at 115 is
    // lost and an empty one takes its place, while place 14 keeps 114.
    InsertMirrorRange(data);
    EXPECT_EQ(ranges[15].firstEntry, 0) << "the sixteenth range is dropped";
    EXPECT_EQ(ranges[14].firstEntry, 114);
    data.current = 2;
    // Ranges 2 to 14 move up by one, so 102 goes to place 3 and 114 to place 15. What is dropped
    // this time is the empty range from the step before.
    InsertMirrorRange(data);
    EXPECT_EQ(ranges[2].firstEntry, 0);
    EXPECT_EQ(ranges[3].firstEntry, 102);
    EXPECT_EQ(ranges[15].firstEntry, 114);
    // Undoes the insertion at place 2: the later ranges move down by one and the last place
    // becomes empty.
    DeleteMirrorRange(data);
    EXPECT_EQ(ranges[2].firstEntry, 102);
    EXPECT_EQ(ranges[14].firstEntry, 114);
    EXPECT_EQ(ranges[15].firstEntry, 0);
}

TEST(MirrorDialogs, TheAttributeMaskIsRemovedWholeAndKeepsEverythingWhenCheckedAgain)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Both start at values other than the expected ones, so an answer that never ran cannot pass.
    uint32_t unchecked = 1, checked = 0;
    bool boxesClearWhenChecked = false;
    dialogs.Then([&](HWND dialog) {
        ScriptedDialogs::Check(dialog, kMirrorOptMask, false);
        ScriptedDialogs::Press(dialog, kMirrorOptMask);
        auto* data = static_cast<MirrorOptionsDialogData*>(GetDialogUserData(dialog));
        unchecked = data->options.entryFlagMask;
        ScriptedDialogs::Check(dialog, kMirrorOptMask, true);
        ScriptedDialogs::Press(dialog, kMirrorOptMask);
        checked = data->options.entryFlagMask;
        // A set bit in the mask keeps an attribute while a checked box suppresses it, so a mask of
        // all ones shows as clear boxes.
        boxesClearWhenChecked = IsDlgButtonChecked(dialog, kMirrorAttributeBoxes[0].item) == BST_UNCHECKED;
        // A box checked suppresses its attributes.
        ScriptedDialogs::Check(dialog, kMirrorAttributeBoxes[0].item, true);
        ScriptedDialogs::Press(dialog, kMirrorAttributeBoxes[0].item);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    FrameOptionsRecord options{};
    // The record opens with a mask that keeps a single bit. Unchecking gives 0, and checking again
    // gives all ones and not the old mask.
    options.entryFlagMask = 0x00400000;
    options.optionFlags = kFrameOptionReset;
    ASSERT_TRUE(RunMirrorOptionsDialog(nullptr, 7, &options, -1, false));
    EXPECT_EQ(unchecked, 0u);
    EXPECT_EQ(checked, 0xFFFFFFFFu);
    EXPECT_TRUE(boxesClearWhenChecked) << "every attribute kept";
    EXPECT_EQ(options.entryFlagMask, 0xFFFFFFFFu & ~kMirrorAttributeBoxes[0].bits);
    // A flag this dialog run did not touch must come through OK unchanged.
    EXPECT_EQ(options.optionFlags & kFrameOptionReset, kFrameOptionReset);
}

TEST(MirrorDialogs, TheTransposeBoxTakesTheTranspositionDialogsIntervalAndACancelRemovesIt)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // The transposition dialog opens on this remembered interval, so confirming it with a bare OK
    // yields 3 steps.
    SetRememberedTransposition(true, 3, 0);
    std::vector<bool> checked;
    dialogs.Then([&](HWND dialog) {
        ScriptedDialogs::Press(dialog, kMirrorOptTranspose);
        // Pressing the box runs the transposition dialog before Press returns, so the state read
        // here already reflects its outcome: checked after OK, clear after Cancel.
        checked.push_back(IsDlgButtonChecked(dialog, kMirrorOptTranspose) == BST_CHECKED);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    FrameOptionsRecord options{};
    ASSERT_TRUE(RunMirrorOptionsDialog(nullptr, 7, &options, -1, false));
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kMirrorOptionsDialogId, kTranspositionDialog}));
    EXPECT_EQ(options.steps, 3);
    // Both flags are masked in and one is expected, so the transposition must be by steps and not
    // chromatic.
    EXPECT_EQ(options.optionFlags & (kFrameOptionTranspose | kFrameOptionChromatic), kFrameOptionTranspose);

    // Cancelled, the transposition goes.
    dialogs.Then([&](HWND dialog) {
        ScriptedDialogs::Press(dialog, kMirrorOptTranspose);
        checked.push_back(IsDlgButtonChecked(dialog, kMirrorOptTranspose) == BST_CHECKED);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDCANCEL); });
    // Uses the record from the first run, which holds 3 steps. Cancelling the inner dialog clears
    // them, and the OK of the options dialog stores that removal.
    ASSERT_TRUE(RunMirrorOptionsDialog(nullptr, 7, &options, -1, false));
    EXPECT_EQ(options.steps, 0);
    EXPECT_EQ(options.optionFlags & kFrameOptionTranspose, 0);
    EXPECT_EQ(checked, (std::vector<bool>{true, false}));
    // The remembered interval outlives the test, so it is set back to zero steps.
    SetRememberedTransposition(true, 0, 0);
}

TEST(MirrorDialogs, ACancelledOptionsDialogKeepsTheRecord)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    FrameOptionsRecord options{};
    options.noteListId = 2;
    options.restMidiKey = 60;
    options.optionFlags = 0x2000 | kFrameOptionLostNotesPitch;
    // A copy taken before the run, to compare the record with field by field.
    const FrameOptionsRecord kept = options;
    dialogs.Then([](HWND dialog) {
        // Presses the mask and note list controls, which could change four fields of the record,
        // and then cancels. The fields must match the copy, so changes reach the caller's record
        // on OK alone.
        ScriptedDialogs::Press(dialog, kMirrorOptMask);
        ScriptedDialogs::Press(dialog, kMirrorOptNoteList);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(RunMirrorOptionsDialog(nullptr, 7, &options, -1, false));
    EXPECT_EQ(options.optionFlags, kept.optionFlags);
    EXPECT_EQ(options.entryFlagMask, kept.entryFlagMask);
    EXPECT_EQ(options.noteListId, kept.noteListId);
    EXPECT_EQ(options.restMidiKey, kept.restMidiKey);
}

}  // namespace mirror_tool_end_to_end_test
