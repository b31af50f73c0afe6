// The staff-relative vertical cursor position (VVPU) that note entry and
// dragging use; measuring routines park it at 0 and put it back.
#pragma once

#include <cstdint>

// Sets the position; returns the previous one.
int32_t SetCursorStaffVPos(int32_t value);
int32_t GetCursorStaffVPos();
