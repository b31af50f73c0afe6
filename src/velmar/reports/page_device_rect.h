// Where a page lies on the music view in page view, in device units.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The device rectangle of a page in page view: the one recorded for the
// page in the current tracker list's page objects when it holds the page,
// else the page record's at the graphics state's scale and displacement;
// false when the page has neither.
bool GetPageDeviceRect(int16_t page, RECT* out);
