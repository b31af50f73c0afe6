// End to end in the painted scroll view: posted mouse messages drag the
// barline after measure 1 by 30 pixels with the measure tool, the width is
// kept through a save and a reopen and the repainted view shows the barline
// 30 pixels to the right; the key tool's two sharps on measure 2 are kept
// the same way and painted. The pictures are written beside the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/screen_surface.h"
#include "stv/measuretools/key_signature_tool.h"
#include "stv/measuretools/measure_tool.h"
#include "stv/measuretools/region_feedback.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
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
#include "velmar/util/velmarfile.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace measure_tool_end_to_end_test {

namespace {

// Paints a two-measure score into a window, drags a barline with posted mouse messages, adds a key
// signature, writes the document to disk, loads it back and paints again. The fixture builds the
// score, page, font, windows and scale that painting needs. Painting fills the fixture's tracker
// list, and the staff rows to search come from that list, so the first paint has to precede the
// work with the tools. The result is checked twice, in the records and in the pixels.
void DrawHighlight()
{
    DrawRegionSelection(nullptr, kRegionFeedbackHighlight, nullptr, false, true, nullptr);
}
void EraseHighlight()
{
    EraseRegionSelection(nullptr, nullptr, false);
}

// Much of what the test installs is global: current window, tracker list, highlight services,
// scroll state. TearDown resets it while the members it points to still exist.
class MeasureToolEndToEnd : public MusicFontDocument {
protected:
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
        // The durations of each layer add up to 4096, as 1024 + 1024 + 2048 does in the second, so
        // every measure is filled.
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
        musicFrame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                     nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 640, 480, musicFrame, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(view, nullptr);
        SetCurrentMusicWindow(musicFrame, view);
        ResetMusicViewScrollState();
        GetMusicViewScrollState().horzScrollOrigin = 30;
        GetMusicViewScrollState().vertScrollOrigin = 20;
        // Resolution and scale are fixed so that a pixel distance, such as the 30 of the drag,
        // stands for the same width in every run.
        ScreenGraphicsContext.deviceResolutionX = 96;
        ScreenGraphicsContext.deviceResolutionY = 96;
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;
        foundRegionHighlight = &GetRegionHighlightServices();
        // The services are handed over by address and used after SetUp has returned, hence static.
        static const RegionHighlightServices services{&DrawHighlight, &EraseHighlight};
        SetRegionHighlightServices(&services);
        // The state only points to the list, so a paint through it fills the list the test later
        // searches.
        state.trackers = &trackers;
        state.viewMode = kScrollViewMode;
        SetWindowViewMode(musicFrame, kScrollViewMode);
        char folderTemplate[] = "/tmp/measure_tool_e2e_XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        ClearCurERegion();
    }
    void TearDown() override
    {
        ClearCurERegion();
        ClearSelections();
        // rmdir removes only an empty folder, so the saved score goes first; where no score was
        // written, remove just fails.
        std::remove((folder + "/score.stv").c_str());
        rmdir(folder.c_str());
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
        InvalidateRect(view, nullptr, FALSE);
        // Set before every paint, so the outcome does not depend on what an earlier paint left in
        // the state.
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

    // Saves the score and opens it again as the current document.
    void SaveAndReopen()
    {
        const std::string path = folder + "/score.stv";
        ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "measure tool score"), 0);
        // Region and handles belong to the document about to be emptied, so they are dropped
        // before it.
        ClearCurERegion();
        ClearSelections();
        // The same document row, emptied, takes the file.
        GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
        VELMARFILE file;
        file.SetPathFrom(path.c_str());
        int32_t kind = 0;
        ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
        UpdateLayout(0, 1, false, -1, false, false, false);
    }
    // The x of the darkest column between x0 and x1 over the staff rows.
    int DarkestColumn(const std::vector<uint32_t>& picture, int x0, int x1, int top, int bottom) const
    {
        // Ink is a pixel whose low colour byte is below 0x80. -1 stays when no column holds ink,
        // which callers can tell from column 0.
        int best = -1;
        int bestInk = 0;
        // The limits are clamped to the 640 by 480 picture, since a caller's margin can reach past
        // its edge and the index would then leave the vector.
        for (int x = std::max(0, x0); x <= std::min(639, x1); ++x) {
            int ink = 0;
            for (int y = std::max(0, top); y <= std::min(479, bottom); ++y)
                ink += (picture[size_t(y) * 640 + x] & 0xFF) < 0x80 ? 1 : 0;
            // The strict comparison keeps the leftmost of equal columns: for ink counts 5, 9, 9
            // the second column is returned.
            if (ink > bestInk) {
                bestInk = ink;
                best = x;
            }
        }
        return best;
    }

    std::string folder;
    IMTREPORTLIST trackers;
    MusicViewState state;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
    GraphicsStateGuard guard;
    const RegionHighlightServices* foundRegionHighlight = nullptr;
};

}  // namespace

TEST_F(MeasureToolEndToEnd, ADraggedBarlineAndAKeyAreKeptThroughASaveAndPainted)
{
    ASSERT_TRUE(Paint());
    ASSERT_TRUE(WritePng("measure-tool-first.png"));
    const std::vector<uint32_t> first = Picture();
    SetCurrentTrackerList(&trackers);
    IMTRACKER cell;
    ASSERT_GE(trackers.FindSystemTracker(1, &cell), 0) << "measure 1 was drawn";
    MeasureTool& tool = *MeasureTool::Instance();
    tool.RefreshHandles();
    const int32_t at = FindSelection(-1, 1, 0, kMeasureSpecHandle, 0, 0, nullptr, 2, 0x7FFF);
    ASSERT_GE(at, 0);
    const POINT grab = GetSelectionAt(at)->GetScreenPoint();
    const int top = cell.GetDeviceTopLineY() + GlobalGState.GetHardDisplacementY();
    const int bottom = cell.GetDeviceBottomLineY() + GlobalGState.GetHardDisplacementY();
    // The ink column found near the handle, not the handle's own point, is the reference for the
    // second picture, so a pixel of difference between the two does not matter.
    const int before = DarkestColumn(first, grab.x - 3, grab.x + 3, top, bottom);
    ASSERT_GE(before, 0) << "the barline is ink";

    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    const int16_t width = spec.record.measpace;
    // The width is stored in VVPU, so the 30 pixels are converted at the scale in force during the
    // drag.
    const int32_t expected = GlobalGState.DevToVvpuX(30);
    // The drag takes its moves and release from the message queue, so they are posted before
    // OnMouseDown, which stands for the press. Both moves are measured from the grab point: 12 and
    // then 30 make 30, not 42.
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 12, grab.y));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 30, grab.y));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(grab.x + 30, grab.y));
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = grab.x;
    click.y = grab.y;
    tool.OnMouseDown(click);
    MSG msg;
    // Whatever is still in the queue is thrown away undispatched, so it cannot disturb the later
    // paint.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(UndoNestingStack.GetCount(), 0) << "the drag's one undo step is closed";
    ASSERT_TRUE(spec.Load(1));
    EXPECT_EQ(spec.record.measpace, width + expected);

    KeySignatureTool& keys = *KeySignatureTool::Instance();
    IMTRACKER second;
    ASSERT_GE(trackers.FindSystemTracker(2, &second), 0);
    EXPECT_TRUE(keys.DoKeyCommand(35424, second));

    SaveAndReopen();
    // The document was emptied in between, so this width has to come from the file.
    ASSERT_TRUE(spec.Load(1));
    EXPECT_EQ(spec.record.measpace, width + expected) << "kept through the save";
    ASSERT_TRUE(spec.Load(2));
    EXPECT_EQ(spec.record.key, 2) << "two sharps from measure 2";

    ASSERT_TRUE(Paint());
    ASSERT_TRUE(WritePng("measure-tool-after.png"));
    const std::vector<uint32_t> after = Picture();
    // Only three pixels either side of the expected column are searched: for a barline at 200,
    // columns 227 to 233. No ink there gives -1, which fails the check below.
    const int moved = DarkestColumn(after, before + 27, before + 33, top, bottom);
    EXPECT_NEAR(moved, before + 30, 1) << "the barline is 30 pixels to the right";
    // The key signature of measure 2: ink after the moved barline that the
    // first picture did not have.
    int changed = 0;
    // A pixel counts when it is ink in just one of the two pictures. The strip starts two columns
    // after the barline to stay clear of it, and reaches 20 rows above and below the staff for
    // signs that stick out.
    for (int y = std::max(0, top - 20); y <= std::min(479, bottom + 20); ++y)
        for (int x = moved + 2; x <= std::min(639, moved + 60); ++x)
            changed += ((after[size_t(y) * 640 + x] & 0xFF) < 0x80) != ((first[size_t(y) * 640 + x] & 0xFF) < 0x80);
    EXPECT_GT(changed, 20) << "two sharps are painted";
}

}  // namespace measure_tool_end_to_end_test
