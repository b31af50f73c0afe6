/*
 * Stores bits in an owned array of 16-bit words and keeps the bit count, word count and array in
 * step. Single-bit access checks its index, and the range operations are loops over it, while
 * filling, copying and combining work on whole words and so touch the tail as well. An empty
 * vector has a null array and both counts 0.
 */
#include "velmar/util/bit_vector.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kAllOnes = 0xFFFF;

}  // namespace

BitVector::BitVector(int32_t count, bool value)
{
    Init(count, value);
}

// Copies whole words, tail included; for an empty source the array stays null.
BitVector::BitVector(const BitVector& other) : bitCount(other.bitCount), wordCount(other.wordCount)
{
    if (bitCount > 0) {
        words = new uint16_t[wordCount];
        std::memcpy(words, other.words, size_t(wordCount) * sizeof(uint16_t));
    }
}

BitVector::~BitVector()
{
    FreeWords();
}

BitVector& BitVector::operator=(const BitVector& other)
{
    // Without this check, self-assignment would free the very words it is about to copy.
    if (&other == this)
        return *this;
    FreeWords();
    bitCount = other.bitCount;
    wordCount = other.wordCount;
    if (bitCount > 0) {
        words = new uint16_t[wordCount];
        std::memcpy(words, other.words, size_t(wordCount) * sizeof(uint16_t));
    }
    return *this;
}

// Leaves the counts untouched, so each caller must set them or install new words afterwards.
void BitVector::FreeWords()
{
    delete[] words;
    words = nullptr;
}

void BitVector::Init(int32_t count, bool value)
{
    FreeWords();
    if (count <= 0) {
        bitCount = 0;
        wordCount = 0;
        return;
    }
    bitCount = count;
    // 20 bits take (20 + 15) / 16 = 2 words, leaving 12 tail bits.
    wordCount = WordsFor(count);
    words = new uint16_t[wordCount];
    SetAll(value);
}

void BitVector::Set(int32_t index)
{
    // Index 20 lands in word 1, bit 4.
    if (words && index >= 0 && index < bitCount)
        words[index / 16] = uint16_t(words[index / 16] | (1u << (index % 16)));
}

void BitVector::Clear(int32_t index)
{
    if (words && index >= 0 && index < bitCount)
        words[index / 16] = uint16_t(words[index / 16] & ~(1u << (index % 16)));
}

bool BitVector::Test(int32_t index) const
{
    if (!words || index < 0 || index >= bitCount)
        return false;
    return (words[index / 16] & (1u << (index % 16))) != 0;
}

void BitVector::SetAll(bool value)
{
    if (words)
        std::fill(words, words + wordCount, value ? kAllOnes : uint16_t(0));
}

// On 10 bits, (18, 3) becomes 3..9. (12, 15) lies past the end and becomes bit 12 alone, which Set
// and Clear ignore and Test reads as false.
void BitVector::RangeBounds(int32_t first, int32_t last, int32_t* lo, int32_t* hi) const
{
    *lo = std::max(std::min(first, last), 0);
    *hi = std::min(std::max(first, last), bitCount - 1);
    if (*lo >= *hi)
        *hi = *lo;
}

void BitVector::SetRange(int32_t first, int32_t last, bool value)
{
    int32_t lo, hi;
    RangeBounds(first, last, &lo, &hi);
    for (int32_t i = lo; i <= hi; ++i) {
        if (value)
            Set(i);
        else
            Clear(i);
    }
}

bool BitVector::AllInRange(int32_t first, int32_t last, bool value) const
{
    int32_t lo, hi;
    RangeBounds(first, last, &lo, &hi);
    for (int32_t i = lo; i <= hi; ++i) {
        if (Test(i) != value)
            return false;
    }
    return true;
}

bool BitVector::AnyInRange(int32_t first, int32_t last, bool value) const
{
    int32_t lo, hi;
    RangeBounds(first, last, &lo, &hi);
    for (int32_t i = lo; i <= hi; ++i) {
        if (Test(i) == value)
            return true;
    }
    return false;
}

// Growing 20 bits to 40 goes from 2 words to 3; going from 20 to 17 keeps the same array.
void BitVector::Resize(int32_t count, bool value)
{
    if (count < 0)
        count = 0;
    if (count == bitCount)
        return;
    if (count == 0) {
        FreeWords();
        bitCount = 0;
        wordCount = 0;
        return;
    }
    const int32_t oldCount = bitCount;
    const int32_t newWordCount = WordsFor(count);
    if (newWordCount != wordCount) {
        auto* newWords = new uint16_t[newWordCount]();
        // The old words are copied before they are freed, and only as many as both arrays hold.
        if (words)
            std::memcpy(newWords, words, size_t(std::min(wordCount, newWordCount)) * sizeof(uint16_t));
        FreeWords();
        words = newWords;
        wordCount = newWordCount;
    }
    // With the word count unchanged, bits at or above the new count stay in the tail.
    bitCount = count;
    // Every added bit is written, even when false, because the old tail may hold ones, for example
    // after SetAll(true). The new bit count must already be set, or Set and Clear would ignore
    // these indexes.
    for (int32_t i = oldCount; i < count; ++i) {
        if (value)
            Set(i);
        else
            Clear(i);
    }
}

void BitVector::AppendBit(bool value)
{
    Resize(bitCount + 1, value);
}

// The destination needs room for n words; an n of 0 or less writes nothing.
void BitVector::CopyWordsTo(uint16_t* destination, int32_t n) const
{
    if (!destination)
        return;
    for (int32_t i = 0; i < n; ++i)
        destination[i] = i < wordCount ? words[i] : 0;
}

// Whole words are taken over, so source bits above the bit count end up in the tail.
void BitVector::CopyWordsFrom(const uint16_t* source, int32_t n)
{
    if (!source)
        return;
    const int32_t count = std::min(n, wordCount);
    for (int32_t i = 0; i < count; ++i)
        words[i] = source[i];
}

// With 20 and 40 bits the result has 40: two words are combined and the third keeps the zeros it
// was made with.
BitVector operator&(const BitVector& a, const BitVector& b)
{
    if (&a == &b)
        return BitVector(a);
    BitVector result(std::max(a.bitCount, b.bitCount), false);
    const int32_t common = std::min(a.wordCount, b.wordCount);
    for (int32_t i = 0; i < common; ++i)
        result.words[i] = uint16_t(a.words[i] & b.words[i]);
    return result;
}

// Tail bits count here: 20 bits after SetAll(true), combined with 30 bits, set bits 20 to 29 of
// the result too.
BitVector operator|(const BitVector& a, const BitVector& b)
{
    if (&a == &b)
        return BitVector(a);
    BitVector result(std::max(a.bitCount, b.bitCount), false);
    const int32_t common = std::min(a.wordCount, b.wordCount);
    for (int32_t i = 0; i < common; ++i)
        result.words[i] = uint16_t(a.words[i] | b.words[i]);
    // With equal word counts this picks b, and the loop below has nothing to copy.
    const BitVector& longer = a.wordCount > b.wordCount ? a : b;
    for (int32_t i = common; i < longer.wordCount; ++i)
        result.words[i] = longer.words[i];
    return result;
}
