/*
 * Gives the shared enclosure line width its storage and starting default.
 */
#include "velmar/options/enclosure_options.h"

int16_t DefaultEnclosureLineWidth = kDefaultEnclosureLineWidth;
