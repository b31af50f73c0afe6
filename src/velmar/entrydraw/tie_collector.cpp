/*
 * Gathers ties while entries are drawn or measured, then draws each one as a curve between the
 * reports of its two entries. A measuring collector answers lookups from its own copied reports, a
 * drawing one from the current tracker list, so DrawTie serves both. DrawTie settles scale,
 * alteration, entry reports, direction, placement and end points in that order, because each step
 * feeds the later ones, and then has the curve built, rendered and recorded. The entries must have
 * been reported before DrawAllTies runs: a tie whose anchor has no report is passed over without a
 * curve.
 */
#include "velmar/entrydraw/tie_collector.h"

#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/entrydraw/tie_curve.h"
#include "velmar/entrydraw/tie_points.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/util/engine_math.h"

#include <utility>

TieCollector* CurrentTieCollector = nullptr;

namespace {

// A null filter accepts every layer; a null drawer turns handle drawing off altogether.
TieHandleLayerFilter tieHandleFilter = nullptr;
TieHandleDrawer tieHandleDrawer = nullptr;

// Converts 64ths to whole units, rounding to nearest with halves away from zero: 96 gives 2 and
// -96 gives -2. The sign test is needed because integer division truncates toward zero.
int32_t TieCollectorVvpuFrom64(int32_t v)
{
    return v >= 0 ? (v + 32) / 64 : (v - 32) / 64;
}

// Entry flags of reports that the walk across a barline skips: entries not
// in their frame, and entries marked 0x800000.
constexpr uint32_t kTieReportInFrame = 0x80000000u;
constexpr uint32_t kTieReportSkipped = 0x00800000u;

bool TieWalkTakesReport(const ENTREPORT& report)
{
    return (report.entryFlags & kTieReportInFrame) && !(report.entryFlags & kTieReportSkipped);
}

// The measure spacing amount that a second half starts before the measure.
int32_t TieSecondHalfLead()
{
    return GetMeasSpacingOpts().KeySpace2;
}

}  // namespace

void SetTieHandleHooks(TieHandleLayerFilter filter, TieHandleDrawer drawer)
{
    tieHandleFilter = filter;
    tieHandleDrawer = drawer;
}

TieCollector::TieCollector() = default;

// Sets `measuring`, which sends all later lookups to the kept reports. The origin's width is
// narrowed to 16 bits here and so must fit an int16_t.
TieCollector::TieCollector(const TieOrigin& origin)
    : measuring(true), scaleX(origin.scaleX), scaleY(origin.scaleY), originLeft(origin.left),
      originWidth(int16_t(origin.width))
{
}

// Pending ties are counted for one measure at a time. Three kind-1 ties added for measure 4 make
// the count 3, so HasPendingTiesFrom(5) holds; the first one added for another measure restarts
// the count at 1.
int32_t TieCollector::AddTie(const TIEINFO& tie)
{
    if (tie.kind == kTieIntoNextMeasure) {
        if (tie.measure != pendingMeasure) {
            pendingCount = 0;
            pendingMeasure = tie.measure;
        }
        ++pendingCount;
    }
    // The count before the append is also the index of the new item, and comparing it afterwards
    // shows whether the list really grew.
    const int32_t before = GetCount();
    Add(tie);
    return GetCount() > before ? before : -1;
}

void TieCollector::AddEntryReport(int16_t systemId, int16_t staffId, int16_t measure, const ENTREPORT& report)
{
    if (measuring)
        keptReports.push_back(TEMP_ENTREPORT{systemId, staffId, measure, report});
}

// Searches by entry number alone and answers the first match in the order added. The pointer
// refers into keptReports, so a later AddEntryReport may invalidate it.
const ENTREPORT* TieCollector::FindEntryReport(int32_t entryNumber) const
{
    for (const TEMP_ENTREPORT& kept : keptReports) {
        if (kept.report.entryNumber == entryNumber)
            return &kept.report;
    }
    return nullptr;
}

// Staff and measure narrow the search only when drawing; the kept reports of a measuring collector
// are matched by entry number. Without a current tracker list the answer is null.
const ENTREPORT* TieCollector::FindStoredReport(int16_t staffId, int16_t measure, int32_t entryNumber) const
{
    if (measuring)
        return FindEntryReport(entryNumber);
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->FindEntryReport(staffId, measure, entryNumber) : nullptr;
}

// The result points either to the stored report or to `out`, so callers must use the returned
// pointer and not assume that `out` was filled. With a null `out`, a hidden entry's report comes
// back as stored, notes included.
const ENTREPORT* TieCollector::GetEntryReport(int16_t staffId, int16_t measure, int32_t entryNumber,
                                              ENTREPORT* out) const
{
    const ENTREPORT* found = FindStoredReport(staffId, measure, entryNumber);
    if (found && found->IsHidden() && out) {
        *out = *found;
        out->DropNotesIfHidden();
        return out;
    }
    return found;
}

bool TieCollector::CopyEntryReport(int16_t staffId, int16_t measure, int32_t entryNumber, ENTREPORT* out) const
{
    const ENTREPORT* found = FindStoredReport(staffId, measure, entryNumber);
    if (!found || !out)
        return false;
    *out = *found;
    // Notes are dropped from the caller's copy, so the stored report keeps them for other lookups.
    out->DropNotesIfHidden();
    return true;
}

// When drawing, trackers are compared by system and staff but not by measure, so the first tracker
// of that staff decides the scale for the whole system.
void TieCollector::GetTieScale(const TIEINFO& tie, float* outX, float* outY) const
{
    if (measuring) {
        *outX = scaleX;
        *outY = scaleY;
        return;
    }
    if (const IMTREPORTLIST* list = GetCurrentTrackerList()) {
        for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
            const IMTRACKER* tracker = list->GetTracker(i);
            if (tracker->system == tie.systemId && tracker->staff == tie.staffId) {
                *outX = tracker->systemScale;
                *outY = tracker->staffScale;
                return;
            }
        }
    }
    *outX = *outY = GlobalGState.GetViewScale();
}

// The height is taken from noteKey before anything else, so it holds for each result except the
// one without a tracker, which resets the whole point.
void TieCollector::GetBreakPoint(const TIEINFO& tie, const TIEALTER* alter, TiePoint* point, int16_t side,
                                 float pairX, float, int16_t* code, const ENTREPORT& anchor) const
{
    const bool start = side == kTieSideStart;
    point->y = tie.noteKey;
    // A measuring pass works from its origin instead of trackers: left 500 and width 900 put the
    // start at 500 and the end at 1400.
    if (measuring) {
        point->x = start ? originLeft : originLeft + originWidth;
        *code = start ? 16 : 15;
        return;
    }
    IMTRACKER tracker;
    // Without a tracker the measure's place is unknown; the point becomes (0, 0) and code 0 tells
    // this apart from the real codes 15 and 16.
    if (FindTrackerInRange(tie.systemId, tie.staffId, tie.measure, &tracker) < 0) {
        *point = TiePoint{};
        *code = 0;
        return;
    }
    if (!start) {
        point->x = tracker.left + tracker.width;
        *code = 15;
        return;
    }
    *code = 16;
    point->x = tracker.left - TieSecondHalfLead();
    // With this flag the start is derived from the anchor's stem line instead of the measure's
    // left edge. Dividing by pairX / 100 takes the horizontal scale out again, so pairX must not
    // be zero. Example: rect.left 6400 is 100 units, stemOffset 20 makes 120, and pairX 50 turns
    // that into 240; a noteWidth of 30 takes off 15 and a front space of 40 leaves 185.
    if (alter && (alter->flag & kTieAlterKeepsOut)) {
        const ERECT rect = anchor.GetRectCopy();
        const int32_t stemLine = TieCollectorVvpuFrom64(rect.left) + anchor.stemOffset;
        point->x = RoundHalfAwayToInt32(double(stemLine) * 100.0 / pairX) -
                   RoundHalfAwayToInt32(double(tie.noteWidth) / 2.0) -
                   GetMeasSpacingOpts().GetFrontSpaceOfMeasure(tie.measure);
    }
}

void PassEntryReportToTieCollector(int16_t systemId, int16_t staffId, int16_t measure, const ENTREPORT& report)
{
    if (CurrentTieCollector && CurrentTieCollector->IsMeasuring())
        CurrentTieCollector->AddEntryReport(systemId, staffId, measure, report);
}

// Takes the first report in list order that passes TieWalkTakesReport. It always fails while
// measuring, since only the tracker list is searched for the neighbouring measure.
bool TieCollector::FindNextMeasureTieEnd(const TIEINFO& tie, ENTREPORT* out) const
{
    const IMTREPORTLIST* list = measuring ? nullptr : GetCurrentTrackerList();
    if (!list)
        return false;
    for (const ENTREPORT* report : list->GetEntryReports(tie.staffId, int16_t(tie.measure + 1), tie.layer)) {
        if (!TieWalkTakesReport(*report))
            continue;
        *out = *report;
        out->DropNotesIfHidden();
        return true;
    }
    return false;
}

bool TieCollector::FindPrevMeasureTieStart(const TIEINFO& tie, ENTREPORT* out) const
{
    const IMTREPORTLIST* list = measuring ? nullptr : GetCurrentTrackerList();
    if (!list)
        return false;
    // Each match replaces the one before, so the loop ends with the last in list order. Nothing is
    // copied to `out` unless one was found.
    const ENTREPORT* last = nullptr;
    for (const ENTREPORT* report : list->GetEntryReports(tie.staffId, int16_t(tie.measure - 1), tie.layer)) {
        if (report->entryFlags & kTieReportInFrame)
            last = report;
    }
    if (!last)
        return false;
    *out = *last;
    out->DropNotesIfHidden();
    return true;
}

// Stands in for the far entry when the next measure has a tracker but gave no usable report. The
// copy of the anchor keeps its vertical extent, loses its notes and is squeezed to zero width at
// the measure's first position, so the tie still has somewhere to run to. It fails when the next
// measure has no tracker on this system.
bool TieCollector::MakeNextMeasureSubstitute(const TIEINFO& tie, const ENTREPORT& anchor, ENTREPORT* out) const
{
    IMTRACKER next;
    if (FindTrackerInRange(tie.systemId, tie.staffId, int16_t(tie.measure + 1), &next) < 0)
        return false;
    *out = anchor;
    out->noteCount = 0;
    const int32_t firstBeat = VduToMeasPos(tie.staffId, int16_t(tie.measure + 1), 0, tie.systemId, 0, 0);
    // Report rectangles are in 64ths, hence the factor: at scaleX 100, next.left 2000 and
    // firstBeat 50 give 2050 * 64 = 131200.
    const int32_t x64 = RoundHalfAwayToInt32(double(scaleX) * (next.left + firstBeat) / 100.0) * 64;
    ERECT rect = anchor.GetRectCopy();
    rect.left = rect.right = x64;
    out->SetBoundsFromFixedRect(rect);
    out->stemRect.left = out->stemRect.right = x64;
    return true;
}

// Results are ignored on purpose of continuing: a tie that cannot be placed does not stop the ones
// after it.
void TieCollector::DrawAllTies()
{
    for (int32_t i = 0; i < GetCount(); ++i)
        DrawTie(GetItems()[i]);
}

// The tie is taken by reference because its kind may be changed here. A tie without an anchor
// report returns true with nothing drawn; false is kept for an end point that could not be
// computed.
bool TieCollector::DrawTie(TIEINFO& tie)
{
    float sx = 100.0f;
    float sy = 100.0f;
    GetTieScale(tie, &sx, &sy);
    const bool secondHalf = tie.kind == kTieSecondHalf;

    TIEALTER found;
    int16_t alterIncident = -1;
    if (tie.hasTieAlter)
        alterIncident = found.FindForNote(tie.entryNumber, tie.NoteId(), secondHalf ? kTieAlterKindEnd : kTieAlterKindStart);
    // `alter` points at the local `found`, or is null when the note has no alteration. Everything
    // below tests the pointer and never `found` itself.
    const TIEALTER* alter = alterIncident >= 0 ? &found : nullptr;
    // An alteration's offset at a note end is rescaled like the table's.
    const auto rescaled = [&](const TiePoint& o) { return TiePoint{RoundHalfAwayToInt32(double(o.x) * sx / sy), o.y}; };

    ENTREPORT anchor;
    if (!CopyEntryReport(tie.staffId, tie.measure, tie.entryNumber, &anchor))
        return true;
    ENTREPORT other;
    TiePlacement placement;
    TiePoint start;
    TiePoint end;
    TiePoint startOffset;
    TiePoint endOffset;
    bool startFromAlter = false;
    bool endFromAlter = false;
    bool swapped = false;
    bool endPiece = false;
    ERECT gap;
    bool hasGap = false;
    int16_t direction = 1;
    TiePoint alterOffset;

    // A second half has its note at the end and its free end at the start. The end is computed
    // first because the start borrows its height. The previous measure's entry serves only to find
    // the direction, with the anchor in its place when there is none.
    if (secondHalf) {
        if (!FindPrevMeasureTieStart(tie, &other))
            other = anchor;
        direction = ComputeTieDirection(tie.noteIndex, kTieSideEnd, anchor, other, alter);
        placement = ChoosePlacementTypes(tie, anchor, anchor, alter, direction);
        if (!ComputeEndPoint(*this, tie, alter, &anchor, kTieSideEnd, sx, sy, direction, &placement, &end, nullptr,
                             &endOffset, anchor))
            return true;
        if (alter && GetAlterEndOffset(&alterOffset, direction, placement, *alter, kTieSideEnd)) {
            endOffset = rescaled(alterOffset);
            endFromAlter = true;
        }
        ComputeEndPoint(*this, tie, alter, nullptr, kTieSideStart, sx, sy, direction, &placement, &start, nullptr,
                        &startOffset, anchor);
        if (alter && GetAlterEndOffset(&alterOffset, direction, placement, *alter, kTieSideStart)) {
            // This is the free end, not a note end, so the alteration's offset is used without
            // rescaling.
            startOffset = alterOffset;
            startFromAlter = true;
        }
        // The start must be set before the end, while end.y is still free of the end's own offset.
        // With end.y 40, a start offset of 0 and an end offset of 5, the start lies at 40 and the
        // end at 45; the other order would put both at 45.
        start = TiePoint{start.x + startOffset.x, end.y + startOffset.y};
        end = TiePoint{end.x + endOffset.x, end.y + endOffset.y};
        endPiece = true;
    } else {
        bool haveOther = false;
        if (tie.kind == kTieWithinFrame) {
            haveOther = CopyEntryReport(tie.staffId, tie.measure, tie.otherEntryNumber, &other);
        } else if (tie.kind == kTieIntoNextMeasure) {
            // The kind is changed before direction and placement are worked out, so every later
            // test treats the tie as one that stops at the measure's end.
            if (measuring)
                tie.kind = kTieFirstHalf;  // a measured frame has no next measure
            else
                haveOther = FindNextMeasureTieEnd(tie, &other) || MakeNextMeasureSubstitute(tie, anchor, &other);
        } else {
            // A first half still looks into the next measure, because the entry found there takes
            // part in the choice of direction. If there is none, the anchor stands in below.
            haveOther = FindNextMeasureTieEnd(tie, &other);
        }
        if (!haveOther)
            other = anchor;
        direction = ComputeTieDirection(tie.noteIndex, kTieSideStart, anchor, other, alter);
        placement = ChoosePlacementTypes(tie, anchor, other, alter, direction);
        if (!ComputeEndPoint(*this, tie, alter, &anchor, kTieSideStart, sx, sy, direction, &placement, &start,
                             nullptr, &startOffset, anchor))
            return false;
        if (alter && GetAlterEndOffset(&alterOffset, direction, placement, *alter, kTieSideStart)) {
            startOffset = rescaled(alterOffset);
            startFromAlter = true;
        }
        if (!ComputeEndPoint(*this, tie, alter, &other, kTieSideEnd, sx, sy, direction, &placement, &end, nullptr,
                             &endOffset, anchor))
            return false;
        if (alter && GetAlterEndOffset(&alterOffset, direction, placement, *alter, kTieSideEnd)) {
            // Only a note end is rescaled: at sx 50 and sy 100 an offset x of 12 becomes 6. A
            // first half ends at the measure's edge, so its offset is used as it is.
            endOffset = tie.kind == kTieFirstHalf ? alterOffset : rescaled(alterOffset);
            endFromAlter = true;
        }
        start = TiePoint{start.x + startOffset.x, start.y + startOffset.y};
        // The end takes its height from the start without the start's offset, then adds its own. A
        // start at 30 with offset 4 lies at 34; with an end offset of 6 the end lies at 34 - 4 + 6
        // = 36. The y that ComputeEndPoint gave for the end is not used.
        end = TiePoint{end.x + endOffset.x, start.y - startOffset.y + endOffset.y};
        if (tie.kind == kTieIntoNextMeasure)
            hasGap = ComputeSignatureGap(tie, &gap, alter);
        // The curve is built from left to right: the contour lookup uses a signed span, and the
        // insets are added at the left point and subtracted at the right one.
        if (start.x > end.x) {
            std::swap(start, end);
            swapped = true;
        }
    }

    TieCurve curve;
    TieReportedContour contour;
    ComputeTieControlPoints(&curve, &contour, start.x, end.x, start.y, end.y, direction > 0, alter, endPiece);

    Tie_Object report(tie.staffId, tie.entryNumber, tie.NoteId(), tie.staffId, tie.otherEntryNumber, tie.NoteId());
    ERECT bounds;
    {
        const StObjectMarker marker(kObjectMarkerTie, &report);
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        COLORREF savedColour = 0;
        if (context)
            context->GetColor(&savedColour);
        SetElementColor(tie.layer, false, 0);
        // This moves the control points, so it has to come before rendering and before the points
        // are copied into the report and the handle data.
        AvoidStaffLines(&curve, tie.staffRefY, alter, tie.staffId, tie.measure);
        bounds = RenderTieCurve(curve, hasGap ? &gap : nullptr, sx, sy);
        if (context)
            context->SetColor(savedColour);
    }
    for (int32_t i = 0; i < 4; ++i) {
        report.points[2 * i] = curve.points[i].x;
        report.points[2 * i + 1] = curve.points[i].y;
    }
    report.SetBoundsFromFixedRect(bounds);
    report.detailTag = secondHalf ? kTieEndAlterTag : kTieStartAlterTag;
    report.incident = alterIncident;
    // Without a tracker list the tie is still drawn, but no report of it is kept.
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        list->AddTieReport(report);

    if (tieHandleDrawer && (!tieHandleFilter || tieHandleFilter(tie.layer))) {
        const StGStateScales keep;
        GlobalGState.SetScale(sy, true, false);
        GlobalGState.SetFontScaling(sy, true);
        GlobalGState.SetScaleXY(sx, sy, true, true);
        TieHandleInfo info;
        info.entryNumber = tie.entryNumber;
        info.noteId = tie.NoteId();
        info.endPiece = endPiece ? 1 : 0;
        info.layer = tie.layer;
        for (int32_t i = 0; i < 4; ++i)
            info.points[i] = curve.points[i];
        if (swapped)
            std::swap(info.points[0], info.points[3]);
        info.over = direction > 0 ? 1 : 0;
        info.alterSetsDirection = (alter && alter->GetDirectionMode() != 0) ? 1 : 0;
        const TiePoint& firstOffset = swapped ? endOffset : startOffset;
        const TiePoint& lastOffset = swapped ? startOffset : endOffset;
        info.startOffset[0] = int16_t(firstOffset.x);
        info.startOffset[1] = int16_t(firstOffset.y);
        info.endOffset[0] = int16_t(lastOffset.x);
        info.endOffset[1] = int16_t(lastOffset.y);
        info.startCode = placement.startCode;
        info.endCode = placement.endCode;
        info.startOffsetFromAlter = startFromAlter ? 1 : 0;
        info.endOffsetFromAlter = endFromAlter ? 1 : 0;
        for (int32_t i = 0; i < 6; ++i)
            info.contour[i] = contour.words[i];
        tieHandleDrawer(info);
    }
    return true;
}
