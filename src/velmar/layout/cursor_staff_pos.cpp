/*
 * Holds one shared cursor value; the setter returns the old one for later restoring.
 */
#include "velmar/layout/cursor_staff_pos.h"

namespace {

int32_t cursorStaffVPos = 0;

}  // namespace

int32_t SetCursorStaffVPos(int32_t value)
{
    const int32_t previous = cursorStaffVPos;
    cursorStaffVPos = value;
    return previous;
}

int32_t GetCursorStaffVPos()
{
    return cursorStaffVPos;
}
