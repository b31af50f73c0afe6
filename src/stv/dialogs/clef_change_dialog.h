// The clef change dialog of the clef tool: the clef picked from the clef
// palette, the measures it goes to and how far it carries on, how it shows
// (the placement) with its size, whether it stands at the start of the
// measure, and the clef option flag. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kClefChangeDialogId = IDD_CLEF_CHANGE;

// Items of the dialog.
enum : int {
    kClefChangeFirstCell = 5,  // the eight palette cells, 5 to 12
    kClefChangePlacement0 = 25,  // placement 0, 1 (26), 2 (27)
    kClefChangePlacement1 = 26,
    kClefChangePlacement2 = 27,
    kClefChangeNumber = 28,
    kClefChangeNumberLabel = 29,
    kClefChangeNumberTitle = 30,
    kClefChangeRangeRegion = 31,  // range mode 0
    kClefChangeRangeToEnd = 32,   // range mode 2
    kClefChangeRegionFirst = 33,
    kClefChangeRegionLabel = 34,
    kClefChangeRegionLast = 35,
    kClefChangeToEndFirst = 36,
    kClefChangeToEndLabel = 37,
    kClefChangeToNextLabel = 38,
    kClefChangeAtMeasureStart = 39,
    kClefChangeRangeToNext = 40,  // range mode 1
    kClefChangeToNextFirst = 41,
    kClefChangeRangeTitle = 42,
    kClefChangeOption = 43,
};

// Range modes: the measures given only, until the next clef change, to the
// end of the piece (the clef tool's own modes).
enum : int32_t {
    kClefRangeRegionOnly = 0,
    kClefRangeToNextChange = 1,
    kClefRangeToEnd = 2,
};

// Runs dialog 433. The clef index is limited to the palette (0..7); with
// `rangeFixed` the range cannot be changed. On OK every value comes back:
// the range from the fields of the chosen mode (the last measure is the
// first one for the modes that carry on), the number only while placement 2
// offers it, the at-start flag only while the selection allows it.
// `optionFlag`, when given, is shown and edited in check box 43, which is
// hidden otherwise. True on OK; a range that is not valid refuses OK and
// selects the field at fault.
bool DoClefChangeDialog(HWND parent, int16_t* clef, bool rangeFixed, int16_t* start, int16_t* end, int32_t* rangeMode,
                        int32_t* placement, int16_t* number, bool* atStart, bool* optionFlag = nullptr);
