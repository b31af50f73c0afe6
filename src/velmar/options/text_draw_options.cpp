/*
 * Defines the underline factors and stem option, and restores both to their defaults.
 */
#include "velmar/options/text_draw_options.h"

UnderlineFactors DocumentUnderlineFactors;
int16_t DocumentStemOption = kDefaultStemOption;

void ResetTextDrawOptions()
{
    DocumentUnderlineFactors = UnderlineFactors{};
    DocumentStemOption = kDefaultStemOption;
}
