// Clef words and transpositions of the configuration files.
#include <gtest/gtest.h>

#include "stv/wizards/clef_words.h"

namespace clef_words_test {

namespace {

// Takes a six-bit two's complement field out of a word. A field of 62 is 32 or more, so it reads
// as 62 - 64 = -2.
int16_t SixBits(uint16_t word, int shift)
{
    const int16_t value = int16_t((word >> shift) & 0x3F);
    return value >= 32 ? int16_t(value - 64) : value;
}

}  // namespace

TEST(ClefWords, EachWordIsMatchedExactly)
{
    struct Case {
        const char* word;
        int16_t clef;
    };
    // Matching respects case and blanks, so "Bass" and "bass " miss. A miss gives 0, the same
    // number as "treble", so a caller cannot tell the two apart.
    const Case cases[] = {{"alto", 1},     {"bass", 3},   {"Bass", 0},          {"treble8vb", 5},
                          {"soprano", 11}, {"tab2", 17},  {"", 0},              {"treble", 0},
                          {"bass ", 0},    {"blank", 15}, {"altpercussion", 12}, {"frenchviolin", 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(ClefNameToNumber(c.word), c.clef) << '"' << c.word << '"';
    }
    EXPECT_EQ(ClefNameToNumber(nullptr), 0);
}

TEST(ClefWords, SemitonesBecomeStepsAndAlterations)
{
    int16_t remainder = 0;
    int16_t quotient = 0;
    // The division rounds down where C++ rounds towards zero: -1 is -1 * 12 + 11. The remainder
    // thus stays within 0 to 11 for negative semitones too.
    FloorDivMod(-1, 12, &remainder, &quotient);
    EXPECT_EQ(remainder, 11);
    EXPECT_EQ(quotient, -1);
    FloorDivMod(-12, 12, &remainder, &quotient);
    EXPECT_EQ(remainder, 0);
    EXPECT_EQ(quotient, -1);
    struct Case {
        int16_t semitones;
        int16_t steps;
        int16_t alteration;
    };
    // An octave is 7 steps. For -9, rounding down gives octave -1 and remainder 3, which is 2
    // steps lowered by one, so -7 + 2 = -5 steps with alteration -1.
    const Case cases[] = {{0, 0, 0}, {6, 3, 1}, {10, 6, -1}, {-1, -1, 0}, {12, 7, 0}, {-12, -7, 0},
                          {3, 2, -1}, {-9, -5, -1}, {14, 8, 0}};
    for (const Case& c : cases) {
        const int32_t interval = SemitonesToInterval(c.semitones);
        EXPECT_EQ(IntervalSteps(interval), c.steps) << c.semitones;
        EXPECT_EQ(IntervalAlteration(interval), c.alteration) << c.semitones;
    }
}

TEST(ClefWords, IntervalsBecomeTranspositionWords)
{
    EXPECT_EQ(MakeTranspositionWord(MakeInterval(0, 0), true), 0);
    EXPECT_EQ(MakeTranspositionWord(MakeInterval(0, 0), false), 0);
    const uint16_t second = MakeTranspositionWord(MakeInterval(2, 0), true);
    // In the keyed form bits 6 to 11 hold the steps with their sign turned, and bits 0 to 5 a
    // second signed number.
    EXPECT_EQ(SixBits(second, 6), -2);
    EXPECT_EQ(SixBits(second, 0), -4);
    EXPECT_EQ(second & 0xF000, 0);
    const uint16_t raised = MakeTranspositionWord(MakeInterval(0, 1), true);
    EXPECT_EQ(SixBits(raised, 6), 0);
    // One alteration shifts the low field by seven and leaves the step field at 0.
    EXPECT_EQ(SixBits(raised, 0), -7);
    // A fifth up keyed: d = 4, k = 6 - 7.
    EXPECT_EQ(SixBits(MakeTranspositionWord(MakeInterval(4, 0), true), 0), -1);

    // Chromatic: the steps down in the low byte, the alteration above it.
    const uint16_t chromatic = MakeTranspositionWord(MakeInterval(2, 1), false);
    // This bit marks the chromatic form.
    EXPECT_EQ(chromatic & 0x2000, 0x2000);
    EXPECT_EQ(int8_t(chromatic & 0xFF), -2);
    EXPECT_EQ(chromatic & 0x0F00, 0x0F00);  // -1 in four bits
    // Two steps down leaves a remainder of -2: the alteration is lessened.
    const uint16_t down = MakeTranspositionWord(MakeInterval(-2, 0), false);
    EXPECT_EQ(int8_t(down & 0xFF), 2);
    EXPECT_EQ((down >> 8) & 0xF, 0xF);
    // The mask leaves out 0x2000, the mark of the chromatic form, and wants the other three top
    // bits clear.
    EXPECT_EQ(down & 0xD000, 0);
}

}  // namespace clef_words_test
