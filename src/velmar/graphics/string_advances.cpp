/*
 * Measures text in design units, one array entry per byte, then turns the entries into device
 * widths and finds the character at a position. ComputeDesignAdvances writes a character's width
 * to the entry of its first byte, so the array must start zeroed, as TextAdvanceBuffer provides.
 * ConvertAdvancesToDevice rewrites the same array in place, and HitIndexOfAdvances walks such an
 * array.
 */
#include "velmar/graphics/string_advances.h"

#include <cstring>
#include <new>

#include "velmar/graphics/platform_text.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr uint8_t kAdvanceSpace = 0x20;

// The UTF-8 sequence at text[i] (within length): its code point and the
// index after it. A byte that starts no complete sequence stands for itself.
int32_t ReadUtf8Advance(const char* text, int32_t i, int32_t length, uint32_t* codePoint)
{
    const uint8_t lead = uint8_t(text[i]);
    int32_t extra = 0;
    uint32_t value = lead;
    // The bytes 0xC0, 0xC1 and those above 0xF4 never start valid UTF-8, so they stand for
    // themselves.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
    }
    if (extra == 0 || i + extra >= length) {
        *codePoint = lead;
        return i + 1;
    }
    for (int32_t k = 1; k <= extra; ++k) {
        const uint8_t next = uint8_t(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            *codePoint = lead;
            return i + 1;
        }
        // Each following byte adds six bits: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    *codePoint = value;
    return i + 1 + extra;
}

}  // namespace

TextAdvanceBuffer::TextAdvanceBuffer(int32_t count)
{
    if (count < 0)
        return;
    if (count <= kFixedCount) {
        data_ = fixed_;
    } else {
        // On failure data_ is null and onHeap_ false, so nothing is zeroed or freed.
        data_ = new (std::nothrow) int32_t[size_t(count)];
        onHeap_ = data_ != nullptr;
    }
    if (data_)
        std::memset(data_, 0, sizeof(int32_t) * size_t(count));
}

TextAdvanceBuffer::~TextAdvanceBuffer()
{
    if (onHeap_)
        delete[] data_;
}

int64_t ComputeDesignAdvances(const char* text, int32_t length, int16_t fontId, bool doubleByte, bool utf8,
                              DesignWidthSource& source, int32_t charExtra, int32_t wordExtra, int32_t* advances)
{
    if (!text || length <= 0 || !advances)
        return 0;
    const bool kerning = source.HasKerning();
    bool sawNonSpace = false;
    int32_t previousPosition = -1;
    uint16_t previous = 0;
    for (int32_t i = 0; i < length;) {
        uint16_t character = 0;
        int32_t next = i + 1;
        if (utf8) {
            uint32_t codePoint = 0;
            next = ReadUtf8Advance(text, i, length, &codePoint);
            // Only kerning and the space test use this 16-bit value; the advance comes from the
            // full code point.
            character = uint16_t(codePoint > 0xFFFF ? 0xFFFD : codePoint);
            advances[i] = source.AdvanceOfUnicode(codePoint) + charExtra;
        } else {
            // A lead byte in the last position stays one byte: its pair
            // would lie past the text.
            next = ReadTextChar(text, i, fontId, &character, doubleByte && i + 1 < length ? 1 : 0);
            advances[i] = source.Advance(character) + charExtra;
        }
        if (kerning && previousPosition >= 0) {
            // Kerning belongs to a pair, so it is added to the width of the pair's first
            // character.
            const int32_t amount = source.Kerning(previous, character);
            if (amount != 0)
                advances[previousPosition] += amount;
        }
        if (character == kAdvanceSpace) {
            // Leading spaces get no word spacing.
            if (sawNonSpace)
                advances[i] += wordExtra;
        } else {
            sawNonSpace = true;
        }
        previous = character;
        previousPosition = i;
        i = next > i ? next : i + 1;
    }
    // Character spacing lies between characters only: three characters with an extra of 2 gain 4
    // in total.
    advances[length - 1] -= charExtra;
    if (wordExtra != 0 && sawNonSpace && uint8_t(text[length - 1]) == kAdvanceSpace) {
        // Takes back what the loop added to trailing spaces; interior ones keep it.
        for (int32_t k = length - 1; k >= 0 && uint8_t(text[k]) == kAdvanceSpace; --k)
            advances[k] -= wordExtra;
    }
    int64_t total = 0;
    for (int32_t k = 0; k < length; ++k)
        total += advances[k];
    return total;
}

void ConvertAdvancesToDevice(int32_t* advances, int32_t length, double inverse)
{
    if (!advances)
        return;
    int64_t sum = 0;
    int32_t previous = 0;
    for (int32_t k = 0; k < length; ++k) {
        // Rounding the running sum keeps errors from adding up. Advances 10, 10, 10 at 0.33 end at
        // 3, 7 and 10, giving widths 3, 4, 3; rounded singly they would total 9.
        sum += advances[k];
        const int32_t device = RoundHalfAwayToInt32(double(sum) * inverse);
        advances[k] = device - previous;
        previous = device;
    }
}

int32_t HitIndexOfAdvances(const int32_t* advances, int32_t length, int32_t start, int32_t target)
{
    if (!advances)
        return length;
    int64_t from = start;
    for (int32_t k = 0; k < length; ++k) {
        const int64_t to = from + advances[k];
        // The midpoint decides: with start 0 and widths 10, 10, target 4 gives 0, target 5 gives 1
        // and target 15 gives length.
        if (target < (from + to) / 2)
            return k;
        from = to;
    }
    return length;
}
