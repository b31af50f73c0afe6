// Report objects as values: every class answers the empty rectangles while
// it has no bounds, names the tool that owns it and clones into an equal
// copy; small items grow to a selection handle on the screen; the point test
// takes the grown rectangle's edges; the drawing-scale snapshot and its
// guard put the global scales back.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/reports/audio_clip_report.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/clef_report.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/reports/meas_attached_reports.h"
#include "velmar/reports/repeat_reports.h"
#include "velmar/reports/signature_reports.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tuplet_report.h"
#include "velmar/view/handle_size.h"

namespace report_objects_test {

// Holds a factory instead of a report, so the loop over the table builds a new, untouched object
// for each class.
struct ReportClass {
    std::string name;
    std::function<std::unique_ptr<Report_Object>()> make;
    int32_t toolId;
};

// The class is fixed by the template argument, so the lambda captures nothing. Report must have a
// default constructor and convert to Report_Object by pointer.
template <class Report>
ReportClass Leaf(const char* name, int32_t toolId)
{
    return {name, [] { return std::unique_ptr<Report_Object>(new Report()); }, toolId};
}

std::vector<ReportClass> EveryLeafClass()
{
    // A tool id does not identify a class: chords and fretboards share 33014, and staff names,
    // group names and group brackets share 33001. An id of 0 stands for no tool, as for a bare
    // NOTEREPORT.
    return {
        Leaf<ENTREPORT>("ENTREPORT", 33006),
        Leaf<NOTEREPORT>("NOTEREPORT", 0),
        Leaf<Lyric_Object>("Lyric_Object", 33015),
        Leaf<Articulation_Object>("Articulation_Object", 33011),
        Leaf<Expression_Object>("Expression_Object", 33012),
        Leaf<Chord_Object>("Chord_Object", 33014),
        Leaf<Fretboard_Object>("Fretboard_Object", 33014),
        Leaf<Clef_Object>("Clef_Object", 33004),
        Leaf<Key_Sig_Object>("Key_Sig_Object", 33002),
        Leaf<Time_Sig_Object>("Time_Sig_Object", 33003),
        Leaf<Repeat_Object>("Repeat_Object", 33013),
        Leaf<Meas_Att_Text_Object>("Meas_Att_Text_Object", 33016),
        Leaf<Meas_Number_Object>("Meas_Number_Object", 33005),
        Leaf<AudioClip_Object>("AudioClip_Object", 33000),
        Leaf<Meas_Att_Ossia_Object>("Meas_Att_Ossia_Object", 33074),
        Leaf<Page_Att_Text_Object>("Page_Att_Text_Object", 33016),
        Leaf<Page_Att_Ossia_Object>("Page_Att_Ossia_Object", 33074),
        Leaf<Page_Object>("Page_Object", 33019),
        Leaf<StaffName_Object>("StaffName_Object", 33001),
        Leaf<Tie_Object>("Tie_Object", 33314),
        Leaf<Tuplet_Object>("Tuplet_Object", 33009),
        // A smart shape of no kind (-1) belongs to no tool.
        Leaf<Note_Att_Smartshape_Object>("Note_Att_Smartshape_Object", 0),
        Leaf<Entry_Att_Smartshape_Object>("Entry_Att_Smartshape_Object", 0),
        Leaf<Meas_Att_Smartshape_Object>("Meas_Att_Smartshape_Object", 0),
        Leaf<Lyric_Att_Smartshape_Object>("Lyric_Att_Smartshape_Object", 0),
        Leaf<Group_Repeat_Object>("Group_Repeat_Object", 33013),
        Leaf<Group_Name_Object>("Group_Name_Object", 33001),
        Leaf<Group_Bracket_Object>("Group_Bracket_Object", 33001),
        // A cell of a notated staff belongs to the measure tool.
        Leaf<IMTRACKER>("IMTRACKER", 33005),
    };
}

class ReportObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With one device unit per VVPU, pixel counts and VVPU counts are the same number, so
        // expected values can be worked out by hand. Fixed rectangles hold 64ths of a VVPU, hence
        // the factors of 64 in the tests.
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        SetHandleSize(8, 8);
    }

    // As a member it is constructed before SetUp changes the globals and destroyed only after the
    // test body has finished.
    GraphicsStateGuard state;
};

TEST_F(ReportObjects, EveryClassStartsEmptyNamesItsToolAndClonesIntoAnEqualCopy)
{
    // The arguments run left, top, right, bottom, with top normally the larger y. The empty value
    // turns every edge inside out, so left lies beyond right and top lies below bottom.
    const ERECT empty(INT_MAX, INT_MIN, INT_MIN, INT_MAX);
    // The low end is -FLT_MAX because FLT_MIN is the smallest positive normal float, not the most
    // negative one.
    const FRECT emptyFloat(FLT_MAX, -FLT_MAX, -FLT_MAX, FLT_MAX);
    for (const ReportClass& leaf : EveryLeafClass()) {
        SCOPED_TRACE(leaf.name);
        const std::unique_ptr<Report_Object> report = leaf.make();
        // Growing to the handle size must leave the empty values alone. Moving an edge outward
        // from INT_MAX or INT_MIN would give a rectangle that no longer compares equal to the
        // empty one.
        for (const bool grow : {false, true}) {
            EXPECT_EQ(report->GetScaledRect(grow), empty);
            EXPECT_EQ(report->GetDeviceRect(grow), empty);
            EXPECT_EQ(report->GetScaledFloatRect(grow), emptyFloat);
            EXPECT_EQ(report->GetDeviceFloatRect(grow), emptyFloat);
        }
        EXPECT_EQ(report->GetRect(), empty);
        EXPECT_EQ(report->GetRectCopy(), empty);
        EXPECT_EQ(report->GetRawBounds(), emptyFloat);
        EXPECT_EQ(report->GetFloatRect(), emptyFloat);
        EXPECT_FALSE(report->HitTest(0, 0)) << "an empty report is never hit";
        EXPECT_EQ(report->GetOwnerToolId(), leaf.toolId);

        // The bounds become 10 to 20 VVPU on both axes. Together with the object id they give the
        // copy something to carry, so a Clone that returned a default report would fail the
        // comparison.
        report->SetBoundsFromFixedRect(ERECT(640, 1280, 1280, 640));
        report->displayObjectId = 7;
        // Clone returns a raw pointer that the caller owns.
        const std::unique_ptr<Report_Object> copy(report->Clone());
        ASSERT_NE(copy, nullptr);
        // Equality alone does not tell classes apart, so the dynamic type is checked as well. A
        // leaf that inherited its parent's Clone would return the parent type and fail here.
        EXPECT_EQ(typeid(*copy), typeid(*report));
        EXPECT_TRUE(*copy == *report);
        // Resetting the copy must clear both the bounds and the object id while the source keeps
        // its own. The final inequality fails if the two are still alike.
        copy->Reset();
        EXPECT_EQ(copy->GetRect(), empty);
        EXPECT_EQ(copy->displayObjectId, 0u);
        EXPECT_TRUE(*copy != *report);
    }
}

TEST_F(ReportObjects, TheSameDrawingIsEqualAcrossClassesAndTheSameItemAcrossDrawings)
{
    Clef_Object clef;
    Key_Sig_Object key;
    clef.SetBoundsFromFixedRect(ERECT(64, 640, 640, 64));
    key.SetBoundsFromFixedRect(ERECT(64, 640, 640, 64));
    clef.displayObjectId = key.displayObjectId = 12;
    // The cast selects the comparison of the base class, which here sees equal bounds and equal
    // object ids and pays no attention to the differing classes.
    EXPECT_TRUE(static_cast<const Report_Object&>(clef) == key);

    Lyric_Object first;
    first.lyricNumber = 2;
    first.lyricTag = 3;
    first.firstOrdinal = 1;
    // The copy keeps the lyric number, tag and ordinal, and only its bounds change. Drawing
    // equality therefore fails while item identity, which leaves the bounds out, still holds.
    Lyric_Object moved = first;
    moved.SetBoundsFromFixedRect(ERECT(0, 640, 640, 0));
    EXPECT_FALSE(static_cast<const Report_Object&>(moved) == first);
    EXPECT_TRUE(moved.IsSameItem(first));

    // The opposite case: neither report has bounds, so the two count as the same drawing, but a
    // different articulationIndex makes them different items.
    Articulation_Object staccato;
    Articulation_Object accent = staccato;
    accent.articulationIndex = 1;
    EXPECT_TRUE(static_cast<const Report_Object&>(accent) == staccato);
    EXPECT_FALSE(accent.IsSameItem(staccato));
}

// ---- Geometry ----

TEST(ReportRectangles, WholeVvpuRoundHalfAwayFromZeroAndKeepTheEmptyValues)
{
    struct Case {
        int32_t fixed;
        int32_t whole;
    };
    // 32/64 is exactly one half and goes to 1, while 31/64 goes to 0. The negative half tells the
    // rounding modes apart: adding 32 and shifting right would turn -32 into 0, not -1.
    for (const Case& c : {Case{32, 1}, Case{31, 0}, Case{-32, -1}, Case{-31, 0}, Case{6400, 100}}) {
        const ERECT whole = ERECT(c.fixed, c.fixed, c.fixed, c.fixed).FromVvpu64();
        EXPECT_EQ(whole, ERECT(c.whole, c.whole, c.whole, c.whole)) << c.fixed;
    }
    // A default rectangle is empty, and conversion in either direction has to keep it so instead
    // of scaling its extreme values like ordinary coordinates.
    EXPECT_TRUE(ERECT().FromVvpu64().IsEmpty());
    EXPECT_EQ(FRECT(0.5f, -0.5f, 1.0f, 0.0f).ToVvpu64(), ERECT(32, -32, 64, 0));
    EXPECT_TRUE(FRECT().ToVvpu64().IsEmpty());
}

TEST_F(ReportObjects, AnItemOnePixelHighGrowsToTheHandleWidthThreeAboveAndFourBelow)
{
    // One device unit per VVPU: the item is 100 pixels wide and 1 high.
    Clef_Object report;
    report.SetBoundsFromFixedRect(ERECT(100 * 64, 50 * 64, 200 * 64, 49 * 64));
    EXPECT_EQ(report.GetScaledRect(false), ERECT(100 * 64, 50 * 64, 200 * 64, 49 * 64));
    // The height is 7 short of the 8 pixel handle. Half of that rounded down goes above, 50 + 3 =
    // 53, and the rest goes below, 49 - 4 = 45. The width of 100 already exceeds the handle and
    // stays.
    EXPECT_EQ(report.GetScaledRect(true), ERECT(100 * 64, 53 * 64, 200 * 64, 45 * 64));
    EXPECT_EQ(report.GetDeviceRect(true), report.GetScaledRect(true));
    // The float form counts whole VVPU, so the same edges appear without the factor of 64.
    EXPECT_EQ(report.GetScaledFloatRect(true), FRECT(100.0f, 53.0f, 200.0f, 45.0f));

    // A point item grows on both axes; the odd pixel goes right and down.
    Clef_Object dot;
    dot.SetBoundsFromFixedRect(ERECT(10 * 64, 10 * 64, 10 * 64, 10 * 64));
    // Unequal handle sides show which side each axis uses. The height grows from 0 to 7, giving 10
    // + 3 = 13 and 10 - 4 = 6. The width grows from 0 to 5, giving 10 - 2 = 8 and 10 + 3 = 13.
    SetHandleSize(7, 5);
    EXPECT_EQ(dot.GetScaledRect(true), ERECT(8 * 64, 13 * 64, 13 * 64, 6 * 64))
        << "the height is held against the handle width, the width against its height";
}

TEST_F(ReportObjects, UnequalAxisScalesEachScaleTheirOwnAxis)
{
    Clef_Object report;
    report.SetBoundsFromFixedRect(ERECT(100 * 64, 50 * 64, 200 * 64, 49 * 64));
    // The second pair swaps the two scales, so each axis is tried at both 200 and 50 percent and a
    // mix-up of the axes shows.
    for (const auto& [x, y] : {std::pair{200.0f, 50.0f}, std::pair{50.0f, 200.0f}}) {
        GlobalGState.SetScaleXY(x, y, false, true);
        const ERECT grown = report.GetScaledRect(true);
        // Eight screen pixels at 100 percent are eight VVPU on this screen.
        EXPECT_EQ(grown.top - grown.bottom, 8 * 64) << x << " " << y;
        // The item is 100 VVPU wide, far beyond the handle at either scale, so growth must not
        // move its sides.
        EXPECT_EQ(grown.left, 100 * 64);
        EXPECT_EQ(grown.right, 200 * 64);
    }
}

TEST_F(ReportObjects, APointHitsOnTheGrownEdgeAndMissesOneVvpuOutside)
{
    Clef_Object report;
    // Both sides exceed the 8 pixel handle, so nothing grows here and the cases test the item's
    // own edges.
    report.SetBoundsFromFixedRect(ERECT(100 * 64, 60 * 64, 200 * 64, 40 * 64));
    struct Case {
        int32_t x;
        int32_t y;
        bool hit;
    };
    // The points are in whole VVPU, unlike the bounds. All edges are inclusive: (200, 60) is the
    // top right corner and hits, while one unit further on either axis misses.
    for (const Case& c : {Case{150, 50, true}, Case{100, 50, true}, Case{200, 60, true}, Case{99, 50, false},
                          Case{201, 50, false}, Case{150, 61, false}, Case{150, 39, false}}) {
        EXPECT_EQ(report.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    // A thin item is hit where its grown rectangle reaches.
    Clef_Object line;
    line.SetBoundsFromFixedRect(ERECT(100 * 64, 50 * 64, 200 * 64, 49 * 64));
    // The grown edges are 53 and 45, as worked out for the same rectangle above, so 54 and 44 are
    // the first misses.
    EXPECT_TRUE(line.HitTest(150, 53));
    EXPECT_FALSE(line.HitTest(150, 54));
    EXPECT_TRUE(line.HitTest(150, 45));
    EXPECT_FALSE(line.HitTest(150, 44));
}

TEST(ReportRectangles, DistanceToAPointTakesTheEdgesInEitherOrder)
{
    const ERECT rect(10, 20, 30, 0);
    // A corner counts as inside, so its distance is 0.
    EXPECT_EQ(rect.DistanceToPoint(10, 0), 0);
    EXPECT_EQ(rect.DistanceToPoint(20, 10), 0);
    // The point lies 3 to the right and 4 above, so the distance is the straight line to the
    // corner: the root of 9 + 16 is 5.
    EXPECT_EQ(rect.DistanceToPoint(33, 24), 5);
    // The same rectangle with left and right, and top and bottom, exchanged must give the same
    // distance.
    EXPECT_EQ(ERECT(30, 0, 10, 20).DistanceToPoint(33, 24), 5);
    EXPECT_EQ(rect.DistanceToPoint(0, 10), 10);
}

// ---- Drawing scales ----

TEST_F(ReportObjects, SetScaleWithCompareIgnoresTheCurrentScaleAndWithoutItRecordsAgain)
{
    // A uniform 100 percent is set first and the axes are then moved to 50 and 80. A later request
    // for 100 thus repeats the uniform value while the axes differ from it.
    GlobalGState.SetScale(100.0f, true, false);
    GlobalGState.SetScaleXY(50.0f, 80.0f, false, true);
    DISPLIST list;
    list.StartRecording(100.0f);
    // Counted after recording has started, so records written by the start itself do not affect
    // the comparison.
    const int32_t before = list.GetRecordCount();
    // With compare on, the repeated 100 is refused: the call returns false, the axes stay where
    // SetScaleXY left them and nothing is recorded.
    EXPECT_FALSE(GlobalGState.SetScale(100.0f, false, true));
    EXPECT_FLOAT_EQ(GlobalGState.horizontalScale, 50.0f);
    EXPECT_EQ(list.GetRecordCount(), before);
    EXPECT_FALSE(GlobalGState.SetScale(0.0f, true, false)) << "a scale of 0 is never taken";

    // With compare off, the same value is taken, both axes return to 100 and exactly one record is
    // added.
    EXPECT_TRUE(GlobalGState.SetScale(100.0f, false, false));
    EXPECT_FLOAT_EQ(GlobalGState.horizontalScale, 100.0f);
    EXPECT_FLOAT_EQ(GlobalGState.verticalScale, 100.0f);
    EXPECT_EQ(list.GetRecordCount(), before + 1) << "the scale is recorded again";
    list.StopRecording();
}

TEST_F(ReportObjects, AScaleGuardRestoresAllFiveScalesWhenTheDrawingThrows)
{
    // SetScale writes both axes, so it has to come before SetScaleXY. The five values 75, 60, 90,
    // 110 and 125 all differ, so a scale restored from the wrong field would show.
    GlobalGState.SetScale(75.0f, true, false);
    GlobalGState.SetScaleXY(60.0f, 90.0f, false, true);
    GlobalGState.SetFontScaling(110.0f, true);
    GlobalGState.viewScale = 125.0f;
    GSTATE_SCALES before;
    before.CaptureCurrent();
    // The guard lives inside the throwing block, so stack unwinding destroys it before the checks
    // below run. The view scale is changed by hand after the guard is built, which shows that it
    // too returns to its earlier value.
    EXPECT_THROW(
        {
            StGStateScales guard(100.0f, true);
            EXPECT_FLOAT_EQ(GlobalGState.uniformScale, 100.0f);
            EXPECT_FLOAT_EQ(GlobalGState.fontScaling, 100.0f);
            GlobalGState.viewScale = 10.0f;
            throw std::runtime_error("drawing failed");
        },
        std::runtime_error);
    EXPECT_FLOAT_EQ(GlobalGState.horizontalScale, before.horizontal);
    EXPECT_FLOAT_EQ(GlobalGState.verticalScale, before.vertical);
    EXPECT_FLOAT_EQ(GlobalGState.uniformScale, before.uniform);
    EXPECT_FLOAT_EQ(GlobalGState.fontScaling, before.font);
    EXPECT_FLOAT_EQ(GlobalGState.viewScale, before.view);

    // A full copy of the state serves as reference, since the refused snapshot must leave the
    // scales untouched and not write its zeros over them.
    const GState kept = GlobalGState;
    EXPECT_FALSE(GSTATE_SCALES().ApplyTo(GlobalGState)) << "a zero snapshot applies nothing";
    EXPECT_FLOAT_EQ(GlobalGState.horizontalScale, kept.horizontalScale);
    EXPECT_FLOAT_EQ(GlobalGState.uniformScale, kept.uniformScale);
    EXPECT_FLOAT_EQ(GlobalGState.viewScale, kept.viewScale);
}

}  // namespace report_objects_test
