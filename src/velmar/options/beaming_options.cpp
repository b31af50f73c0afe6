/*
 * Hands out a writable reference to one static word that starts at zero.
 */
#include "velmar/options/beaming_options.h"

uint16_t& GetDocumentBeamingOptions()
{
    static uint16_t options = 0;
    return options;
}
