/*
 * Polling re-arms from the current tick, so missed intervals are dropped, not made up.
 */
#include "stv/midifile/capturio_support.h"

#include "win32/winbase.h"

bool IntervalTimer::IsDue()
{
    const int32_t now = int32_t(GetTickCount());
    // Widening to 64 bits keeps the subtraction from overflowing.
    if (int64_t(due) - int64_t(now) > int64_t(interval))
        due = 0;
    if (due <= now) {
        due = now + interval;
        return true;
    }
    return false;
}
