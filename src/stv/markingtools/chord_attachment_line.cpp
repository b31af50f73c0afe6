#include "stv/markingtools/chord_attachment_line.h"

#include <algorithm>

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/selection_list.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/layout/timesig.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr COLORREF kAttachmentLineColour = 0xFF0000;
constexpr float kAttachmentLinePen = 7.0f;
constexpr float kAttachmentDotSize = 20.0f;
constexpr int32_t kAttachmentDotPoints = 20;
constexpr int32_t kAttachmentRectMargin = 10;
// An item attached to the end of the measure points this far before the barline.
constexpr int32_t kAttachmentEndInset = 7;

int32_t AttachmentScaled(int32_t value, int32_t percent)
{
    return percent != 0 ? RoundHalfAwayToInt32(double(value) * 100.0 / double(percent)) : value;
}

// A list that records is paused while the line is worked out and drawn:
// the line lives on the screen only.
class ChordAttachmentRecordingPause {
public:
    ChordAttachmentRecordingPause() : paused(GetRecordingDisplayList())
    {
        if (paused)
            paused->StopRecording();
    }
    ~ChordAttachmentRecordingPause()
    {
        if (paused)
            paused->ResumeRecording();
    }
    ChordAttachmentRecordingPause(const ChordAttachmentRecordingPause&) = delete;
    ChordAttachmentRecordingPause& operator=(const ChordAttachmentRecordingPause&) = delete;

private:
    DISPLIST* paused;
};

void DrawChordAttachmentSegment(float x1, float y1, float x2, float y2)
{
    StDrawContext device;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    DrawColorGuard colour;
    EPEN pen;
    pen.SaveCurrent();
    SetDrawColor(kAttachmentLineColour);
    context->SetPen(pen.mode, kAttachmentLinePen, 0.0f, 0.0f, 0);
    context->Line(x2, y2, x1, y1);
    context->DrawEllipsePolygon(x2, y2, kAttachmentDotSize, kAttachmentDotSize, kAttachmentDotPoints, 0.5f, true, 0);
    pen.RestoreCurrent();
}

void AddChordAttachmentRect(STVLIST<ERECT>* list, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!list)
        return;
    const ERECT page(std::min(x1, x2) - kAttachmentRectMargin, std::max(y1, y2) + kAttachmentRectMargin,
                     std::max(x1, x2) + kAttachmentRectMargin, std::min(y1, y2) - kAttachmentRectMargin);
    ERECT device;
    if (MakeDeviceRect(&device, page))
        list->Add(device);
}

}  // namespace

bool ChordAttachmentLine::IsLineItem(const SELECTIONS& item) const
{
    return item.itemKind == kChordAssignTag && (item.handleKind == 1 || item.handleKind == 2);
}

void ChordAttachmentLine::DrawItemLine(const SELECTIONS& item, STVLIST<ERECT>* list, bool draw)
{
    const int32_t trackerIndex = FindStaffTracker(item.staff, item.measure, nullptr);
    if (trackerIndex >= 0)
        DrawLine(trackerIndex, item.staff, item.measure, int16_t(item.keyLow), list, draw, 0);
}

void ChordAttachmentLine::DrawLine(int32_t trackerIndex, int16_t staff, int16_t measure, int16_t index,
                                   STVLIST<ERECT>* list, bool draw, int32_t lastEntryEnd)
{
    ChordAttachmentRecordingPause pause;
    StDrawContext device;
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    const IMTRACKER* tracker = trackers ? trackers->GetTracker(trackerIndex) : nullptr;
    if (!tracker)
        return;
    const std::vector<Chord_Object> reports = trackers->GetChordReports(trackerIndex);
    const auto report = std::find_if(reports.begin(), reports.end(),
                                     [index](const Chord_Object& r) { return r.assignmentInci == index; });
    if (report == reports.end())
        return;
    GSTATE_SCALES saved;
    saved.CaptureCurrent();
    if (!report->placement.scales.Restore())
        return;
    ChordAssign chord;
    if (chord.Load(staff, measure, index)) {
        const int32_t percent = GetStaffPercentInSystem(tracker->system, tracker->staff);
        const int32_t base = AttachmentScaled(tracker->measureX, percent);
        int32_t beatX = base + AttachmentScaled(VduToMeasPos(tracker->staff, tracker->measure, report->horizOffset,
                                                             tracker->system, kMeasPosBeforeMusic, lastEntryEnd),
                                                percent);
        TIMESIG time;
        if (time.SetForStaffMeasure(tracker->staff, tracker->measure) &&
            report->horizOffset == time.GetMeasureDuration())
            beatX -= kAttachmentEndInset;
        // The nearer staff edge: the bottom line for an item at or below the centre.
        const int32_t centre = (tracker->topY + tracker->bottomY) / 2;
        const int32_t edgeY = (centre >= report->placement.y ? tracker->bottomY : tracker->topY) / 64;
        const int32_t itemX = report->placement.x / 64;
        const int32_t itemY = report->placement.y / 64;
        if (draw)
            DrawChordAttachmentSegment(float(itemX), float(itemY), float(beatX), float(edgeY));
        AddChordAttachmentRect(list, itemX, itemY, beatX, edgeY);
    }
    saved.Restore();
}

void DrawChordAttachmentLines(STVLIST<ERECT>* redraw, bool draw)
{
    ChordAttachmentLine line;
    line.Draw(redraw, draw);
}

void DrawChordAttachmentLineAt(int16_t staff, int16_t measure, int16_t index, STVLIST<ERECT>* redraw, bool draw)
{
    const int32_t trackerIndex = FindStaffTracker(staff, measure, nullptr);
    if (trackerIndex < 0)
        return;
    ChordAttachmentLine line;
    line.DrawLine(trackerIndex, staff, measure, index, redraw, draw, 0);
}

void RefreshChordAttachmentLines()
{
    ChordAttachmentLine line;
    line.Refresh();
}

void ClearChordSelection(bool refresh)
{
    if (refresh)
        RefreshChordAttachmentLines();
    EraseSelections();
    for (int32_t i = GetSelectionCount() - 1; i >= 0; --i)
        if (GetSelectionAt(i)->itemKind == kChordAssignTag)
            RemoveSelectionAt(i);
}
