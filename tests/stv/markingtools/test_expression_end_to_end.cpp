// End to end in the painted page view with the expression tool: "f" is
// placed from metatool key F on staff 1, measure 2, beat 3, and level -1 of
// the expression-above baseline strip is dragged 12 pixels up. The score is
// saved and reopened: the assignment and the staff's baseline record are
// there; the page with the "f" is written beside the test as a picture and
// its ink checked at the beat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/page_view_window.h"
#include "support/screen_surface.h"
#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/measuredraw/music_font_document.h"
#include "stv/markingtools/base_line_window.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/tools/stv_tool_manager.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/metatools.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/page_format.h"
#include "velmar/records/baseline_records.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/text_block.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace expression_end_to_end_test {

namespace {

// Drives the expression tool through whole editing sessions on a painted page and checks stored
// records, page ink and saved files together. The first fixture builds a score of two staves and
// four measures with an "f" on key F; the second derives from it and adds a "p" on key P. Both
// tests paint a bare page first, edit through the tool's mouse and key handlers, and compare later
// pictures with the bare one. Each then saves, clears the document and opens the file, so that the
// final checks read what was written and not what was still in memory.
constexpr int kWidth = 900;
constexpr int kHeight = 500;
constexpr uint16_t kForte = 6;
constexpr int16_t kAboveStaff = 1011;

// Staff 1 has four entries of 1024 in each measure, so a beat can be picked by its index; staff 2
// has a single entry of 4096.
class ExpressionEndToEnd : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 3, -240));
        for (int16_t m = 1; m <= 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
            StoreScoreLayer(2, m, {{4096, {{-14}}}});
        }
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(MakeFolder("expression_e2e"));
        keptTool = GetToolManager().GetCurrentToolID();
        // Runs last, because the text, block and definition are saved into the document built
        // above.
        TextExprDefinition();
    }
    void TearDown() override
    {
        // The strip was opened on the page view, so it is closed before the base class takes the
        // view down.
        strip.Close();
        GetToolManager().SetCurrentToolID(keptTool);
        // Neither test writes all three files; the result of remove is ignored, so a name that was
        // not used does no harm.
        for (const char* name : {"original.stv", "edited.stv", "undone.stv"})
            std::remove((folder + "/" + name).c_str());
        PageViewWindowTest::TearDown();
    }
    // "f" as a text expression over the staff, on metatool key F.
    static void TextExprDefinition()
    {
        // The raw text gets a free number, the block refers to that number, the definition to the
        // block's id, and the key to the definition. Saving in another order would leave a
        // reference with nothing to name.
        const uint16_t number = GetFreeTextNumber(kExprTextKind);
        ASSERT_TRUE(SaveText(kExprTextKind, number, "f"));
        TEXTBLOCK block(0, kExprTextKind);
        block.textID = number;
        TextExprDef forte;
        forte.textOrShapeId = block.Save(0);
        forte.measAlign = 3;
        forte.vertMeasAlign = 2;
        ASSERT_TRUE(forte.Save(kForte));
        ASSERT_TRUE(METADYNAM(int16_t(kForte), 1).Save('F'));
    }
    std::string Save(const char* name) const
    {
        const std::string path = folder + "/" + name;
        // A failed write is reported but the path is still returned, so the caller goes on to its
        // own checks of the file.
        EXPECT_EQ(WriteBinaryDocumentToPath(path.c_str(), "smart shape score"), 0);
        return path;
    }
    int32_t keptTool = 0;
    BaseLineWindow strip;
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(ExpressionEndToEnd, AnFPlacedFromItsKeyAndItsRaisedBaselineAreKeptThroughASaveAndPainted)
{
    ASSERT_TRUE(Paint());
    const std::vector<uint32_t> bare = Picture();

    // Beat 3 of measure 2: the third drawn entry of staff 1.
    std::vector<const ENTREPORT*> entries = EntriesInTimeOrder(1, 2);
    ASSERT_GE(entries.size(), 3u);
    // Two entries of 1024 have gone by at index 2, which is beat 3; this is confirmed before the
    // position of the click is taken from the entry.
    ASSERT_EQ(entries[2]->elapsed, 2048);
    IMTRACKER cell;
    const int32_t cellIndex = TrackerOf(1, 2, &cell);
    ASSERT_GE(cellIndex, 0);
    const ERECT r = entries[2]->GetRect().FromVvpu64();
    const POINT onBeat = TrackerPageToDevice(cell, POINT{(r.left + r.right) / 2, cell.topLineY + 40});

    ExpressionTool tool{33012, 0};
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = onBeat.x;
    click.y = onBeat.y;
    click.heldKey = 'F';
    // The held key chooses the definition, so this single press places the "f" without opening a
    // selection.
    ASSERT_TRUE(tool.OnMouseDown(click));
    MEASEXPRASSIGN placed;
    ASSERT_TRUE(placed.Load(2, 0)) << "the assignment is stored";
    EXPECT_EQ(placed.dynumber, int16_t(kForte));
    EXPECT_EQ(placed.GetMeasurePos(), 2048) << "at beat 3";
    // A level left open would swallow the next edit into the same undo step, so the count must be
    // back at zero.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);

    // Level -1 of the strip above the staff, 12 pixels up.
    ASSERT_TRUE(strip.Open(nullptr, view, cellIndex, kAboveStaff, false, 12, 0));
    // The point lies just right of the first icon's width and half an icon below the top of the
    // handle, well inside the icon of level -1.
    const POINT grab{LONG(strip.GetIconWidth() + 1 + 2), LONG(strip.GetHandleY(-1) + strip.GetIconHeight() / 2)};
    // The messages are sent and not posted, so each one has been handled before the next check.
    // The points are client coordinates of the strip.
    auto send = [&](UINT message, POINT p) {
        SendMessageA(strip.GetWindow(), message, 0, MAKELPARAM(p.x, p.y));
    };
    send(WM_LBUTTONDOWN, grab);
    // If another level or none were held, the moves below would drag the wrong thing or nothing.
    ASSERT_EQ(strip.GetGrabbedLevel(), -1);
    // Window y grows downwards, so the drag goes 6 and then 12 pixels up from the grab point.
    send(WM_MOUSEMOVE, POINT{grab.x, grab.y - 6});
    send(WM_MOUSEMOVE, POINT{grab.x, grab.y - 12});
    send(WM_LBUTTONUP, POINT{grab.x, grab.y - 12});
    Baseline raised;
    ASSERT_TRUE(LoadBaseline(&raised, kAboveStaff, 0, 1)) << "staff 1 has its own record";
    // Only the sign is checked, because the amount stored for 12 pixels depends on the scale of
    // the view.
    EXPECT_GT(raised.offset, 0) << "raised";
    strip.Close();

    ASSERT_TRUE(Paint());
    ASSERT_TRUE(WritePng("expression-forte.png"));
    const std::vector<uint32_t> painted = Picture();
    // The area reaches 80 pixels above the click and 20 below it, so it still holds the "f" after
    // its baseline was raised.
    const int near = NewInk(bare, painted, onBeat.x - 40, onBeat.y - 80, onBeat.x + 40, onBeat.y + 20);
    EXPECT_GT(near, 5) << "the f is ink at the beat";

    const std::string saved = Save("edited.stv");
    // With the document cleared first, the records loaded below can only come from the file.
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    MEASEXPRASSIGN reopened;
    ASSERT_TRUE(reopened.Load(2, 0));
    EXPECT_EQ(reopened.GetMeasurePos(), 2048);
    EXPECT_EQ(reopened.dynumber, int16_t(kForte));
    Baseline kept;
    ASSERT_TRUE(LoadBaseline(&kept, kAboveStaff, 0, 1));
    EXPECT_EQ(kept.offset, raised.offset) << "the baseline record as saved";
}

}  // namespace expression_end_to_end_test

// End to end with the editing commands: "p" placed from metatool key P on
// staff 1, measure 3, copied to staff 2 with Ctrl+Down, the staff-1 one
// dragged into measure 4 with the mouse, the staff-2 one deleted. The saved
// score reopens with the one assignment in measure 4; four undos give back
// the original bytes; the page shows one "p", in measure 4.
#include <fstream>
#include <iterator>

#include "stv/markingtools/expression_keys.h"
#include "stv/markingtools/expression_selection.h"

namespace expression_end_to_end_test {

namespace {

// A different id from the 6 of the "f", so that both definitions exist side by side.
constexpr uint16_t kPiano = 8;

std::vector<char> FileBytes(const std::string& path)
{
    // Binary mode keeps line ends as they are. A file that cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<MEASEXPRASSIGN> StoredIn(int16_t measure)
{
    std::vector<MEASEXPRASSIGN> found;
    // The records of a measure are numbered from 0 without gaps, so the first failed load is the
    // end; 20 only bounds the loop.
    for (int16_t i = 0; i < 20; ++i) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(measure, i))
            break;
        found.push_back(assign);
    }
    return found;
}

// Adds the "p" to the inherited score and the helpers that find a place to click, mark a handle
// and count the undo steps.
class ExpressionEditingEndToEnd : public ExpressionEndToEnd {
protected:
    void SetUp() override
    {
        ExpressionEndToEnd::SetUp();
        const uint16_t number = GetFreeTextNumber(kExprTextKind);
        ASSERT_TRUE(SaveText(kExprTextKind, number, "p"));
        TEXTBLOCK block(0, kExprTextKind);
        block.textID = number;
        TextExprDef piano;
        piano.textOrShapeId = block.Save(0);
        piano.measAlign = 3;
        piano.vertMeasAlign = 2;
        ASSERT_TRUE(piano.Save(kPiano));
        ASSERT_TRUE(METADYNAM(int16_t(kPiano), 1).Save('P'));
    }
    // The device point of a staff's first drawn entry of a measure, 40
    // above the staff.
    bool FirstEntryPoint(int16_t staff, int16_t measure, POINT* out)
    {
        // Returns false and leaves the output untouched when the measure has no drawn entry or no
        // tracker.
        const std::vector<const ENTREPORT*> entries = EntriesInTimeOrder(staff, measure);
        if (entries.empty())
            return false;
        IMTRACKER cell;
        if (TrackerOf(staff, measure, &cell) < 0)
            return false;
        const ERECT r = entries[0]->GetRect().FromVvpu64();
        *out = TrackerPageToDevice(cell, POINT{(r.left + r.right) / 2, cell.topLineY + 40});
        return true;
    }
    // Painted afresh, the handles rebuilt, the one of the staff measure
    // marked alone.
    SELECTIONS* MarkHandle(int16_t staff, int16_t measure)
    {
        if (!Paint())
            return nullptr;
        // Old handles may still stand where an expression was before an edit, so they are thrown
        // away and rebuilt from the fresh page. With no other mark left, the next command acts on
        // this one handle.
        ClearSelections();
        RebuildExpressionHandles();
        for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
            if (item->itemKind == kExpressionHandleKind && item->staff == staff && item->measure == measure) {
                item->marked = true;
                return item;
            }
        return nullptr;
    }
    static int32_t HistorySize()
    {
        int32_t count = 0;
        // The walk starts at 0 and takes each number to get the next; a returned 0 ends it.
        for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
            ++count;
        return count;
    }
};

}  // namespace

TEST_F(ExpressionEditingEndToEnd, APPlacedCopiedDraggedAndDeletedIsSavedUndoneToTheOriginalBytesAndPainted)
{
    ASSERT_TRUE(Paint());
    const std::vector<uint32_t> bare = Picture();
    const std::vector<char> original = FileBytes(Save("original.stv"));
    // Two unreadable files would compare as equal, so the reference bytes must not be empty.
    ASSERT_FALSE(original.empty());
    // Further counts are taken relative to this one, as building the score may have left steps of
    // its own.
    const int32_t steps = HistorySize();
    POINT inThree{0, 0};
    POINT inFour{0, 0};
    ASSERT_TRUE(FirstEntryPoint(1, 3, &inThree));
    ASSERT_TRUE(FirstEntryPoint(1, 4, &inFour));

    ExpressionTool tool{33012, 0};
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = inThree.x;
    click.y = inThree.y;
    click.heldKey = 'P';
    ASSERT_TRUE(tool.OnMouseDown(click));
    ASSERT_EQ(StoredIn(3).size(), 1u) << "placed in measure 3";
    EXPECT_EQ(StoredIn(3)[0].staffAssign, 1);
    EXPECT_EQ(HistorySize(), steps + 1);

    ASSERT_NE(MarkHandle(1, 3), nullptr) << "the placed p has a handle";
    TM_KEYDOWN_DATA down;
    down.window = view;
    down.keyCode = kExprKeyDown;
    down.control = 1;
    ASSERT_TRUE(tool.OnKeyDown(down));
    ASSERT_EQ(StoredIn(3).size(), 2u) << "copied to staff 2";
    // The copy was added behind the original, so it is at index 1 and staff 1 stays at index 0.
    EXPECT_EQ(StoredIn(3)[1].staffAssign, 2);
    EXPECT_EQ(HistorySize(), steps + 2);

    SELECTIONS* upper = MarkHandle(1, 3);
    ASSERT_NE(upper, nullptr);
    // The point is copied now, because the drag changes the handle.
    const POINT grab = upper->point;
    // The pointer travels exactly the distance between the first entries of measures 3 and 4,
    // which keeps the handle's offset from its beat, and the height does not change.
    const POINT drop{grab.x + (inFour.x - inThree.x), grab.y};
    // The moves and the release are queued before the press: OnMouseDown runs the whole drag
    // before it returns and takes them from the queue meanwhile.
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM((grab.x + drop.x) / 2, grab.y));
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(drop.x, drop.y));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    TM_MOUSECLICK_DATA press;
    press.window = view;
    press.x = grab.x;
    press.y = grab.y;
    ASSERT_TRUE(tool.OnMouseDown(press));
    MSG msg;
    // Whatever the drag did not take is removed, so that it cannot act on the view later.
    while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
    }
    ASSERT_EQ(StoredIn(4).size(), 1u) << "dragged into measure 4";
    EXPECT_EQ(StoredIn(4)[0].staffAssign, 1);
    EXPECT_EQ(StoredIn(4)[0].GetMeasurePos(), 0) << "at its first beat";
    // The copy on staff 2 stays behind; only the marked expression was dragged.
    ASSERT_EQ(StoredIn(3).size(), 1u);
    EXPECT_EQ(HistorySize(), steps + 3);

    ASSERT_NE(MarkHandle(2, 3), nullptr);
    TM_KEYDOWN_DATA del;
    del.window = view;
    del.keyCode = kExprKeyDelete;
    ASSERT_TRUE(tool.OnKeyDown(del));
    EXPECT_TRUE(StoredIn(3).empty()) << "the staff-2 copy deleted";
    EXPECT_EQ(HistorySize(), steps + 4);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);

    ASSERT_TRUE(Paint());
    ASSERT_TRUE(WritePng("expression-piano.png"));
    const std::vector<uint32_t> painted = Picture();
    EXPECT_GT(NewInk(bare, painted, inFour.x - 30, inFour.y - 60, inFour.x + 40, inFour.y + 20), 5)
        << "the p is ink in measure 4";
    // The same offsets around the old place must show no new ink, so both the dragged and the
    // deleted "p" are gone from the page.
    EXPECT_EQ(NewInk(bare, painted, inThree.x - 30, inThree.y - 60, inThree.x + 40, inThree.y + 20), 0)
        << "nothing left in measure 3";
    // Saved before the undos, which take these edits out of the document again.
    const std::string edited = Save("edited.stv");

    // Placing, copying, dragging and deleting added one step each, so four undos lead back to the
    // start.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(UndoToLevel(0)) << "undo " << i + 1;
    EXPECT_TRUE(StoredIn(3).empty());
    EXPECT_TRUE(StoredIn(4).empty());
    // Comparing whole files also catches leftovers that the assignment records would not show, for
    // instance a flag still set on a measure.
    EXPECT_EQ(FileBytes(Save("undone.stv")), original) << "the original bytes";

    // The document in memory is the undone one by now, so it is cleared and the edited file is
    // opened in its place.
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(edited.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    EXPECT_TRUE(StoredIn(3).empty());
    const std::vector<MEASEXPRASSIGN> reopened = StoredIn(4);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].dynumber, int16_t(kPiano));
    EXPECT_EQ(reopened[0].staffAssign, 1);
    EXPECT_EQ(reopened[0].GetMeasurePos(), 0);
}

}  // namespace expression_end_to_end_test
