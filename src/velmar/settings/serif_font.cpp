/*
 * Answers the number of the serif font, with 0 in place of a negative one.
 */
#include "velmar/settings/serif_font.h"

#include "velmar/util/default_fonts.h"

int16_t GetSerifFontNumber()
{
    return SerifFont >= 0 ? SerifFont : int16_t(0);
}
