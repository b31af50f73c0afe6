/*
 * Fills a system with measures, saves its records, draws it and compares the resulting trackers
 * and page drawings with expected values. LayOutAndDraw carries every test: FillSystem picks the
 * measures and the stretch, the spec and any split go into the document, DrawSystems turns them
 * into trackers, and these are reduced to Placed values. The document and the list of drawings
 * outlive a call, so a test clears them where a second result must stand alone. With drawing off,
 * the same path measures but leaves no staff lines or shapes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "drawing_document.h"
#include "laid_out_measures.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/layout/measure_split_point.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/reports/smart_shape_reports.h"
#include "win32/winuser.h"

namespace system_drawing_test {

namespace {

// The part of a tracker these tests compare. The memberwise comparison lets EXPECT_EQ check whole
// vectors, so a wrong position, width or flag in one measure fails the test.
struct Placed {
    int16_t measure;
    int32_t x;
    int32_t width;
    uint16_t flags;
    bool operator==(const Placed&) const = default;
};

// SetUp stores a staff but no measures; each test appends its own before it calls LayOutAndDraw.
class SystemDrawing : public DrawingDocument {
protected:
    void SetUp() override
    {
        DrawingDocument::SetUp();
        StoreStaff();
        // The area reaches the integer limits on every side, so no drawing is left out for lying
        // outside it. The vertical limits run from INT_MAX down to INT_MIN because y grows
        // upwards.
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
    }
    // Staff 1 in slot 1. These tests place measures: the staff draws no clef
    // and no time signature at the start of a system, so nothing comes
    // before the first measure.
    static void StoreStaff()
    {
        StoreSlot(kScoreIUList, 1, 0);
        StaffRecord staff;
        staff.flagsB |= 0x0008 | 0x0010;
        ASSERT_TRUE(staff.Save(1));
    }
    // Fills system `system` from `first` within 0 .. right, saves it as the
    // page drawer would and measures it into a fresh tracker list.
    std::vector<Placed> LayOutAndDraw(int16_t system, int16_t first, int32_t right, bool draw = false)
    {
        IMTREPORTLIST list;
        list.pageNumber = 1;
        PageDrawer drawer(list);
        StaffSystemInfo element;
        element.owner = &list;
        element.system = system;
        element.spec.ssysPercent = 100;
        element.right = right;
        EXPECT_TRUE(drawer.FillSystem(element, first, 0, 0, right, system == 1));
        // Copies are taken here because Reload below works on the same element. Spec, split and
        // right edge are put back after it, so DrawSystems sees exactly what FillSystem decided.
        const StaffSystemSpec filled = element.spec;
        const SplitMeasureRec split = element.splitMeasure;
        // Saving gets its own copy, so whatever it changes there does not reach the spec that is
        // drawn.
        StaffSystemSpec toSave = filled;
        toSave.SaveWithTemplate(system, 0);
        if (!split.IsEmpty())
            split.Save(system);
        element.Reload(system, uint16_t(system), first, 0);
        element.spec = filled;
        element.splitMeasure = split;
        element.right = right;
        EXPECT_TRUE(drawer.DrawSystems(element, draw, true));
        // The shapes drawn belong to the list the system was drawn into.
        drawnShapes = list.multiReports;
        std::vector<Placed> placed;
        for (int32_t i = 0; i < list.GetTrackerCount(); ++i) {
            const IMTRACKER* t = list.GetTracker(i);
            // The visible bit is masked out, so the expected flags name just the place of a
            // measure in its system.
            placed.push_back({t->measure, t->left, t->width, uint16_t(t->flags & ~kMeasVisible)});
        }
        return placed;
    }

    // Shapes recorded by the last LayOutAndDraw call. They are copied out because the tracker list
    // is local to that call and is gone when it returns.
    MultiReportLists drawnShapes;
};

}  // namespace

TEST_F(SystemDrawing, MeasuresArePlacedLeftToRightAndTheLastEndsAtTheRightEdge)
{
    AppendMeasuresOfWidths({100, 100, 100, 100});
    // Three measures make 300 and a fourth would pass 350, so the stretch is 350 / 300 and 100
    // becomes 117. The next measure starts at 117 + 4 = 121, and the last one gets 350 - 4 - 242 =
    // 104.
    const std::vector<Placed> placed = LayOutAndDraw(1, 1, 350);
    // Each barline takes its thin width, 3.5 VVPU rounded to 4; the last
    // measure leaves room for its own before the right edge.
    const std::vector<Placed> expected = {
        {1, 0, 117, kMeasFirstOfSystem},
        {2, 121, 117, 0},
        {3, 242, 104, kMeasBeforeEnd | kMeasLastOfSystem},
    };
    EXPECT_EQ(placed, expected);
}

TEST_F(SystemDrawing, MultimeasureRestCountsAsOneMeasure)
{
    AppendMeasuresOfWidths({100, 100, 100, 100, 100});
    MultiMeasRest rest;
    // The end is exclusive: the rest stands for measures 1 and 2, and measure 3 is the next item.
    // At 400 / 300 its width of 200 becomes 267, and measure 3 starts at 267 + 4 = 271.
    rest.endMeasure = 3;
    rest.measureWidth = 200;
    SaveOtherArrayData(kMultiMeasRestTag, 1, 0, &rest, int32_t(sizeof(rest)), true);
    const std::vector<Placed> placed = LayOutAndDraw(1, 1, 400);
    const std::vector<Placed> expected = {
        {1, 0, 267, kMeasFirstOfSystem},
        {3, 271, 125, kMeasBeforeEnd | kMeasLastOfSystem},
    };
    EXPECT_EQ(placed, expected);
}

TEST_F(SystemDrawing, SplitMeasureEndsOneSystemAndStartsTheNext)
{
    AppendMeasuresOfWidths({100, 300, 100});
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    spec.record.auxflag |= kAuxflagSplitAllowed;
    ASSERT_TRUE(spec.Save());
    MeasureSplitPointRec points;
    points.points[0] = 50;
    points.points[1] = 150;
    points.points[2] = 250;
    ASSERT_GE(CreateOtherRecord(kMeasureSplitPointTag, 2, &points), 0);

    // Measure 1 leaves 200 of the 300, so measure 2 is cut at point 150. The 100 + 150 units used
    // are stretched by 300 / 250, which gives the widths 120 and 180.
    const std::vector<Placed> first = LayOutAndDraw(1, 1, 300);
    const std::vector<Placed> expectedFirst = {
        {1, 0, 120, kMeasFirstOfSystem | kMeasBeforeEnd},  // the split part follows: not the last
        {2, 120, 180, kMeasSplitAtEnd},                    // and it ends on the right edge
    };
    EXPECT_EQ(first, expectedFirst);

    // This call relies on the one before it, which left system 1 and its split in the document.
    // System 2 starts with the same measure 2 and takes up the rest of it.
    const std::vector<Placed> second = LayOutAndDraw(2, 2, 300);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0].measure, 2);
    EXPECT_EQ(second[0].flags & (kMeasContinued | kMeasFirstOfSystem), kMeasContinued | kMeasFirstOfSystem);
    SplitMeasureRec stored;
    ASSERT_TRUE(stored.Load(2));
    EXPECT_EQ(stored.continuedMeasure, 2);
    // The continuation begins where system 1 cut the measure, at 150, and keeps the remaining 300
    // - 150 units.
    EXPECT_EQ(stored.continuedOffset, 150);
    EXPECT_EQ(stored.continuedWidth, 150);
}

TEST_F(SystemDrawing, DrawingOffRecordsTheSameGeometry)
{
    AppendMeasuresOfWidths({100, 130, 70, 100});
    const std::vector<Placed> measured = LayOutAndDraw(1, 1, 320, false);
    // Clearing also removes the staff and the system saved by the first run. Both runs must start
    // from the same document, or a difference could come from leftover records instead of from the
    // drawing switch.
    GetDocumentList().ClearDocument(kDocument);
    StoreStaff();
    AppendMeasuresOfWidths({100, 130, 70, 100});
    const std::vector<Placed> drawn = LayOutAndDraw(1, 1, 320, true);
    EXPECT_EQ(measured, drawn);
    // The size check keeps two equal but empty results from passing: 100 + 130 + 70 = 300 fits in
    // 320, and the fourth measure does not.
    EXPECT_EQ(measured.size(), 3u);
}

TEST_F(SystemDrawing, DrawnSystemGetsItsStaffLinesAcrossTheWholeWidth)
{
    AppendMeasuresOfWidths({100, 100, 100});
    LayOutAndDraw(1, 1, 350, false);
    EXPECT_TRUE(OfKind(PageDrawing::kLine).empty());

    Drawn().clear();
    LayOutAndDraw(1, 1, 350, true);
    int32_t fullWidth = 0;
    // Counts horizontal lines that run from edge to edge in one piece. A staff line broken at a
    // barline would not be counted.
    for (const PageDrawing& line : OfKind(PageDrawing::kLine))
        if (line.y1 == line.y2 && line.x1 == 0 && line.x2 == 350)
            ++fullWidth;
    EXPECT_EQ(fullWidth, 5);  // one five-line staff
}

TEST_F(SystemDrawing, LayoutIconsMarkAPageBreakASystemBreakAndLockedMeasuresOnScreenOnly)
{
    AppendMeasuresOfWidths({100, 100, 100});
    MSPEC first;
    ASSERT_TRUE(first.Load(1));
    first.record.newflag |= kNewflagNewPage;
    first.record.meflag |= kMeflagNewSystem;
    ASSERT_TRUE(first.Save());
    // Each icon has its own cause: the new-page flag, the new-system flag and this lock, all met
    // by the system that starts at measure 1.
    FreezeMeasures lock(0);
    lock.key = 1;
    lock.measure = 3;
    ASSERT_TRUE(lock.Save());
    // Program options are shared beyond this test, so the old value is kept and put back at the
    // end.
    const uint8_t keptOption = GetProgramOption(kOptionShowPageLayoutIcons);

    struct Case {
        uint8_t option;
        uint16_t outputKind;
        bool expected;
    };
    // The icons need both the option and a suitable output: the screen and the layout pass show
    // them, the printer does not even with the option on.
    for (const Case& c : {Case{1, kOutputScreen, true}, Case{1, kOutputLayoutPass, true},
                          Case{0, kOutputScreen, false}, Case{1, kOutputPrinter, false}}) {
        SetProgramOption(kOptionShowPageLayoutIcons, c.option);
        GlobalGState.outputKind = c.outputKind;
        Drawn().clear();
        LayOutAndDraw(1, 1, 350, true);
        const std::vector<PageDrawing> icons = OfKind(PageDrawing::kIcon);
        if (!c.expected) {
            EXPECT_TRUE(icons.empty()) << int(c.option) << "/" << c.outputKind;
            continue;
        }
        // The icons stand their width (device pixels) and 5 VVPU left of
        // the system, the second one its height and 10 pixels lower; the
        // lock sits at the right edge.
        ASSERT_EQ(icons.size(), 3u) << c.outputKind;
        // The icon size comes from Windows in pixels and is converted, while the 5 is already in
        // VVPU and stays outside the conversion.
        const int32_t left = -GlobalGState.DevToVvpuY(GetSystemMetrics(SM_CXICON)) - 5;
        const int32_t top = icons[0].y1;
        EXPECT_EQ(icons[0].iconId, 17);
        EXPECT_EQ(icons[0].x1, left);
        EXPECT_EQ(icons[1].iconId, 18);
        EXPECT_EQ(icons[1].x1, left);
        // The 10 is in pixels here, so it is added before the conversion. Lower on the page means
        // a smaller y, hence the subtraction.
        EXPECT_EQ(icons[1].y1, top - GlobalGState.DevToVvpuY(GetSystemMetrics(SM_CYICON) + 10));
        EXPECT_EQ(icons[2].iconId, 19);
        EXPECT_EQ(icons[2].x1, 350);
        EXPECT_EQ(icons[2].y1, top);
    }
    SetProgramOption(kOptionShowPageLayoutIcons, keptOption);
}


TEST_F(SystemDrawing, DrawnSystemDrawsTheMeasureShapesOfItsMeasuresOnItsOwnTrackers)
{
    AppendMeasuresOfWidths({100, 100, 100, 100});
    SMARTSHAPE line;
    line.shapeType = kSmartShapeSolidLine;
    line.flag = kSmartShapeTypeValid;
    // The line runs from the start of measure 1 to 512 inside measure 2. Both ends lie in the
    // three measures that the system places.
    line.SetLeftEnd(SsEndPt{1, 1, 0});
    line.SetRightEnd(SsEndPt{1, 2, 512});
    const uint16_t id = line.CreateWithMarks();
    ASSERT_NE(id, 0);
    const uint16_t keptFlags = SetDrawFlags(kDefaultDrawFlags);
    // LayOutAndDraw draws into a local list. If that list stayed current after the call, the
    // current pointer would refer to a destroyed object.
    IMTREPORTLIST* const callerList = GetCurrentTrackerList();
    GetMultiReportLists().Clear();

    LayOutAndDraw(1, 1, 350, false);
    EXPECT_TRUE(drawnShapes.measAttached.empty()) << "measuring draws no shape";

    LayOutAndDraw(1, 1, 350, true);
    ASSERT_EQ(drawnShapes.measAttached.size(), 1u);
    EXPECT_EQ(drawnShapes.measAttached[0].shapeId, id);
    EXPECT_EQ(drawnShapes.measAttached[0].system, 1);
    EXPECT_EQ(GetCurrentTrackerList(), callerList) << "the caller's tracker list is back";

    GetMultiReportLists().Clear();
    // With the 0x0004 bit off the same system is drawn again, and the shape must not be recorded.
    SetDrawFlags(uint16_t(kDefaultDrawFlags & ~0x0004));
    LayOutAndDraw(1, 1, 350, true);
    EXPECT_TRUE(drawnShapes.measAttached.empty());
    SetDrawFlags(keptFlags);
    GetMultiReportLists().Clear();
}

}  // namespace system_drawing_test
