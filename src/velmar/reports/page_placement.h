// Where each page lies in the view: the page objects of the page report
// list, keyed by page number, with the offsets at which the page drawer
// placed them. Page geometry moves a page's rectangles by these offsets.
//
// So far: the placements alone; the report objects themselves come with
// the page trackers.
#pragma once

#include <cstdint>

// Records (or replaces) the placement of a page.
void SetPageObjectPlacement(int16_t page, int32_t x, int32_t y);
// The placement of a page; false, outputs untouched, when the list holds no
// object for it.
bool FindPageObjectPlacement(int16_t page, int32_t* x, int32_t* y);
void ClearPageObjectPlacements();
