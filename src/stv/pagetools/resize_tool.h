// The resize tool and the system resizing it shares with the Document
// menu's Resize Systems and Resize Staff Systems: a click on a staff
// measure asks how large that measure's system and its staves are drawn
// (the staff system dialog, for that one system); a click on a page
// beside its systems asks how large the pages are drawn from that page on.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct TM_MOUSECLICK_DATA;

// The systems first .. last (0x7FFF: to the last one) take the percentage,
// and the staff height when one is given (1/64 VVPU), as one undo step.
void ResizeSystemRange(int16_t first, int16_t last, int16_t percent, const int32_t* staffHeight64);
// The two dialogs over the systems first .. last (first 0: system 1; last
// 0: the last one), started with the first system's values; on OK the
// range chosen there is resized. Whether the user confirmed.
bool AskResizeSystems(int16_t first, int16_t last);
bool AskResizeStaffSystems(int16_t first, int16_t last);

// A click of the resize tool; false when it hit neither a staff measure
// nor a page.
bool ResizeAtClick(const TM_MOUSECLICK_DATA& click);
bool ResizeToolProc(int32_t message, LPARAM data);
