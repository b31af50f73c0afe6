// End to end on a painted score: a click sent to a selection-based tool
// selects measure 2 of the treble staff and the window shows the highlight
// over exactly that cell; Backspace clears it and the next paint shows the
// measure's music replaced by a rest; undo brings the first picture back.
// The pictures are written as PNGs beside the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "support/screen_surface.h"
#include "stv/measuretools/region_feedback.h"
#include "stv/markingtools/beat_attachment.h"
#include "stv/tools/chord_tool.h"
#include "stv/shell/main_frame.h"
#include "mfc/afxwin.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/records/fontspec.h"
#include "velmar/view/selection_list.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/tools/tool_classes.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/music_font_document.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace edit_select_end_to_end_test {

namespace {

class ClickTool : public EditSelectTool {
public:
    ClickTool() : EditSelectTool(33004, 0) {}
    using EditSelectTool::OnKeyDown;
    using EditSelectTool::OnMouseDown;
};

void DrawHighlight()
{
    DrawRegionSelection(nullptr, kRegionFeedbackHighlight, nullptr, false, true, nullptr);
}
void EraseHighlight()
{
    EraseRegionSelection(nullptr, nullptr, false);
}

class EditSelectEndToEnd : public MusicFontDocument {
protected:
    // The order matters: staves, measures, notes and page are stored first, because UpdateLayout
    // works on what the score holds when it is called. Window, scroll and scale follow, and undo
    // recording starts last, once the score is complete.
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 3, -240));
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 480;
            ASSERT_GT(spec.Append(), 0);
        }
        // Each pair is a duration and its notes. The durations of a measure add up to 4096: four
        // times 1024 here, 1024 + 1024 + 2048 in measure 2, and a single 4096 in both measures of
        // staff 2.
        StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
        StoreScoreLayer(1, 2, {{1024, {{4}}}, {1024, {{2}}}, {2048, {{0}}}});
        StoreScoreLayer(2, 1, {{4096, {{-14}}}});
        StoreScoreLayer(2, 2, {{4096, {{-14}}}});
        PageSpec page;
        page.SetFromPageFormat(1, 1, CurrentPageFormat());
        ASSERT_TRUE(page.Save(1));
        UpdateLayout(0, 1, false, -1, false, false, false);
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kMusicFontDocumentFont,
                                                   MakeEncoding(SYMBOL_CHARSET), 0, "Cambrel"));
        ASSERT_TRUE(RegisterProgramWindowClasses());
        // The view is a child of this frame, so destroying the frame in TearDown destroys the view
        // with it. The 640 by 480 size is repeated as a literal in Picture, the snapshot copy and
        // the pixel loops, and has to change in all of them together.
        musicFrame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                     nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 640, 480, musicFrame, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(view, nullptr);
        SetCurrentMusicWindow(musicFrame, view);
        ResetMusicViewScrollState();
        // Both origins are non-zero and differ from each other, so a highlight or a click that
        // left out the scroll offset, or mixed up the axes, would land off the painted cell.
        GetMusicViewScrollState().horzScrollOrigin = 30;
        GetMusicViewScrollState().vertScrollOrigin = 20;
        // The resolution and the 100 percent scale below decide how pixels turn into score units.
        // The chord test counts on 3 units to a pixel: its drag of 80 pixels is expected to store
        // 240.
        ScreenGraphicsContext.deviceResolutionX = 96;
        ScreenGraphicsContext.deviceResolutionY = 96;
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;
        foundRegionHighlight = &GetRegionHighlightServices();
        static const RegionHighlightServices services{&DrawHighlight, &EraseHighlight};
        SetRegionHighlightServices(&services);
        state.trackers = &trackers;
        ClearCurERegion();
        // The score so far is where undo stops.
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        GetDocumentList().ClearAllUndoHistories();
    }
    // Global pointers to the fixture's members and windows are reset before those go away: the
    // tracker list is a member, and the current music window is dropped before DestroyWindow. The
    // history is emptied first, so no step of this score is left for the next test.
    void TearDown() override
    {
        GetDocumentList().ClearAllUndoHistories();
        UndoRecordingState = keptRecording;
        ClearCurERegion();
        SetRegionHighlightServices(foundRegionHighlight);
        SetCurrentTrackerList(nullptr);
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        DestroyWindow(musicFrame);
        ForgetDocumentFont(kMusicFontDocumentFont);
        MusicFontDocument::TearDown();
    }
    bool Paint()
    {
        // Marks the whole client area invalid without erasing the background, then asks for a new
        // layout through redrawState before the paint. The paint runs inside this call, so no
        // message loop is needed.
        InvalidateRect(view, nullptr, FALSE);
        state.redrawState = kRedrawLayOut;
        return PaintMusicView(view, &state, true, true);
    }
    uint32_t Pixel(int x, int y) const { return WindowPixel(view, x, y, 0xDEADBEEF); }
    std::vector<uint32_t> Picture() const { return WindowPicture(view, 640, 480, 0xDEADBEEF); }
    bool WritePng(const std::string& path) const
    {
        HDC dc = GetDC(view);
        const bool ok = StvGdiWritePng(dc, path.c_str());
        ReleaseDC(view, dc);
        return ok;
    }

    IMTREPORTLIST trackers;
    MusicViewState state;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
    ClickTool tool;
    GraphicsStateGuard guard;
    int32_t keptRecording = 0;
    const RegionHighlightServices* foundRegionHighlight = nullptr;
};

}  // namespace

TEST_F(EditSelectEndToEnd, AClickHighlightsExactlyTheTrebleCellAndBackspaceLeavesARest)
{
    ASSERT_TRUE(Paint());
    ASSERT_TRUE(WritePng("edit-select-first.png"));
    const std::vector<uint32_t> first = Picture();

    SetCurrentTrackerList(&trackers);
    IMTRACKER cell;
    ASSERT_GE(trackers.FindTracker(1, 1, 2, &cell), 0) << "measure 2 of the treble staff was drawn";
    EHRECT rect;
    // From position 0 to INT_MAX the span takes in the whole measure. The result is used directly
    // as pixel coordinates of the view.
    cell.GetSpanDeviceRect(&rect, 0, INT_MAX);
    // The middle of the cell's part inside the window.
    const POINT centre{(rect.left + std::min(rect.right, 639)) / 2, (rect.top + rect.bottom) / 2};
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = centre.x;
    click.y = centre.y;
    tool.OnMouseDown(click);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EREGION region;
    GetCurERegion(&region, false);
    EXPECT_EQ(region.GetStartSlot(), 1);
    EXPECT_EQ(region.GetEndSlot(), 1);
    EXPECT_EQ(region.GetStartMeas(), 2);
    EXPECT_EQ(region.GetEndMeas(), 2);
    ASSERT_TRUE(WritePng("edit-select-highlight.png"));

    int inside = 0, outside = 0;
    const std::vector<uint32_t> highlighted = Picture();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (highlighted[size_t(y) * 640 + x] == first[size_t(y) * 640 + x])
                continue;
            // The corners can come in either order, hence min and max, and one pixel of tolerance
            // is allowed on all four sides. With a left edge of 300, a changed pixel at column 299
            // still counts as inside and one at 298 as outside.
            const bool in = x >= std::min(rect.left, rect.right) - 1 && x <= std::max(rect.left, rect.right) + 1 &&
                            y >= std::min(rect.top, rect.bottom) - 1 && y <= std::max(rect.top, rect.bottom) + 1;
            ++(in ? inside : outside);
        }
    EXPECT_GT(inside, 100) << "the highlight covers the cell";
    EXPECT_EQ(outside, 0) << "and nothing else";

    TM_KEYDOWN_DATA backspace;
    backspace.keyCode = 0x10008;
    EXPECT_TRUE(tool.OnKeyDown(backspace));
    // The region is emptied before the paint; otherwise the highlight could be painted over the
    // cell and its pixels would be counted as changed music.
    ClearCurERegion();
    ASSERT_TRUE(Paint());
    ASSERT_TRUE(WritePng("edit-select-cleared.png"));
    const std::vector<uint32_t> cleared = Picture();
    int changedInCell = 0;
    for (int y = std::min(rect.top, rect.bottom); y <= std::max(rect.top, rect.bottom); ++y)
        for (int x = std::min(rect.left, rect.right); x <= std::max(rect.left, rect.right); ++x)
            changedInCell += cleared[size_t(y) * 640 + x] != first[size_t(y) * 640 + x] ? 1 : 0;
    EXPECT_GT(changedInCell, 20) << "the notes of the cell are gone";

    // Undo gives the measure's notes back: the picture equals the first.
    ASSERT_NE(GetLastUndoTransactionNumber(), 0u) << "the clear was recorded";
    ASSERT_TRUE(UndoLastTransaction()) << "the history keeps its place after the paint";
    // Undo brings the records back; the layout is then computed with the same arguments as in
    // SetUp. The comparison below allows no tolerance: one differing pixel out of 307200 fails it.
    UpdateLayout(0, 1, false, -1, false, false, false);
    ASSERT_TRUE(Paint());
    ASSERT_TRUE(WritePng("edit-select-undone.png"));
    const std::vector<uint32_t> undone = Picture();
    int differing = 0;
    for (size_t i = 0; i < undone.size(); ++i)
        differing += undone[i] != first[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "pixels differ from the first picture after undo";
}

namespace {

constexpr UINT kSnapshotMessage = WM_USER + 78;
// The window to copy. The snapshot message is addressed to a helper window, so SnapshotProc can't
// learn from its own window argument which surface is meant; the test sets this before posting.
HWND g_snapshotOf = nullptr;

std::vector<std::vector<uint32_t>>& Snapshots()
{
    static std::vector<std::vector<uint32_t>> taken;
    return taken;
}

// Copies the music view's surface when the drag loop dispatches the
// message: the window as the step before it left it.
LRESULT CALLBACK SnapshotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kSnapshotMessage)
        return DefWindowProcA(window, message, wParam, lParam);
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(g_snapshotOf, &width, &height, &stride);
    // When the surface has no pixels the picture stays empty but is still stored. The count of two
    // snapshots then holds, and the test fails at ChangedColumns, which reports -1 for an empty
    // picture.
    std::vector<uint32_t> picture;
    for (int y = 0; pixels && y < 480 && y < height; ++y)
        for (int x = 0; x < 640 && x < width; ++x)
            picture.push_back(reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0x00FFFFFFu);
    Snapshots().push_back(picture);
    return 0;
}

// The columns of the pixels that differ between two pictures: leftmost and
// rightmost, -1 when none differs.
std::pair<int, int> ChangedColumns(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    std::pair<int, int> columns{-1, -1};
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const int x = int(i % 640);
        // The left edge needs the test for -1, since a plain minimum would keep -1; for the right
        // edge the maximum replaces it by itself. Index 1300, for example, is row 2, column 20.
        columns.first = columns.first < 0 ? x : std::min(columns.first, x);
        columns.second = std::max(columns.second, x);
    }
    return columns;
}

}  // namespace

TEST_F(EditSelectEndToEnd, AChordDraggedWithTheChordToolShowsAtEachStepsPlace)
{
    // A chord on beat 1 of the treble staff's second measure, in a text font.
    FONTSPEC text{};
    text.SetFromDefault(4);
    const FONTSPEC keptText = text;
    constexpr int16_t kChordTextFont = 42;
    ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kChordTextFont, 0x2001, 0, "DejaVu Sans"));
    text.fontId = kChordTextFont;
    text.size = 24;
    text.StoreAsDefault(4);
    ChordAssign chord;
    // All offsets start at zero, so the posadd read back after the drag is the drag distance
    // itself.
    chord.horzDav = 0;
    chord.posadd = 0;
    chord.lineadd = 0;
    ASSERT_GE(chord.CreateInMeasure(1, 2), 0);
    const uint16_t keptFlags = SetDrawFlags(uint16_t(GetDrawFlags() | 0x0001));
    ASSERT_TRUE(Paint());
    SetCurrentTrackerList(&trackers);
    const std::vector<uint32_t> painted = Picture();

    CMainFrame mainFrame;
    AfxSetMainWnd(&mainFrame);
    GetToolManager().SetEnabled(true);
    TheToolDispatchState = ToolDispatchState();
    TheToolDispatchState.activatedToolId = kChordToolId;
    SetReattachOnDragOption(false);
    ClearSelections();
    RebuildChordHandles(true, false);
    // The handle list can hold more than the chord symbol, so entries of another kind and
    // fretboard handles are passed over. If several match, the last one wins; with none, symbol
    // stays -1 and the assertion below stops the test.
    int32_t symbol = -1;
    for (int32_t i = 0; i < GetSelectionCount(); ++i)
        if (GetSelectionAt(i)->itemKind == kChordAssignTag && ChordItemRole(*GetSelectionAt(i)) != kChordHandleFretboard)
            symbol = i;
    ASSERT_GE(symbol, 0) << "the painted chord has a handle";
    const POINT from = GetSelectionAt(symbol)->GetScreenPoint();

    WNDCLASSA snapshots{};
    snapshots.lpfnWndProc = SnapshotProc;
    snapshots.lpszClassName = "StvChordDragSnapshots";
    RegisterClassA(&snapshots);
    HWND snapper = CreateWindowExA(0, "StvChordDragSnapshots", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(snapper, nullptr);
    g_snapshotOf = view;
    Snapshots().clear();
    // The queue is filled before the click because SendMouseDown runs the drag loop and returns at
    // its end. The loop takes the messages in this order: move by 40, snapshot, move by 80,
    // snapshot, release. Each snapshot therefore shows the window after the move before it, and
    // releasing at the last position adds no distance.
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(from.x + 40, from.y));
    PostMessageA(snapper, kSnapshotMessage, 0, 0);
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(from.x + 80, from.y));
    PostMessageA(snapper, kSnapshotMessage, 0, 0);
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(from.x + 80, from.y));
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = from.x;
    click.y = from.y;
    EXPECT_TRUE(GetChordTool().SendMouseDown(click));
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(snapper);
    // Both snapshot messages must have been dispatched inside the drag. The emptying loop above
    // removes messages without dispatching them, so one left over would be lost and the count
    // would be short.
    ASSERT_EQ(Snapshots().size(), 2u);

    // The chord leaves its painted place and stands 40, then 80 pixels to
    // the right: the changed area's right edge moves with it.
    const auto first = ChangedColumns(painted, Snapshots()[0]);
    const auto second = ChangedColumns(painted, Snapshots()[1]);
    ASSERT_GE(first.first, 0) << "the first step shows the chord moved";
    ASSERT_GE(second.first, 0);
    // In both pictures the left edge of the change is the wiped old place, so the right edge has
    // to show the step: from 40 to 80 pixels it moves by 40.
    EXPECT_EQ(second.second - first.second, 40);
    // The square stands on the chord's drawn corner, so the changed area
    // starts there: the glyph's own side bearing is all that lies between.
    EXPECT_LE(first.first, from.x + 2) << "the chord's painted place is wiped";
    EXPECT_GE(first.first, from.x - 2) << "from the chord's corner, where its square was grabbed";
    // Read from the stored record, so this covers what the drag saved and not just what it drew.
    ChordAssign moved;
    ASSERT_TRUE(moved.Load(1, 2, 0));
    // 80 pixels at 96 dots per inch are 240 VVPU.
    EXPECT_EQ(moved.posadd, 240);
    ASSERT_TRUE(WritePng("chord-drag-moved.png"));

    ClearSelections();
    TheToolDispatchState = ToolDispatchState();
    GetToolManager().SetEnabled(false);
    AfxSetMainWnd(nullptr);
    SetReattachOnDragOption(true);
    SetDrawFlags(keptFlags);
    keptText.StoreAsDefault(4);
    ForgetDocumentFont(kChordTextFont);
}

}  // namespace edit_select_end_to_end_test
