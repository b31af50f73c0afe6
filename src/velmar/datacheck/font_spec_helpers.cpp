/*
 * Turns packed 16-bit record words into FONTSPECs and walks the texts of one kind. The plain
 * readers share one routine and differ only in their starting word, while the chord suffix reader
 * unpacks font and size from a single word. The walk steps to the next text number after the
 * callback for the current one has returned.
 */
#include "velmar/datacheck/font_spec_helpers.h"

#include "velmar/db/record_access_text.h"
#include "velmar/graphics/st_draw_context.h"

namespace {

int16_t LowByte(int16_t word)
{
    return int16_t(uint16_t(word) & 0xFF);
}

int16_t HighByte(int16_t word)
{
    return int16_t((uint16_t(word) >> 8) & 0xFF);
}

// Font, size and effects are three consecutive words from `first`. With either pointer null, `out`
// comes back untouched, so a caller's earlier values remain.
FONTSPEC* ReadPlain(const int16_t* words, int32_t first, FONTSPEC* out)
{
    if (!words || !out)
        return out;
    out->fontId = words[first];
    out->size = words[first + 1];
    out->effects = uint16_t(words[first + 2]);
    return out;
}

}  // namespace

void ForEachTextOfKind(uint16_t kind, TextOfKindCallback callback, void* data)
{
    if (!callback)
        return;
    uint16_t number = StepTextNumber(kind, 0, true);
    // The texts' callbacks may measure with a screen device; a kind without
    // texts (most of them in most documents) has nothing to measure.
    if (number == 0)
        return;
    StDrawContext guard;
    while (number != 0) {
        callback(kind, number, data);
        number = StepTextNumber(kind, number, true);
    }
}

FONTSPEC* ReadFontSpecAt0(const int16_t* words, FONTSPEC* out)
{
    return ReadPlain(words, 0, out);
}

FONTSPEC* ReadFontSpecAt3(const int16_t* words, FONTSPEC* out)
{
    return ReadPlain(words, 3, out);
}

FONTSPEC* ReadFontSpecAt5(const int16_t* words, FONTSPEC* out)
{
    return ReadPlain(words, 5, out);
}

FONTSPEC* ReadFontSpecAt6(const int16_t* words, FONTSPEC* out)
{
    return ReadPlain(words, 6, out);
}

FONTSPEC* ReadFontSpecAt2Flags(const int16_t* words, FONTSPEC* out)
{
    return ReadPlain(words, 2, out);
}

FONTSPEC* ReadChordSuffixFontSpec(const int16_t* words, FONTSPEC* out)
{
    if (!words || !out)
        return out;
    // Both bytes come out as 0 to 255: a word of 0x0C05 gives font 5 and size 12.
    out->fontId = LowByte(words[3]);
    out->size = HighByte(words[3]);
    out->effects = uint16_t(words[4]);
    return out;
}
