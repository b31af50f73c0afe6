// Small modal dialogs that ask for a reduction or enlargement percentage and
// the range of pages, systems or staff systems it applies to. Each copies
// the caller's values in, runs the dialog over the parent, and on OK copies
// the answers back and answers true; on Cancel the caller's values stay.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Dialog templates of the resource library.
enum : int {
    kPercentDialog253 = 253,
    kPercentDialog254 = 254,
    kResizePagesDialog = 255,
    kResizeSystemsDialog = 256,
    kResizeStaffDialog = 257,
};
// The list resource of the measurement unit names (in unit order).
constexpr int kMeasurementUnitListResource = 1004;
// The record tags the range check counts against.
constexpr int16_t kResizeRangeSystems = 223;
constexpr int16_t kResizeRangePages = 187;
// The percentage field of all five dialogs and its limits.
constexpr int kResizePercentItem = 6;
constexpr int16_t kResizeMinPercent = 10;
constexpr int16_t kResizeMaxPercent = 999;

bool RunPercentDialog254(HWND parent, int16_t* percent);
bool RunPercentDialog253(HWND parent, int16_t* percent);
bool RunResizeSystemsDialog(HWND parent, int16_t* percent, int16_t* first, int16_t* last, uint8_t* rangeMode);
// `staffHeight` is in 1/64 VVPU.
bool RunResizeStaffDialog(HWND parent, int16_t* percent, int32_t* staffHeight, int16_t* first, int16_t* last,
                          uint8_t* firstOption, uint8_t* secondOption, uint8_t* thirdOption, uint8_t* rangeMode);
// Range mode 1: pages first through last; 0: from page first to the end.
// The two options pass through unchanged.
bool RunResizePagesDialog(HWND parent, int16_t* percent, int16_t* firstPage, int16_t* lastPage, uint8_t* rangeMode,
                          uint8_t* optionA, uint8_t* optionB);

// Checks the range items of a resize dialog against the number of systems
// (tag 223) or pages (tag 187): with the range radio checked, first and last
// come from their fields (an empty or too large last means the last one);
// otherwise first comes from the from-field and last is the last one.
// Answers the id of the field to correct, 0 when the range is valid; on a
// field id the dialog beeps and that field takes the focus.
int ValidateResizeRange(HWND dialog, int rangeRadio, int firstField, int lastField, int fromField, int16_t tag,
                        int16_t* first, int16_t* last);

// The shown size of a staff of `staffHeight` (1/64 VVPU) at `percent`, in
// hundredths of a percent of the standard staff (96 VVPU).
int32_t ResizedStaffSizeHundredths(int32_t staffHeight, int32_t percent);
