// The instrument-name dictionary: entries of "sNam" (solo words) and
// "iNam" (instrument words), each a four-letter code and the words that
// name it in the languages scores are written in. Read once from the
// library's strings when it is initialised; looked up with the canonical
// form of a staff's name (lower case, no spaces). The first entry, in
// order, with a word inside the name wins.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"
#include "kinetica/model/text_utils.h"

namespace kinetica {

constexpr int32_t kInstrumentNamesString = 210;
constexpr uint32_t kSoloWords = 's' << 24 | 'N' << 16 | 'a' << 8 | 'm';
constexpr uint32_t kInstrumentWords = 'i' << 24 | 'N' << 16 | 'a' << 8 | 'm';

constexpr uint32_t NameCode(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint8_t(code[3]);
}

// Fills the dictionary from the strings (again: a second call reloads).
void LoadInstrumentNames();
const KnStringList& InstrumentNames();
// Builds a dictionary from the text of its resource string ("|" between
// entries, ":" between fields).
KnStringList InstrumentNamesFromText(const KnString& text);

// The instrument code the name's words give; 0 when none.
uint32_t InstrumentCodeOfName(const KnString& canonicalName);
bool NameHoldsSoloWord(const KnString& canonicalName);

}  // namespace kinetica
