// Hit collection over the reports a tracker list keeps once for the whole
// view: the multi-point reports (smart shapes, tuplets, staff-group items,
// ties) and the page-level reports (page texts, page ossias, pages).
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/report_hit.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"

#include "velmar/graphics/gstate.h"

namespace {

template <class T>
void CollectVector(const std::vector<T>& list, const ReportHitContext& context)
{
    for (const T& report : list)
        CollectReportHit(report, context);
}

ReportHitContext ContextFor(const ERECT& query, STVLIST<ITEMREF>& result)
{
    ReportHitContext context;
    context.query = query;
    context.result = &result;
    return context;
}

// The device point of the middle of a query (whole VVPU, y up): the drawing
// scale's conversion, the y flip at the device base, the hard displacement.
POINT QueryDevicePoint(const ERECT& query)
{
    const int32_t x = int32_t((int64_t(query.left) + query.right) / 2);
    const int32_t y = int32_t((int64_t(query.top) + query.bottom) / 2);
    POINT point;
    point.x = GlobalGState.VvpuToDevX(x) + GlobalGState.GetHardDisplacementX();
    point.y = GlobalGState.GetDeviceYBase() - GlobalGState.VvpuToDevY(y) + GlobalGState.GetHardDisplacementY();
    return point;
}

}  // namespace

bool MultiReportLists::CollectHits(const ERECT& query, uint32_t mask, STVLIST<ITEMREF>& result,
                                   const TrackerAuxList* groups) const
{
    const int32_t before = result.GetCount();
    const ReportHitContext context = ContextFor(query, result);
    if (mask & kReportKindSmartShape)
        CollectVector(measAttached, context);
    if (mask & kReportKindSmartShape)
        CollectVector(entryAttached, context);
    if (groups && (mask & kReportKindTuplet))
        CollectVector(groups->tuplets, context);
    if (groups && (mask & (kReportKindGroupRepeat | kReportKindGroupName | kReportKindGroupBracket))) {
        // Every group reference made here names the cell under the query.
        ReportHitContext group = context;
        IMTRACKER cell;
        group.index = FindTrackerAtDevicePoint(QueryDevicePoint(query), &cell);
        if (mask & kReportKindGroupRepeat)
            CollectVector(groups->groupRepeats, group);
        if (mask & kReportKindGroupName)
            CollectVector(groups->groupNames, group);
        if (mask & kReportKindGroupBracket)
            CollectVector(groups->groupBrackets, group);
    }
    if (mask & kReportKindSmartShape)
        CollectVector(noteAttached, context);
    if (mask & kReportKindTie)
        CollectVector(ties, context);
    if (mask & kReportKindSmartShape)
        CollectVector(lyricAttached, context);
    return result.GetCount() != before;
}

bool PageReportLists::CollectHits(const ERECT& query, uint32_t mask, STVLIST<ITEMREF>& result) const
{
    const int32_t before = result.GetCount();
    const ReportHitContext context = ContextFor(query, result);
    if (mask & kReportKindMeasText)
        CollectVector(texts, context);
    if (mask & kReportKindMeasOssia)
        CollectVector(ossias, context);
    return result.GetCount() != before;
}

bool PageObjectList::CollectHits(const ERECT& query, uint32_t mask, uint32_t options, STVLIST<ITEMREF>& result) const
{
    if (!(mask & kReportKindPage))
        return false;
    const int32_t before = result.GetCount();
    ReportHitContext context = ContextFor(query, result);
    context.overlap = (options & kReportHitOverlap) ? 1 : 0;
    CollectVector(pages, context);
    return result.GetCount() != before;
}
