// The advances of a string as the hard contexts place its characters: one
// 32-bit advance per byte, first in the units of the font's design metrics
// (with character and word spacing and kerning), then in device pixels,
// converted along the running sum so that rounding errors do not add up.
#pragma once

#include <cstdint>

// One advance per byte of the text plus one: up to 256 in a fixed buffer,
// more from the heap (data null when the heap refuses). Zeroed.
class TextAdvanceBuffer {
public:
    static constexpr int32_t kFixedCount = 256;

    explicit TextAdvanceBuffer(int32_t count);
    ~TextAdvanceBuffer();
    TextAdvanceBuffer(const TextAdvanceBuffer&) = delete;
    TextAdvanceBuffer& operator=(const TextAdvanceBuffer&) = delete;

    int32_t* data() const { return data_; }
    bool OnHeap() const { return onHeap_; }

private:
    int32_t fixed_[kFixedCount];
    int32_t* data_ = nullptr;
    bool onHeap_ = false;
};

// The design metrics a string is laid out with.
class DesignWidthSource {
public:
    virtual ~DesignWidthSource() = default;
    // The character's advance in design units: a byte of the font's code
    // page, or a double-byte character.
    virtual int32_t Advance(uint16_t character) = 0;
    // The same for a Unicode character of UTF-8 text.
    virtual int32_t AdvanceOfUnicode(uint32_t codePoint) = 0;
    // Whether the face has kerning pairs at all.
    virtual bool HasKerning() = 0;
    // The amount of the pair in design units, 0 when it is no pair.
    virtual int32_t Kerning(uint16_t first, uint16_t second) = 0;
};

// Fills advances[0 .. length) in design units; answers their sum. A
// double-byte character (read through the font's code page when doubleByte)
// covers two positions, the second keeping 0; in UTF-8 text every character
// covers the bytes of its sequence the same way. Every character carries
// charExtra except the last position; a space after a non-space carries
// wordExtra, except the trailing spaces of the text. A kerning pair's amount
// goes to the first character of the pair.
int64_t ComputeDesignAdvances(const char* text, int32_t length, int16_t fontId, bool doubleByte, bool utf8,
                              DesignWidthSource& source, int32_t charExtra, int32_t wordExtra, int32_t* advances);
// Design advances to device pixels: with S(k) the running sum up to k and
// D(k) = S(k) x inverse rounded half away from zero, advance k = D(k) - D(k-1).
void ConvertAdvancesToDevice(int32_t* advances, int32_t length, double inverse);
// The first character whose middle lies beyond target (a hit exactly on a
// middle takes the next one), walking from start; the length when none.
int32_t HitIndexOfAdvances(const int32_t* advances, int32_t length, int32_t start, int32_t target);
