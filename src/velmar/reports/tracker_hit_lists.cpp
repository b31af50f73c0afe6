/*
 * Turns a rectangle into references to the items under it, and such a reference back into the
 * report a list stores. Collection converts device units to page units at the current global
 * scale, walks the cells of a tracker list and then its page-level lists, and appends to the
 * caller's hit list, so success is judged by growth. Lookup and removal choose the store by the
 * class of the referenced item. For cell-held items the index set during collection must belong to
 * the list being searched.
 */
#include "velmar/reports/tracker_hit_lists.h"

#include <cstdint>

#include "velmar/graphics/gstate.h"
#include "velmar/placed/graphic_hits.h"
#include "velmar/placed/graphic_id.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/entry_report_list.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/report_hit.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/util/engine_math.h"

namespace {

// The drawn-cell flag that hides a cell from the entry test unless asked.
constexpr uint16_t kHitCellFrameFlag = 0x80;

// The length converts at the current scale and is then brought to 100 percent: at 200 percent a
// length that converts to 50 becomes 100. The result depends on the scale set at the time of the
// call.
int32_t HitPageUnits(int32_t deviceLength, bool vertical)
{
    GState& gs = GlobalGState;
    const double scale = gs.GetScale();
    const double vvpu = vertical ? gs.DevToVvpuYd(deviceLength) : gs.DevToVvpuXd(deviceLength);
    return RoundHalfAwayToInt32(vvpu * scale / 100.0);
}

// Null when the item is of another class and also when the reference holds no report.
template <class Report>
const Report* HitAs(const ITEMREF& item)
{
    return dynamic_cast<const Report*>(item.report);
}

}  // namespace

// Device y grows downward and page y upward, so y is taken from the base plus the displacement:
// base 1000, displacement 20 and a top of 100 give 920 before conversion, while a bottom of 300
// gives 720.
ERECT HitDeviceRectToPage(const RECT& device)
{
    GState& gs = GlobalGState;
    const int32_t x0 = gs.GetHardDisplacementX();
    const int32_t y0 = gs.GetHardDisplacementY();
    const int32_t base = gs.GetDeviceYBase();
    return ERECT(HitPageUnits(device.left - x0, false), HitPageUnits(base + y0 - device.top, true),
                 HitPageUnits(device.right - x0, false), HitPageUnits(base + y0 - device.bottom, true));
}

bool CollectListEntryHits(const IMTREPORTLIST& list, const ERECT& pageRect, uint32_t kinds, int16_t system,
                          int16_t staff, int16_t layer, int16_t voice, uint32_t options, STVLIST<ITEMREF>& hits)
{
    // The caller's list may already hold hits, so the answer compares against this count instead
    // of testing for an empty list.
    const int32_t before = hits.GetCount();
    uint32_t best = kEntryHitNoDistance;
    int32_t bestCell = -1;
    ENTREPORT bestReport;
    bool lastExact = false;
    const bool entryTest = (kinds & kHitKindEntryParts) != 0;
    for (int32_t i = 0; i < list.GetTrackerCount(); ++i) {
        const IMTRACKER& cell = *list.GetTracker(i);
        // Skips the whole cell, its report lists included.
        if (cell.nonStaffSlot != 0 && !(options & kHitOptionNonStaffCells))
            continue;
        if (entryTest) {
            // Applies when entry parts are asked for, and then hides the cell's report lists too.
            // A query for other kinds alone still reaches them.
            if ((cell.flags & kHitCellFrameFlag) && !(options & kHitOptionFlaggedCells))
                continue;
            if (cell.staff == kPlaceholderStaffNumber && (options & kHitOptionNoPlaceholders))
                continue;
            // System and staff narrow the entry test alone; the report lists of cells outside them
            // are still collected below.
            if ((system == 0 || system == cell.system) && (staff == 0 || staff == cell.staff)) {
                const EntryReportList* entries = list.GetCellEntryReportsAt(i);
                ENTREPORT nearest;
                const uint32_t distance =
                    entries ? entries->HitTest(pageRect, kinds, uint16_t(layer), uint16_t(voice), options, i, hits,
                                               &nearest)
                            : kEntryHitNoDistance;
                // Holds the answer of the latest cell tested, not of the scan so far: a miss in a
                // later cell clears it, and a skipped cell leaves it as it was.
                lastExact = distance == 0;
                // An exact hit is taken at once, a near miss just with the nearest option and when
                // closer. With 40 held, a 25 replaces it, and a second 25 does not, so the earlier
                // cell wins a tie.
                if (distance != kEntryHitNoDistance &&
                    (distance == 0 || ((options & kHitOptionNearest) && distance < best))) {
                    best = distance;
                    bestCell = i;
                    bestReport = nearest;
                }
            }
        }
        // Entries only: the first cell with an entry under the point ends
        // the scan before its report lists.
        if (kinds == kHitKindEntries && !(options & kHitOptionKeepScanning) && lastExact)
            break;
        if (const ReportKindLists* reports = list.GetCellReports(i))
            reports->CollectHits(pageRect, kinds, i, &cell, hits, false);
    }
    // A near miss is added after the scan, since a later cell could be closer. The test for 0
    // matters because a later miss clears lastExact while best still records the exact hit, which
    // must not be added here.
    if (!lastExact && (kinds & kHitKindEntries) && bestCell >= 0 && best != 0) {
        ITEMREF nearest(bestReport);
        // FindStoredReportIn and RemoveStoredReportFrom read this index to reach the cell again.
        nearest.SetIndex(bestCell);
        nearest.SetEntryReport(bestReport);
        hits.Add(nearest);
    }
    return hits.GetCount() > before;
}

bool CollectEntryHitsInPageRect(const ERECT& pageRect, uint32_t kinds, int16_t system, int16_t staff, int16_t layer,
                                int16_t voice, uint32_t options, STVLIST<ITEMREF>& hits)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list && CollectListEntryHits(*list, pageRect, kinds, system, staff, layer, voice, options, hits);
}

bool CollectEntryHitsInRect(const RECT& device, uint32_t kinds, int16_t system, int16_t staff, int16_t layer,
                            int16_t voice, uint32_t options, STVLIST<ITEMREF>& hits)
{
    return CollectEntryHitsInPageRect(HitDeviceRectToPage(device), kinds, system, staff, layer, voice, options, hits);
}

bool CollectHitsInRect(const RECT& device, uint32_t kinds, uint32_t options, STVLIST<ITEMREF>& hits)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return false;
    const int32_t before = hits.GetCount();
    const ERECT query = HitDeviceRectToPage(device);
    // Compares the whole value, so the pages-only bit combined with another kind takes the full
    // path below.
    if (kinds == kHitKindPagesOnly) {
        list->pageObjects.CollectHits(query, kinds, options, hits);
        return hits.GetCount() > before;
    }
    // System and staff 0 leave the entry test open to every cell; the -1 for layer and voice
    // reaches it as 0xFFFF. Cells come first, so their hits precede those of the page-level lists.
    CollectListEntryHits(*list, query, kinds, 0, 0, -1, -1, options, hits);
    list->multiReports.CollectHits(query, kinds, hits, &list->auxReports);
    list->pageReports.CollectHits(query, kinds, hits);
    list->pageObjects.CollectHits(query, kinds, options, hits);
    // Placed graphics take the device rectangle, not the converted query.
    if (kinds & kHitKindPlacedGraphics)
        CollectPlacedGraphicHits(device, hits);
    if (kinds & kHitKindStaffNames) {
        for (const StaffNameReportEntry& name : list->staffNameReports) {
            const ERECT rect = name.report.GetScaledRect(true).FromVvpu64();
            if (ReportRectHit(query, rect))
                hits.Add(ITEMREF(name.report));
        }
    }
    return hits.GetCount() > before;
}

const Report_Object* FindStoredReportIn(const IMTREPORTLIST& list, const ITEMREF& item)
{
    if (!item.report)
        return nullptr;
    // This branch is final: an item held by a cell is not searched for in the page-level lists
    // when its cell lacks it.
    if (HitAs<IMT_Attached_Report_Obj>(item)) {
        // The cell at the reference's index of this list, not the current
        // list's.
        if (item.index < 0)
            return nullptr;
        if (const ReportKindLists* reports = list.GetCellReports(item.index))
            if (const Report_Object* stored = reports->FindStored(*item.report))
                return stored;
        // The cell's report lists come first; entry reports and items attached to entries may
        // instead be held by its entry list.
        if (HitAs<ENTREPORT>(item) || HitAs<Entry_Attached_Report_Obj>(item))
            if (const EntryReportList* entries = list.GetCellEntryReportsAt(item.index))
                return entries->FindAttachedReport(item);
        return nullptr;
    }
    if (const Report_Object* stored = list.multiReports.FindStored(*item.report))
        return stored;
    if (const Report_Object* stored = list.pageReports.FindStored(*item.report))
        return stored;
    // A cell is found by staff and measure, not by the index in the reference, so it can be found
    // again after its position in the list has changed.
    if (const IMTRACKER* cell = HitAs<IMTRACKER>(item)) {
        const int32_t index = list.FindStaffTracker(cell->staff, cell->measure, nullptr);
        return index >= 0 ? list.GetTracker(index) : nullptr;
    }
    // A graphic without an id has nothing to be looked up by.
    if (const XGraphic* graphic = HitAs<XGraphic>(item))
        return graphic->id ? FindPlacedGraphic(*graphic->id) : nullptr;
    if (const StaffName_Object* name = HitAs<StaffName_Object>(item)) {
        for (const StaffNameReportEntry& stored : list.staffNameReports)
            if (stored.report.IsSameItem(*name))
                return &stored.report;
    }
    return nullptr;
}

const Report_Object* FindStoredReport(const ITEMREF& item)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? FindStoredReportIn(*list, item) : nullptr;
}

// Follows the same split as the lookup: cell-held items through the index, the others by class.
// Each shape class is tested by itself because Remove is handed the concrete type. A class with no
// branch here, staff names among them, ends at false.
bool RemoveStoredReportFrom(IMTREPORTLIST& list, const ITEMREF& item)
{
    if (!item.report)
        return false;
    if (HitAs<IMT_Attached_Report_Obj>(item)) {
        if (item.index < 0)
            return false;
        if (ReportKindLists* reports = list.GetCellReports(item.index))
            if (reports->Remove(*item.report))
                return true;
        if (HitAs<ENTREPORT>(item) || HitAs<Entry_Attached_Report_Obj>(item))
            if (const EntryReportList* entries = list.GetCellEntryReportsAt(item.index))
                return const_cast<EntryReportList*>(entries)->RemoveAttachedReport(item);
        return false;
    }
    if (const auto* shape = HitAs<Meas_Att_Smartshape_Object>(item))
        return list.multiReports.Remove(*shape);
    if (const auto* shape = HitAs<Entry_Att_Smartshape_Object>(item))
        return list.multiReports.Remove(*shape);
    if (const auto* shape = HitAs<Note_Att_Smartshape_Object>(item))
        return list.multiReports.Remove(*shape);
    if (const auto* shape = HitAs<Lyric_Att_Smartshape_Object>(item))
        return list.multiReports.Remove(*shape);
    if (const auto* tie = HitAs<Tie_Object>(item))
        return list.multiReports.Remove(*tie);
    if (const auto* text = HitAs<Page_Att_Text_Object>(item))
        return list.pageReports.RemovePageText(*text);
    if (const auto* ossia = HitAs<Page_Att_Ossia_Object>(item))
        return list.pageReports.RemovePageOssia(*ossia);
    return false;
}
