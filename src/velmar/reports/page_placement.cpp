/*
 * Keeps page offsets on the same Page_Object entries that carry the drawn bounds, in whichever
 * list GetPageObjectList answers at the call.
 */
#include "velmar/reports/page_placement.h"

#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/page_reports.h"

// The placements are the page objects of the current tracker list.
void SetPageObjectPlacement(int16_t page, int32_t x, int32_t y)
{
    PageObjectList& pages = GetPageObjectList();
    Page_Object key;
    key.pageNumber = page;
    // Only the offsets of a stored page change; passing the key to AddPage would overwrite its
    // bounds and scale too.
    if (Page_Object* held = pages.FindPage(key)) {
        held->offsetX = x;
        held->offsetY = y;
        return;
    }
    key.offsetX = x;
    key.offsetY = y;
    pages.AddPage(key);
}

bool FindPageObjectPlacement(int16_t page, int32_t* x, int32_t* y)
{
    const Page_Object* held = static_cast<const PageObjectList&>(GetPageObjectList()).FindPage(page);
    if (!held)
        return false;
    if (x)
        *x = held->offsetX;
    if (y)
        *y = held->offsetY;
    return true;
}

void ClearPageObjectPlacements()
{
    // Whole page objects go, not just their offsets.
    GetPageObjectList().Clear();
}
