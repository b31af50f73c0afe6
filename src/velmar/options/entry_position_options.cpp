/*
 * Keeps three plain globals open to direct reads and writes; the reset repeats their initial
 * values by hand.
 */
#include "velmar/options/entry_position_options.h"

uint16_t WholeRestCharacter = kDefaultWholeRestCharacter;
uint16_t MeasureRestCharacter = kDefaultMeasureRestCharacter;
uint8_t ScaleManualOffsets = 0;

void ResetEntryPositionOptions()
{
    WholeRestCharacter = kDefaultWholeRestCharacter;
    MeasureRestCharacter = kDefaultMeasureRestCharacter;
    ScaleManualOffsets = 0;
}
