// Barlines drawn and measured, read back from the recorded display list: the
// lines of each kind, their widths, and the barlines of a whole system at a
// measure's end.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/options/barline_options.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "support/recorded_drawing.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/group_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/draw_barline.h"
#include "velmar/measuredraw/page_drawer.h"

namespace draw_barline_test {

namespace {

// Barlines are tested at two levels against a recorded display list. DrawBarline is called
// directly with coordinates and widths in 1/64 VVPU, while DrawSystemBarlines works on a stored
// score and returns whole VVPU, rounded. The score helpers must run before a system is drawn,
// since the staves, measures and groups are read back from the document. Many tests run the same
// call with drawing on and off, because the width measured has to be the width drawn.
constexpr int16_t kMusicFont = 40;

class BarlineDrawing : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        ResetBarlineOptions();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        // The update area spans the whole int range, so no line falls outside it.
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
    }
    void TearDown() override
    {
        surface->EndOutput();
        surface.reset();
        // Some tests switch barline options off; the reset keeps that from reaching the tests that
        // follow.
        ResetBarlineOptions();
        LayoutDocument::TearDown();
    }
    // Staves 1 .. count in list 0, 120 VVPU apart, and `measures` 4/4 measures.
    static void MakeScore(int16_t staves, int16_t measures)
    {
        for (int16_t s = 1; s <= staves; ++s) {
            ASSERT_TRUE(StaffSpec().record.Save(s));
            // Staff 1 lies at 0, staff 2 at -120 and staff 3 at -240.
            StoreSlot(0, s, -120 * (s - 1));
        }
        for (int16_t m = 0; m < measures; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.meflag = kBarlineKindNormal;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
    }
    static void SetBarline(int16_t measure, int16_t kind)
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        // Only the barline bits are replaced; the other bits of the flag word stay as loaded.
        spec.record.meflag = uint16_t((spec.record.meflag & ~kMeflagBarlineMask) | uint16_t(kind));
        ASSERT_TRUE(GetDocumentList().GetMeasSpecListMgr()->SaveMeasure(measure, spec.record, false));
    }
    // The system barlines at the end of a measure, drawn at x 300 toward the
    // left, with the lines that went to the display list.
    static int32_t SystemBarlines(int16_t measure, bool endsSystem, bool draw, std::vector<DLDATA_LINE>* lines,
                                  const MSPEC* loaded = nullptr)
    {
        StaffSystemInfo element;
        element.Load(-1, 0, measure, 100.0f);
        IMTREPORTLIST list;
        PageDrawer drawer(list);
        RecordedDrawing recorded;
        const int32_t width = drawer.DrawSystemBarlines(element, measure, 350, 300, true, endsSystem, draw, loaded);
        // The lines are copied by value because the recording ends with this function. They are
        // added to what the vector already holds, so a caller that reuses it clears it first.
        if (lines)
            for (const DLDATA_LINE* line : recorded.Lines())
                lines->push_back(*line);
        return width;
    }

    std::unique_ptr<MusicSurface> surface;
};

}  // namespace

TEST_F(BarlineDrawing, AMeasuresSpecHandedInMeasuresAsItsStoredSpecAndAnotherMeasuresIsPassedOver)
{
    MakeScore(1, 3);
    // The three kinds measure 992, 1536 and 0, so a width taken from the wrong measure's spec
    // would show.
    SetBarline(1, kBarlineKindDouble);
    SetBarline(2, kBarlineKindFinal);
    SetBarline(3, kBarlineKindNone);
    for (int16_t measure = 1; measure <= 3; ++measure) {
        for (const bool endsSystem : {false, true}) {
            const int32_t width = SystemBarlines(measure, endsSystem, false, nullptr);
            // For 0 the spec stays as constructed, without a measure loaded. With 1 to 3, one is
            // the measure's own spec and the others belong to different measures; all must give
            // the width found without a spec.
            for (int16_t given = 0; given <= 3; ++given) {
                MSPEC spec;
                if (given != 0)
                    ASSERT_TRUE(spec.Load(given));
                EXPECT_EQ(SystemBarlines(measure, endsSystem, false, nullptr, &spec), width)
                    << measure << " " << endsSystem << " " << given;
            }
        }
    }
}

TEST_F(BarlineDrawing, EachKindMeasuresItsWidthAndDrawsNothingWhileMeasuring)
{
    struct Case {
        int16_t kind;
        int32_t width;
    };
    // Widths are in 1/64 VVPU: 224 is a thin line of 3.5, 768 a thick one of 12. The double is 768
    // from line to line plus 224, which makes 992; the final is a space of 768 plus the thick 768,
    // which makes 1536. The last two rows are kinds given as bare numbers, which take no width.
    const Case cases[] = {
        {kBarlineKindNone, 0},    {kBarlineKindNormal, 224}, {kBarlineKindDouble, 992}, {kBarlineKindDashed, 224},
        {kBarlineKindThick, 768}, {kBarlineKindFinal, 1536}, {kBarlineKindTick, 224},  {0x70, 0},
        {0xF0, 0},
    };
    for (const Case& c : cases) {
        RecordedDrawing recorded;
        EXPECT_EQ(DrawBarline(c.kind, 0, 6400, 0, 6400, false, false, false), c.width) << c.kind;
        EXPECT_EQ(recorded.Count(), 0) << c.kind;
        // Drawing toward the left must return the same width as measuring toward the right. It
        // comes after the count, which has to see the measuring call alone.
        EXPECT_EQ(DrawBarline(c.kind, 0, 6400, 0, 6400, true, true, false), c.width) << c.kind;
    }
}

TEST_F(BarlineDrawing, ADoubleBarlineTowardTheLeftHasLinesAtXAndTheDoubleSpaceLeftOfIt)
{
    RecordedDrawing recorded;
    EXPECT_EQ(DrawBarline(kBarlineKindDouble, 0, 6400, 0, 12800, true, true, false), 992);
    const std::vector<const DLDATA_LINE*> lines = recorded.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0]->x1, 200.0f);
    // 768 / 64 = 12 VVPU left of the first line at 12800 / 64 = 200.
    EXPECT_FLOAT_EQ(lines[1]->x1, 188.0f);
    EXPECT_FLOAT_EQ(lines[0]->y1, 100.0f);
    EXPECT_FLOAT_EQ(lines[0]->y2, 0.0f);
    EXPECT_FLOAT_EQ(lines[0]->pen.width, 3.5f);
    // One marker and one end enclose both lines, so the double barline is a single object in the
    // list.
    EXPECT_EQ(recorded.CountOf(kObjectMarkerBarline), 1);
    EXPECT_EQ(recorded.CountOf(kDLMarkerEnd), 1);
}

TEST_F(BarlineDrawing, FinalBarlinesPutTheThickLineOnTheOutsideOrFirstWhenAsked)
{
    struct Case {
        bool towardLeft;
        bool thickFirst;
        float thinX;
        float thickX;
    };
    const Case cases[] = {
        {true, false, 176.0f, 200.0f},   // thick ends at x, thin 1536 left of it
        {false, false, 200.0f, 212.0f},  // thin at x, thick the final space right
        {false, true, 224.0f, 200.0f},   // thick at x, thin past thick and space
    };
    for (const Case& c : cases) {
        RecordedDrawing recorded;
        EXPECT_EQ(DrawBarline(kBarlineKindFinal, 0, 6400, 0, 12800, c.towardLeft, true, c.thickFirst), 1536);
        const std::vector<const DLDATA_LINE*> lines = recorded.Lines();
        ASSERT_EQ(lines.size(), 2u);
        for (const DLDATA_LINE* line : lines) {
            // The pen width tells the thick line from the thin one, so the test does not depend on
            // which is drawn first.
            if (line->pen.width == 12.0f)
                EXPECT_FLOAT_EQ(line->x1, c.thickX);
            else
                EXPECT_FLOAT_EQ(line->x1, c.thinX);
            // The end mode follows the direction alone; putting the thick line first does not
            // change it.
            EXPECT_EQ(line->endMode, c.towardLeft ? 2 : 3);
        }
    }
}

TEST_F(BarlineDrawing, ADashedBarlineTakesTheDashPatternAndThePenComesBack)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    ASSERT_NE(context, nullptr);
    // A width of 5 differs from the 3.5 of a thin barline, so a pen that was not put back would be
    // noticed below.
    context->SetPen(kPenScalesWithUniform, 5.0f, 0.0f, 0.0f, 0);
    RecordedDrawing recorded;
    DrawBarline(kBarlineKindDashed, 0, 6400, 0, 12800, false, true, false);
    const std::vector<const DLDATA_LINE*> lines = recorded.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0]->pen.dashLength, 18.0f);
    EXPECT_FLOAT_EQ(lines[0]->pen.dashGap, 18.0f);
    EXPECT_FLOAT_EQ(context->pen.width, 5.0f);
}

TEST_F(BarlineDrawing, TheLastMeasuresNormalBarlineIsFinalOnlyAtItsSystemEnd)
{
    MakeScore(1, 3);
    std::vector<DLDATA_LINE> lines;
    // Measure 3 is the last of the score and ends its system here, so its normal barline is drawn
    // as a thin and a thick line.
    EXPECT_EQ(SystemBarlines(3, true, true, &lines), 24);  // 1536 / 64
    EXPECT_EQ(lines.size(), 2u);
    lines.clear();
    EXPECT_EQ(SystemBarlines(3, false, true, &lines), 4);  // 224 / 64 rounded
    EXPECT_EQ(lines.size(), 1u);
    lines.clear();
    // Measure 2 ends a system but not the score, so it stays normal: 3.5 rounds to 4.
    EXPECT_EQ(SystemBarlines(2, true, true, &lines), 4);
    // With the option off, even the last measure at its system's end keeps the normal width.
    GetBarlineOptions().finalBarlineAtEnd = false;
    EXPECT_EQ(SystemBarlines(3, true, true, nullptr), 4);
}

TEST_F(BarlineDrawing, WithBarlinesOffTheSystemGetsNoneEvenForAFinalBarline)
{
    MakeScore(2, 2);
    SetBarline(1, kBarlineKindFinal);
    GetBarlineOptions().showBarlines = false;
    std::vector<DLDATA_LINE> lines;
    EXPECT_EQ(SystemBarlines(1, false, true, &lines), 0);
    EXPECT_EQ(SystemBarlines(1, false, false, nullptr), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(BarlineDrawing, EachStaffGetsItsOwnBarlineAndMeasuringGivesTheKindsWidth)
{
    MakeScore(2, 2);
    SetBarline(1, kBarlineKindDouble);
    std::vector<DLDATA_LINE> lines;
    EXPECT_EQ(SystemBarlines(1, false, true, &lines), 16);  // 992 / 64 = 15.5
    // Two staves with two lines each. The width above stays that of one barline, since the staves
    // share the same x.
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(SystemBarlines(1, false, false, nullptr), 16);
}

TEST_F(BarlineDrawing, AGroupThroughItsStavesDrawsOneBarlineAndOneWhoseKindIsNoneLeavesThemBare)
{
    MakeScore(3, 2);
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    group.startMeas = 1;
    group.endMeas = kGroupToTheEnd;
    // With this field at 1 the group's barline runs through its staves instead of stopping at each
    // one.
    group.SetFlagField10(1);
    ASSERT_TRUE(group.Save(1, 0));
    std::vector<DLDATA_LINE> lines;
    SystemBarlines(1, false, true, &lines);
    ASSERT_EQ(lines.size(), 2u);  // one through staves 1 and 2, one on staff 3
    // The staves are 120 apart, so a line longer than that cannot end before staff 2.
    EXPECT_GT(lines[0].y1 - lines[0].y2, 120.0f);

    group.SetNameWordBit12(true);  // the group's own kind: none
    // With the style bits cleared the group's kind is none, and that overrides the measure's
    // normal barline on staves 1 and 2.
    group.flag = uint16_t(group.flag & ~kGroupBarStyleMask);
    ASSERT_TRUE(group.Save(1, 0));
    lines.clear();
    SystemBarlines(1, false, true, &lines);
    EXPECT_EQ(lines.size(), 1u);  // staff 3 only
}

TEST_F(BarlineDrawing, MeasuringGivesTheWidthDrawingGivesWhicheverStaffFirstTakesABarlineOfItsOwn)
{
    MakeScore(3, 3);
    SetBarline(1, kBarlineKindDouble);
    // Measure 2 is tested as a system's end. As the score has three measures, the automatic final
    // barline does not come into play.
    SetBarline(2, kBarlineKindDouble);
    // Sets or clears the staff's bit for having no barlines and saves it, so each step below
    // builds on the flags left by the one before.
    const auto noBarlines = [](int16_t staff, bool off) {
        StaffSpec spec(staff, 1, 0);
        spec.record.flagsB = uint16_t(off ? spec.record.flagsB | 0x0080 : spec.record.flagsB & ~0x0080);
        ASSERT_TRUE(spec.record.Save(staff));
    };
    // Draws first, then measures, and expects one width from both: 992 / 64 = 15.5, rounded to 16,
    // or 0 where no staff takes a barline.
    const auto drawnAndMeasured = [](int16_t measure, bool endsSystem, int32_t expected) {
        EXPECT_EQ(SystemBarlines(measure, endsSystem, true, nullptr), expected) << measure << endsSystem;
        EXPECT_EQ(SystemBarlines(measure, endsSystem, false, nullptr), expected) << measure << endsSystem;
    };
    drawnAndMeasured(1, false, 16);
    drawnAndMeasured(2, true, 16);
    // The first staves without barlines: the last one decides.
    noBarlines(1, true);
    noBarlines(2, true);
    drawnAndMeasured(1, false, 16);
    drawnAndMeasured(2, true, 16);
    // No staff takes one: nothing.
    noBarlines(3, true);
    drawnAndMeasured(1, false, 0);
    drawnAndMeasured(2, true, 0);
    // A group whose own kind is none over the staff that takes one.
    noBarlines(1, false);
    noBarlines(3, false);
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    group.startMeas = 1;
    group.endMeas = kGroupToTheEnd;
    group.SetNameWordBit12(true);
    group.flag = uint16_t(group.flag & ~kGroupBarStyleMask);
    ASSERT_TRUE(group.Save(1, 0));
    drawnAndMeasured(1, false, 16);  // staff 3's own
    // Now staff 3 is off as well. Staff 1 would take a barline but for the group, so the width
    // must drop to 0 and not fall back to staff 1's own.
    noBarlines(3, true);
    drawnAndMeasured(1, false, 0);
}

}  // namespace draw_barline_test
