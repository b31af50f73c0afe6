// MIDI keys as pitch names and numbers.
#include <gtest/gtest.h>

#include <string>

#include "velmar/util/pitch_name.h"

namespace pitch_names_test {

namespace {

// The size passed on must not exceed the 16 bytes of the buffer. Smaller values test how a text is
// cut.
std::string Name(int32_t key, bool names = true, size_t size = 16)
{
    char buffer[16] = {};
    FormatPitchName(key, buffer, int32_t(size), names);
    return buffer;
}

TEST(PitchNames, KeysAreNamedWithTheirOctave)
{
    // The octave is key / 12 - 1: 60 / 12 = 5 gives C4, key 0 gives C-1, and 127 = 10 * 12 + 7
    // gives G9.
    const struct {
        int32_t key;
        const char* name;
    } cases[] = {{60, "C4"}, {61, "C#4"}, {70, "Bb4"}, {71, "B4"}, {0, "C-1"}, {127, "G9"}, {64, "E4"}};
    for (const auto& c : cases)
        EXPECT_EQ(Name(c.key), c.name) << c.key;
}

TEST(PitchNames, WithoutNamesTheNumberIsWrittenAndATextThatDoesNotFitIsCut)
{
    EXPECT_EQ(Name(60, false), "60");
    EXPECT_EQ(Name(61, true, 4), "C#4");
    EXPECT_EQ(Name(61, true, 3), "C#");
    // Below zero the division rounds down, not towards zero: -1 is the B of octave -2.
    EXPECT_EQ(Name(-1), "B-2");
    char buffer[4] = "x";
    EXPECT_EQ(FormatPitchName(61, buffer, 4, true), 3);
    // A size of 0 leaves the buffer untouched, so the text of the call before is still there
    // afterwards.
    EXPECT_EQ(FormatPitchName(61, buffer, 0, true), 0);
    EXPECT_STREQ(buffer, "C#4");
}

TEST(PitchNames, NamesAndNumbersAreReadBack)
{
    // One accidental at most; what follows the name that is no number gives
    // octave 0; a text that is no name is the number it starts with.
    const struct {
        const char* text;
        int32_t key;
    } cases[] = {{"C4", 60},  {"c#4", 61}, {"Bb4", 70}, {"G9", 127}, {"G#9", 128}, {"C-1", 0},  {"Cb4", 59},
                 {"E##3", 17}, {" 64 ", 64}, {"-3", -3},  {"H4", 0},   {"C", 12},    {"", 0},     {"C4x", 60},
                 {"4C", 4},    {"c4", 60},  {"  C4", 60}, {"Bb3", 58}, {"BB3", 23},  {"B#9", 132}, {"Cb-1", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ParsePitchName(c.text), c.key) << c.text;
    for (int32_t key = 0; key <= 127; ++key)
        EXPECT_EQ(ParsePitchName(Name(key).c_str()), key);
}

TEST(PitchNames, TheMiddleCOffsetMovesTheOctaveNumberAndOddValuesAreStoredAsZero)
{
    SetMiddleCOctaveOffset(12);
    // Without the offset C5 would be 72; the 12 is taken off again when reading. A plain number
    // such as "64" is not shifted.
    EXPECT_EQ(ParsePitchName("C5"), 60);
    EXPECT_EQ(Name(60), "C5");
    EXPECT_EQ(ParsePitchName("64"), 64);
    SetMiddleCOctaveOffset(-12);
    EXPECT_EQ(Name(60), "C3");
    // This also puts the offset back to 0, which the other tests count on, since the setting
    // outlives the test.
    SetMiddleCOctaveOffset(7);
    EXPECT_EQ(GetMiddleCOctaveOffset(), 0);
    EXPECT_EQ(Name(60), "C4");
    SetShowPitchNames(2);
    EXPECT_EQ(GetShowPitchNames(), 0);
    SetShowPitchNames(-1);
    EXPECT_EQ(GetShowPitchNames(), 0);
    SetShowPitchNames(1);
    EXPECT_EQ(GetShowPitchNames(), 1);
    const struct {
        char letter;
        int32_t index;
    } letters[] = {{'C', 0}, {'d', 1}, {'E', 2}, {'F', 3}, {'g', 4}, {'A', 5}, {'B', 6}};
    for (const auto& l : letters)
        EXPECT_EQ(PitchLetterIndex(l.letter), l.index) << l.letter;
    EXPECT_TRUE(IsAccidentalChar('#'));
    EXPECT_TRUE(IsAccidentalChar('b'));
    EXPECT_FALSE(IsAccidentalChar('B'));
}

}  // namespace

}  // namespace pitch_names_test
