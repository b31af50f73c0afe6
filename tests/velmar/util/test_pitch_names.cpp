// MIDI keys as pitch names and numbers.
#include <gtest/gtest.h>

#include <string>

#include "velmar/util/pitch_name.h"

namespace pitch_names_test {

namespace {

std::string Name(int32_t key, bool names = true, size_t size = 16)
{
    char buffer[16] = {};
    FormatPitchName(key, buffer, size, names);
    return buffer;
}

TEST(PitchNames, KeysAreNamedWithTheirOctave)
{
    const struct {
        int32_t key;
        const char* name;
    } cases[] = {{60, "C4"}, {61, "C#4"}, {70, "Bb4"}, {71, "B4"}, {0, "C-1"}, {127, "G9"}, {64, "E4"}};
    for (const auto& c : cases)
        EXPECT_EQ(Name(c.key), c.name) << c.key;
}

TEST(PitchNames, WithoutNamesTheNumberIsWrittenAndATextThatDoesNotFitLeavesNothing)
{
    EXPECT_EQ(Name(60, false), "60");
    EXPECT_EQ(Name(61, true, 4), "C#4");
    EXPECT_EQ(Name(61, true, 3), "");
    EXPECT_EQ(Name(-1), "B-2");
}

TEST(PitchNames, NamesAndNumbersAreReadBack)
{
    const struct {
        const char* text;
        bool read;
        int32_t key;
    } cases[] = {{"C4", true, 60},   {"c#4", true, 61},   {"Bb4", true, 70},  {"G9", true, 127},
                 {"G#9", true, 128}, {"C-1", true, 0},    {"Cb4", true, 59},  {"E##3", true, 54},
                 {" 64 ", true, 64}, {"-3", true, -3},    {"H4", false, 0},   {"C", false, 0},
                 {"", false, 0},     {"C4x", false, 0},   {"4C", false, 0}};
    for (const auto& c : cases) {
        int32_t key = -999;
        EXPECT_EQ(ParsePitchName(c.text, &key), c.read) << c.text;
        EXPECT_EQ(key, c.read ? c.key : -999) << c.text;
    }
    for (int32_t key = 0; key <= 127; ++key) {
        int32_t back = -1;
        ASSERT_TRUE(ParsePitchName(Name(key).c_str(), &back));
        EXPECT_EQ(back, key);
    }
}

}  // namespace

}  // namespace pitch_names_test
