// The lines from a selected measure expression to its beat and from a
// selected lyric syllable to its entry, drawn by the marking tools when the
// reports redraw highlighted: ink of the line colour along the line on a memory surface,
// nothing in a recording display list, and no line for an entry that is not
// on screen.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "stv/markingtools/attachment_line.h"
#include "stv/markingtools/expression_attachment_line.h"
#include "stv/markingtools/lyric_attachment_line.h"
#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/measure_expression_drawing.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/rect_highlighter.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/layout/layout_document.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/attachment_line_services.h"
#include "velmar/records/font_table.h"
#include "velmar/view/selection_list.h"
#include "support/tracker_cells.h"

namespace attachment_lines_test {

namespace {

constexpr int16_t kLineFont = 31076;
constexpr uint16_t kForte = 1;
constexpr int16_t kMeasure = 1;
constexpr int16_t kSystem = 1;
constexpr int32_t kSystemTop = 600;
constexpr int32_t kDeviceYBase = 390;
// At 100 percent a pixel is 3 VVPU.
constexpr int32_t kVvpuPerPixel = 3;
// The staff's top and bottom lines (1/64 VVPU): four spaces of 24 VVPU.
constexpr int32_t kTopLine = kSystemTop * 64;
constexpr int32_t kBottomLine = (kSystemTop - 96) * 64;
constexpr uint16_t kVerseKind = 1108;

// The lines are drawn in the colour word 0xFF0000, blue as the screen reads
// it (0xRRGGBB 0x0000FF).
bool IsLineInk(uint32_t rgb)
{
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return b > 200 && r < 90 && g < 90;
}

// Whether some pixel of the surface has the line's colour.
bool HasLineInk(const MemorySurface& surface)
{
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            if (IsLineInk(surface.Pixel(x, y)))
                return true;
    return false;
}

// Page VVPU to the surface's pixels.
POINT ToDevice(double x, double y)
{
    return POINT{LONG(std::lround(x / kVvpuPerPixel)), LONG(std::lround(kDeviceYBase - y / kVvpuPerPixel))};
}

class AttachmentLineSurface : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        surface = std::make_unique<ScreenSurface>(400, 400, kLineFont);
        DefineFont(kLineFont, "DejaVu Sans");
        ASSERT_TRUE(surface->DefineFont());
        ASSERT_TRUE(surface->BeginOutput(0, kDeviceYBase));
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        GlobalGState.flagWord = 0;
        StoreSlot(kScoreIUList, 1, 0);
        MeasSpecData record;
        record.beats = 4;
        record.divBeat = 1024;
        record.measpace = 600;
        GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);

        system.system = kSystem;
        system.top = kSystemTop;
        INSTUSED used;
        used.inst = 1;
        system.staffList.Add(used);
        IMTStaffInfo info;
        info.slot = 1;
        info.inst = used;
        info.staffSpec = StaffSpec(1, kMeasure, 0);
        system.staffInfos.push_back(info);
        IMTRACKER tracker;
        tracker.staff = 1;
        tracker.slot = 1;
        tracker.measure = kMeasure;
        tracker.system = kSystem;
        tracker.page = 1;
        tracker.topLineY = kTopLine / 64;
        tracker.bottomLineY = kBottomLine / 64;
        tracker.left = 100;
        tracker.width = 600;
        trackers.AddTracker(tracker);
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        ClearSelections();
        SetCurrentTrackerList(nullptr);
        GlobalGState.flagWord = 0;
        surface->EndOutput();
        surface.reset();
        LayoutDocument::TearDown();
    }

    // A text expression drawn above the staff, to the right of its beat.
    static int16_t AssignForte(int32_t position)
    {
        TextExpression expression;
        EXPECT_TRUE(expression.SetTextWithFont(FONTSPEC{kLineFont, 24, 0}, "forte"));
        expression.vertMeasAlign = 2;  // on the top line
        EXPECT_TRUE(expression.Save(kForte));
        MEASEXPRASSIGN assign;
        assign.dynumber = int16_t(kForte);
        assign.staffAssign = 1;
        assign.horzVvpuOff = 150;
        assign.vertOff = 150;
        assign.SetMeasurePos(position);
        return assign.SaveNew(kMeasure);
    }
    MeasureExprDrawValues Values() const
    {
        MeasureExprDrawValues values;
        values.systemTop = kSystemTop;
        values.measure = kMeasure;
        values.musicStartX = 100;
        values.leftEdgeX = 100;
        values.measureWidth = 600;
        return values;
    }
    // Pixels of the line colour on the straight line between two page points, sampled at
    // the fractions given; each sample looks one pixel around.
    int LineInkSamples(POINT from, POINT to, const std::vector<double>& fractions) const
    {
        int found = 0;
        for (double f : fractions) {
            const int x = int(std::lround(from.x + (to.x - from.x) * f));
            const int y = int(std::lround(from.y + (to.y - from.y) * f));
            bool ink = false;
            for (int dx = -1; dx <= 1 && !ink; ++dx)
                for (int dy = -1; dy <= 1 && !ink; ++dy)
                    ink = IsLineInk(surface->Pixel(x + dx, y + dy));
            found += ink ? 1 : 0;
        }
        return found;
    }

    std::unique_ptr<ScreenSurface> surface;
    StaffSystemInfo system;
    IMTREPORTLIST trackers;
};

}  // namespace

TEST_F(AttachmentLineSurface, ARedrawnExpressionDrawsItsLineFromTheTextToItsBeat)
{
    ASSERT_EQ(AssignForte(1024), 0);
    DrawMeasureExpressions(system, Values(), nullptr);
    const std::vector<Expression_Object> reports = trackers.GetExpressionReports(0);
    ASSERT_EQ(reports.size(), 1u);
    const Expression_Object& report = reports[0];
    ASSERT_FALSE(report.HasEmptyBounds());
    // The report keeps where the text was drawn, above the staff.
    EXPECT_GT(report.placement.y, kTopLine);

    surface->Clear();
    report.Redraw(kHighlightSelected);

    // From the text's origin to the top line at the beat, at 100 percent.
    const IMTRACKER& tracker = *trackers.GetTracker(0);
    const int32_t beatX = GetBeatLineX(tracker.left, tracker, 1024, 0, 100);
    const int32_t edgeY = ChooseStaffEdgeY(report.placement.y, tracker);
    EXPECT_EQ(edgeY, kTopLine / 64);
    const POINT item = ToDevice(report.placement.x / 64.0, report.placement.y / 64.0);
    const POINT beat = ToDevice(beatX, edgeY);
    ASSERT_GT(std::abs(item.x - beat.x) + std::abs(item.y - beat.y), 20);
    const std::vector<double> along = {0.1, 0.3, 0.5, 0.7, 0.9};
    EXPECT_EQ(LineInkSamples(item, beat, along), 5);
    // The dot at the beat end.
    EXPECT_TRUE(IsLineInk(surface->Pixel(beat.x, beat.y)));

    // Measured only: the rectangle covers both ends, and nothing is drawn.
    surface->Clear();
    UpdateRectList lines;
    DrawExpressionAttachmentLine(report.staffWord, kMeasure, report.assignmentInci, &lines, false);
    EHRECT rect;
    ASSERT_TRUE(lines.GetAt16(0, &rect));
    EXPECT_LE(rect.left, std::min(item.x, beat.x));
    EXPECT_GE(rect.right, std::max(item.x, beat.x));
    EXPECT_LE(rect.top, std::min(item.y, beat.y));
    EXPECT_GE(rect.bottom, std::max(item.y, beat.y));
    EXPECT_FALSE(HasLineInk(*surface));
}

TEST_F(AttachmentLineSurface, TheExpressionLineStaysOffARecordingDisplayList)
{
    ASSERT_EQ(AssignForte(0), 0);
    DrawMeasureExpressions(system, Values(), nullptr);
    surface->Clear();
    RecordedDrawing recorded;
    STVLIST<ERECT> rects;
    DrawExpressionLineOfAssignment(1, kMeasure, 0, &rects, true);
    EXPECT_EQ(recorded.Count(), 0);
    EXPECT_EQ(rects.GetCount(), 1);
    EXPECT_TRUE(HasLineInk(*surface));
    // An assignment without a report, and a measure without a tracker, have none.
    DrawExpressionLineOfAssignment(1, kMeasure, 3, &rects, true);
    DrawExpressionLineOfAssignment(1, 2, 0, &rects, true);
    EXPECT_EQ(rects.GetCount(), 1);
}

TEST_F(AttachmentLineSurface, TheLinesFollowTheMarkedExpressionHandles)
{
    ASSERT_EQ(AssignForte(2048), 0);
    DrawMeasureExpressions(system, Values(), nullptr);
    ClearSelections();
    const int32_t handle = NewSelection();
    SELECTIONS* item = GetSelectionAt(handle);
    item->itemKind = kMeasExprAssignTag;
    item->staff = 1;
    item->measure = kMeasure;
    item->keyLow = 0;
    item->marked = false;
    // Nothing is marked: no line, and erasing does nothing.
    surface->Clear();
    STVLIST<ERECT> rects;
    DrawExpressionAttachmentLines(&rects, false);
    EXPECT_EQ(rects.GetCount(), 0);
    EraseExpressionAttachmentLines();

    EXPECT_TRUE(SelectExpressionHandle(handle, false));
    EXPECT_TRUE(HasLineInk(*surface));
    DrawExpressionAttachmentLines(&rects, false);
    EXPECT_EQ(rects.GetCount(), 1);

    ClearExpressionSelection(false);
    EXPECT_EQ(GetSelectionCount(), 0);
    DrawExpressionAttachmentLines(&rects, false);
    EXPECT_EQ(rects.GetCount(), 1);
}

TEST_F(AttachmentLineSurface, AnItemAtTheEndOfTheMeasurePointsSevenBeforeTheBarline)
{
    const IMTRACKER& tracker = *trackers.GetTracker(0);
    const int32_t end = VduToMeasPos(1, kMeasure, 4096, kSystem, kMeasPosBeforeMusic, 0);
    const int32_t last = VduToMeasPos(1, kMeasure, 3072, kSystem, kMeasPosBeforeMusic, 0);
    EXPECT_EQ(GetBeatLineX(100, tracker, 4096, 0, 100), 100 + end - 7);
    EXPECT_EQ(GetBeatLineX(100, tracker, 3072, 0, 100), 100 + last);
    // The nearer staff line: the bottom one at or below the centre.
    const int32_t centre = (kTopLine + kBottomLine) / 2;
    EXPECT_EQ(ChooseStaffEdgeY(centre, tracker), kBottomLine / 64);
    EXPECT_EQ(ChooseStaffEdgeY(centre + 1, tracker), kTopLine / 64);
}

TEST_F(AttachmentLineSurface, ASyllableLinesUpWithItsEntryOnlyWhileTheEntryIsOnScreen)
{
    // A stem-up quarter note in the staff and its syllable below it.
    ENTREPORT entry;
    entry.entryNumber = 7;
    entry.entryFlags = kEntryReportStemUp;
    entry.SetBoundsFromFixedRect(ERECT(300 * 64, (kSystemTop - 60) * 64, 330 * 64, (kSystemTop - 84) * 64));
    AddCellEntryReport(trackers, kSystem, 1, kMeasure, entry);
    Lyric_Object syllable;
    syllable.staff = 1;
    syllable.measure = kMeasure;
    syllable.entry = 7;
    syllable.lyricNumber = 1;
    syllable.lyricTag = kVerseKind;
    syllable.scales.CaptureCurrent();
    syllable.syllableLeft = 240 * 64;
    syllable.syllableRight = 300.0f;
    syllable.syllableBaseline = (kSystemTop - 240) * 64;
    syllable.justification = kLyricJustifyLeftDefault;
    syllable.SetBoundsFromFixedRect(ERECT(240 * 64, (kSystemTop - 220) * 64, 300 * 64, (kSystemTop - 240) * 64));
    trackers.AddLyricReport(syllable);

    surface->Clear();
    syllable.Redraw(kHighlightSelected);
    // From the syllable's left edge on its baseline to the middle of the
    // stem-up entry's bottom.
    const POINT from = ToDevice(240, kSystemTop - 240);
    const POINT to = ToDevice(315, kSystemTop - 84);
    EXPECT_EQ(LineInkSamples(from, to, {0.2, 0.5, 0.8}), 3);

    const POINT start = syllable.GetLineStart();
    STVLIST<ERECT> rects;
    EXPECT_TRUE(DrawLyricAttachmentLineAt(1, kMeasure, 7, kVerseKind, 1, start, &rects, false));
    EXPECT_EQ(rects.GetCount(), 1);
    // Not on screen: another entry, another lyric, a measure without a cell.
    struct Case {
        int16_t measure;
        int32_t entry;
        int16_t number;
    };
    const Case offScreen[] = {{kMeasure, 8, 1}, {kMeasure, 7, 2}, {2, 7, 1}};
    for (const Case& c : offScreen) {
        EXPECT_FALSE(DrawLyricAttachmentLineAt(1, c.measure, c.entry, kVerseKind, c.number, start, &rects, true))
            << c.measure << " " << c.entry << " " << c.number;
        EXPECT_FALSE(DrawLyricAttachmentLine(1, c.measure, c.entry, kVerseKind, c.number, start, nullptr, true));
    }
    EXPECT_EQ(rects.GetCount(), 1);
}

}  // namespace attachment_lines_test
