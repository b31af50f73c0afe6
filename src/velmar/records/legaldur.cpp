#include "velmar/records/legaldur.h"

bool legaldur(int32_t duration, int32_t* nearest, bool dotsAllowed)
{
    int32_t best = 0;
    if (duration <= 0) {
        best = 0;
    } else if (duration > MAX_LEGAL_DUR) {
        best = BREVE;
    } else {
        int32_t bit = BREVE;
        while ((duration & bit) == 0)
            bit >>= 1;
        best = bit;
        // One dot per following set bit; the first clear bit ends the run.
        if (dotsAllowed) {
            for (bit >>= 1; bit != 0 && (duration & bit) != 0; bit >>= 1)
                best |= bit;
        }
    }
    if (nearest)
        *nearest = best;
    return duration > 0 && best == duration;
}
