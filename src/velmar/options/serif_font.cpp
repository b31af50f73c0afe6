/*
 * Answers the serif font's number, with a negative value turned into 0.
 */
#include "velmar/options/serif_font.h"

#include "velmar/options/default_fonts.h"

int16_t GetSerifFontNumber()
{
    return SerifFont >= 0 ? SerifFont : int16_t(0);
}
