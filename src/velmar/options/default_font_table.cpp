/*
 * Defines the process-wide table, which starts zeroed; size 0 means unfilled.
 */
#include "velmar/options/default_font_table.h"

FONTSPEC DefaultFonts[kDefaultFontCount] = {};
