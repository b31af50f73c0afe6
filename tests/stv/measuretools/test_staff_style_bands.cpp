// Staff-style bands: built from the screen trackers over the visible part
// of each assignment, one rectangle per system, stacked when they collide;
// selected by clicks, their assignments deleted in the scope asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "measure_tool_document.h"
#include "stv/measuretools/staff_style_bands.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/element_color.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/staff_style_commands.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/util/erect.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace staff_style_bands_test {

namespace {

using measure_tool_document::MeasureToolDocument;
using measure_tool_document::ToolCell;

// An end position past the duration of every measure used here, so an assignment ending at it
// covers its last measure completely.
constexpr int32_t kEnd = 0x7FFFFFFF;

class StaffStyleBandList : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        // The base document comes first, since the view mode is set on its window. The band list
        // and the name switch are globals, so they are reset before and after each test to keep
        // one test's bands out of the next.
        MeasureToolDocument::SetUp();
        SetWindowViewMode(frame, kScrollViewMode);
        ShowStaffStyleNames = false;
        StaffStyleBands.SetCount(0);
    }
    void TearDown() override
    {
        StaffStyleBands.SetCount(0);
        ShowStaffStyleNames = false;
        MeasureToolDocument::TearDown();
    }
    static void Assign(int16_t staff, uint16_t style, int16_t m0, int32_t v0, int16_t m1, int32_t v1)
    {
        MeasRange range;
        range.start = MeasPos(m0, v0);
        range.end = MeasPos(m1, v1);
        // A negative result means that the assignment was not stored. The assertion returns only
        // from this helper: the test records the failure but goes on, and then usually fails on
        // its band count too.
        ASSERT_GE(SaveStaffStyleAssign(StaffStyleAssignRec(style, range), staff, -1), 0);
    }
    // Measures 1..count of staff 1 in one system (or two: the second from
    // `secondFrom` on, 1000 VVPU lower).
    void ShowStaff1(int16_t count, int16_t secondFrom = 0)
    {
        for (int16_t m = 1; m <= count; ++m) {
            IMTRACKER cell = ToolCell(1, m);
            // With secondFrom left at 0 all cells stay in one system. Otherwise both heights drop
            // by the same 1000, because page y grows upwards and a band is placed from the staff's
            // top line.
            if (secondFrom != 0 && m >= secondFrom) {
                cell.system = 2;
                cell.topLineY -= 1000;
                cell.staffY -= 1000;
            }
            trackers.AddTracker(cell);
        }
    }
    // The bounds of the pixels of a colour in the window's first columns and
    // rows; empty when there are none.
    static RECT PixelsOfColour(HDC dc, COLORREF colour, int32_t width, int32_t height)
    {
        // The search starts inside out, with left and top at the far edge and right and bottom at
        // 0, so the first match sets all four sides. Without a match the rectangle stays that way,
        // and left < right fails.
        RECT found{width, height, 0, 0};
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (GetPixel(dc, x, y) != colour)
                    continue;
                found.left = std::min<LONG>(found.left, x);
                found.top = std::min<LONG>(found.top, y);
                // Right and bottom lie one past the last matching pixel, so right minus left is
                // the painted width in pixels.
                found.right = std::max<LONG>(found.right, x + 1);
                found.bottom = std::max<LONG>(found.bottom, y + 1);
            }
        }
        return found;
    }
    static ERECT Rect(int32_t band, int32_t r) { return StaffStyleBands.GetItems()[band].rects.GetItems()[r]; }
    // Turns a page rectangle into the window pixel at its middle, the form in which clicks and
    // GetPixel take a point.
    static POINT Centre(const ERECT& page)
    {
        ERECT device;
        MakeDeviceRect(&device, page);
        return POINT{(device.left + device.right) / 2, (device.top + device.bottom) / 2};
    }
};

TEST_F(StaffStyleBandList, ABandStartsAtItsMidMeasurePositionAndEndsAtTheRightEdge)
{
    ShowStaff1(4);
    Assign(1, 3, 2, 2048, 3, kEnd);
    BuildStaffStyleBands();
    ASSERT_EQ(StaffStyleBands.GetCount(), 1);
    const STYLEASSIGNSTUFF& band = StaffStyleBands.GetItems()[0];
    EXPECT_EQ(band.styleId, 3);
    EXPECT_EQ(band.staff, 1);
    ASSERT_EQ(band.rects.GetCount(), 1);
    const int32_t mid = VduToMeasPos(1, 2, 2048, 1, 0, 0);
    // Were the mid-measure offset zero, the check below could not tell a band starting at position
    // 2048 from one starting at the barline.
    EXPECT_GT(mid, 0);
    // Measures are 300 wide here and start at 100, so measure 2 begins at 400 and measure 3 ends
    // at 1000. The top is 24 + 12 = 36, and the bottom is 18 lower, which is three quarters of 24.
    EXPECT_EQ(Rect(0, 0), ERECT(400 + mid, 36, 1000, 18)) << "top 24 + 12 above the top line, 3/4 of 24 high";
}

TEST_F(StaffStyleBandList, AnEndBeyondTheMeasureIsCutToItsDuration)
{
    ShowStaff1(4);
    Assign(1, 3, 1, 0, 2, 99999);
    BuildStaffStyleBands();
    ASSERT_EQ(StaffStyleBands.GetCount(), 1);
    // The measure lasts 4096, so the stored end of 99999 has to give the same right edge as 4096.
    // Converting 99999 as it stands could carry the band beyond the measure.
    EXPECT_EQ(Rect(0, 0).right, 400 + VduToMeasPos(1, 2, 4096, 1, 0, 0));
    EXPECT_EQ(Rect(0, 0).left, 100);
}

TEST_F(StaffStyleBandList, AnAssignmentOverTwoSystemsGivesOneRectanglePerSystem)
{
    ShowStaff1(4, 3);
    Assign(1, 5, 1, 0, 4, kEnd);
    BuildStaffStyleBands();
    ASSERT_EQ(StaffStyleBands.GetCount(), 1);
    ASSERT_EQ(StaffStyleBands.GetItems()[0].rects.GetCount(), 2);
    // Measures 1 and 2 fill the first system from 100 to 700, measures 3 and 4 the second from 700
    // to 1300. The second rectangle has the same heights less 1000: 36 becomes -964 and 18 becomes
    // -982.
    EXPECT_EQ(Rect(0, 0), ERECT(100, 36, 700, 18));
    EXPECT_EQ(Rect(0, 1), ERECT(700, -964, 1300, -982));
}

TEST_F(StaffStyleBandList, OnlyTheVisibleMeasuresAreCovered)
{
    ShowStaff1(2);
    // The assignment runs on to measure 6, but only measures 1 and 2 have trackers, so the band
    // ends at 700, the right edge of measure 2.
    Assign(1, 5, 2, 0, 6, kEnd);
    BuildStaffStyleBands();
    ASSERT_EQ(StaffStyleBands.GetCount(), 1);
    EXPECT_EQ(Rect(0, 0), ERECT(400, 36, 700, 18));
}

TEST_F(StaffStyleBandList, ABandOverTheLastMeasureAScoreCanHaveIsBuilt)
{
    // Measure numbers are 16 bits: the last measure a score can have. The
    // strip shows the last two measures where measures 1 and 2 would be.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure, CommonTimeMeasureRecord(300)));
    for (int16_t shown = 1; shown <= 2; ++shown) {
        IMTRACKER cell = ToolCell(1, shown);
        // The cells keep the places of measures 1 and 2 but carry the numbers 0x7FFE and 0x7FFF.
        // No 16-bit number follows the second, so a 16-bit counter stepping past the end would
        // wrap to a negative measure.
        cell.measure = int16_t(kLastMeasure - 2 + shown);
        trackers.AddTracker(cell);
    }
    Assign(1, 5, kLastMeasure - 1, 0, kLastMeasure, kEnd);
    BuildStaffStyleBands();
    ASSERT_EQ(StaffStyleBands.GetCount(), 1);
    ASSERT_EQ(StaffStyleBands.GetItems()[0].rects.GetCount(), 1);
    EXPECT_EQ(Rect(0, 0), ERECT(100, 36, 700, 18));
}

TEST_F(StaffStyleBandList, OverlappingBandsStackUpByOneBandHeight)
{
    ShowStaff1(4);
    // All three assignments meet in measure 2. The second band rises once, from 36 to 60. The
    // third also starts at 36, hits the first band, rises to 60, hits the second there and rises
    // again to 84, so one pass over a single neighbour is not enough.
    Assign(1, 3, 1, 0, 2, kEnd);
    Assign(1, 4, 2, 0, 3, kEnd);
    Assign(1, 6, 2, 0, 2, kEnd);
    BuildStaffStyleBands();
    ASSERT_EQ(StaffStyleBands.GetCount(), 3);
    EXPECT_EQ(Rect(0, 0).top, 36);
    EXPECT_EQ(Rect(1, 0).top, 60);
    EXPECT_EQ(Rect(2, 0).top, 84) << "past both bands below it";
}

TEST_F(StaffStyleBandList, WithNamesShownTheBandsAreTwiceAsHigh)
{
    ShowStaffStyleNames = true;
    ShowStaff1(2);
    Assign(1, 3, 1, 0, 1, kEnd);
    BuildStaffStyleBands();
    ASSERT_EQ(StaffStyleBands.GetCount(), 1);
    // With names the height is 48 instead of 24, while the gap of 12 above the staff stays: the
    // top is 48 + 12 = 60 and the bottom 36 lower, at 24.
    EXPECT_EQ(Rect(0, 0), ERECT(100, 60, 400, 24));
}

TEST(StaffStyleBandStacking, APagePercentageOfNothingStillMovesABandUp)
{
    STAFFSTYLELIST bands;
    STYLEASSIGNSTUFF below;
    below.rects.Add(ERECT(0, 40, 100, 10));
    bands.Add(below);
    // So small a percentage can round down to a step of zero, and a band moved by zero would never
    // get clear of the one below. The bottom has to rise from 5 to 40, where it only touches the
    // lower band's top, and the height of 25 must survive the move.
    for (int32_t percent : {0, 1, 2}) {
        ERECT rect(50, 30, 150, 5);
        StackStaffStyleBandRect(bands, rect, percent);
        EXPECT_EQ(rect.bottom, 40) << percent << ": stops as soon as the edges touch";
        EXPECT_EQ(rect.top - rect.bottom, 25);
    }
    // The heights overlap but the widths do not: 200 to 300 lies beside 0 to 100. Both directions
    // must overlap before a band is moved.
    ERECT clear(200, 30, 300, 5);
    StackStaffStyleBandRect(bands, clear, 100);
    EXPECT_EQ(clear, ERECT(200, 30, 300, 5)) << "no overlap, no move";
}

TEST(StaffStyleBandNames, ANameIsCutFromItsEndToTheWidthLessSix)
{
    // The width measurement is passed in as a function, so the cutting can be tested at ten units
    // a character without a font or a device context.
    const auto tenEach = [](const std::string& text) { return int32_t(text.size()) * 10; };
    // A width of 50 less 6 leaves 44, enough for four characters but not five. At 56 the limit is
    // exactly 50 and the five characters still fit. At 5 the limit is negative, so the cutting has
    // to end at the empty string.
    EXPECT_EQ(FitStaffStyleBandName("Cambrel tacet", 50, tenEach), "Camb");
    EXPECT_EQ(FitStaffStyleBandName("Tacet", 56, tenEach), "Tacet");
    EXPECT_EQ(FitStaffStyleBandName("Tacet", 5, tenEach), "");
}

TEST_F(StaffStyleBandList, AClickSelectsOneBandAndShiftTogglesLeavingTheOthers)
{
    ShowStaff1(4);
    Assign(1, 3, 1, 0, 1, kEnd);
    Assign(1, 4, 3, 0, 3, kEnd);
    BuildStaffStyleBands();
    ASSERT_EQ(StaffStyleBands.GetCount(), 2);
    // The bands cover measures 1 and 3, so they do not stack, and the two points stay valid
    // throughout: selecting changes a band's flag, not its place.
    const POINT first = Centre(Rect(0, 0));
    const POINT second = Centre(Rect(1, 0));

    EXPECT_TRUE(SelectStaffStyleBandAt(first, false));
    EXPECT_EQ(FirstSelectedBandStyle(), 3);
    EXPECT_TRUE(SelectStaffStyleBandAt(second, true));
    EXPECT_TRUE(StaffStyleBands.GetItems()[0].selected);
    EXPECT_TRUE(StaffStyleBands.GetItems()[1].selected);
    // Shift on a band that is already selected takes only that band out. The second stays
    // selected, which lets the plain click that follows show that it clears the others.
    EXPECT_TRUE(SelectStaffStyleBandAt(first, true));
    EXPECT_FALSE(StaffStyleBands.GetItems()[0].selected);
    EXPECT_TRUE(SelectStaffStyleBandAt(first, false));
    EXPECT_TRUE(StaffStyleBands.GetItems()[0].selected);
    EXPECT_FALSE(StaffStyleBands.GetItems()[1].selected) << "a plain click deselects the others";

    EXPECT_EQ(StaffStyleAtPoint(second), 4);
    MeasRange range;
    uint16_t style = 0;
    // This lookup returns the band's index in the list, 1 for the second band, whereas
    // StaffStyleAtPoint returns the style number, with 0 for a point on no band.
    EXPECT_EQ(StaffStyleBandAtPoint(second, &range, &style), 1);
    EXPECT_EQ(range.start.measure, 3);
    EXPECT_EQ(StaffStyleAtPoint(POINT{-50, -50}), 0);
    EXPECT_TRUE(DeselectStaffStyleBands());
    EXPECT_FALSE(AnyStaffStyleBandSelected());
    // The result tells whether anything was deselected, so a second call in a row returns false.
    EXPECT_FALSE(DeselectStaffStyleBands());
}

TEST_F(StaffStyleBandList, DeletingInTheCurrentPartOnlyLeavesTheScoreAlone)
{
    SCPartDefinition definition;
    definition.partID = 1;
    ASSERT_TRUE(definition.Save());
    Assign(1, 3, 1, 0, 2, kEnd);
    // Assignments belong to the part that is current when they are saved. The same assignment is
    // stored once in the score and once in part 1, and the bands built afterwards show the part's
    // one only.
    SetCurrentPartID(1, false);
    Assign(1, 3, 1, 0, 2, kEnd);
    ShowStaff1(4);
    BuildStaffStyleBands();
    ASSERT_EQ(StaffStyleBands.GetCount(), 1);
    StaffStyleBands.GetItems()[0].selected = true;

    EXPECT_TRUE(DeleteSelectedStyleAssignments(kStaffStyleScopeCurrentPart));
    EXPECT_EQ(StaffStyleBands.GetCount(), 0);
    // The deletion may not leave another part current, whatever scope it worked on; the list read
    // next depends on it.
    EXPECT_EQ(CurrentPartID, 1);
    EXPECT_EQ(StaffStyleAssignList(1).GetCount(), 0);
    // Going back to the score serves two ends: its own assignment can be counted, and the later
    // tests do not start in part 1.
    SetCurrentPartID(0, false);
    EXPECT_EQ(StaffStyleAssignList(1).GetCount(), 1);
    EXPECT_FALSE(DeleteSelectedStyleAssignments(kStaffStyleScopeCurrentPart)) << "nothing selected";
}

TEST_F(StaffStyleBandList, BandsAreDrawnInTheirElementColourAboveTheStaffAndTakenOffAgain)
{
    // Colour display and the element colour table are global settings, so both are kept here and
    // put back at the end. The test needs colour on and two colours that differ from each other
    // and from the background.
    const bool keptDisplay = GetColorDisplay();
    COLORREF keptTable[kElementColorCount] = {};
    GetElementColorTable(keptTable, kElementColorCount);
    SetPostScriptColorMode(true, true);
    constexpr COLORREF kBand = RGB(20, 160, 60);
    constexpr COLORREF kSelected = RGB(200, 40, 30);
    // Entry 20 colours a band that is not selected and entry 21 a selected one, as the pixel
    // checks below show.
    SetElementColorTableEntry(20, kBand);
    SetElementColorTableEntry(21, kSelected);

    ShowStaff1(4);
    Assign(1, 3, 2, 0, 3, kEnd);
    BuildStaffStyleBands();
    ASSERT_EQ(StaffStyleBands.GetCount(), 1);
    const ERECT page = Rect(0, 0);
    const POINT inside = Centre(page);
    ASSERT_GT(page.bottom, ToolCell(1, 2).topLineY) << "the band lies above the staff's top line";
    // A window large enough to show the band.
    RECT keptWindow{};
    GetWindowRect(view, &keptWindow);
    MoveWindow(view, 0, 0, inside.x + 200, inside.y + 200, FALSE);
    HDC dc = GetDC(view);
    ASSERT_NE(dc, nullptr);

    DrawStaffStyleBands(false, false);
    const RECT painted = PixelsOfColour(dc, kBand, inside.x + 200, inside.y + 200);
    ASSERT_LT(painted.left, painted.right) << "the band is painted in its element colour";
    EXPECT_GT(painted.right - painted.left, 3 * (painted.bottom - painted.top)) << "a band is long and low";
    // The sample point comes from the pixels actually painted, not from the page rectangle, so
    // rounding in the conversion cannot put it beside this low band.
    const POINT mid{(painted.left + painted.right) / 2, (painted.top + painted.bottom) / 2};
    StaffStyleBands.GetItems()[0].selected = true;
    DrawStaffStyleBands(false, false);
    EXPECT_EQ(GetPixel(dc, mid.x, mid.y), kSelected);

    EraseStaffStyleBands(false, false);
    // Both colours are ruled out, because erasing must not merely repaint the selected band as an
    // unselected one.
    EXPECT_NE(GetPixel(dc, mid.x, mid.y), kSelected);
    EXPECT_NE(GetPixel(dc, mid.x, mid.y), kBand);

    // The band remains in the list and selected. Only the passive flag keeps it off the window, so
    // the selected colour is the one that must not appear.
    StaffToolPassive = true;
    DrawStaffStyleBands(false, false);
    EXPECT_NE(GetPixel(dc, mid.x, mid.y), kSelected) << "a passive tool draws no bands";
    StaffToolPassive = false;
    ReleaseDC(view, dc);
    MoveWindow(view, keptWindow.left, keptWindow.top, keptWindow.right - keptWindow.left,
               keptWindow.bottom - keptWindow.top, FALSE);

    SetElementColorTable(keptTable, kElementColorCount);
    SetPostScriptColorMode(keptDisplay, true);
}

TEST_F(StaffStyleBandList, DeletingABandOfAStyleThatSetsOwnSignaturesMakesTheStaffsSignaturesAgain)
{
    struct Case {
        const char* what;
        uint16_t maskBit;  // 0: the style sets neither signature
        bool recordStays;
    };
    const Case cases[] = {
        {"independent key", 0x0004, false},
        {"independent time", 0x0008, false},
        {"neither", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaffStyleRecord style;
        style.Reset();
        // The mask bit makes the style override the key (0x0004) or the time signature (0x0008).
        // The third case saves the style without either, so deleting its assignment gives no
        // reason to touch the staff's signature record.
        if (c.maskBit != 0) {
            ASSERT_TRUE(style.SetOverride('B', c.maskBit, 1));
        }
        ASSERT_TRUE(style.Save(3));
        IndepSigRec own;
        own.flags = kIndepSigHasKey;
        ASSERT_TRUE(own.Save(1, 2));
        Assign(1, 3, 2, 0, 3, kEnd);
        // The trackers of the previous pass are still there; without clearing them ShowStaff1
        // would add the same four cells again.
        trackers.ClearTrackers();
        ShowStaff1(4);
        BuildStaffStyleBands();
        ASSERT_EQ(StaffStyleBands.GetCount(), 1);
        StaffStyleBands.GetItems()[0].selected = true;
        EXPECT_TRUE(DeleteSelectedStyleAssignments(kStaffStyleScopeScoreAndParts));
        IndepSigRec after;
        EXPECT_EQ(after.Load(1, 2), c.recordStays);
        // In the last case the record outlives the deletion, so it is removed here to leave
        // nothing behind.
        DeleteIndepSigRec(1, 2);
    }
}

}  // namespace

}  // namespace staff_style_bands_test
