// Staff lines across a system: segments broken at staff-style changes and at
// the measures a slot is limited to, the distance labels of a staff drag,
// and the staff tool's marks for the staves a system leaves out.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "drawing_document.h"
#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/options/default_font_table.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/settings/use_color.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "velmar/util/format_measurement.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/measuredraw/page_drawer_staves.h"
#include "velmar/layout/staff_style_ranges.h"

namespace system_staves_test {

namespace {

// The test system is number 1 and holds four measures of width 1000. Its end measure is exclusive.
constexpr int16_t kSystem = 1;
constexpr int16_t kFirst = 3;
constexpr int16_t kEnd = 7;  // measures 3 to 6
// The left edge lies 200 before the first measure at x 300. A line drawn from the system start can
// thus be told from one that starts at measure 3.
constexpr int32_t kLeft = 100;
// The right edge is where measure 6 ends: 300 + 3 x 1000 + 1000.
constexpr int32_t kRight = 4300;
constexpr int32_t kTop = 0;
// These two widths differ and are not zero, so an expected line end shows whether both were added
// after the measure.
constexpr int32_t kBackRepeat = 20;
constexpr int32_t kBarline = 5;

int32_t MeasureX(int16_t m)
{
    return 300 + 1000 * (m - kFirst);
}

// Staff 1 changes style in measure 4 at 2048; every other staff keeps one.
bool StyleChangeInMeasure4(int16_t staff, const MeasPos& at, MeasRange* range, StaffSpec* spec)
{
    *spec = StaffSpec(staff, at.measure, at.position);
    // Ranges include their last position, so the first style ends at 2047 and the next begins at
    // 2048. A position before the change answers the short range; one at or after it answers a
    // range up to the last measure.
    const MeasPos change(4, 2048);
    if (staff == 1 && CompareMeasPos(&at, &change) < 0)
        range->Init(at, MeasPos(4, 2047));
    else
        range->Init(at, MeasPos(kLastMeasure, kEndOfMeasure));
    return true;
}

// Without the last two arguments the staff is shown in the whole document. The range includes all
// of measure `until`.
INSTUSED Slot(int16_t staff, int32_t distance, int16_t from = 1, int16_t until = kLastMeasure)
{
    INSTUSED slot;
    slot.inst = staff;
    slot.separ = distance;
    slot.range.start = MeasPos(from, 0);
    slot.range.end = MeasPos(until, kEndOfMeasure);
    return slot;
}

// Builds a system by hand instead of filling one: four trackers at known positions, and staves
// that each test adds. DrawSystemStaves and its helpers can then be checked against plain
// arithmetic on MeasureX.
class SystemStaves : public DrawingDocument {
protected:
    void SetUp() override
    {
        DrawingDocument::SetUp();
        AppendMeasures(8, 1000);
        for (int16_t m = kFirst; m < kEnd; ++m) {
            IMTRACKER tracker;
            tracker.measure = m;
            tracker.system = kSystem;
            tracker.left = MeasureX(m);
            tracker.width = 1000;
            tracker.backwardRepeatWidth = kBackRepeat;
            tracker.barlineWidth = kBarline;
            trackers.AddTracker(tracker);
        }
        trackers.SetViewMode(kPageViewMode);
        // The current list is a pointer to a member of this fixture, so TearDown has to drop it
        // before the fixture is destroyed.
        SetCurrentTrackerList(&trackers);
        system.system = kSystem;
        system.firstMeasure = kFirst;
        GetStaffToolPositions().clear();
    }
    void TearDown() override
    {
        // The lookup, the switches and the recorded positions are global and would carry over into
        // the next test. They are reset before the base class takes the document down.
        SetStaffStyleRangeLookup(nullptr);
        SetCurrentTrackerList(nullptr);
        SetStaffToolRecording(false);
        SetStaffDragActive(false);
        SetShowStaffDistances(false);
        SetUseColor(false);
        SetScrollViewIUListID(0);
        GetStaffToolPositions().clear();
        DrawingDocument::TearDown();
    }
    void AddStaff(const INSTUSED& slot, bool hidden = false)
    {
        IMTStaffInfo info;
        // Slots count from 1 in the order in which staves are added.
        info.slot = int16_t(system.staffInfos.size() + 1);
        info.inst = slot;
        info.staffSpec = StaffSpec(slot.inst, kFirst, 0);
        if (hidden)
            info.staffSpec.record.flagsC |= 0xC000;  // hide mode 4
        // Distances are negative downwards: a staff at -288 lies below the one at 0.
        const int32_t y = kTop + slot.separ;
        // Staff positions are kept in 64ths of a VVPU, while drawings are in whole VVPU. A
        // comparison with a drawn y needs a division by 64.
        info.topLineY = info.staffSpec.TopLinePosVvpu64(y, 100);
        info.barlineBottomY = info.staffSpec.BottomBarlinePos(y, 100);
        system.staffInfos.push_back(info);
    }
    // The staff-line segments drawn at a staff's top line.
    static std::vector<std::pair<int32_t, int32_t>> SegmentsAt(int32_t y)
    {
        // Both ends must lie at the given y, which leaves out the lower lines of the staff. Each
        // drawn stretch of a staff therefore gives one pair, in drawing order.
        std::vector<std::pair<int32_t, int32_t>> segments;
        for (const PageDrawing& one : Drawn())
            if (one.kind == PageDrawing::kLine && one.y1 == y && one.y2 == y)
                segments.emplace_back(one.x1, one.x2);
        return segments;
    }
    static std::vector<PageDrawing> Texts() { return OfKind(PageDrawing::kText); }

    IMTREPORTLIST trackers;
    StaffSystemInfo system;
};

TEST_F(SystemStaves, SegmentsFollowTheSlotRangeAndTheStyleRange)
{
    const MeasRange whole{MeasPos(kFirst, 0), MeasPos(kLastMeasure, kEndOfMeasure)};
    const MeasRange beforeChange{MeasPos(kFirst, 0), MeasPos(4, 2047)};
    const MeasRange afterChange{MeasPos(4, 2048), MeasPos(kLastMeasure, kEndOfMeasure)};
    // The x of a position is the left edge of its measure plus the offset of the position inside
    // it. The two values differ because one style ends at 2047 and the next starts at 2048.
    const int32_t changeX = MeasureX(4) + VduToMeasPos(1, 4, 2048, kSystem, 0, 0);
    const int32_t endOfChangeX = MeasureX(4) + VduToMeasPos(1, 4, 2047, kSystem, 0, 0);
    struct Case {
        const char* what;
        INSTUSED slot;
        MeasRange range;
        bool stop, shown, draws;
        int32_t start, end;
        bool named;
    };
    // A staff that ends inside the system is drawn to the end of its last measure plus the repeat
    // and barline widths: until measure 4 that is 1300 + 1000 + 20 + 5 = 2325. One that joins at
    // measure 5 starts at 2300 and is not shown at the start. A slot from measure 8 sets stop, one
    // that ended at measure 2 does not.
    const Case cases[] = {
        {"whole system", Slot(1, 0), whole, false, true, true, kLeft, kRight, true},
        {"shown from measure 5", Slot(1, 0, 5), whole, false, true, true, MeasureX(5), kRight, false},
        {"shown until measure 4", Slot(1, 0, 1, 4), whole, false, true, true, kLeft,
         MeasureX(4) + 1000 + kBackRepeat + kBarline, true},
        {"shown from 4 until 5", Slot(1, 0, 4, 5), whole, false, true, true, MeasureX(4),
         MeasureX(5) + 1000 + kBackRepeat + kBarline, false},
        {"style up to the change", Slot(1, 0), beforeChange, false, true, true, kLeft, endOfChangeX, true},
        {"style from the change", Slot(1, 0), afterChange, false, true, true, changeX, kRight, false},
        {"shown only after the system", Slot(1, 0, 8), whole, true, false, false, 0, 0, false},
        {"shown only before the system", Slot(1, 0, 1, 2), whole, false, false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        IMTStaffInfo info;
        info.inst = c.slot;
        const StaffLineSegment segment = ComputeStaffLineSegment(system, info, c.range, kLeft, kRight, kFirst, kEnd);
        EXPECT_EQ(segment.stop, c.stop) << c.what;
        EXPECT_EQ(segment.shown, c.shown) << c.what;
        EXPECT_EQ(segment.draws, c.draws) << c.what;
        // Start and end are compared just for segments that draw; the zeros in the other rows are
        // fillers.
        if (c.draws) {
            EXPECT_EQ(segment.start, c.start) << c.what;
            EXPECT_EQ(segment.end, c.end) << c.what;
        }
        if (c.shown) {
            EXPECT_EQ(segment.shownAtStart, c.named) << c.what;
        }
    }
}

TEST_F(SystemStaves, AStyleChangeStartsASecondSegmentAtTheChange)
{
    // The lookup must be in place before the system is drawn, since it decides where the staff is
    // cut in two.
    SetStaffStyleRangeLookup(&StyleChangeInMeasure4);
    AddStaff(Slot(1, 0));
    DrawSystemStaves(system, kTop, kLeft, kRight, false, kFirst, kEnd);
    const int32_t changeX = MeasureX(4) + VduToMeasPos(1, 4, 2048, kSystem, 0, 0);
    // The first piece starts at the system edge, not at measure 3, and the second runs to the
    // right edge. The order of the pairs is the order of drawing.
    const std::vector<std::pair<int32_t, int32_t>> segments = SegmentsAt(kTop);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].first, kLeft);
    EXPECT_EQ(segments[1].first, changeX);
    EXPECT_EQ(segments[1].second, kRight);
}

TEST_F(SystemStaves, AHiddenStaffIsSkippedAndTheNextLabelMeasuresFromTheLastDrawnStaff)
{
    SetStaffDragActive(true);
    SetShowStaffDistances(true);
    SetUseColor(true);
    SetMeasurementUnit(kUnitInches);
    AddStaff(Slot(1, 0));
    // The hidden staff still has its slot and its position at -288, between the two staves that
    // are drawn.
    AddStaff(Slot(2, -288), true);
    AddStaff(Slot(3, -576));
    DrawSystemStaves(system, kTop, kLeft, kRight, false, kFirst, kEnd);
    EXPECT_EQ(SegmentsAt(kTop).size(), 1u);
    EXPECT_TRUE(SegmentsAt(-288).empty());
    EXPECT_EQ(SegmentsAt(-576).size(), 1u);
    const std::vector<PageDrawing> labels = Texts();
    ASSERT_EQ(labels.size(), 1u);
    // An inch is 288 units. The label covers 576 units, from staff 1 to staff 3; measured from the
    // hidden staff it would read 1.
    EXPECT_EQ(labels[0].text, "2");
    // The label stands 15 right of the system edge and 50 above the top line of the staff it
    // belongs to.
    EXPECT_EQ(labels[0].x1, kLeft + 15);
    EXPECT_EQ(labels[0].y1, -576 + 50);
    EXPECT_EQ(labels[0].colour, 0x808080u);
}

TEST_F(SystemStaves, TheDistanceLabelFallsBackToTheDefaultFont)
{
    // The document's font table has no face of the label's name.
    DrawStaffDistanceLabel(144, 10, 20);
    const std::vector<PageDrawing> labels = Texts();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].fontId, DefaultFonts[0].fontId);
    EXPECT_EQ(labels[0].fontSize, 12);
    EXPECT_EQ(labels[0].fontEffects, 2);
    // Half an inch: 144 / 288. The label function takes the distance as a positive number.
    EXPECT_EQ(labels[0].text, "0.5");
    EXPECT_NE(labels[0].colour, 0x808080u) << "no helper colour without colour display";
}

// Score list 0 has staves 1 to 4 while list 5, used by the system, has just 1 and 4. Staves 2 and
// 3 are the ones left out, and both belong in the gap between the two drawn staves.
class RemovedStaffMarks : public SystemStaves {
protected:
    void SetUp() override
    {
        SystemStaves::SetUp();
        for (const int16_t staff : {1, 2, 3, 4})
            StoreSlot(kScoreIUList, staff, 0);
        StoreSlot(5, 1, 0);
        StoreSlot(5, 4, -400);
        // The list is read by its id, so its slots have to be stored first.
        system.staffList = IULIST(5);
        AddStaff(Slot(1, 0));
        AddStaff(Slot(4, -400));
        // Positions are recorded and marks drawn just while this switch is on. TearDown of the
        // base fixture turns it off again.
        SetStaffToolRecording(true);
    }
};

TEST_F(RemovedStaffMarks, TwoStavesMissingAtOnePlaceShareOneRecord)
{
    DrawRemovedStaffMarks(system, kLeft, kRight);
    const std::vector<StaffToolPosition>& positions = GetStaffToolPositions();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].slots, (std::vector<int16_t>{2, 3}));
    EXPECT_EQ(positions[0].system, kSystem);
    // The marks lie halfway between the bottom of the upper staff and the top of the lower one.
    // Each position is brought from 64ths to whole VVPU before the average is taken, so the
    // rounding matches.
    const int32_t y = (system.staffInfos[0].barlineBottomY / 64 + system.staffInfos[1].topLineY / 64) / 2;
    EXPECT_EQ(positions[0].top, y);
    EXPECT_EQ(positions[0].left, kLeft);
    EXPECT_EQ(positions[0].right, kRight);
    const std::vector<std::pair<int32_t, int32_t>> marks = SegmentsAt(y);
    ASSERT_EQ(marks.size(), 2u);
    // The loop goes over everything drawn, so it also proves that nothing but dashed grey marks
    // was added.
    for (const PageDrawing& one : Drawn()) {
        EXPECT_EQ(one.colour, 0xC0C0C0u);
        EXPECT_EQ(one.pen.dashLength, 10);
        EXPECT_EQ(one.pen.dashGap, 10);
    }
}

TEST_F(RemovedStaffMarks, NoMarksInPrintInOtherListsOrWhileNotRecording)
{
    struct Case {
        const char* what;
        uint16_t outputKind;
        int16_t viewMode;
        int16_t scrollList;
        bool recording;
    };
    // Each row breaks one condition and keeps the others: the output kind, the list shown in
    // scroll view, or the recording switch.
    const Case cases[] = {
        {"print", 4, kPageViewMode, 0, true},
        {"scroll view of another list", 1, kScrollViewMode, 2, true},
        {"not recording", 1, kPageViewMode, 0, false},
    };
    for (const Case& c : cases) {
        // Positions and drawings are cleared and every setting is written in each round, so no
        // case inherits anything from the one before.
        GetStaffToolPositions().clear();
        Drawn().clear();
        GlobalGState.outputKind = c.outputKind;
        trackers.SetViewMode(c.viewMode);
        SetScrollViewIUListID(c.scrollList);
        SetStaffToolRecording(c.recording);
        DrawRemovedStaffMarks(system, kLeft, kRight);
        EXPECT_TRUE(GetStaffToolPositions().empty()) << c.what;
        EXPECT_TRUE(Drawn().empty()) << c.what;
    }
    // The scroll view of the score's own list does get them.
    GlobalGState.outputKind = 1;
    SetScrollViewIUListID(0);
    SetStaffToolRecording(true);
    DrawRemovedStaffMarks(system, kLeft, kRight);
    EXPECT_EQ(GetStaffToolPositions().size(), 1u);
}

}  // namespace

}  // namespace system_staves_test
