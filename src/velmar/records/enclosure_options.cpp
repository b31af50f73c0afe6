/*
 * Defines the shared, mutable line width, which starts at 224.
 */
#include "velmar/records/enclosure_options.h"

int16_t DefaultEnclosureLineWidth = kDefaultEnclosureLineWidth;
