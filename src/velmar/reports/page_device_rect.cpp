/*
 * Looks for a page's device rectangle in two places: the page object stored while drawing, then a
 * PageSpec loaded for the page and converted through the graphics state. Both paths sort the
 * corners, so left never exceeds right and top never exceeds bottom.
 */
#include "velmar/reports/page_device_rect.h"

#include <algorithm>

#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/erect.h"

bool GetPageDeviceRect(int16_t page, RECT* out)
{
    ERECT recorded;
    // A page placed without a drawn rectangle yet answers from its record.
    const PageObjectList& pages = GetPageObjectList();
    // Without a current tracker list, GetPageObjectList answers a fallback list, and pages held
    // there are not consulted.
    const Page_Object* held = GetCurrentTrackerList() ? pages.FindPage(page) : nullptr;
    if (held && !held->HasEmptyBounds() && pages.GetPageRect(page, &recorded)) {
        if (out)
            *out = RECT{std::min(recorded.left, recorded.right), std::min(recorded.top, recorded.bottom),
                        std::max(recorded.left, recorded.right), std::max(recorded.top, recorded.bottom)};
        return true;
    }
    PageSpec spec;
    // Page numbers below 1 fail before any load; a failure still writes `out`, as a zero
    // rectangle.
    if (page <= 0 || !spec.Load(page)) {
        if (out)
            *out = RECT{0, 0, 0, 0};
        return false;
    }
    ERECT placed;
    spec.GetPageRect(&placed, page);
    RECT device{0, 0, 0, 0};
    GlobalGState.PageRectToDev(RECT{placed.left, placed.top, placed.right, placed.bottom}, device);
    if (out)
        *out = RECT{std::min(device.left, device.right), std::min(device.top, device.bottom),
                    std::max(device.left, device.right), std::max(device.top, device.bottom)};
    return true;
}

