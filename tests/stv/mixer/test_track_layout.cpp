// The floating mixer's strips: the built-in layouts measured over their
// backgrounds, the controls a strip of each row kind shows, where the
// scroll arrows appear and where a strip's controls land beside others.
#include "stv/mixer/track_layout.h"

#include <gtest/gtest.h>

#include "stv/mixer/bit_controls.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace track_layout_test {
namespace {

// Gives each test layout set 0, the mixer fonts and a parent window for the strips' controls.
// TearDown undoes the steps in reverse, and the strips, being locals of the test bodies, are gone
// before the layout and the parent window are.
class StripLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 1200, 400, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(parent_, nullptr);
        // The window is made with the plain API and only lent to host_. Detach has to come before
        // DestroyWindow, so that the CWnd no longer holds the handle when it is destroyed itself.
        ASSERT_TRUE(host_.Attach(parent_));
        ASSERT_TRUE(CreateMixerFonts());
        ASSERT_TRUE(LoadLayoutSet(&host_, 0));
    }
    void TearDown() override
    {
        FreeLayoutSet(0);
        DeleteMixerFonts();
        host_.Detach();
        DestroyWindow(parent_);
        AfxSetResourceHandle(nullptr);
    }
    // The index is the control's place in its panel's definition, the same one that
    // GetTrackPanelDef's controls use.
    static HWND WindowOf(const TrackView& strip, int index) { return strip.controls[size_t(index)]->self->m_hWnd; }
    // Shown by its own style, whatever the hidden test window around it.
    static bool Shown(const TrackView& strip, int index)
    {
        return (GetWindowLongA(WindowOf(strip, index), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    HWND parent_ = nullptr;
    CWnd host_;
};

TEST_F(StripLayout, LoadingMeasuresBothPanelsOverTheirBackgrounds)
{
    const TrackPanelDef* row = GetTrackPanelDef(0, 0);
    const TrackPanelDef* master = GetTrackPanelDef(0, 1);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(row->controlCount, 15);
    EXPECT_EQ(master->controlCount, 8);
    // The backgrounds are 58 and 84 wide and 320 high; the window's frame
    // of a newer system adds 35 below.
    EXPECT_EQ(row->width, 58);
    // 320 of background and 35 of frame make 355.
    EXPECT_EQ(row->height, 355);
    EXPECT_EQ(master->width, 84);
    struct Case {
        const TrackPanelDef* panel;
        int index;
        RECT measured;
    };
    // Centring is half of the space left over. Pan knob: (58 - 36) / 2 = 11, one less is 10, and
    // 10 + 36 = 46. Fader: (58 - 11) / 2 = 23 after rounding down, with no shift. All-mute on the
    // master: (84 - 22) / 2 = 31.
    const Case cases[] = {
        {row, 0, {10, 4, 46, 40}},       // pan knob 36 wide, centred one pixel left
        {row, 1, {17, 49, 39, 63}},      // mute button 22 wide
        {row, 4, {23, 126, 34, 239}},    // fader 11 wide
        {row, 5, {2, 126, 8, 239}},      // indicator at its own left
        {row, 14, {40, 302, 54, 316}},   // right arrow
        {master, 0, {20, 4, 62, 46}},    // reverb knob 42 wide, one pixel left
        {master, 3, {31, 92, 53, 106}},  // all-mute centred exactly
    };
    for (const Case& c : cases) {
        const RECT& r = c.panel->controls[size_t(c.index)].measured;
        EXPECT_EQ(r.left, c.measured.left) << c.index;
        EXPECT_EQ(r.top, c.measured.top) << c.index;
        EXPECT_EQ(r.right, c.measured.right) << c.index;
        EXPECT_EQ(r.bottom, c.measured.bottom) << c.index;
    }
}

TEST_F(StripLayout, AnAudioRowHidesItsPatchAndChannelLabelsAndShowsBothMeters)
{
    TrackView strip;
    ASSERT_TRUE(CreateStripControls(strip, &host_));
    ShowStrip(strip, true);
    struct Case {
        int32_t kind;
        bool patchLabel, channelLabel, secondMeter;
        bool takesFullScale;
    };
    // Kind 0 is a staff row, kind 1 an audio row. One strip goes through both in turn, so the
    // second case also proves that labels already showing are hidden again and that the second
    // meter appears.
    const Case cases[] = {{0, true, true, false, false}, {1, false, false, true, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(AssignStripRow(strip, -1, -1, c.kind));
        EXPECT_TRUE(strip.shown);
        EXPECT_EQ(Shown(strip, 8), c.patchLabel) << c.kind;
        EXPECT_EQ(Shown(strip, 10), c.channelLabel) << c.kind;
        EXPECT_EQ(Shown(strip, 7), c.secondMeter) << c.kind;
        EXPECT_TRUE(Shown(strip, 6)) << c.kind;
        // An audio row's fader runs to 215, a staff row's to 127.
        auto* fader = static_cast<CBitSlider*>(strip.controls[4]);
        // Read after the row is assigned, because a staff fader must refuse 215 and keep this
        // value, not clamp it to 127.
        const int32_t before = fader->Value();
        fader->SetValue(215, 1);
        EXPECT_EQ(fader->Value(), c.takesFullScale ? 215 : before) << c.kind;
    }
    ShowStrip(strip, false);
    for (int i = 0; i < 15; ++i) {
        EXPECT_FALSE(Shown(strip, i)) << i;
    }
}

TEST_F(StripLayout, ScrollArrowsShowOnlyWhereRowsLieBeyondTheVisibleStrips)
{
    // The slot is the strip's place on screen and the row is what it shows, so the first visible
    // row is row - slot. Bit 1 is the left arrow, bit 2 the right. For slot 3, row 3, ten rows and
    // four visible, rows 0 to 3 are in view and 4 to 9 lie to the right, which gives 2.
    struct Case {
        int16_t slot, row;
        int32_t rows, visible;
        int16_t bits;
    };
    const Case cases[] = {
        {0, 0, 10, 4, 0}, {3, 3, 10, 4, 2},  // from row 0: only the fourth strip points right
        {0, 6, 10, 4, 1}, {3, 9, 10, 4, 0},  // from row 6: the first points left, the fourth nowhere
        {1, 4, 10, 4, 0}, {0, 2, 3, 3, 0},   // middle strips, and all rows in view
        {0, 5, 6, 1, 1},                     // a single strip in the middle points both ways
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripArrowBits(c.slot, c.row, c.rows, c.visible), c.bits) << c.slot << " " << c.row;
    }
    // With one strip on row 5 of nine, rows 0 to 4 lie to the left and 6 to 8 to the right: 1 + 2
    // = 3. Of six rows, row 5 is the last, so only the left bit remains.
    EXPECT_EQ(StripArrowBits(0, 5, 9, 1), 3);
}

TEST_F(StripLayout, PlacingAStripShiftsItsControlsByItsSlotAndShowsItsArrows)
{
    TrackView strip;
    ASSERT_TRUE(CreateStripControls(strip, &host_));
    // Row and row count have to be set before placing, since the arrows are worked out from them.
    strip.row = 3;
    strip.rowCount = 10;
    ASSERT_TRUE(PlaceStripControls(strip, 3, 4));
    EXPECT_TRUE(strip.shown);
    EXPECT_EQ(strip.arrowBits, 2);
    RECT fader{};
    GetWindowRect(WindowOf(strip, 4), &fader);
    POINT origin{0, 0};
    // GetWindowRect answers in screen coordinates. Subtracting the parent's client origin makes
    // them comparable with the layout's.
    ClientToScreen(parent_, &origin);
    // Slot 3 starts at 174 and the fader's own left is 23, so it lands at 197. The slot moves
    // controls sideways only, so the top stays 126.
    EXPECT_EQ(fader.left - origin.x, 3 * 58 + 23);
    EXPECT_EQ(fader.top - origin.y, 126);
    EXPECT_FALSE(Shown(strip, 13));
    EXPECT_TRUE(Shown(strip, 14));

    TrackView master;
    // The panel is chosen before the controls are created, because it decides which definition
    // they are made from.
    master.panel = 1;
    master.slot = kMasterStripSlot;
    ASSERT_TRUE(CreateStripControls(master, &host_));
    ASSERT_TRUE(PlaceStripControls(master, kMasterStripSlot, 4));
    RECT dial{};
    GetWindowRect(WindowOf(master, 0), &dial);
    // The master stands after the visible row strips: four of them take 232, and the dial's own
    // left of 20 makes 252.
    EXPECT_EQ(dial.left - origin.x, 4 * 58 + 20);
}

TEST_F(StripLayout, AStripWithAMissingControlCannotBePlaced)
{
    TrackView strip;
    ASSERT_TRUE(CreateStripControls(strip, &host_));
    // One empty place among the controls is enough for both calls to answer false. The pointer is
    // put back at the end so that the strip has its full set when it is destroyed.
    CBitCtrlBase* taken = strip.controls[5];
    strip.controls[5] = nullptr;
    EXPECT_FALSE(PlaceStripControls(strip, 0, 1));
    EXPECT_FALSE(AssignStripRow(strip, -1, -1, 1));
    strip.controls[5] = taken;
}

TEST_F(StripLayout, TheRegistryFindsAStripsControlsByRowAndTheMastersByType)
{
    TrackView master;
    master.panel = 1;
    master.slot = kMasterStripSlot;
    ASSERT_TRUE(CreateStripControls(master, &host_));
    {
        // The inner block destroys this strip before the last lookups, while the master lives on.
        TrackView strip;
        ASSERT_TRUE(CreateStripControls(strip, &host_));
        // A control without a row is not found by row; a meter is.
        EXPECT_EQ(FindMixerControl(false, kMixerMuteButton, -1), nullptr);
        EXPECT_EQ(FindMixerControl(false, kMixerLevelMeter, -1), strip.controls[6]);
        // The array can have empty places, hence the check before a row is given.
        for (CBitCtrlBase* control : strip.controls) {
            if (control) {
                control->row = 4;
            }
        }
        EXPECT_EQ(FindMixerControl(false, kMixerMuteButton, 4), strip.controls[1]);
        EXPECT_EQ(FindMixerControl(false, kMixerMuteButton, 5), nullptr);
        EXPECT_EQ(FindMixerControl(true, kMixerMuteButton, 4), nullptr);
        // No control was given row 9, yet the master's dial is found: it is looked up by its type
        // alone.
        EXPECT_EQ(FindMixerControl(false, kMixerReverbDial, 9), master.controls[0]);
        // Value 1 for row 4 puts the button in state 2. The later update names row 7, so the
        // button must stay as it is.
        UpdateMixerControls(false, kMixerMuteButton, 4, 1, -1);
        EXPECT_EQ(static_cast<CBitButton*>(strip.controls[1])->State(), 2);
        UpdateMixerControls(false, kMixerMuteButton, 7, 0, -1);
        EXPECT_EQ(static_cast<CBitButton*>(strip.controls[1])->State(), 2);
    }
    // A destroyed strip's controls are gone from the registry.
    EXPECT_EQ(FindMixerControl(false, kMixerMuteButton, 4), nullptr);
    EXPECT_EQ(FindMixerControl(false, kMixerLevelMeter, -1), nullptr);
}

TEST_F(StripLayout, TheScrollArrowsCallTheMixersHook)
{
    // Static, so that the lambda can write to it without a capture.
    static int32_t heard = 0;
    SetMixerScrollHook([](int32_t type) { heard = type; });
    TrackView strip;
    ASSERT_TRUE(CreateStripControls(strip, &host_));
    strip.controls[14]->ApplyValue(-1);
    EXPECT_EQ(heard, kMixerScrollRight);
    strip.controls[13]->ApplyValue(-1);
    EXPECT_EQ(heard, kMixerScrollLeft);
    SetMixerScrollHook(nullptr);
    // Cleared so that the value left by the previous arrow cannot pass for a new call. Without a
    // hook the arrow must simply do nothing.
    heard = 0;
    strip.controls[14]->ApplyValue(-1);
    EXPECT_EQ(heard, 0);
}

TEST_F(StripLayout, TheBackgroundIsDrawnAtTheStripsPlace)
{
    HDC screen = GetDC(parent_);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC, since a new memory DC holds a monochrome bitmap and would give a
    // surface without colours. Width 400 has room for four strips and the master, 4 * 58 + 84 =
    // 316.
    HBITMAP surface = CreateCompatibleBitmap(screen, 400, 330);
    HGDIOBJ kept = SelectObject(dc, surface);
    RECT all{0, 0, 400, 330};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    TrackView strip;
    strip.slot = 2;
    PaintStripBackground(strip, dc, 4);
    TrackView master;
    master.panel = 1;
    PaintStripBackground(master, dc, 4);
    // Slot 2 starts at x = 116. The pixel at 115 must still be white, which shows that nothing is
    // painted to the left of the strip.
    EXPECT_EQ(GetPixel(dc, 2 * 58 - 1, 100), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 2 * 58, 100), RGB(40, 42, 46));
    EXPECT_EQ(GetPixel(dc, 2 * 58 + 20, 100), RGB(96, 100, 108));
    EXPECT_EQ(GetPixel(dc, 4 * 58 + 20, 100), RGB(84, 88, 100));
    // The bitmap has to be out of the DC before it can be deleted.
    SelectObject(dc, kept);
    DeleteObject(surface);
    DeleteDC(dc);
    ReleaseDC(parent_, screen);
}

}  // namespace
}  // namespace track_layout_test
