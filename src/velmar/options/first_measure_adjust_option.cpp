/*
 * A single global switch, off at start and after each reset.
 */
#include "velmar/options/first_measure_adjust_option.h"

uint8_t FirstMeasureAdjustOption = 0;

void ResetFirstMeasureAdjustOption()
{
    FirstMeasureAdjustOption = 0;
}
