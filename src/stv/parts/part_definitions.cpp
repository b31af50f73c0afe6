/*
 * Gets the highest part id from one lookup of the last cmper.
 */
#include "stv/parts/part_definitions.h"

#include "velmar/db/record_access_other.h"

int16_t GetHighestPartDefinitionID()
{
    uint16_t cmper = 0;
    return GetLastOtherCmper(kPartDefinitionTag, &cmper) ? int16_t(cmper) : int16_t(0);
}
