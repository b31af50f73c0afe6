/*
 * Defines four tuplet options; ResetTupletOptions repeats their start values, so both places must
 * agree.
 */
#include "velmar/options/tuplet_options.h"

int16_t TupletOption28e = 12;
int16_t TupletOption28f = 0;
int16_t TupletLineWidth = 224;
int16_t TupletOption37f = 100;

void ResetTupletOptions()
{
    TupletOption28e = 12;
    TupletOption28f = 0;
    TupletLineWidth = 224;
    TupletOption37f = 100;
}
