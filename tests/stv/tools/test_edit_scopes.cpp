// Edit scopes on the music window: an editor that did not record shows
// nothing at its end unless forced, a recording one replays the screen
// display list into its copy and shows only its update rectangles, a
// deleter shows the page without the deleted objects, and a recorder names
// exactly the objects drawn while it recorded. Drags over a backdrop: the
// window shows each step's feedback and, after the drag, the backdrop again
// byte for byte; a dragged object is missing from the backdrop; a drag
// without an off-screen copy never runs.
#include <gtest/gtest.h>

#include <vector>

#include "stv/tools/stv_edit_scopes.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "support/graphics_state_guard.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/graphics/stv_recorder.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace edit_scopes_test {

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
// The window's pixels are read as 32-bit words with red in the third byte, while a COLORREF keeps
// red in the lowest: RGB(255, 0, 0) is 0x0000FF as a COLORREF and 0xFF0000 as a pixel. Brushes
// take kRed, comparisons with Pixel take kRedPixel.
constexpr uint32_t kRedPixel = 0xFF0000u;

// Each test starts with the window painted red and the paper colour known, so a pixel tells what
// happened: still red means nothing was shown there, paper means a page without objects was shown,
// and another colour means the object was. SetUp and TearDown swap the program's current tracker
// list for the fixture's own, and back.
class EditScopes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterProgramWindowClasses());
        window = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        saved = GetCurrentTrackerList();
        SetCurrentTrackerList(&trackers);
        GlobalGState.measureOnly = 0;
        // The paper as a replay of an empty list shows it.
        {
            StvEditor editor(window, 100.0f);
            ASSERT_TRUE(editor.Begin(false));
            editor.End(true, true);
        }
        paper = Pixel(40, 30);
        ASSERT_NE(paper, 0xDEADBEEFu);
        PaintWindowRed();
    }
    void TearDown() override
    {
        // If a test leaves the screen list recording, it is stopped here, while the window and the
        // fixture's tracker list still exist. Other tests expect state 0, in which nothing
        // records.
        if (GetScreenDisplayListState() == 1)
            StopScreenRecording();
        // The list in use is a member of the fixture, so the program's pointer must be moved off
        // it before the fixture is destroyed.
        SetCurrentTrackerList(saved);
        DestroyWindow(window);
    }
    void PaintWindowRed()
    {
        HDC dc = GetDC(window);
        RECT client{};
        GetClientRect(window, &client);
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(dc, &client, red);
        DeleteObject(red);
        ReleaseDC(window, dc);
    }
    std::vector<BYTE> WindowPixels() const
    {
        int w = 0, h = 0, stride = 0;
        const BYTE* pixels = StvGdiGetWindowPixels(window, &w, &h, &stride);
        // The bytes are copied because later drawing changes the window, and a test compares
        // pictures from before and after a drag. Whole rows are taken, h * stride bytes; a window
        // without pixels gives an empty vector.
        return pixels ? std::vector<BYTE>(pixels, pixels + h * stride) : std::vector<BYTE>();
    }
    // The message only waits in the queue until a drag's loop reads it, so a test posts the whole
    // gesture, button-up included, before it calls Track.
    void Post(UINT message, WPARAM flags, int x, int y) { PostMessageA(window, message, flags, MAKELPARAM(x, y)); }
    // The window as the page shows it: one dark object over all of it.
    uint32_t ShowRecordedPage()
    {
        const uint32_t id = RecordObjectQuietly();
        StvEditor shown(window, 100.0f);
        EXPECT_TRUE(shown.Begin(false));
        shown.End(true, true);
        return id;
    }
    uint32_t Pixel(int x, int y) const
    {
        int w = 0, h = 0, stride = 0;
        const BYTE* pixels = StvGdiGetWindowPixels(window, &w, &h, &stride);
        // No real pixel can equal 0xDEADBEEF, since the mask below clears the top byte. Only the
        // far edges are checked, so x and y must not be negative.
        if (!pixels || x >= w || y >= h)
            return 0xDEADBEEF;
        return reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0x00FFFFFFu;
    }
    // One object: a filled rectangle over the whole window and far beyond,
    // drawn through the current graphics context (recorded when a list
    // records).
    uint32_t DrawObject()
    {
        // The marker has to be alive around the drawing, so that the rectangle belongs to the id
        // returned here. Without a current context nothing is drawn, yet the id is still returned,
        // so a caller that cares must check the picture or the record count.
        StObjectMarker marker(kObjectMarkerClef, 0u);
        if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
            context->DoRectangle(FRECT(-100000.0f, 100000.0f, 100000.0f, -100000.0f), 1.0f, true, 0);
        return marker.GetObjectId();
    }
    // Records one object into the screen display list as a drawing of the
    // page would, into an off-screen scope that shows nothing.
    uint32_t RecordObjectQuietly()
    {
        StvEditor recorder(window, 100.0f);
        EXPECT_TRUE(recorder.Begin(true));
        const uint32_t id = DrawObject();
        // End takes quiet first and force second. Quiet without force keeps the recorded object in
        // the display list while the window stays as it was.
        recorder.End(true, false);
        return id;
    }

    GraphicsStateGuard guard;
    HWND window = nullptr;
    IMTREPORTLIST trackers;
    IMTREPORTLIST* saved = nullptr;
    uint32_t paper = 0;
};

}  // namespace

TEST_F(EditScopes, AnEditorThatDidNotRecordShowsNothingUnlessForced)
{
    {
        StvEditor editor(window, 100.0f);
        ASSERT_TRUE(editor.Begin(false));
        EXPECT_EQ(editor.GetUpdateRects().GetCount(), 1) << "the whole client rectangle";
        editor.End(false, false);
    }
    EXPECT_EQ(Pixel(10, 10), kRedPixel);
    {
        StvEditor editor(window, 100.0f);
        ASSERT_TRUE(editor.Begin(true));
        editor.End(true, false);
    }
    EXPECT_EQ(Pixel(10, 10), kRedPixel) << "a quiet end shows nothing";
    {
        StvEditor editor(window, 100.0f);
        ASSERT_TRUE(editor.Begin(false));
        editor.End(true, true);
    }
    EXPECT_EQ(Pixel(10, 10), paper) << "force wins over quiet: the replay is shown";
    EXPECT_EQ(Pixel(70, 50), paper);
}

TEST_F(EditScopes, ARecordingEditorReplaysAndShowsItsUpdateRectanglesEvenWithNothingNew)
{
    StvEditor editor(window, 100.0f);
    ASSERT_TRUE(editor.Begin(true));
    EXPECT_TRUE(editor.IsRecording());
    UpdateRectList area;
    area.AddDeviceRect(EHRECT{0, 0, 20, 20});
    // The area is set while the editor is open, before End uses it. Nothing is drawn here, so what
    // appears is the replay, cut to 0 to 20 in both directions: (5, 5) lies inside, (50, 40)
    // outside.
    editor.SetUpdateRects(area);
    editor.End(false, false);
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_NE(Pixel(5, 5), kRedPixel) << "inside the update rectangle";
    EXPECT_EQ(Pixel(50, 40), kRedPixel) << "outside it the window is untouched";
    // A second end is harmless.
    editor.End(false, true);
    EXPECT_EQ(Pixel(50, 40), kRedPixel);
}

TEST_F(EditScopes, WhatARecordingEditorDrawsIsKeptAndShown)
{
    const int32_t before = GetScreenRecordCount();
    {
        StvEditor editor(window, 100.0f);
        ASSERT_TRUE(editor.Begin(true));
        DrawObject();
        editor.End(false, false);
    }
    EXPECT_GT(GetScreenRecordCount(), before);
    const uint32_t drawn = Pixel(40, 30);
    EXPECT_NE(drawn, kRedPixel);
    EXPECT_NE(drawn, paper) << "the rectangle, not bare paper";
    // Replayed later, the recording gives the same picture.
    PaintWindowRed();
    {
        StvEditor editor(window, 100.0f);
        ASSERT_TRUE(editor.Begin(false));
        editor.End(false, true);
    }
    EXPECT_EQ(Pixel(40, 30), drawn);
}

TEST_F(EditScopes, WithoutACopyBeginFailsAndEndDoesNothing)
{
    StvEditor editor(nullptr, 100.0f);
    EXPECT_FALSE(editor.Begin(true));
    EXPECT_EQ(GetScreenDisplayListState(), 0) << "nothing records";
    editor.End(false, true);
    EXPECT_EQ(Pixel(10, 10), kRedPixel);
}

TEST_F(EditScopes, ADeleterShowsThePageWithoutTheDeletedObjects)
{
    const uint32_t object = RecordObjectQuietly();
    ASSERT_NE(object, 0u);
    {
        // An empty selection: the page comes back unchanged.
        StvDeleter deleter(window, 100.0f, STVLIST<uint32_t>());
        deleter.Redraw();
    }
    const uint32_t withObject = Pixel(40, 30);
    EXPECT_NE(withObject, kRedPixel);
    EXPECT_NE(withObject, paper);
    // This gives the last check its meaning: the list had records before the deletion, so the
    // failed lookup there is not just that of an empty list.
    ASSERT_GT(trackers.screenDisplayList.GetRecordCount(), 0);

    PaintWindowRed();
    {
        StvDeleter deleter(window, 100.0f, object);
        EXPECT_EQ(Pixel(40, 30), kRedPixel) << "nothing shown before Redraw";
        deleter.Redraw();
    }
    EXPECT_EQ(Pixel(40, 30), paper) << "bare paper without the deleted object";
    ObjInfo info;
    EXPECT_FALSE(trackers.screenDisplayList.GetObjectInfo(object, &info)) << "purged from the list";
}

TEST_F(EditScopes, TheUpdaterShowsTheOldAndTheNewAreaTogether)
{
    // The four calls go in this order: the old pass collects its area without showing it, the new
    // pass begins with that area, and EndNewArea shows the sum. Here the old area is empty, so
    // just the 10 by 10 rectangle added by hand is shown: (5, 5) changes and (50, 40) stays red.
    StvUpdater updater(window, 100.0f);
    updater.BeginOldArea();
    updater.EndOldArea();
    EXPECT_EQ(Pixel(10, 10), kRedPixel) << "the old pass shows nothing";
    EXPECT_EQ(updater.GetOldArea().GetCount(), 0) << "nothing was drawn in the old pass";
    updater.BeginNewArea();
    EXPECT_EQ(updater.GetUpdateRects().GetCount(), 0) << "the new pass starts from the old area";
    updater.AddRect(RECT{0, 0, 10, 10});
    updater.EndNewArea();
    EXPECT_NE(Pixel(5, 5), kRedPixel);
    EXPECT_EQ(Pixel(50, 40), kRedPixel);
}

TEST_F(EditScopes, ARecorderNamesExactlyTheObjectsDrawnSinceItBegan)
{
    const uint32_t earlier = RecordObjectQuietly();
    StvEditor editor(window, 100.0f);
    // The editor is opened without recording. It is the recorder that records between its Begin
    // and EndAndCollect, and state 0 at the end shows that recording was switched off again.
    ASSERT_TRUE(editor.Begin(false));
    StvRecorder recorder{StvRecorder::Deferred{}};
    EXPECT_FALSE(recorder.Started());
    recorder.Begin();
    EXPECT_TRUE(recorder.Started());
    const uint32_t first = DrawObject();
    const uint32_t second = DrawObject();
    STVLIST<uint32_t> objects;
    recorder.EndAndCollect(objects);
    editor.End(true, false);
    EXPECT_EQ(GetScreenDisplayListState(), 0);
    ASSERT_EQ(objects.GetCount(), 2);
    EXPECT_EQ(objects.GetItems()[0], first);
    EXPECT_EQ(objects.GetItems()[1], second);
    EXPECT_NE(first, earlier);
}

namespace {

// A drag that paints a red box at the pointer into the work copy each step.
class BoxDragger : public StvDragger {
public:
    BoxDragger(HWND window, bool restore) : StvDragger(window, 100.0f) { restoreAtEnd = restore; }
    int steps = 0;

protected:
    bool TrackStep() override
    {
        ++steps;
        // At (20, 20) the box runs from 17 to 23, and FillRect leaves out the right and bottom
        // edges, so six by six pixels turn red, the pointer's own among them.
        const RECT box{current.x - 3, current.y - 3, current.x + 3, current.y + 3};
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(work->GetDC(), &box, red);
        DeleteObject(red);
        // The step's rectangles are reset and then name this box alone, after the paint and before
        // ShowStep brings it to the window. Nothing here erases the previous box; that is left to
        // the base class.
        ClearStepRects();
        AddDeviceRect(box);
        ShowStep();
        return true;
    }
};

// An object dragger that reads its backdrop during the drag.
class BackdropProbe : public StvObjectDragger {
public:
    BackdropProbe(HWND window, const STVLIST<uint32_t>& keys) : StvObjectDragger(window, 100.0f, keys) {}
    uint32_t seen = 0xDEADBEEF;

protected:
    bool TrackStep() override
    {
        // GetPixel returns a COLORREF with red in the lowest byte, while Pixel has red in the
        // third, so the two can be compared for colours whose red and blue are equal.
        seen = GetPixel(backdrop->GetDC(), current.x, current.y) & 0x00FFFFFFu;
        return true;
    }
};

// A rubber band that notes a pixel of the window after each step.
class BandProbe : public StvDragRect {
public:
    BandProbe(HWND window, POINT start) : StvDragRect(window, start) {}
    std::vector<std::vector<BYTE>> shown;

protected:
    bool TrackStep() override
    {
        StvDragRect::TrackStep();
        int w = 0, h = 0, stride = 0;
        const BYTE* pixels = StvGdiGetWindowPixels(window, &w, &h, &stride);
        shown.emplace_back(pixels, pixels + h * stride);
        return true;
    }
};

}  // namespace

TEST_F(EditScopes, EachDragStepShowsItsFeedbackAndTheEndShowsTheBackdropAgain)
{
    ShowRecordedPage();
    const std::vector<BYTE> page = WindowPixels();
    const uint32_t pagePixel = Pixel(20, 20);
    // One move gives one step; the button-up ends the drag without adding another.
    Post(WM_MOUSEMOVE, MK_LBUTTON, 20, 20);
    Post(WM_LBUTTONUP, 0, 20, 20);
    BoxDragger drag(window, true);
    EXPECT_TRUE(drag.Track(POINT{10, 10}, kTrackConstrainNone));
    EXPECT_EQ(drag.steps, 1);
    EXPECT_EQ(WindowPixels(), page) << "the window shows the backdrop byte for byte";
    EXPECT_EQ(Pixel(20, 20), pagePixel);
}

TEST_F(EditScopes, WithTheRestoreFlagClearedTheWindowStaysAsTheLastStepShowedIt)
{
    ShowRecordedPage();
    Post(WM_MOUSEMOVE, MK_LBUTTON, 20, 20);
    // In x the boxes run from 17 to 23 and from 47 to 53, so they do not overlap and each pixel
    // checked below belongs to one of them.
    Post(WM_MOUSEMOVE, MK_LBUTTON, 50, 40);
    Post(WM_LBUTTONUP, 0, 50, 40);
    BoxDragger drag(window, false);
    drag.Track(POINT{10, 10}, kTrackConstrainNone);
    EXPECT_EQ(drag.steps, 2);
    EXPECT_EQ(Pixel(50, 40), kRedPixel) << "the last box stays";
    EXPECT_NE(Pixel(20, 20), kRedPixel) << "the first box was wiped by the second step";
}

TEST_F(EditScopes, TheObjectDraggersBackdropLacksTheDraggedObjects)
{
    const uint32_t object = ShowRecordedPage();
    const uint32_t withObject = Pixel(30, 30);
    ASSERT_NE(withObject, paper);
    STVLIST<uint32_t> keys;
    keys.Add(object);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 30, 30);
    Post(WM_LBUTTONUP, 0, 30, 30);
    BackdropProbe drag(window, keys);
    drag.Track(POINT{10, 10}, kTrackConstrainNone);
    EXPECT_EQ(drag.seen, paper) << "the page without the dragged object";
    EXPECT_EQ(Pixel(30, 30), withObject) << "after the drag the page shows it again";
}

TEST_F(EditScopes, ARubberBandBroughtBackToItsStartShrinksAndLeavesNoOutline)
{
    ShowRecordedPage();
    const std::vector<BYTE> page = WindowPixels();
    Post(WM_MOUSEMOVE, MK_LBUTTON, 50, 40);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 10, 10);
    Post(WM_LBUTTONUP, 0, 10, 10);
    BandProbe band(window, POINT{10, 10});
    band.Track(POINT{10, 10}, kTrackConstrainAlways);
    ASSERT_EQ(band.shown.size(), 2u) << "never held to one axis";
    EXPECT_NE(band.shown[0], page) << "the outline shows";
    EXPECT_EQ(band.band.left, 10);
    EXPECT_EQ(band.band.right, 10);
    EXPECT_EQ(band.band.bottom, 10);
    // Back at the start only the zero-size box's pixel differs from the page.
    int differing = 0;
    // Four bytes make a pixel, and the fourth is left out of the comparison. A pixel adds at most
    // 1, however many of its colour bytes differ.
    for (size_t i = 0; i < page.size(); i += 4)
        differing += band.shown[1][i] != page[i] || band.shown[1][i + 1] != page[i + 1] ||
                     band.shown[1][i + 2] != page[i + 2];
    EXPECT_LE(differing, 1) << "the old outline was erased";
    EXPECT_EQ(WindowPixels(), page);
}

TEST_F(EditScopes, ADragWithoutAnOffscreenCopyNeverRuns)
{
    // A popup of zero size has no frame and no client area, so there is nothing to copy
    // off-screen.
    HWND empty = CreateWindowExA(0, kSelHandleWindowClass, "empty", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    PostMessageA(empty, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
    BoxDragger drag(empty, true);
    EXPECT_FALSE(drag.Track(POINT{1, 1}, kTrackConstrainNone));
    EXPECT_EQ(drag.steps, 0);
    MSG msg;
    // The move posted above must still be in the queue. Taking it out here also leaves nothing
    // behind for the next test.
    EXPECT_TRUE(PeekMessageA(&msg, empty, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) << "no loop read the queue";
    DestroyWindow(empty);
}

}  // namespace edit_scopes_test
