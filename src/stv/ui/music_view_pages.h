// Page view's arrangement of pages: where each page of the current document
// lies on the screen at a zoom (one page or a spread, rows that wrap at the
// window's width, one row or one column of all pages), recorded as one page
// object per placed page in the tracker list's page-object list, and the
// questions answered from it: the page under a device point, where a page
// lies, how large the arrangement is, which zoom fits a page in the window.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class PageObjectList;
struct ERECT;

// Arrangements (bits 0-3 of the page-display flags word).
enum : int32_t {
    kPagesOneOrSpread = 0,
    kPagesWrappedRows = 1,
    kPagesOneRow = 2,
    kPagesOneColumn = 3,
};
// Facing pages: odd pages after page 1 touch the even page before them,
// and page 1 stands as a right-hand page.
constexpr uint16_t kPageDisplayFacing = 0x1000;
// Device pixels between pages, across and between rows.
constexpr int32_t kPageGap = 18;

int32_t GetPageArrangement();
// Replaces bits 0-1 only.
void SetPageArrangement(int32_t arrangement);
bool IsFacingPages();
void SetFacingPages(bool facing);
// Arrangement not 0, or facing pages on.
bool IsMultiPageArrangement();
// One row or one column of all pages.
bool IsContinuousArrangement();
// The settings form: the arrangement with bit 12 for facing pages.
int32_t PackPageDisplayFlags(int32_t arrangement, bool facing);
void UnpackPageDisplayFlags(int32_t value, int32_t* arrangement, bool* facing);
// The second page-view word: read and written, used by nothing else yet.
int32_t GetPageViewWord();
void SetPageViewWord(int32_t value);

// Places the pages from `first` at the zoom into the device area (all four
// zero: unbounded) and records them in the list (null: the current tracker
// list's page objects), emptied first. Sets the device y base from the start
// page's top. `extent` gets the right and bottom reached, `firstOrigin` the
// requested page's device (left, top) in the continuous arrangements.
// `forceMultiPage` arranges several pages also when not drawing on screen.
// False when no page could be placed.
bool ArrangePages(int16_t first, float zoom, const RECT& area, PageObjectList* list, SIZE* extent,
                  POINT* firstOrigin, bool forceMultiPage);
// The page's device rectangle at the zoom with its own scaling (not placed);
// scale, font scaling and y base are put back. False without the page.
bool GetPageDeviceRectAtZoom(int16_t page, float zoom, RECT* out);
// The zoom (5 to 1000) at which the page (with its facing partner) fits the
// area; false, zoom untouched, for a page under one inch or an area under
// 72 VVPU after the margin.
bool ComputeFitZoom(int16_t page, const RECT& area, float* zoom, bool widthOnly);
// The page's rectangle as arranged from that page into a list of its own.
bool GetArrangedPageRect(int16_t page, RECT* out);
// The page's device (left, top) and (right, bottom) from the tracker list's
// pages, arranging first when there are none.
bool GetArrangedPageOrigin(int16_t page, POINT* origin, POINT* farCorner);
// The page under the device point and the origin of its row or column; 0
// when none.
int16_t FindPageAtDevicePoint(POINT device, POINT* origin);
// The page under the point (the current page when none) and the point's
// offset in VVPU from that page's top-left corner, and back.
bool DevicePointToPagePoint(POINT device, int16_t* page, POINT* offset);
bool PagePointToDevicePoint(int16_t page, POINT offset, POINT* device);
// The right and bottom the arrangement from the page reaches at the zoom:
// unbounded for the continuous arrangements, else over the music view.
bool GetPageViewExtent(int16_t first, float zoom, SIZE* size, POINT* origin);
// The page's corners in page-view scroll coordinates at the zoom (what the
// scroll positions are when the corner is at the drawing origin): the page
// a window shows from starts at (0, 0); in the continuous arrangements each
// page lies where the arrangement from page 1 puts it. False without the
// page.
bool GetPageScrollCorners(int16_t page, float zoom, RECT* out);
// The page whose place in page view (its corners and the gap after it) holds
// the scroll point at the current window's zoom; 0 when none.
int16_t FindPageAtScrollPoint(int32_t x, int32_t y);
// Page view's visible pages laid out into a list (not drawn): the step of
// the page-tracker rebuild that waits for the arrangement.
bool LayOutVisiblePages(class IMTREPORTLIST& list, int16_t page);
// View mode 2: one small square per notated staff slot per measure from
// the first measure, greyed where the staff's measure holds music, clipped
// to the page-unit rectangle, at 100 percent; the scales are put back.
void DrawMeasureCellOverview(int16_t firstMeasure, const ERECT& rect);
