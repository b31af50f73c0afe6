// Small helpers shared by the font and text walks: FONTSPEC readers of packed
// record layouts and the walk over every styled text of one kind.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"

// The raw-text kinds, in the order the document-wide walks visit them.
constexpr uint16_t kStyledTextKinds[] = {2004, 2001, 2002, 2003, 2005, 2006};

// Calls back (kind, number, data) for every text number in use of the kind.
typedef void (*TextOfKindCallback)(uint16_t kind, uint16_t number, void* data);
void ForEachTextOfKind(uint16_t kind, TextOfKindCallback callback, void* data);

// Readers of packed layouts (word n counts 16-bit words from 0; bytes read
// unsigned).
FONTSPEC* ReadFontSpecAt0(const int16_t* words, FONTSPEC* out);
FONTSPEC* ReadFontSpecAt3(const int16_t* words, FONTSPEC* out);
FONTSPEC* ReadFontSpecAt5(const int16_t* words, FONTSPEC* out);
FONTSPEC* ReadFontSpecAt6(const int16_t* words, FONTSPEC* out);
FONTSPEC* ReadFontSpecAt2Flags(const int16_t* words, FONTSPEC* out);
// Font in the low byte of word 3, size in its high byte, effects word 4.
FONTSPEC* ReadChordSuffixFontSpec(const int16_t* words, FONTSPEC* out);
