/*
 * Clamps the measure and position into range, asks the staff's time signature for the beat, and
 * prints the remainder only when it is not zero.
 */
#include "velmar/layout/measure_position_text.h"

#include <algorithm>
#include <cstdio>

#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"

bool FormatMeasurePosition(int16_t staff, int16_t measure, int32_t position, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return false;
    buffer[0] = '\0';
    const int16_t last = GetMeasureCount();
    if (last > 0 && measure > last)
        measure = last;
    measure = std::max<int16_t>(measure, 1);
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(staff, measure);
    const int32_t beats = std::max<int32_t>(timeSig.GetBeatCount(), 1);
    // Beats count from 0 here and from 1 in the text. If beat 2 starts at VDU 2048, position 2100
    // in measure 5 prints as 5:3+52.
    const int32_t beat = std::clamp<int32_t>(timeSig.GetBeatAtVdu(std::max(position, 0)), 0, beats - 1);
    const int32_t past = std::max(position, 0) - timeSig.GetVduOfBeat(beat);
    const int written = past == 0 ? std::snprintf(buffer, size_t(size), "%d:%d", int(measure), int(beat + 1))
                                  : std::snprintf(buffer, size_t(size), "%d:%d+%d", int(measure), int(beat + 1),
                                                  int(past));
    // snprintf returns the length the whole text needs, so a value of size or more means it was
    // cut short.
    if (written < 0 || written >= size) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}
