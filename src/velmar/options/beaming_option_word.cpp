/*
 * Holds one 16-bit option word in memory, zero until the setter replaces it.
 */
#include "velmar/options/beaming_option_word.h"

namespace {

uint16_t beamingOptionWord = 0;

}  // namespace

uint16_t GetBeamingOptionWord()
{
    return beamingOptionWord;
}

void SetBeamingOptionWord(uint16_t value)
{
    beamingOptionWord = value;
}
