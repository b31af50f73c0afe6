/*
 * Draws the lines that join selected items to the beat or entry they are attached to, and takes
 * them off the screen again. One pass over the selection serves both: it paints, or with draw
 * false it only collects device rectangles, whose areas are then redrawn without the lines.
 * Because the lines are found through the current selection, they must be measured before the
 * selection marks change. Item coordinates come in 1/64 VVPU and lines are drawn in whole VVPU, so
 * the helpers convert between the two and undo staff or view scaling.
 */
#include "stv/markingtools/attachment_line.h"

#include <algorithm>
#include <climits>

#include "stv/tools/selections.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/recording_pause.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/records/timesig.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/selection_list.h"

namespace {

// A COLORREF keeps blue in its third byte, so this is blue and not red.
constexpr COLORREF kAttachmentLineColour = 0xFF0000;
constexpr float kAttachmentLinePen = 7.0f;
constexpr float kAttachmentDotSize = 20.0f;
constexpr int32_t kAttachmentDotPoints = 20;
constexpr float kAttachmentDotParameter = 0.5f;
constexpr int32_t kAttachmentRectMargin = 10;
// An item attached to the end of the measure points this far before the barline.
constexpr int32_t kAttachmentEndInset = 7;

// A value at the staff's size brought back to 100 percent.
int32_t AttachmentUnscaled(int32_t value, double percent)
{
    // For example, 150 at 75 percent gives 200. A percent of 0 returns the value unchanged instead
    // of dividing by zero.
    return percent != 0.0 ? RoundHalfAwayToInt32(double(value) * 100.0 / percent) : value;
}

// A 1/64 VVPU coordinate in whole VVPU; the empty rectangle's values stay.
int32_t AttachmentWhole(int32_t value)
{
    // These two values mark an empty rectangle and must survive the conversion, because
    // GetEntryAnchorX tests for them. Other values are rounded: 160 is 2.5 and gives 3.
    if (value == INT_MAX || value == INT_MIN)
        return value;
    return RoundHalfAwayToInt32(double(value) / 64.0);
}

}  // namespace

void AttachmentLine::Draw(STVLIST<ERECT>* list, bool draw)
{
    // Must stay alive until DrawLines has returned, since the pass works within this drawing
    // context.
    StDrawContext device;
    DrawLines(list, draw);
}

void AttachmentLine::Refresh()
{
    if (HasItems())
        Draw(nullptr, true);
}

void AttachmentLine::RedrawUnderLines(const STVLIST<ERECT>& lines)
{
    if (lines.GetCount() == 0)
        return;
    UpdateRectList area;
    for (const ERECT& line : lines)
        area.AddDeviceRect(EHRECT{line.left, line.top, line.right, line.bottom});
    // Nothing new is drawn: the replay without the lines is shown there.
    StvEditor editor;
    if (!editor.Begin(false))
        return;
    editor.SetUpdateRects(area);
    editor.End(false, true);
}

void AttachmentLine::Erase()
{
    // The selection must still be the one the lines were drawn for, otherwise the measured areas
    // would not cover them.
    if (!HasItems())
        return;
    STVLIST<ERECT> lines;
    Draw(&lines, false);
    RedrawUnderLines(lines);
}

bool AttachmentLine::SelectItem(int32_t index, bool toggle)
{
    // Comes before the marks change: the line of an item that is about to be deselected could not
    // be found afterwards.
    Erase();
    const bool marked = SelectSelectionItem(index, toggle);
    Draw(nullptr, true);
    return marked;
}

void AttachmentLine::ClearSelection(bool erase)
{
    // With erase false only the marks are dropped, and whatever is on the screen stays there.
    if (erase) {
        Erase();
        EraseSelections();
    }
    ClearSelections();
}

bool AttachmentLine::TrackSelection(HWND window, POINT point, RECT* band)
{
    // The old selection's lines are measured before the band changes the
    // marks, and their area redrawn once the band is done.
    STVLIST<ERECT> oldLines;
    if (HasItems())
        Draw(&oldLines, false);
    const bool selected = TrackSelectionHandles(window, point, band);
    // A band that selected nothing is handed back as an empty rectangle.
    if (!selected && band)
        *band = RECT{0, 0, 0, 0};
    // The old areas are redrawn before the new lines are drawn; the other way round, new lines
    // crossing those areas would be wiped out.
    RedrawUnderLines(oldLines);
    Draw(nullptr, true);
    return selected;
}

void BeatAttachmentLine::DrawLines(STVLIST<ERECT>* list, bool draw)
{
    // Starting from -1 finds the first marked item, and a negative index ends the walk.
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        if (IsLineItem(*GetSelectionAt(i)))
            DrawItemLine(*GetSelectionAt(i), list, draw);
}

// Uses the same walk and filter as DrawLines. They must stay alike, or Erase would skip lines that
// had been drawn.
bool BeatAttachmentLine::HasItems() const
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        if (IsLineItem(*GetSelectionAt(i)))
            return true;
    return false;
}

void BeatAttachmentLine::DrawForCell(STVLIST<ERECT>* list, bool draw, int16_t staff, int16_t measure, int16_t index,
                                     bool useLastEntry)
{
    const int32_t trackerIndex = FindStaffTracker(staff, measure, nullptr);
    // A cell without a staff tracker gets no line and no rectangle.
    if (trackerIndex < 0)
        return;
    const int32_t lastEntryEnd = useLastEntry ? GetTrackerLastEntryEnd(trackerIndex) : 0;
    DrawLine(trackerIndex, staff, measure, index, list, draw, lastEntryEnd);
}

void BeatAttachmentLine::DrawBeatLine(const IMTRACKER& tracker, int16_t staff, int32_t itemX, int32_t itemY,
                                      bool draw, STVLIST<ERECT>* list, int32_t position, int32_t lastEntryEnd,
                                      int32_t xOverride, int32_t offset)
{
    const int32_t percent = GetStaffPercentInSystem(tracker.system, staff);
    int32_t beatX = xOverride;
    // An override of 0 means that none was given, and the x is then worked out from the measure
    // position.
    if (xOverride == 0) {
        const int32_t base = AttachmentUnscaled(tracker.left, percent);
        beatX = GetBeatLineX(base, tracker, position, lastEntryEnd, percent);
    }
    // Takes itemY before it is divided by 64, because the comparison is made in 1/64 VVPU.
    const int32_t edgeY = ChooseStaffEdgeY(itemY, tracker);
    const int32_t x1 = itemX / 64;
    const int32_t y1 = itemY / 64;
    const int32_t x2 = beatX - offset;
    if (draw)
        DrawAttachmentLine(float(x1), float(y1), float(x2), float(edgeY));
    // Added whether or not the line is drawn, so that a measuring pass gets the same rectangle as
    // a drawing one.
    AddAttachmentLineRect(list, x1, y1, x2, edgeY);
}

void EntryAttachmentLine::DrawLineToEntry(const IMTRACKER& tracker, const ENTREPORT& entry, int32_t itemX,
                                          int32_t itemY, bool draw, STVLIST<ERECT>* list)
{
    // The staff's middle in 1/64 VVPU, as the item y is.
    const int32_t centre = (tracker.bottomLineY + tracker.topLineY) * 32;
    const ERECT rect = entry.GetRect();
    const bool itemAbove = centre < itemY;
    // The line ends on the side of the entry that faces the item; y grows upwards here.
    int32_t endY = AttachmentWhole(itemAbove ? rect.top : rect.bottom);
    int32_t endX = GetEntryAnchorX(entry, !itemAbove);
    endX = AttachmentUnscaled(endX, GlobalGState.GetHorizontalScale());
    endY = AttachmentUnscaled(endY, GlobalGState.GetVerticalScale());
    const int32_t x1 = itemX / 64;
    const int32_t y1 = itemY / 64;
    if (draw)
        DrawAttachmentLine(float(x1), float(y1), float(endX), float(endY));
    AddAttachmentLineRect(list, x1, y1, endX, endY);
}

void DrawAttachmentLine(float x1, float y1, float x2, float y2)
{
    // Keeps the lines out of the recorded drawing, so that the replay in RedrawUnderLines shows
    // the page without them.
    const StRecordingPause pause;
    StDrawContext device;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    DrawColorGuard colour;
    EPEN pen;
    // The current pen is saved before it is changed and restored at the end. The return for a
    // missing context comes earlier, when there is nothing to put back yet.
    pen.SaveCurrent();
    SetDrawColor(kAttachmentLineColour);
    context->SetPen(pen.mode, kAttachmentLinePen, 0.0f, 0.0f, 0);
    context->Line(x2, y2, x1, y1);
    // The dot marks the attached end, x2 and y2, not the item's end.
    context->DrawEllipsePolygon(x2, y2, kAttachmentDotSize, kAttachmentDotSize, kAttachmentDotPoints,
                                kAttachmentDotParameter, true, 0);
    pen.RestoreCurrent();
}

void AddAttachmentLineRect(STVLIST<ERECT>* list, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!list)
        return;
    // The top takes the larger y, as y grows upwards. The margin also gives a level or upright
    // line an area: (100, 50) to (40, 200) becomes left 30, top 210, right 110, bottom 40.
    const ERECT page(std::min(x1, x2) - kAttachmentRectMargin, std::max(y1, y2) + kAttachmentRectMargin,
                     std::max(x1, x2) + kAttachmentRectMargin, std::min(y1, y2) - kAttachmentRectMargin);
    ERECT device;
    if (MakeDeviceRect(&device, page))
        list->Add(device);
}

int32_t GetBeatLineX(int32_t baseX, const IMTRACKER& tracker, int32_t position, int32_t lastEntryEnd,
                     int32_t staffPercent)
{
    const int32_t d = VduToMeasPos(tracker.staff, tracker.measure, position, tracker.system, kMeasPosBeforeMusic,
                                   lastEntryEnd);
    int32_t x = baseX + AttachmentUnscaled(d, staffPercent);
    TIMESIG time;
    // Only the exact end of the measure is pulled in. With a duration of 4096, position 4096 moves
    // 7 to the left and 4095 stays.
    if (time.SetForStaffMeasure(tracker.staff, tracker.measure) && position == time.GetMeasureDuration())
        x -= kAttachmentEndInset;
    return x;
}

int32_t ChooseStaffEdgeY(int32_t itemY, const IMTRACKER& tracker)
{
    // The item y is in 1/64 VVPU; the tracker keeps its lines in VVPU.
    const int32_t centre = (tracker.bottomLineY + tracker.topLineY) * 32;
    // Multiplying the sum by 32 halves it and converts to 1/64 VVPU: lines at 0 and -96 give
    // -3072, which is -48 times 64. An item exactly at the middle goes to the bottom line.
    return centre >= itemY ? tracker.bottomLineY : tracker.topLineY;
}

int32_t GetEntryAnchorX(const ENTREPORT& entry, bool itemBelow)
{
    const ERECT rect = entry.GetRect();
    const int32_t left = AttachmentWhole(rect.left);
    const int32_t right = AttachmentWhole(rect.right);
    // An empty rectangle has no middle; averaging its two marks would give a false 0, so left is
    // passed on instead.
    const int32_t middle = (left == INT_MAX || right == INT_MIN) ? left : (left + right) / 2;
    const bool stemUp = entry.IsStemUp();
    // An up stem stands at the right and a down stem at the left, and the line aims at the stem
    // when the item is on its side. For edges 10 and 30, an item above gets 30 with stem up and 20
    // with stem down; below, 20 and 10.
    if (itemBelow)
        return stemUp ? middle : left;
    return stemUp ? right : middle;
}

int32_t GetTrackerLastEntryEnd(int32_t trackerIndex)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const IMTRACKER* tracker = list ? list->GetTracker(trackerIndex) : nullptr;
    if (!tracker)
        return 0;
    const std::vector<const ENTREPORT*> entries =
        list->GetEntryReports(tracker->staff, tracker->measure, kEveryReportLayer);
    // The latest end is searched over all layers, since the entry that starts last need not end
    // last: 1024 plus 2048 ends at 3072, after 2048 plus 512. Without entries the result is 0.
    int32_t end = 0;
    for (const ENTREPORT* entry : entries)
        if (entry)
            end = std::max(end, entry->elapsed + int32_t(entry->duration));
    return end;
}

int32_t GetCellLastEntryEnd(int16_t staff, int16_t measure)
{
    return GetTrackerLastEntryEnd(FindStaffTracker(staff, measure, nullptr));
}
