// Repeat signs: their wings, lines and dots read back from the recorded
// display list, when two signs meet back to back, and the room they take.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/repeat_bar_options.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/repeat_reports.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "support/recorded_drawing.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/group_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/repeat_bars.h"
#include "velmar/measuredraw/repeat_wing.h"

namespace repeat_bars_test {

namespace {

// Draws repeat signs into a recorded display list and checks their coordinates, line counts and
// returned widths, from a single wing up to a whole system. The fixture opens a music surface
// first, since drawing and measuring go through the context in GlobalGState; a test then builds a
// score with MakeScore and sets signs on its stored measures with Repeats. The wing and line
// functions take 64ths of a unit, so 6400 is read back as 100, while dots and sign widths count in
// whole units. The font table, the repeat options and the drawing state are globals that must be
// put back after a test.
constexpr int16_t kMusicFont = 40;

// The pointers lead into the records of the recording's own list, so use them before that
// recording is restarted or goes out of scope. The type check is what makes the cast to a
// polycurve valid.
std::vector<const DLDATA_POLYCURVE*> Curves(const RecordedDrawing& recorded)
{
    std::vector<const DLDATA_POLYCURVE*> found;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLPolyCurve)
            found.push_back(static_cast<const DLDATA_POLYCURVE*>(recorded.list.GetRecord(i)));
    return found;
}

class RepeatSigns : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        ResetRepeatBarOptions();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        // The update area takes the extreme int values on its four sides, so a sign's place on the
        // page does not decide whether it is drawn.
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        // Slot 23 is the font that SetDrawFontOfKind(23) selects for the dots. Pointing it at the
        // font just defined on the surface lets HalfDot and the drawing code measure the same
        // character.
        savedDotFont = DefaultFonts[23];
        DefaultFonts[23] = FONTSPEC{kMusicFont, 24, 0};
    }
    void TearDown() override
    {
        DefaultFonts[23] = savedDotFont;
        // Output ends while the surface still exists, and the surface goes before the base fixture
        // takes down the document.
        surface->EndOutput();
        surface.reset();
        ResetRepeatBarOptions();
        LayoutDocument::TearDown();
    }
    // Two staves and `count` 4/4 measures.
    static void MakeScore(int16_t count)
    {
        // Staff 1 gets slot position 0 and staff 2 gets -120. Tests that tell a line through two
        // staves from a line on one staff rely on this distance of 120.
        for (int16_t s = 1; s <= 2; ++s) {
            ASSERT_TRUE(StaffSpec().record.Save(s));
            StoreSlot(0, s, -120 * (s - 1));
        }
        for (int16_t m = 0; m < count; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            // The width of 200 is also the end position that the split-measure test passes for the
            // last piece of a measure.
            record.measpace = 200;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
    }
    // Loads the stored measure, lets the caller alter it and saves it through the list manager, so
    // fields the caller does not touch keep their values.
    template <typename Change>
    static void ChangeMeasure(int16_t measure, Change change)
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        change(spec);
        ASSERT_TRUE(GetDocumentList().GetMeasSpecListMgr()->SaveMeasure(measure, spec.record, false));
    }
    static void Repeats(int16_t measure, bool forward, bool backward)
    {
        ChangeMeasure(measure, [&](MSPEC& s) {
            // Flags are only added: false leaves a sign that is already there. Calling this with
            // (true, false) and later with (false, true) gives the measure both signs.
            s.record.meflag = uint16_t(s.record.meflag | (forward ? kMeflagForwardRepeat : 0) |
                                       (backward ? kMeflagBackwardRepeat : 0));
        });
    }
    // Half the dot character's width in the dot font.
    static int32_t HalfDot()
    {
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        // The current font is put back below, so measuring the dot does not change the font a test
        // goes on to draw with.
        const FONTSPEC saved = context->fontState.font;
        SetDrawFontOfKind(23);
        const int32_t w = int32_t(std::lround(context->GetCharWidth('.')));
        SetDrawFont(saved);
        // The width is rounded before it is halved, and the halving drops the remainder: a dot 7
        // wide gives 3. Expected widths must be built from this value to match to the unit.
        return w / 2;
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC savedDotFont{};
};

}  // namespace

TEST_F(RepeatSigns, TheCurvedWingsTipLiesFortyFiveAndAFractionOfTheLineAcrossInEveryMirror)
{
    struct Case {
        bool upward;
        bool leftward;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        for (int32_t width : {0, 768}) {
            RecordedDrawing recorded;
            DrawCurvedRepeatWing(6400, 12800, width, c.upward, c.leftward);
            const std::vector<const DLDATA_POLYCURVE*> curves = Curves(recorded);
            ASSERT_EQ(curves.size(), 1u);
            EXPECT_TRUE(curves[0]->IsFilled());
            EXPECT_TRUE(curves[0]->IsClosed());
            const ePolyCurve& path = curves[0]->curve;
            ASSERT_EQ(path.Count(), 6);
            const DPOINT tip = path.GetOps()[3].points[2];
            // A line width of 768 is 12 units and moves the tip by 19 / 64 x 12 = 3.5625, so it
            // lies 48.5625 across, at 148.5625 or, mirrored, at 51.4375. Its height of 31.5 does
            // not depend on the line width.
            const double across = 45.0 + 19.0 / 64.0 * (width / 64.0);
            EXPECT_NEAR(tip.x, 100.0 + (c.leftward ? -across : across), 1e-9);
            EXPECT_NEAR(tip.y, 200.0 + (c.upward ? 31.5 : -31.5), 1e-9);
            // Without a line width the returning curve ends exactly where the wing starts, 6400 /
            // 64 = 100 and 12800 / 64 = 200.
            if (width == 0) {
                const DPOINT end = path.GetOps()[4].points[2];
                EXPECT_NEAR(end.x, 100.0, 1e-9);
                EXPECT_NEAR(end.y, 200.0, 1e-9);
            }
        }
    }
}

TEST_F(RepeatSigns, AStraightWingWithoutReachDrawsNothingInsteadOfANanOutline)
{
    RecordedDrawing recorded;
    // The reach across is 0 here while the height stays 21, so the wing has a direction but no
    // width. The second call differs only in its reach of 30 and must draw.
    DrawStraightRepeatWing(6400, 12800, 768, 224, 0, 21, true, false);
    EXPECT_TRUE(Curves(recorded).empty());
    DrawStraightRepeatWing(6400, 12800, 768, 224, 30, 21, true, false);
    const std::vector<const DLDATA_POLYCURVE*> curves = Curves(recorded);
    ASSERT_EQ(curves.size(), 1u);
    for (int32_t i = 0; i < curves[0]->curve.Count(); ++i) {
        // One NaN or infinite coordinate would spoil the outline, so the first point of each op is
        // tested, not just the tip.
        EXPECT_TRUE(std::isfinite(curves[0]->curve.GetOps()[i].points[0].x));
        EXPECT_TRUE(std::isfinite(curves[0]->curve.GetOps()[i].points[0].y));
    }
    EXPECT_NEAR(curves[0]->curve.GetOps()[1].points[0].x, 145.0, 1e-9);  // 1.5 x 30 across
    EXPECT_NEAR(curves[0]->curve.GetOps()[1].points[0].y, 231.5, 1e-9);  // 1.5 x 21 up
}

TEST_F(RepeatSigns, BackToBackStylesShareOrSplitTheLines)
{
    struct Case {
        int16_t style;
        int32_t forward;
        int32_t backward;
        size_t lines;  // drawn by both signs
    };
    // Widths in 64ths: 768 for a thick line, 768 for the space, 224 for a thin line. In the first
    // style the forward sign draws thick and thin (1760) and the backward sign adds only space and
    // thin (992), which makes three lines. A style outside the known ones draws nothing and takes
    // no width.
    const Case cases[] = {
        {kRepeatBackToBackThinThickThin, 768 + 768 + 224, 768 + 224, 3},
        {kRepeatBackToBackThinThick, 768, 768 + 224, 2},
        {kRepeatBackToBackThickThick, 768, 768 + 768, 2},
        {7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GetRepeatBarOptions().repeatBackToBackStyle = c.style;
        RecordedDrawing recorded;
        EXPECT_EQ(DrawRepeatBarLines(6400, 0, 12800, true, true, false), c.forward) << c.style;
        EXPECT_EQ(DrawRepeatBarLines(6400, 0, 12800, true, true, true), c.backward) << c.style;
        EXPECT_EQ(recorded.Lines().size(), c.lines) << c.style;
        // The fourth argument is off this time and the width must not change. The lines were
        // counted before this call, so it has no part in that count.
        EXPECT_EQ(DrawRepeatBarLines(6400, 0, 12800, false, true, true), c.backward) << c.style;
    }
    GetRepeatBarOptions().repeatBackToBackStyle = 0;
    RecordedDrawing recorded;
    // Not joined, the backward sign brings its own thick line and takes the full 768 + 768 + 224.
    // The third argument is the x position: 12800 / 64 = 200 for the thick line, and 1536 / 64 =
    // 24 less for the thin one.
    EXPECT_EQ(DrawRepeatBarLines(6400, 0, 12800, true, false, true), 1760);
    const std::vector<const DLDATA_LINE*> lines = recorded.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0]->x1, 200.0f);
    EXPECT_FLOAT_EQ(lines[1]->x1, 176.0f);  // thin line the thick and the space to the left
    EXPECT_EQ(lines[1]->endMode, 2);
}

TEST_F(RepeatSigns, HidingTheLowerDotKeepsTheUpperAndHidingBothLeavesTheBarWidth)
{
    StaffSpec spec;
    const int32_t half = HalfDot();
    SetDrawFontOfKind(23);  // the callers draw dots in the dot font
    RecordedDrawing recorded;
    const int32_t width = DrawRepeatDots(spec, 100, 0, 28, 300, 100, true, false);
    // The dot's middle lies 12 past the 28 of the lines, so its left edge is half a dot before 140
    // and the width reaches half a dot beyond it.
    EXPECT_EQ(width, 28 + 12 + half);
    std::vector<const DLDATA_DRAWCHAR*> chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_FLOAT_EQ(chars[0]->y, 300.0f - 36.0f);  // step -3 of a 24 VVPU staff
    EXPECT_FLOAT_EQ(chars[1]->y, 300.0f - 60.0f);
    EXPECT_FLOAT_EQ(chars[0]->x, float(100 + 28 + 12 - half));

    recorded.Restart();
    // This bit drops the dot at 240, the second one drawn; the one at 264 stays where it was.
    spec.record.flagsA = 0x8000;
    DrawRepeatDots(spec, 100, 0, 28, 300, 100, true, false);
    chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_FLOAT_EQ(chars[0]->y, 264.0f);

    recorded.Restart();
    // Bit 0x0040 drops the upper dot as well. With no dot left, the space of 12 goes too, and the
    // width is the 28 passed in.
    spec.record.flagsA = 0x8040;
    EXPECT_EQ(DrawRepeatDots(spec, 100, 0, 28, 300, 100, true, false), 28);
    EXPECT_TRUE(recorded.Chars().empty());
}

TEST_F(RepeatSigns, TheSignsWidthsComeFromTheirLinesTheSpaceAndHalfADot)
{
    MakeScore(4);
    Repeats(2, false, true);
    Repeats(3, true, false);
    int32_t forward = -1;
    int32_t backward = -1;
    // The forward lines are 1760 / 64 = 27.5, rounded to 28. Measure 3 opens with the forward sign
    // just where measure 2 closes with the backward one, so the two meet at one barline.
    GetRepeatSignWidths(3, 2, 0, false, 0, 0, &forward, &backward);
    // Back to back in style 0: the backward sign shares the forward's thick line.
    EXPECT_EQ(forward, 28 + 12 + HalfDot());
    EXPECT_EQ(backward, 16 + 12 + HalfDot());  // 992 / 64 = 15.5
    // At the edges of systems they stand apart.
    GetRepeatSignWidths(3, 2, 0x2 | 0x4, false, 0, 0, &forward, &backward);
    EXPECT_EQ(backward, 28 + 12 + HalfDot());
    // Nothing where a measure has no sign.
    GetRepeatSignWidths(1, 1, 0, false, 0, 0, &forward, &backward);
    // Both outputs still held positive widths from the call before, so a zero here means the
    // function wrote it.
    EXPECT_EQ(forward, 0);
    EXPECT_EQ(backward, 0);
}

TEST_F(RepeatSigns, AMeasuresSpecHandedInAnswersAsItsStoredSpecAndAnotherMeasuresIsPassedOver)
{
    MakeScore(4);
    Repeats(2, false, true);
    Repeats(3, true, true);
    Repeats(4, true, false);
    for (int16_t forwardMeasure = 1; forwardMeasure <= 4; ++forwardMeasure) {
        // Measure 1 has no sign, 2 a backward one, 3 both and 4 a forward one, so the pairs cover
        // present, absent and mixed signs. Each pair is first measured without a spec to get the
        // answer the others must equal.
        for (int16_t backwardMeasure = forwardMeasure; backwardMeasure <= 4; ++backwardMeasure) {
            for (const uint16_t flags : {uint16_t(0), uint16_t(0x2), uint16_t(0x4), uint16_t(0x6)}) {
                int32_t forward = -1, backward = -1;
                GetRepeatSignWidths(forwardMeasure, backwardMeasure, flags, false, 0, 0, &forward, &backward);
                // The forward measure's spec, the backward one's, a spec of
                // a measure that is neither, and a spec never loaded.
                for (const int16_t given : {forwardMeasure, backwardMeasure, int16_t(5 - forwardMeasure), int16_t(0)}) {
                    // 5 - forwardMeasure runs 4, 3, 2, 1 and so is never the forward measure; for
                    // the pairs 1/4 and 2/3 it is the backward one. With 0 the spec stays as
                    // constructed, without a measure loaded.
                    MSPEC spec;
                    if (given != 0)
                        ASSERT_TRUE(spec.Load(given));
                    int32_t heldForward = -1, heldBackward = -1;
                    GetRepeatSignWidths(forwardMeasure, backwardMeasure, flags, false, 0, 0, &heldForward,
                                        &heldBackward, 0, &spec);
                    EXPECT_EQ(heldForward, forward) << forwardMeasure << " " << backwardMeasure << " " << given;
                    EXPECT_EQ(heldBackward, backward) << forwardMeasure << " " << backwardMeasure << " " << given;
                }
            }
        }
    }
    // A spec is taken by its number: measure 1's spec does not stand for
    // measure 3, whose signs still show.
    MSPEC first;
    // Measure 1 has no repeat flags. If its spec were used for measure 3 without comparing
    // numbers, both calls for measure 3 would answer false.
    ASSERT_TRUE(first.Load(1));
    bool joined = false;
    EXPECT_TRUE(ForwardRepeatJoinsBackward(3, false, 0, false, &joined, &first));
    EXPECT_TRUE(BackwardRepeatJoinsForward(3, false, 0, false, &joined, &first));
    EXPECT_FALSE(ForwardRepeatJoinsBackward(1, false, 0, false, &joined, &first));
}

TEST_F(RepeatSigns, AForwardRepeatInMeasureOneAndAPairAcrossAKeyChangeStandApart)
{
    MakeScore(4);
    Repeats(1, true, false);
    // Starts as true, so the false expected below has to be written by the call. Measure 1 has no
    // measure before it whose sign could join.
    bool joined = true;
    EXPECT_TRUE(ForwardRepeatJoinsBackward(1, false, 0, false, &joined));
    EXPECT_FALSE(joined);

    Repeats(2, false, true);
    Repeats(3, true, false);
    EXPECT_TRUE(ForwardRepeatJoinsBackward(3, false, 0, false, &joined));
    EXPECT_TRUE(joined);
    EXPECT_TRUE(BackwardRepeatJoinsForward(2, false, 0, false, &joined));
    EXPECT_TRUE(joined);
    // Only the key of measure 3 changes; the flags stay. Both functions still find their sign but
    // no longer join it, and they must agree, since they look at the same barline from its two
    // sides.
    ChangeMeasure(3, [](MSPEC& s) { s.record.key = 2; });
    EXPECT_TRUE(ForwardRepeatJoinsBackward(3, false, 0, false, &joined));
    EXPECT_FALSE(joined);
    EXPECT_TRUE(BackwardRepeatJoinsForward(2, false, 0, false, &joined));
    EXPECT_FALSE(joined);
}

TEST_F(RepeatSigns, ASplitMeasureShowsItsForwardSignFirstAndItsBackwardSignLast)
{
    MakeScore(2);
    Repeats(1, true, true);
    bool joined = false;
    // The third argument is a position in the measure, which is 200 wide: the forward sign shows
    // at 0 and not at 120, the backward sign at 200 and not at 120.
    EXPECT_TRUE(ForwardRepeatJoinsBackward(1, true, 0, true, &joined));
    EXPECT_FALSE(ForwardRepeatJoinsBackward(1, true, 120, false, &joined));
    EXPECT_FALSE(BackwardRepeatJoinsForward(1, true, 120, true, &joined));
    EXPECT_TRUE(BackwardRepeatJoinsForward(1, true, 200, true, &joined));
}

TEST_F(RepeatSigns, TheSystemDrawsEachSignOnEveryStaffThatShowsRepeatsInAMarker)
{
    MakeScore(3);
    Repeats(1, false, true);
    Repeats(2, true, false);
    StaffSpec second(2);
    second.record.flagsB = 0x0040;  // hides repeat signs
    ASSERT_TRUE(second.record.Save(2));
    StaffSystemInfo element;
    element.Load(-1, 0, 1, 100.0f);
    IMTREPORTLIST list;
    PageDrawer drawer(list);
    RecordedDrawing recorded;
    int32_t backward = 0;
    // Without a screen tracker for the measure a staff takes no sign.
    EXPECT_EQ(drawer.DrawRepeatBars(element, 2, 1, 300, 100, 0, 0x1, false, 0, 0, &backward), 0);
    EXPECT_EQ(recorded.Count(), 0);
    // The drawer was built on this list while it was empty, so it has to look the trackers up when
    // it draws. The trackers stand for measure 2, yet the backward sign of measure 1 is reported
    // there as well.
    AddStaffTrackers(&list, 1, element, 2);
    const int32_t forward = drawer.DrawRepeatBars(element, 2, 1, 300, 100, 0, 0x1, false, 0, 0, &backward);
    EXPECT_EQ(forward, 28 + 12 + HalfDot());
    EXPECT_EQ(backward, 16 + 12 + HalfDot());
    EXPECT_EQ(recorded.CountOf(kObjectMarkerRepeatBarline), 2);  // staff 1 only, one per sign
    EXPECT_EQ(recorded.Chars().size(), 4u);                      // two dots per sign
    EXPECT_EQ(recorded.Lines().size(), 3u);                       // shared thick line
    // Each sign is reported to the staff's tracker with the bounds it drew.
    const std::vector<Repeat_Object> reports = list.GetRepeatReports(0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, kRepeatReportForwardBar);
    EXPECT_EQ(reports[0].measure, 2);
    EXPECT_EQ(reports[1].kind, kRepeatReportBackwardBar);
    EXPECT_EQ(reports[1].measure, 1);
    for (const Repeat_Object& report : reports) {
        EXPECT_EQ(report.staff, 1);
        EXPECT_FALSE(report.HasEmptyBounds());
        EXPECT_NE(report.displayObjectId, 0u);
    }
    EXPECT_LE(reports[0].bounds.left, 100.0f);
    EXPECT_GE(reports[0].bounds.right, 100.0f + 27.0f);
    EXPECT_TRUE(list.GetRepeatReports(1).empty());

    recorded.Restart();
    int32_t measuredBackward = 0;
    // With the drawing flag 0x1 left out, the same call only measures. It must return the widths
    // of the drawn signs, or the room kept for them would not fit.
    EXPECT_EQ(drawer.DrawRepeatBars(element, 2, 1, 300, 100, 0, 0, false, 0, 0, &measuredBackward), forward);
    EXPECT_EQ(measuredBackward, backward);
    EXPECT_EQ(recorded.Count(), 0);
}

TEST_F(RepeatSigns, AGroupThroughItsStavesTakesOneSetOfLinesAndDotsOnEachStaff)
{
    MakeScore(2);
    StaffSpec third;
    ASSERT_TRUE(third.record.Save(3));
    StoreSlot(0, 3, -240);
    Repeats(1, true, false);
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    group.startMeas = 1;
    group.endMeas = kGroupToTheEnd;
    group.SetFlagField10(1);
    ASSERT_TRUE(group.Save(1, 0));
    // The group reports below sit in a global list, and the test expects exactly one, so leftovers
    // have to go first.
    ClearPageReports();
    StaffSystemInfo element;
    element.Load(-1, 0, 1, 100.0f);
    IMTREPORTLIST list;
    AddStaffTrackers(&list, 1, element, 1);
    PageDrawer drawer(list);
    RecordedDrawing recorded;
    EXPECT_EQ(drawer.DrawRepeatBars(element, 1, 1, 300, 100, 0, 0x1 | 0x2, false, 0, 0, nullptr),
              28 + 12 + HalfDot());
    // Thick and thin through staves 1 and 2, thick and thin on staff 3.
    const std::vector<const DLDATA_LINE*> lines = recorded.Lines();
    ASSERT_EQ(lines.size(), 4u);
    // Staves lie 120 apart, so a line through staves 1 and 2 is longer than that, while one on
    // staff 3 alone is shorter.
    EXPECT_GT(std::fabs(lines[0]->y1 - lines[0]->y2), 120.0f);
    EXPECT_LT(std::fabs(lines[2]->y1 - lines[2]->y2), 120.0f);
    EXPECT_EQ(recorded.Chars().size(), 6u);  // two dots on every staff
    // The group's sign goes to the auxiliary list, staff 3's to its tracker.
    ASSERT_EQ(GetTrackerAuxList().groupRepeats.size(), 1u);
    const Group_Repeat_Object& report = GetTrackerAuxList().groupRepeats[0];
    EXPECT_EQ(report.startInst, 1);
    EXPECT_EQ(report.endInst, 2);
    EXPECT_EQ(report.backward, 0);
    EXPECT_EQ(report.measure, 1);
    EXPECT_FALSE(report.HasEmptyBounds());
    EXPECT_TRUE(list.GetRepeatReports(0).empty());
    EXPECT_TRUE(list.GetRepeatReports(1).empty());
    EXPECT_EQ(list.GetRepeatReports(2).size(), 1u);

    // A staff that breaks group barlines above it splits the run.
    StaffSpec second(2);
    second.record.flagsB = 0x1000;
    ASSERT_TRUE(second.record.Save(2));
    recorded.Restart();
    drawer.DrawRepeatBars(element, 1, 1, 300, 100, 0, 0x1 | 0x2, false, 0, 0, nullptr);
    // With the run split, each of the three staves draws its own thick and thin line, 3 x 2 = 6
    // instead of 4.
    EXPECT_EQ(recorded.Lines().size(), 6u);
    ClearPageReports();
}

TEST_F(RepeatSigns, AHairlineWingOnScreenIsOneLine)
{
    GlobalGState.flagWord = kGStateShowHidden;
    RecordedDrawing recorded;
    DrawStraightRepeatWing(6400, 12800, 768, 0, 30, 21, false, true);
    // Put back before the checks, so the second drawing below runs without the flag and takes the
    // print path.
    GlobalGState.flagWord = 0;
    EXPECT_TRUE(Curves(recorded).empty());
    const std::vector<const DLDATA_LINE*> lines = recorded.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0]->x1, 100.0f);
    EXPECT_FLOAT_EQ(lines[0]->y1, 200.0f);
    EXPECT_FLOAT_EQ(lines[0]->x2, 100.0f - 45.0f);  // leftward for a backward sign
    EXPECT_FLOAT_EQ(lines[0]->y2, 200.0f - 31.5f);  // downward at the bottom
    // In print the same wing is a filled outline.
    recorded.Restart();
    DrawStraightRepeatWing(6400, 12800, 768, 0, 30, 21, false, true);
    EXPECT_EQ(Curves(recorded).size(), 1u);
    EXPECT_TRUE(recorded.Lines().empty());
}

TEST_F(RepeatSigns, TheWidthsTakeTheDotsOfTheLargestStaff)
{
    MakeScore(2);
    Repeats(1, true, false);
    int32_t normal = 0;
    int32_t larger = 0;
    GetRepeatSignWidths(1, 1, 0x2, false, 0, 0, &normal, nullptr);
    // The last argument, 400, is the scaling of the largest staff and applies to the dots. It
    // works through the global font scaling, which must read 100 again afterwards, or later text
    // would be drawn at the wrong size.
    GetRepeatSignWidths(1, 1, 0x2, false, 0, 0, &larger, nullptr, 400);
    EXPECT_GT(larger, normal);
    EXPECT_FLOAT_EQ(GlobalGState.fontScaling, 100.0f);  // put back
    int32_t smaller = 0;
    GetRepeatSignWidths(1, 1, 0x2, false, 0, 0, &smaller, nullptr, 50);
    EXPECT_EQ(smaller, normal);  // never below the current scaling
}

TEST_F(RepeatSigns, TheSystemDrawingDrawsTheSignsOfItsMeasures)
{
    MakeScore(3);
    Repeats(2, true, true);
    IMTREPORTLIST list;
    list.pageNumber = 1;
    PageDrawer drawer(list);
    StaffSystemInfo element;
    element.owner = &list;
    element.system = 1;
    element.spec.ssysPercent = 100;
    element.right = 560;
    ASSERT_TRUE(drawer.FillSystem(element, 1, 0, 0, 560, true));
    // This copy keeps the layout FillSystem found. Saving works on a second copy, and the element
    // gets its spec back after Reload, so the system drawn below is the one that was filled.
    const StaffSystemSpec filled = element.spec;
    StaffSystemSpec toSave = filled;
    toSave.SaveWithTemplate(1, 0);
    element.Reload(1, 1, 1, 300);
    element.spec = filled;
    element.right = 560;
    RecordedDrawing recorded;
    ASSERT_TRUE(drawer.DrawSystems(element, true, true));
    // Measure 2's forward and backward signs on both staves.
    EXPECT_EQ(recorded.CountOf(kObjectMarkerRepeatBarline), 4);
    // Reports are spread over the trackers of both staves. The count also keeps the loop from
    // passing when it meets no report at all.
    int32_t reported = 0;
    for (int32_t i = 0; i < list.GetTrackerCount(); ++i) {
        for (const Repeat_Object& report : list.GetRepeatReports(i)) {
            EXPECT_EQ(report.measure, 2);
            EXPECT_EQ(list.GetTracker(i)->measure, 2);
            ++reported;
        }
    }
    EXPECT_EQ(reported, 4);

    // Drawing off measures the same system without drawing a sign.
    recorded.Restart();
    IMTREPORTLIST measuredList;
    PageDrawer measurer(measuredList);
    // The element still points at the first list, so it is handed to the new one before the second
    // drawer uses it.
    element.owner = &measuredList;
    ASSERT_TRUE(measurer.DrawSystems(element, false, true));
    EXPECT_EQ(recorded.CountOf(kObjectMarkerRepeatBarline), 0);
}

}  // namespace repeat_bars_test
