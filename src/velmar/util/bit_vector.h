// BitVector: a fixed number of bits in 16-bit words, bit i in word i / 16 at
// bit i % 16. Bits of the last word above the bit count (the tail) exist in
// memory and take part in whole-word operations (SetAll, AND, OR, word
// copies). The base of the text-style masks and the notation-style flags.
#pragma once

#include <cstdint>

class BitVector {
public:
    explicit BitVector(int32_t bitCount = 0, bool value = false);
    BitVector(const BitVector& other);
    virtual ~BitVector();
    BitVector& operator=(const BitVector& other);

    // Frees the words, then makes bitCount bits of the value (none for 0 or less).
    void Init(int32_t bitCount, bool value);

    // Indexes outside 0..bit count - 1 are ignored, and read as false.
    void Set(int32_t index);
    void Clear(int32_t index);
    bool Test(int32_t index) const;
    bool Get(int32_t index) const { return Test(index); }

    // Every word, tail bits included, becomes all ones or all zeros.
    void SetAll(bool value);

    // Ranges: the ends in either order, clipped to the vector; a range that
    // is empty after clipping is the single bit of its lower end.
    void SetRange(int32_t first, int32_t last, bool value);
    bool AllInRange(int32_t first, int32_t last, bool value) const;
    bool AnyInRange(int32_t first, int32_t last, bool value) const;

    // Keeps the existing bits; every bit from the old count up takes the value.
    void Resize(int32_t bitCount, bool value);
    void AppendBit(bool value);

    // destination[i] = word i, or 0 past the vector's words, for i < n.
    void CopyWordsTo(uint16_t* destination, int32_t n) const;
    // word i = source[i] for i below both n and the word count.
    void CopyWordsFrom(const uint16_t* source, int32_t n);

    int32_t GetBitCount() const { return bitCount; }
    int32_t GetWordCount() const { return wordCount; }
    // Null when there are no bits.
    const uint16_t* GetWords() const { return words; }

    // Word by word over the longer of the two; OR copies the words only the
    // longer operand has, AND leaves them clear. An operand combined with
    // itself gives its copy.
    friend BitVector operator&(const BitVector& a, const BitVector& b);
    friend BitVector operator|(const BitVector& a, const BitVector& b);

protected:
    static int32_t WordsFor(int32_t bits) { return (bits + 15) / 16; }
    void FreeWords();
    // The range's ends after ordering and clipping.
    void RangeBounds(int32_t first, int32_t last, int32_t* lo, int32_t* hi) const;

    uint16_t* words = nullptr;
    int32_t bitCount = 0;
    int32_t wordCount = 0;
};
