/*
 * Tests one report's rectangle against the context's point or rectangle and, on a hit, appends a
 * reference to the report.
 */
#include "velmar/reports/report_hit.h"

#include "velmar/reports/entry_report.h"

bool ReportRectHit(const ERECT& query, const ERECT& item)
{
    if (query.left == query.right && query.top == query.bottom)
        return !item.IsEmpty() && item.DistanceToPoint(query.left, query.top) == 0;
    ERECT common = query;
    // Equality fails when any part sticks out: with a query from x 0 to 100, an item from 20 to
    // 120 is cut to 20 to 100 and misses.
    return common.IntersectWith(item) && common == item;
}

void AppendReportHit(const Report_Object& report, const ENTREPORT* entry, int32_t index, STVLIST<ITEMREF>& result)
{
    ITEMREF reference(report);
    if (entry)
        reference.SetEntryReport(*entry);
    reference.SetIndex(index);
    result.Add(reference);
}

void CollectReportHit(const Report_Object& report, const ReportHitContext& context)
{
    if (context.skip || !context.result)
        return;
    const ERECT rect = report.GetScaledRect(true).FromVvpu64();
    const bool hit = context.overlap ? context.query.Overlaps(rect) : ReportRectHit(context.query, rect);
    if (hit)
        AppendReportHit(report, context.entryReport, context.index, *context.result);
}
