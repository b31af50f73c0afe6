// The paper behind the current music view: the pages and the desk in page
// view, the band of the staves in the scroll views, nothing without a view;
// off-screen copies of the view start from it.
#include "stv/shell/view_paper.h"

#include <gtest/gtest.h>

#include "velmar/options/page_format.h"
#include "stv/shell/music_view_scroll.h"
#include "velmar/reports/staff_tracker.h"
#include "stv/shell/music_window.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "support/graphics_state_guard.h"
#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/layout_document.h"
#include "velmar/layout/page_spec.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "win32/gdiplus_flat.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace view_paper_test {

// Colours come in two byte orders: a COLORREF keeps red in the lowest byte, while the surface's
// pixels are compared as 0xRRGGBB. RGB(0, 0, 200) is therefore 0xC80000 as a number but is read
// back as 0x0000C8.
constexpr COLORREF kViewPaperYellow = RGB(255, 255, 0);
constexpr uint32_t kViewPaperYellowPixel = 0xFFFF00;
constexpr COLORREF kViewPaperDeskBlue = RGB(0, 0, 200);
constexpr uint32_t kViewPaperDeskBluePixel = 0x0000C8;
constexpr uint16_t kViewPaperStaffList = 7;
// GDI+ colours carry alpha in the top byte. 0xFF is opaque, so the pixel read back is the same
// green without it.
constexpr uint32_t kViewPaperGreenArgb = 0xFF00A000;
constexpr uint32_t kViewPaperGreenPixel = 0x00A000;

// A 4 x 4 texture picture of one colour.
GpBitmap* ViewPaperSolidTexture(uint32_t argb)
{
    // Sixteen entries for 4 x 4 pixels. A row of four pixels at four bytes each gives the stride
    // of 16 passed below.
    uint32_t pixels[16];
    for (uint32_t& pixel : pixels)
        pixel = argb;
    GpBitmap* picture = nullptr;
    if (GdipCreateBitmapFromScan0(4, 4, 16, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels), &picture) !=
        Gdiplus::Ok)
        return nullptr;
    return picture;
}

// Back to the plain colours without texture.
void ViewPaperNoTexture(TextureSettings& settings)
{
    settings.textureOn = 0;
    settings.tiled = 0;
    SetTexturePicture(settings, nullptr);
}

// A document of three pages, a 320 x 240 music view, yellow paper on a blue
// desk and a staff list of two staves, the lower one 60 VVPU down.
class ViewPaperShown : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        for (int16_t page = 1; page <= 3; ++page) {
            PageSpec spec;
            spec.SetFromPageFormat(page, page, PAGEFORMAT());
            ASSERT_TRUE(spec.Save(page));
        }
        StoreSlot(kViewPaperStaffList, 1, 0);
        // Heights grow upwards, so the lower staff has the negative offset.
        StoreSlot(kViewPaperStaffList, 2, -60);
        keptList = GetActiveIUListID();
        SetActiveIUListID(kViewPaperStaffList);
        // Paper and desk settings are shared by the whole process; the colours are kept here and
        // put back in TearDown.
        keptPaper = GetPaperSettings().colour;
        keptDesk = GetBackgroundSettings().colour;
        GetPaperSettings().colour = kViewPaperYellow;
        GetBackgroundSettings().colour = kViewPaperDeskBlue;
        ASSERT_TRUE(RegisterProgramWindowClasses());
        frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 320, 240, frame, nullptr, nullptr,
                               nullptr);
        // Fatal, because every test below measures against this window's client area.
        ASSERT_NE(view, nullptr);
        SetCurrentMusicWindow(frame, view);
        ResetMusicViewScrollState();
    }
    void TearDown() override
    {
        // Done while the frame still exists, since the mode is set through its handle.
        SetWindowViewMode(frame, kPageViewMode);
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        DestroyWindow(frame);
        // Takes off any texture a test put on, including after a test that stopped early at an
        // ASSERT.
        ViewPaperNoTexture(GetPaperSettings());
        ViewPaperNoTexture(GetBackgroundSettings());
        GetPaperSettings().colour = keptPaper;
        GetBackgroundSettings().colour = keptDesk;
        SetActiveIUListID(keptList);
        LayoutDocument::TearDown();
    }

    // A copy of the whole view drawn at the zoom with only its background,
    // copied out to a plain surface. Page 1's top edge is at the drawing
    // origin; `page` is where the copy had page 1.
    void CopyBackground(float zoom, MemorySurface& target, RECT& page)
    {
        OffscreenBitmap surface(view, kOffscreenScreenFormat);
        ASSERT_TRUE(surface.IsValid());
        ASSERT_TRUE(surface.BeginDrawing(zoom));
        // With displacement and base both 0, the rectangle asked for next gives the bare top of
        // page 1. Its negative then serves as the base: a top of -50 would give a base of 50 and
        // bring the edge to 0.
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        RECT first{};
        ASSERT_TRUE(GetPageDeviceRect(1, &first));
        GlobalGState.SetDeviceYBase(-first.top);
        surface.DrawViewBackground();
        // Asked again after drawing, because DrawViewBackground has moved the drawing origin to
        // the scroll position. The first rectangle would no longer match the pixels.
        ASSERT_TRUE(GetPageDeviceRect(1, &page));
        GlobalGState.GetCurrentContext()->ReleaseScreenDC();
        surface.ApplyViewportOrigin();
        surface.BlitAll(target.dc);
    }

    GraphicsStateGuard guard;
    HWND frame = nullptr;
    HWND view = nullptr;
    int16_t keptList = 0;
    COLORREF keptPaper = 0;
    COLORREF keptDesk = 0;
};

}  // namespace view_paper_test

using view_paper_test::ViewPaperShown;

TEST_F(ViewPaperShown, AnOffscreenCopyOfPageViewStartsFromThePagesOnTheDesk)
{
    MusicViewScrollState& state = GetMusicViewScrollState();
    // Three different numbers, so the results below show which one went where: x is 30, and y is
    // 20 - 5 = 15.
    state.horzScrollOrigin = 30;
    state.vertScrollOrigin = 20;
    state.vertScrollPos = 5;
    MemorySurface target(320, 240);
    RECT page{};
    CopyBackground(10.0f, target, page);

    // The drawing origin came from the scroll positions.
    EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 30);
    EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 15);
    // The page's top edge was brought to 0 beforehand, so the vertical origin of 15 is all that
    // remains.
    EXPECT_EQ(page.top, 15);
    // The samples below need at least one row and one column of desk on every side of the page.
    ASSERT_GT(page.left, 0);
    ASSERT_GT(page.top, 0);
    ASSERT_LT(page.right, 319);
    ASSERT_LT(page.bottom, 239);
    EXPECT_EQ(target.Pixel((page.left + page.right) / 2, (page.top + page.bottom) / 2),
              view_paper_test::kViewPaperYellowPixel);
    EXPECT_EQ(target.Pixel(page.left, page.top), view_paper_test::kViewPaperYellowPixel);
    // Right and bottom are exclusive, so the last paper pixel is one less on both axes, and
    // page.right itself is already desk.
    EXPECT_EQ(target.Pixel(page.right - 1, page.bottom - 1), view_paper_test::kViewPaperYellowPixel);
    // Everything around the page is desk, up to the client's edges.
    EXPECT_EQ(target.Pixel(0, 0), view_paper_test::kViewPaperDeskBluePixel);
    EXPECT_EQ(target.Pixel(page.left - 1, page.top), view_paper_test::kViewPaperDeskBluePixel);
    EXPECT_EQ(target.Pixel(page.right, page.bottom - 1), view_paper_test::kViewPaperDeskBluePixel);
    EXPECT_EQ(target.Pixel(319, 239), view_paper_test::kViewPaperDeskBluePixel);
}

TEST_F(ViewPaperShown, ADeskTextureIsLaidOnlyAroundThePages)
{
    // Both ways of laying a texture are tried, tiled and not tiled, and both have to leave the
    // paper alone.
    for (const uint8_t tiled : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(tiled));
        // A reference to the shared settings, so these assignments take effect for the drawing.
        TextureSettings& desk = GetBackgroundSettings();
        desk.textureOn = 1;
        desk.tiled = tiled;
        SetTexturePicture(desk, view_paper_test::ViewPaperSolidTexture(view_paper_test::kViewPaperGreenArgb));
        ASSERT_NE(desk.texture, nullptr);
        GetMusicViewScrollState().horzScrollOrigin = 30;
        GetMusicViewScrollState().vertScrollOrigin = 20;
        MemorySurface target(320, 240);
        RECT page{};
        CopyBackground(10.0f, target, page);
        // Yellow at the middle and at two opposite corners shows that the green stops exactly at
        // the page's edges.
        EXPECT_EQ(target.Pixel((page.left + page.right) / 2, (page.top + page.bottom) / 2),
                  view_paper_test::kViewPaperYellowPixel);
        EXPECT_EQ(target.Pixel(page.left, page.top), view_paper_test::kViewPaperYellowPixel);
        EXPECT_EQ(target.Pixel(page.right - 1, page.bottom - 1), view_paper_test::kViewPaperYellowPixel);
        // Green where the plain desk would be blue: the texture covers the desk colour right up to
        // the page.
        EXPECT_EQ(target.Pixel(1, 1), view_paper_test::kViewPaperGreenPixel);
        EXPECT_EQ(target.Pixel(page.left - 1, page.top + 1), view_paper_test::kViewPaperGreenPixel);
        EXPECT_EQ(target.Pixel(318, 238), view_paper_test::kViewPaperGreenPixel);
    }
}

TEST_F(ViewPaperShown, AScrollViewPaperTextureCoversOnlyTheStaffBand)
{
    SetWindowViewMode(frame, kScrollViewMode);
    // The margin left above the first staff and below the lowest one. With one device unit per
    // VVPU the band would end at 100 + 300 + 60 = 460, far outside a surface 240 high, hence the
    // small zoom of 10.
    SetViewScrollSetting(300);
    TextureSettings& paper = GetPaperSettings();
    paper.textureOn = 1;
    paper.tiled = 1;
    SetTexturePicture(paper, view_paper_test::ViewPaperSolidTexture(view_paper_test::kViewPaperGreenArgb));
    ASSERT_NE(paper.texture, nullptr);

    OffscreenBitmap surface(view, kOffscreenScreenFormat);
    ASSERT_TRUE(surface.BeginDrawing(10.0f));
    GlobalGState.SetHardDisplacement(0, 0);
    // Puts page height 0, where the first staff lies, at device y 100.
    GlobalGState.SetDeviceYBase(100);
    surface.DrawViewBackground();
    // Worked out while the surface's scale is still in force, so the conversion is the one the
    // drawing used.
    const int32_t top = 100 - GlobalGState.VvpuToDevY(300);
    // VvpuToDevY(-60) is negative, so subtracting it moves the edge down by the distance to the
    // second staff.
    const int32_t bottom = 100 + GlobalGState.VvpuToDevY(300) - GlobalGState.VvpuToDevY(-60);
    GlobalGState.GetCurrentContext()->ReleaseScreenDC();
    surface.ApplyViewportOrigin();
    MemorySurface target(320, 240);
    surface.BlitAll(target.dc);

    // Makes sure that the rows just outside the band, top - 1 and bottom, exist on the surface
    // before they are sampled.
    ASSERT_GT(top, 1);
    ASSERT_GT(bottom, top);
    ASSERT_LT(bottom, 239);
    // The samples at x 0 and x 319 show that the band runs across the full width.
    EXPECT_EQ(target.Pixel(0, top), view_paper_test::kViewPaperGreenPixel);
    EXPECT_EQ(target.Pixel(319, bottom - 1), view_paper_test::kViewPaperGreenPixel);
    // White and not the paper's yellow: outside the band the copy keeps the blank it started with.
    EXPECT_EQ(target.Pixel(160, top - 1), 0xFFFFFFu) << "above the band";
    EXPECT_EQ(target.Pixel(160, bottom), 0xFFFFFFu) << "below the band";
}

TEST_F(ViewPaperShown, PageViewGivesEachPageInSightItsPaper)
{
    // One device unit per VVPU, so converting between the two gives whole numbers that can be
    // compared exactly.
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    // Two pages in sight from page 2 on, so record 0 belongs to page 2 and record 1 to page 3, the
    // last of the document.
    GetMusicViewScrollState().visiblePageCount = 2;
    GetMusicViewScrollState().currentPage = 2;
    // Collects the drawing as records, so the test can read what was asked for instead of looking
    // at pixels.
    RecordedDrawing drawing;
    DrawCurrentViewBackground();
    ASSERT_EQ(drawing.CountOf(kDLDrawPaper), 2);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto* paper = static_cast<const DLDATA_DRAWPAPER*>(drawing.list.GetRecord(i));
        // Fatal, because the other fields mean something only in a paper record.
        ASSERT_EQ(paper->type, kDLDrawPaper);
        // Asked for the whole client area, each with its own page.
        EXPECT_EQ(paper->area.left, 0);
        EXPECT_EQ(paper->area.top, 0);
        EXPECT_EQ(paper->area.right, 320);
        EXPECT_EQ(paper->area.bottom, 240);
        RECT device{};
        // Computed after the drawing, with the origin it left in force, so both sides of the
        // comparison use the same conversion.
        ASSERT_TRUE(GetPageDeviceRect(int16_t(2 + i), &device));
        RECT expected{};
        GlobalGState.DevRectToPage(device, expected);
        EXPECT_EQ(paper->page, ERECT(expected.left, expected.top, expected.right, expected.bottom));
    }
}

TEST_F(ViewPaperShown, TheScrollViewsPaintOnlyTheBandOfTheStaves)
{
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    SetViewScrollSetting(30);
    struct Case {
        int mode;
        int32_t top;     // device
        int32_t bottom;  // device
    };
    // Page height 0 (the first staff) is at device y 100; the lowest staff is
    // 60 below it. Scroll view leaves its setting above and below, studio
    // view its fixed 144.
    const Case cases[] = {{kScrollViewMode, 100 - 30, 100 + 30 + 60}, {kStudioViewMode, 100 - 144, 100 + 144 + 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetWindowViewMode(frame, c.mode);
        // The displacement of 40 and the base of 60 add up to the device y of 100 that the cases
        // count from.
        GlobalGState.SetHardDisplacement(0, 40);
        GlobalGState.SetDeviceYBase(60);
        RecordedDrawing drawing;
        DrawCurrentViewBackground();
        // A single record: the scroll views ask for their band and for no desk.
        ASSERT_EQ(drawing.Count(), 1);
        const auto* paper = static_cast<const DLDATA_DRAWPAPER*>(drawing.list.GetRecord(0));
        ASSERT_EQ(paper->type, kDLDrawPaper);
        EXPECT_EQ(paper->area.left, 0);
        EXPECT_EQ(paper->area.right, 320);
        EXPECT_EQ(paper->area.top, c.top);
        EXPECT_EQ(paper->area.bottom, c.bottom);
        // The same band in page units, y growing upwards.
        EXPECT_EQ(paper->page, ERECT(0, 100 - c.top, 320, 100 - c.bottom));
        // Page view differs: there the background replaces the origin with the scroll position.
        EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 40) << "the scroll views keep their drawing origin";
    }
}

TEST_F(ViewPaperShown, TheScrollSettingStartsAtAnInchAndIsNeverNegative)
{
    // Gives the state of a new window, so the 288 below does not depend on what SetUp or an
    // earlier test left.
    ResetMusicViewScrollState();
    EXPECT_EQ(GetViewScrollSetting(), 288) << "a new window";
    SetViewScrollSetting(-20);
    // A negative setting is raised to 0; it is neither stored as it is nor ignored in favour of
    // the 288 before it.
    EXPECT_EQ(GetViewScrollSetting(), 0);
    SetViewScrollSetting(72);
    EXPECT_EQ(GetViewScrollSetting(), 72);
    // The studio margins do not follow the 72 just stored. The 144 is the one the band test above
    // finds on both sides of the staves.
    EXPECT_EQ(GetStudioViewMargin(true), 144);
    EXPECT_EQ(GetStudioViewMargin(false), 36);
}

TEST_F(ViewPaperShown, WithoutAMusicViewNothingIsDrawn)
{
    // Only the current window is forgotten. The frame and the view still exist, and TearDown
    // destroys them as usual.
    SetCurrentMusicWindow(nullptr, nullptr);
    {
        // In a block of its own, so that recording has ended before the off-screen copy below
        // draws its pixels.
        RecordedDrawing drawing;
        DrawCurrentViewBackground();
        DrawPagesAndDesk(0, RECT{0, 0, 320, 240});
        EXPECT_EQ(drawing.Count(), 0);
    }
    // Built from a size and not from a view, since no view is current.
    OffscreenBitmap surface(40, 30, kOffscreenScreenFormat);
    ASSERT_TRUE(surface.BeginDrawing(100.0f));
    surface.DrawViewBackground();
    GlobalGState.GetCurrentContext()->ReleaseScreenDC();
    surface.ApplyViewportOrigin();
    MemorySurface target(40, 30);
    surface.BlitAll(target.dc);
    EXPECT_TRUE(target.IsBlank()) << "the copy keeps its white";
}

// The page view's cells are rebuilt without painting only in page view: a
// scroll view keeps its list as it is.
TEST_F(ViewPaperShown, PageCellsAreRebuiltOnlyInPageView)
{
    IMTREPORTLIST trackers;
    IMTRACKER kept;
    // System 9 marks the old entry: still there means the list was left alone, gone means it was
    // rebuilt.
    kept.system = 9;
    kept.measure = 9;
    kept.slot = 1;
    kept.staff = 1;
    trackers.AddTracker(kept);
    SetCurrentTrackerList(&trackers);
    SetWindowViewMode(frame, kScrollViewMode);
    // A refusal has to leave the list as it was and not empty it first.
    EXPECT_FALSE(BuildPageTrackers(1, false));
    ASSERT_EQ(trackers.GetTrackerCount(), 1);
    EXPECT_EQ(trackers.GetTracker(0)->system, 9);

    SetWindowViewMode(frame, kPageViewMode);
    EXPECT_TRUE(BuildPageTrackers(1, false));
    EXPECT_EQ(GetCurrentTrackerList(), &trackers);
    // The list may be empty after the rebuild; all that is asked is that the marker is gone.
    for (int32_t i = 0; i < trackers.GetTrackerCount(); ++i)
        EXPECT_NE(trackers.GetTracker(i)->system, 9) << i;
    // The list is local to this test, so the global pointer has to let go of it before it goes out
    // of scope. This also sets up the two calls without a list.
    SetCurrentTrackerList(nullptr);
    EXPECT_TRUE(BuildPageTrackers(1, true));  // no list: the flag
    EXPECT_FALSE(BuildPageTrackers(1, false));
}
