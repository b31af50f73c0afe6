/*
 * Checks a vector of bits stored in 16-bit words, from construction through ranges and resizing to
 * copies and the word-wise "and" and "or". Bit n sits in word n / 16 at position n % 16, counted
 * from the lowest bit. The tests look at a vector in two ways: Words shows the stored words with
 * the unused tail bits of the last one, while SetBits shows just the bits below the count. Much of
 * what is pinned here concerns that tail, which may hold ones although reading past the count
 * gives false.
 */
#include <gtest/gtest.h>

#include <vector>

#include "velmar/util/bit_vector.h"

namespace bit_vector_test {

namespace {

// Copies the storage as it is, tail included. For an empty vector both pointers are null and the
// result is empty.
std::vector<uint16_t> Words(const BitVector& bits)
{
    return std::vector<uint16_t>(bits.GetWords(), bits.GetWords() + bits.GetWordCount());
}

// The bits 0 .. count-1 that are set.
std::vector<int> SetBits(const BitVector& bits)
{
    std::vector<int> set;
    for (int i = 0; i < bits.GetBitCount(); ++i)
        if (bits.Test(i))
            set.push_back(i);
    return set;
}

// Twenty bits need two words, so twelve bits of the second are tail. They are set in storage, yet
// bit 20 reads false because reading checks the count.
TEST(BitVector, AllSetVectorFillsWholeWordsButReadsOnlyItsBits)
{
    const BitVector bits(20, true);
    EXPECT_EQ(bits.GetBitCount(), 20);
    EXPECT_EQ(bits.GetWordCount(), 2);
    EXPECT_EQ(Words(bits), (std::vector<uint16_t>{0xFFFF, 0xFFFF}));  // the tail bits too
    EXPECT_TRUE(bits.Test(19));
    EXPECT_FALSE(bits.Test(20));
    EXPECT_FALSE(bits.Test(-1));
    EXPECT_TRUE(bits.Get(0));
}

TEST(BitVector, NoBitsMeansNoWords)
{
    // A negative count is taken as 0.
    for (int count : {0, -5}) {
        BitVector bits(count, true);
        EXPECT_EQ(bits.GetBitCount(), 0);
        EXPECT_EQ(bits.GetWordCount(), 0);
        EXPECT_EQ(bits.GetWords(), nullptr);
        bits.Set(0);  // ignored, no crash
        EXPECT_FALSE(bits.Test(0));
        EXPECT_FALSE(bits.AnyInRange(0, 10, true));
        const BitVector copy(bits);
        EXPECT_EQ(copy.GetWords(), nullptr);
    }
}

TEST(BitVector, SetAndClearOneBitInItsWord)
{
    BitVector bits(40, false);
    bits.Set(0);
    bits.Set(17);
    bits.Set(39);
    bits.Set(40);  // outside: ignored
    bits.Set(-1);
    // Bit 17 is position 1 of word 1 (0x0002), and bit 39 is position 7 of word 2 (0x0080).
    EXPECT_EQ(Words(bits), (std::vector<uint16_t>{0x0001, 0x0002, 0x0080}));
    bits.Clear(17);
    bits.Clear(1000);
    EXPECT_EQ(SetBits(bits), (std::vector<int>{0, 39}));
}

TEST(BitVector, InitStartsOverAndSetAllTakesTheTail)
{
    BitVector bits(5, false);
    // The five old bits are dropped, not extended; 17 bits take a second word, of which one bit is
    // in use.
    bits.Init(17, true);
    EXPECT_EQ(Words(bits), (std::vector<uint16_t>{0xFFFF, 0xFFFF}));
    bits.SetAll(false);
    EXPECT_EQ(Words(bits), (std::vector<uint16_t>{0, 0}));
    bits.Init(0, true);
    EXPECT_EQ(bits.GetWordCount(), 0);
}

// A range as a caller may give it, with ends in either order and possibly outside the vector.
struct RangeCase {
    int first, last;
    std::vector<int> checked;  // the bits the range covers in a 20-bit vector
};

class BitRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(BitRanges, CoverTheOrderedClippedRange)
{
    const RangeCase& c = GetParam();
    BitVector bits(20, false);
    bits.SetRange(c.first, c.last, true);
    EXPECT_EQ(SetBits(bits), c.checked);
    // A range that covers nothing counts as one unset bit, so the checks for true would fail
    // there, and back() needs an element.
    if (!c.checked.empty()) {
        EXPECT_TRUE(bits.AllInRange(c.first, c.last, true));
        EXPECT_TRUE(bits.AnyInRange(c.first, c.last, true));
        EXPECT_FALSE(bits.AnyInRange(c.first, c.last, false));
        // One cleared bit is enough to turn both answers: not all are set any more, and one is now
        // unset.
        bits.Clear(c.checked.back());
        EXPECT_FALSE(bits.AllInRange(c.first, c.last, true));
        EXPECT_TRUE(bits.AnyInRange(c.first, c.last, false));
    }
}

INSTANTIATE_TEST_SUITE_P(All, BitRanges,
                         testing::Values(RangeCase{2, 5, {2, 3, 4, 5}}, RangeCase{5, 2, {2, 3, 4, 5}},
                                         RangeCase{7, 7, {7}}, RangeCase{-3, 1, {0, 1}},
                                         RangeCase{17, 1000, {17, 18, 19}},
                                         // Clipped to nothing: the single bit of the lower end,
                                         // which lies outside and is ignored.
                                         RangeCase{25, 30, {}}));

TEST(BitVector, ClearingTheWholeRangeOfAnAllSetVector)
{
    BitVector bits(20, true);
    bits.SetRange(-3, 1000, false);
    EXPECT_TRUE(SetBits(bits).empty());
    EXPECT_TRUE(bits.AllInRange(0, 19, false));
    // Word 1 holds bits 16 to 31. Clearing 16 to 19 takes its lowest four bits and leaves 0xFFF0.
    EXPECT_EQ(Words(bits)[1], 0xFFF0);  // the tail is outside the vector and stays
}

TEST(BitVector, RangesOutsideTheVectorAreOneUnsetBit)
{
    const BitVector bits(20, true);
    EXPECT_FALSE(bits.AllInRange(25, 30, true));  // bit 25 reads false
    EXPECT_TRUE(bits.AllInRange(25, 30, false));
    EXPECT_FALSE(bits.AnyInRange(25, 30, true));
}

// words is the number of words expected after the resize: to divided by 16, rounded up, so 40 bits
// take 3.
struct ResizeCase {
    int from, to;
    bool initial, value;
    int words;
};

class BitResizes : public testing::TestWithParam<ResizeCase> {};

TEST_P(BitResizes, KeepOldBitsAndGiveNewOnesTheValue)
{
    const ResizeCase& c = GetParam();
    BitVector bits(c.from, c.initial);
    bits.Resize(c.to, c.value);
    EXPECT_EQ(bits.GetBitCount(), c.to);
    EXPECT_EQ(bits.GetWordCount(), c.words);
    // When the vector shrinks, i stays below from and only the old bits are compared.
    for (int i = 0; i < c.to; ++i)
        EXPECT_EQ(bits.Test(i), i < c.from ? c.initial : c.value) << "bit " << i;
    EXPECT_FALSE(bits.Test(c.to));
}

// The first case grows inside the second word, whose tail already holds ones from the all-set
// start. Bits 20 to 23 must still come out false, so growing has to write them.
INSTANTIATE_TEST_SUITE_P(All, BitResizes,
                         testing::Values(ResizeCase{20, 24, true, false, 2}, ResizeCase{20, 40, true, false, 3},
                                         ResizeCase{20, 40, false, true, 3}, ResizeCase{40, 10, true, false, 1},
                                         ResizeCase{20, 20, true, false, 2}, ResizeCase{0, 5, false, true, 1},
                                         ResizeCase{20, 0, true, true, 0}));

// Shrinking changes the count and leaves the word alone. The stale ones must not come back when
// the vector grows again, so Resize writes bits 18 and 19 anew.
TEST(BitVector, ShrinkingWithinAWordKeepsTheCutBitsInTheTail)
{
    BitVector bits(20, true);
    bits.Resize(18, false);
    EXPECT_FALSE(bits.Test(18));  // outside now
    EXPECT_EQ(Words(bits)[1], 0xFFFF);
    bits.Resize(20, false);  // the same words again: the returning bits take the value
    EXPECT_FALSE(bits.Test(18));
    EXPECT_FALSE(bits.Test(19));
}

TEST(BitVector, AppendBitGrowsByOne)
{
    // Starts without any words, so the first append has to create the storage.
    BitVector bits;
    for (bool value : {true, false, true})
        bits.AppendBit(value);
    EXPECT_EQ(bits.GetBitCount(), 3);
    EXPECT_EQ(SetBits(bits), (std::vector<int>{0, 2}));
}

TEST(BitVector, CopiesAndAssignmentsOwnTheirWords)
{
    BitVector a(33, false);
    a.Set(32);
    BitVector b(a);
    b.Clear(32);
    EXPECT_TRUE(a.Test(32));
    BitVector c(3, true);
    // The target has one word and needs three, so assignment has to replace its storage.
    c = a;
    EXPECT_EQ(c.GetBitCount(), 33);
    EXPECT_EQ(Words(c), Words(a));
    // An assignment that released its own words before copying would lose them here.
    c = c;  // to itself: nothing
    EXPECT_EQ(Words(c), Words(a));
}

TEST(BitVector, WordCopiesInAndOut)
{
    BitVector bits(20, false);
    const uint16_t source[3] = {0x1234, 0xABCD, 0x5555};
    bits.CopyWordsFrom(source, 3);  // only as many as the vector has
    // 0xABCD has bits set beyond the 20 in use; they are stored unmasked.
    EXPECT_EQ(Words(bits), (std::vector<uint16_t>{0x1234, 0xABCD}));
    bits.CopyWordsFrom(source + 2, 1);
    EXPECT_EQ(Words(bits), (std::vector<uint16_t>{0x5555, 0xABCD}));

    // Filled with nines so that the zeros found at the end must have been written by the copy.
    uint16_t out[4] = {9, 9, 9, 9};
    bits.CopyWordsTo(out, 4);  // zeros past the vector's words
    EXPECT_EQ(std::vector<uint16_t>(out, out + 4), (std::vector<uint16_t>{0x5555, 0xABCD, 0, 0}));
    bits.CopyWordsTo(nullptr, 4);
    bits.CopyWordsFrom(nullptr, 4);
}

TEST(BitVector, OrTakesTheLongerOperandsExtraWords)
{
    BitVector shortBits(16, false);
    shortBits.Set(3);
    BitVector longBits(48, false);
    longBits.Set(0);
    longBits.Set(20);
    longBits.Set(47);
    const BitVector both = shortBits | longBits;
    EXPECT_EQ(both.GetBitCount(), 48);
    // Bits 0 and 3 share word 0 and give 0x0009; bit 20 is position 4 of word 1, and bit 47 the
    // top of word 2.
    EXPECT_EQ(Words(both), (std::vector<uint16_t>{0x0009, 0x0010, 0x8000}));
    EXPECT_EQ(Words(longBits | shortBits), Words(both));
}

// The result takes the longer length, and the words the shorter operand lacks count as zero.
TEST(BitVector, AndLeavesTheLongerOperandsExtraWordsClear)
{
    BitVector a(16, true);
    BitVector b(48, true);
    const BitVector both = a & b;
    EXPECT_EQ(both.GetBitCount(), 48);
    EXPECT_EQ(Words(both), (std::vector<uint16_t>{0xFFFF, 0, 0}));
}

// Both operands are the same object here, so the result must not be built in the operand's own
// storage.
TEST(BitVector, CombiningWithItselfCopies)
{
    BitVector bits(20, false);
    bits.Set(4);
    EXPECT_EQ(Words(bits & bits), Words(bits));
    EXPECT_EQ(Words(bits | bits), Words(bits));
    EXPECT_EQ((BitVector() | BitVector()).GetWordCount(), 0);
}

}  // namespace

}  // namespace bit_vector_test
