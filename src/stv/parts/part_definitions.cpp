#include "stv/parts/part_definitions.h"

int16_t GetHighestPartDefinitionID()
{
    // The record access layer is not there yet: no part definition is visible.
    return 0;
}
