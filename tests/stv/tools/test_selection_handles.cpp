// Selection handles drawn over the music view with the pixels under them
// saved and put back, the rubber band that marks handles, the guide lines,
// the handle size settings and the handle images from the handles folder.
// The end-to-end test posts a press, moves, a release and keys to a music
// window with a recording tool current and reads the window surface back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stv/tools/selections.h"
#include "support/graphics_state_guard.h"
#include "tool_test_frame.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/settings/settings_access.h"

namespace selection_handles_test {

namespace {

namespace fs = std::filesystem;
using tool_test_frame::Calls;
using tool_test_frame::ToolTestFrame;

// Draws selection handles and rubber bands on a live view and reads the pixels back, so the proof
// lies in the surface as well as in the item flags. The fixture paints a striped background and
// points the settings and image folder at a temporary directory. Tests add items to the current
// selection list and run the draw and erase calls, which work from that same list. Tracking tests
// post their mouse messages before the call, because the tracking loop takes them from the queue.
// A snapshot meant for comparison must be taken after the handles that should remain are drawn and
// before tracking starts.
std::vector<BYTE> WindowPixels(HWND window)
{
    int w = 0, h = 0, stride = 0;
    const BYTE* p = StvGdiGetWindowPixels(window, &w, &h, &stride);
    return p ? std::vector<BYTE>(p, p + size_t(h) * size_t(stride)) : std::vector<BYTE>();
}

COLORREF PixelAt(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

// Binary mode keeps the bytes as they are on disk, so comparing two returned strings compares the
// files exactly.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps each test's settings and images apart from the program's own: the ini path and the handles
// folder both lie below a fresh temporary directory, and the previous path is put back at the end.
class SelectionHandles : public ToolTestFrame {
protected:
    // The order matters. The ini path is switched before the folder setting is stored, so that the
    // setting lands in the temporary file. Images loaded earlier are then freed, so that the next
    // draw has to look in the new folder. The stripes come last and are the surface the tests
    // start from.
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        std::string pattern = (fs::temp_directory_path() / "stv-handles-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable
        // string and is copied to root only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::snprintf(keptIni, sizeof keptIni, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root / "Vistel.ini").c_str());
        SetSettingString(kSettingHandlesDir, root.c_str());
        GetHandleSize(&keptWidth, &keptHeight);
        FreeHandleImages();
        GlobalGState.SetHardDisplacement(0, 0);
        PaintView();
    }
    // Runs backwards through what the test set up: handles are erased while their items and the
    // view still exist, then the list is emptied. The ini path is restored before the directory it
    // pointed into is removed, and the base fixture goes last.
    void TearDown() override
    {
        EraseSelections(view, false);
        FreeHandleImages();
        ClearSelections();
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni);
        // The error code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
        ToolTestFrame::TearDown();
    }
    // Stripes of colour so that a pixel put back wrong shows.
    void PaintView()
    {
        // Each stripe is 10 pixels wide, and its neighbour differs by 70 in red and 30 in green,
        // both modulo 256. An 8 pixel handle around x 50 begins at 46 and so crosses the border at
        // 50; saved pixels restored a few columns off would therefore change the surface.
        HDC dc = GetDC(view);
        for (int x = 0; x < 400; x += 10) {
            const RECT stripe{x, 0, x + 10, 300};
            HBRUSH brush = CreateSolidBrush(RGB((x * 7) % 256, (x * 3) % 256, 200));
            FillRect(dc, &stripe, brush);
            DeleteObject(brush);
        }
        ReleaseDC(view, dc);
    }
    // Appends one item to the current list and returns it, so that a test can set further flags on
    // it. The kind has to be nonzero, because an item of kind 0 counts as empty and ends the list
    // walks.
    SELECTIONS* AddHandle(POINT point, int32_t kind = kHandleSquare)
    {
        SELECTIONS* item = AddSelectionItems(1);
        item->itemKind = 159;
        item->point = point;
        item->handleKind = kind;
        return item;
    }
    // Makes a single-coloured 8 by 8 image in the handles folder, so one pixel read from a drawn
    // handle tells which image was used. It returns void because the ASSERT macros can only be
    // used in void functions.
    void WritePng(const char* name, COLORREF colour)
    {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
        HGDIOBJ old = SelectObject(memory, bitmap);
        const RECT all{0, 0, 8, 8};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        ASSERT_TRUE(StvGdiWritePng(memory, (root / name).c_str()));
        // A bitmap must not be deleted while it is selected into a device context, so the old one
        // is selected back first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }

    fs::path root;
    // The ini path as it was before SetUp, needed by TearDown because ProgramIniPath is a global
    // buffer that outlives the test.
    char keptIni[260] = {};
    int32_t keptWidth = 0, keptHeight = 0;
};

// Compares the surface byte for byte around a draw and an erase. The handles at (50,50) and
// (53,52) overlap on purpose: if the second one's saved pixels contain part of the first,
// restoring them in the wrong order would leave a trace behind.
TEST_F(SelectionHandles, HandlesDrawnThenErasedLeaveTheSurfaceAsItWas)
{
    SetHandleSize(8, 8);
    const std::vector<BYTE> before = WindowPixels(view);
    ASSERT_FALSE(before.empty());
    AddHandle(POINT{50, 50});
    AddHandle(POINT{53, 52}, kHandleDiamond)->marked = true;  // overlapping the first
    AddHandle(POINT{120, 80}, kHandleFilled)->marked = true;
    AddHandle(POINT{200, 100}, kHandleHidden);
    DrawSelections(view);
    EXPECT_TRUE(AreSelectionsDrawn());
    EXPECT_NE(WindowPixels(view), before) << "the handles are on the screen";
    // An 8 pixel square around (50,50) starts 4 pixels up and to the left, so (46,46) is its
    // corner.
    EXPECT_EQ(PixelAt(view, 46, 46), RGB(0, 0, 0)) << "the plain square's outline without images";
    EraseSelections(view, false);
    EXPECT_FALSE(AreSelectionsDrawn());
    EXPECT_EQ(WindowPixels(view), before);
    HDC dc = GetDC(view);
    StvGdiWritePng(dc, (root / "after.png").c_str());
    ReleaseDC(view, dc);
    // The stripes are painted afresh, so before.png holds an untouched background although it is
    // written second. The two files then compare the erased surface with a new painting,
    // independently of the byte snapshot.
    PaintView();
    dc = GetDC(view);
    StvGdiWritePng(dc, (root / "before.png").c_str());
    ReleaseDC(view, dc);
    EXPECT_EQ(ReadFile(root / "after.png"), ReadFile(root / "before.png")) << "the PNGs are identical";
}

// The folder is empty at the first draw and holds both images at the second. A failed load must
// therefore not be remembered as final, or the plain form would stay until the images were freed.
TEST_F(SelectionHandles, MissingImagesDrawThePlainFormsAndAreTriedAgain)
{
    SetHandleSize(8, 8);
    SELECTIONS* handle = AddHandle(POINT{60, 60});
    DrawSelections(view);
    EXPECT_FALSE(HandleImagesLoaded());
    EXPECT_EQ(PixelAt(view, 60, 60), RGB(255, 255, 255)) << "the unmarked plain square is white";
    EraseSelections(view, false);
    WritePng("handle_primary.png", RGB(255, 0, 0));
    WritePng("handle_secondary.png", RGB(0, 0, 255));
    DrawSelections(view);
    EXPECT_TRUE(HandleImagesLoaded()) << "the next draw loads them";
    EXPECT_EQ(PixelAt(view, 60, 60), RGB(255, 0, 0)) << "the primary image";
    EXPECT_TRUE(handle->drawn);
    EraseSelections(view, false);
}

// The band runs from (10,10) to (60,60), so the handles at 20 and 40 are inside and the one at 90
// is outside. The handle at 30 is inside too, which leaves its lock as the only reason for staying
// unmarked.
TEST_F(SelectionHandles, ARubberBandMarksTheHandlesInsideIt)
{
    AddHandle(POINT{20, 20});
    AddHandle(POINT{40, 40});
    AddHandle(POINT{90, 90});
    AddHandle(POINT{30, 30})->locked = true;
    const SELECTIONS* locked = GetSelectionAt(3);
    // Posting only queues the messages. The tracking call below runs until it meets the button
    // release, so the release has to be in the queue before the call starts.
    Post(WM_MOUSEMOVE, MK_LBUTTON, 30, 30);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 60, 60);
    Post(WM_LBUTTONUP, 0, 60, 60);
    const std::vector<BYTE> before = WindowPixels(view);
    RECT band{};
    bool changed = false;
    EXPECT_TRUE(TrackSelectionHandles(view, POINT{10, 10}, true, &band, &changed));
    EXPECT_EQ(band.left, 10);
    EXPECT_EQ(band.right, 60);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(GetSelectionAt(0)->marked);
    EXPECT_TRUE(GetSelectionAt(1)->marked);
    EXPECT_FALSE(GetSelectionAt(2)->marked);
    EXPECT_FALSE(locked->marked) << "locked handles are not picked";
    EXPECT_EQ(WindowPixels(view), before) << "the band is gone from the screen";
}

// The pointer crosses to the left of the start, so the result has to be put in order: from (30,30)
// to (5,40), left is the smaller x, 5, and right is the start's 30. Two moves give two steps, and
// the release at the last position adds none.
TEST_F(SelectionHandles, ARubberBandHandsEveryPointerToItsStepAndLeavesTheWindowAsItWas)
{
    Post(WM_MOUSEMOVE, MK_LBUTTON, 70, 25);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 5, 40);
    Post(WM_LBUTTONUP, 0, 5, 40);
    const std::vector<BYTE> before = WindowPixels(view);
    std::vector<POINT> seen;
    RECT band{};
    TrackRubberBand(
        view, POINT{30, 30}, &band,
        [](POINT pointer, void* context) { static_cast<std::vector<POINT>*>(context)->push_back(pointer); },
        &seen);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].x, 70);
    EXPECT_EQ(seen[0].y, 25);
    EXPECT_EQ(seen[1].x, 5);
    EXPECT_EQ(seen[1].y, 40);
    EXPECT_EQ(band.left, 5) << "the band spans the start and the last pointer";
    EXPECT_EQ(band.top, 30);
    EXPECT_EQ(band.right, 30);
    EXPECT_EQ(band.bottom, 40);
    EXPECT_EQ(WindowPixels(view), before) << "the dotted frame is gone";
}

TEST_F(SelectionHandles, ARubberBandThatNeverMovesIsTheStartPoint)
{
    Post(WM_LBUTTONUP, 0, 30, 30);
    // Filled with other values first, so the checks prove that the band is written even when no
    // move arrives. This call also passes no step function, which the tracking has to accept.
    RECT band{1, 2, 3, 4};
    TrackRubberBand(view, POINT{30, 30}, &band, nullptr, nullptr);
    EXPECT_EQ(band.left, 30);
    EXPECT_EQ(band.right, 30);
    EXPECT_EQ(band.top, 30);
    EXPECT_EQ(band.bottom, 30);
}

// The size limit is passed when one side is longer than 5: a band of 5 by 5 is ignored, while one
// of 6 by 5 marks the handle at (12,12). The flag starts as true to show that an ignored band also
// resets it.
TEST_F(SelectionHandles, AFiveByFiveBandMarksNothingSixWideDoes)
{
    AddHandle(POINT{12, 12});
    bool changed = true;
    EXPECT_FALSE(SelectHandlesInRect(RECT{10, 10, 15, 15}, false, &changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(GetSelectionAt(0)->marked);
    EXPECT_TRUE(SelectHandlesInRect(RECT{10, 10, 16, 15}, false, &changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(GetSelectionAt(0)->marked);
    AddHandle(POINT{16, 12});
    SelectHandlesInRect(RECT{10, 10, 16, 15}, true, &changed);
    EXPECT_FALSE(GetSelectionAt(1)->marked) << "the right edge is outside";
}

// The temporary ini starts without size entries, so reading back the default of -1 proves that
// nothing was stored. The two directions are independent: changing only the width writes X and
// leaves Y absent.
TEST_F(SelectionHandles, AnUnchangedHandleSizeWritesNothing)
{
    SetHandleSize(keptWidth, keptHeight);
    EXPECT_EQ(GetSettingInt(kSettingHandleSizeX, -1), -1);
    EXPECT_EQ(GetSettingInt(kSettingHandleSizeY, -1), -1);
    SetHandleSize(keptWidth + 1, keptHeight);
    EXPECT_EQ(GetSettingInt(kSettingHandleSizeX, -1), keptWidth + 1);
    EXPECT_EQ(GetSettingInt(kSettingHandleSizeY, -1), -1);
    SetHandleSize(keptWidth, keptHeight);
}

// One handle at (100,50) gives two rectangles, a vertical line one pixel wide from x 100 to 101
// and a horizontal one at y 50. With the last argument false the marked handle is left out; with
// true it adds its own two, which makes 4.
TEST_F(SelectionHandles, GuideLinesAreListedForInvalidation)
{
    AddHandle(POINT{100, 50})->showGuideLines = true;
    AddHandle(POINT{10, 10})->marked = true;
    STVLIST<RECT> lines;
    DrawSelectionCrosslines(view, true, &lines, false);
    ASSERT_EQ(lines.GetCount(), 2);
    EXPECT_EQ(lines.GetItems()[0].left, 100);
    EXPECT_EQ(lines.GetItems()[0].right, 101);
    EXPECT_EQ(lines.GetItems()[1].top, 50);
    DrawSelectionCrosslines(view, true, nullptr, false);  // inverted again: back as it was
    // Emptied so that the next count speaks for the following call alone.
    lines.SetCount(0);
    DrawSelectionCrosslines(view, true, &lines, true);
    EXPECT_EQ(lines.GetCount(), 4) << "the marked handle too";
    DrawSelectionCrosslines(view, true, nullptr, true);
}

// An offset of (0,0) must keep the saved pixels, because the handle is still on the screen and the
// erase needs them to restore the surface. Once the erase has used them, the pointer is null
// again.
TEST_F(SelectionHandles, AMovedHandleDropsItsSavedBackground)
{
    SELECTIONS* handle = AddHandle(POINT{70, 70});
    DrawSelections(view);
    ASSERT_NE(handle->savedBackground, nullptr);
    EraseSelections(view, false);
    DrawSelections(view);
    handle->OffsetDevicePosition(0, 0);
    EXPECT_NE(handle->savedBackground, nullptr) << "no move, kept";
    EraseSelections(view, false);
    EXPECT_EQ(handle->savedBackground, nullptr);
}

// With the last argument of DrawSelections true, the pixels kept for a handle come from a page
// rendering instead of the window. Erasing then shows the page at that point, not the stripe that
// was there before.
TEST_F(SelectionHandles, RefreshedBackgroundsComeFromThePageWithoutHandles)
{
    SetHandleSize(8, 8);
    AddHandle(POINT{75, 75});  // over a stripe the page rendering does not have
    // What the off-screen page holds at that point.
    COLORREF page = 0;
    {
        OffscreenBitmap rendering(view, kOffscreenScreenFormat);
        ASSERT_TRUE(rendering.IsValid());
        if (rendering.BeginDrawing(100.0f)) {
            rendering.DrawViewBackground();
            if (GlobalGState.GetCurrentContext())
                GlobalGState.GetCurrentContext()->ReleaseScreenDC();
        }
        // Applied before the read so that (75,75) means the same point in the bitmap as it does in
        // the window.
        rendering.ApplyViewportOrigin();
        page = GetPixel(rendering.GetDC(), 75, 75);
    }
    // The stripe at x 70 to 79 is RGB(234, 210, 200), from 490 modulo 256 and 210. Unless the page
    // differs from it, the final check could not tell the two sources apart.
    ASSERT_NE(PixelAt(view, 75, 75), page) << "the window shows a stripe the page does not have";
    DrawSelections(view, nullptr, true);
    EraseSelections(view, false);
    EXPECT_EQ(PixelAt(view, 75, 75), page) << "the saved pixels come from the page rendering";
}

// The music window over a painted view with a recording tool current.
TEST_F(SelectionHandles, EndToEndPostedMouseAndKeysGiveExactlyTheToolMessages)
{
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 40, 50);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 45, 52);
    Post(WM_LBUTTONUP, 0, 45, 52);
    Post(WM_KEYDOWN, 'B', 0, 0);
    Post(WM_CHAR, 'b', 0, 0);
    Pump();
    std::vector<int32_t> messages;
    for (const auto& c : Calls())
        messages.push_back(c.message);
    // The key down is translated into a second character message.
    EXPECT_EQ(messages, (std::vector<int32_t>{kToolMsgMouseDown, kToolMsgMouseMove, kToolMsgKeyDown, kToolMsgKeyDown,
                                              kToolMsgKeyDown}));
    ASSERT_EQ(Calls().size(), 5u);
    EXPECT_EQ(Calls()[0].x, 40);
    EXPECT_EQ(Calls()[0].y, 50);
    EXPECT_EQ(Calls()[1].x, 45);
    // A key down arrives with 0x10000 added to its key code, here 0x10042 for 'B', which keeps it
    // apart from characters such as 'b' that arrive unchanged.
    EXPECT_EQ(Calls()[2].key, 0x10000 + 'B');
    EXPECT_EQ(Calls()[3].key, 'b');
    EXPECT_EQ(Calls()[4].key, 'b');
}

}  // namespace

// The snapshot is taken with the handle already drawn, so the final comparison requires the handle
// to survive as well as the band to vanish.
TEST_F(SelectionHandles, HandlesShownStayUnderTheMovingBandAndTheBandLeavesNothingBehind)
{
    AddHandle(POINT{40, 40});
    DrawSelections(view);
    const std::vector<BYTE> before = WindowPixels(view);
    std::vector<COLORREF> shown;
    for (int y = 35; y <= 45; ++y)
        shown.push_back(PixelAt(view, 39, y));
    // The band's right edge (the column left of its right side) first runs
    // through the handle, then moves on.
    Post(WM_MOUSEMOVE, MK_LBUTTON, 40, 60);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 70, 70);
    Post(WM_LBUTTONUP, 0, 70, 70);
    // Reads the column at x 39 after each step, while the band is still on the screen; once
    // tracking has ended this state can no longer be seen. The base step runs first, so the sample
    // shows the band at its new place.
    struct Probe : StvDragRectHandles {
        using StvDragRectHandles::StvDragRectHandles;
        std::vector<COLORREF> handleColumn[2];

    protected:
        bool TrackStep() override
        {
            StvDragRectHandles::TrackStep();
            HDC dc = GetDC(window);
            for (int y = 35; y <= 45; ++y)
                handleColumn[stepCount % 2].push_back(GetPixel(dc, 39, y));
            ReleaseDC(window, dc);
            return true;
        }
    } probe(view, POINT{30, 30});
    probe.Track(POINT{30, 30}, kTrackConstrainNone);
    ASSERT_EQ(probe.stepCount, 2);
    EXPECT_NE(probe.handleColumn[0], shown) << "the dotted edge runs through the handle";
    EXPECT_EQ(probe.handleColumn[1], shown) << "the handle was under the band all along";
    EXPECT_EQ(WindowPixels(view), before);
}

}  // namespace selection_handles_test
