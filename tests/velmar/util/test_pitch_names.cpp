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

}  // namespace

}  // namespace pitch_names_test
