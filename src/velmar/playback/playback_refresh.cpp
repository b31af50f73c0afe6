#include "velmar/playback/playback_refresh.h"

#include <cstdint>

#include "velmar/playback/playback_data_change.h"

namespace {

// The change count at which the views were last redrawn (UINT32_MAX: not
// yet in this run).
uint32_t RedrawnAtSerial = UINT32_MAX;

}  // namespace

bool RefreshAfterPlaybackDataChange(char redraw)
{
    const uint32_t serial = GetPlaybackDataSerial();
    if (!redraw || RedrawnAtSerial == serial)
        return false;
    // The views are redrawn whole by their windows when they next paint;
    // until score windows exist there is nothing further to invalidate.
    RedrawnAtSerial = serial;
    return true;
}
