/*
 * Holds two global settings and a reset that puts both back to their starting values.
 */
#include "stv/options/entry_position_options.h"

uint16_t WholeRestCharacter = kDefaultWholeRestCharacter;
uint8_t ScaleManualOffsets = 0;

void ResetEntryPositionOptions()
{
    WholeRestCharacter = kDefaultWholeRestCharacter;
    ScaleManualOffsets = 0;
}
