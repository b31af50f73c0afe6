// Hit lists over the current tracker list: a point or a rubber band of the
// music view (device units) answered by one item reference per reported
// item under it, from the cells' entry reports and report lists, the
// multi-point and page-level reports, the pages, the placed graphics and the
// staff names; and the stored report of a reference looked up again after a
// redraw. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class ITEMREF;
class IMTREPORTLIST;
class Report_Object;

// Kind bits this layer tests itself.
constexpr uint32_t kHitKindEntries = 0x1;
constexpr uint32_t kHitKindEntryParts = 0x1 | 0x2 | 0x4 | 0x10 | 0x80 | 0x100 | 0x200;
constexpr uint32_t kHitKindStaffNames = 0x4000;
constexpr uint32_t kHitKindPagesOnly = 0x800000;
constexpr uint32_t kHitKindPlacedGraphics = 0x1000000;
// Option bits this layer tests itself.
constexpr uint32_t kHitOptionNearest = 0x1;
constexpr uint32_t kHitOptionFlaggedCells = 0x20;
constexpr uint32_t kHitOptionNoPlaceholders = 0x200;
constexpr uint32_t kHitOptionNonStaffCells = 0x400;
constexpr uint32_t kHitOptionKeepScanning = 0x1000;

// A device rectangle (y down) as a page rectangle in whole VVPU at 100
// percent (y up) at the global drawing state.
ERECT HitDeviceRectToPage(const RECT& device);

// The entry part of the collection over one list: the cells' entry reports
// (a system and staff of 0 mean any) and the cells' report lists. True when
// the hit list grew.
bool CollectListEntryHits(const IMTREPORTLIST& list, const ERECT& pageRect, uint32_t kinds, int16_t system,
                          int16_t staff, int16_t layer, int16_t voice, uint32_t options, STVLIST<ITEMREF>& hits);
// Everything under the device rectangle on the current list; false without
// one or when nothing was appended.
bool CollectHitsInRect(const RECT& device, uint32_t kinds, uint32_t options, STVLIST<ITEMREF>& hits);
bool CollectEntryHitsInRect(const RECT& device, uint32_t kinds, int16_t system, int16_t staff, int16_t layer,
                            int16_t voice, uint32_t options, STVLIST<ITEMREF>& hits);
bool CollectEntryHitsInPageRect(const ERECT& pageRect, uint32_t kinds, int16_t system, int16_t staff, int16_t layer,
                                int16_t voice, uint32_t options, STVLIST<ITEMREF>& hits);

// The report the list stores for the reference's item, by the item's
// class; null when none. Cell-held items are looked up in the cell at the
// reference's index of that same list.
const Report_Object* FindStoredReportIn(const IMTREPORTLIST& list, const ITEMREF& item);
// The same on the current list (null without one).
const Report_Object* FindStoredReport(const ITEMREF& item);
// Removes the stored report of the item from the list; true when removed.
// Pages, cells and placed graphics cannot be removed (false).
bool RemoveStoredReportFrom(IMTREPORTLIST& list, const ITEMREF& item);
