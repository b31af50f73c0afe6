/*
 * Gathers a zero-ended list of 16-bit values by loading one record after another.
 */
#include "velmar/db/other_short_array.h"

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

int32_t LoadOtherShortArray(uint16_t tag, uint16_t cmper, int16_t first, int16_t* out, int32_t maximum)
{
    if (!out || maximum <= 0 || first < 0)
        return 0;
    int32_t count = 0;
    // The counter is wider than int16_t so that it can pass 0x7FFF and end the loop.
    for (int32_t incidence = first; incidence <= 0x7FFF; ++incidence) {
        OTHERBLOCK block{};
        if (!LoadOtherRecord(tag, cmper, int16_t(incidence), &block, nullptr))
            return count;
        for (int16_t value : block.words) {
            // A list cut off here has no closing 0.
            if (count >= maximum)
                return count;
            out[count++] = value;
            if (value == 0)
                return count;
        }
    }
    return count;
}
