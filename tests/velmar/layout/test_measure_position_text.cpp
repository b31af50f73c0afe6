// The measure-and-beat text of a position: beats counted from 1, the VDU
// past a beat, measures past the last counted as the last, short buffers.
#include <gtest/gtest.h>

#include <string>

#include "support/score_building.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/layout/measure_position_text.h"

namespace measure_position_text_test {

namespace {

// Gives each test document 1 with eight measures. A fatal failure in SetUp skips the test body,
// but TearDown still runs.
class MeasurePositionText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    }
    void TearDown() override { CloseFreshDocuments({1}); }
};

}  // namespace

TEST_F(MeasurePositionText, BeatsCountFromOneAndOffBeatPositionsAddTheirRest)
{
    // Position 1536 is one beat of 1024 plus 512, hence beat 2 with +512. Position 4096 is past
    // the fourth beat, so it stays there with 4096 - 3072 = 1024 left over.
    const struct {
        int16_t measure;
        int32_t position;
        const char* text;
    } cases[] = {
        {1, 0, "1:1"},     {1, 1024, "1:2"},  {3, 1536, "3:2+512"}, {2, 3072, "2:4"},
        {8, 4095, "8:4+1023"}, {12, 0, "8:1"}, {0, 0, "1:1"},       {4, 4096, "4:4+1024"},
    };
    for (const auto& c : cases) {
        char text[32] = "x";
        EXPECT_TRUE(FormatMeasurePosition(1, c.measure, c.position, text, int(sizeof text)));
        EXPECT_EQ(std::string(text), c.text) << "measure " << c.measure << " at " << c.position;
    }
}

TEST_F(MeasurePositionText, ABufferTooSmallGetsAnEmptyTextAndFalse)
{
    char text[4] = "abc";
    // The text 3:2+512 needs eight bytes with its terminator and four are given; the old content
    // must go, with no cut-off text in its place.
    EXPECT_FALSE(FormatMeasurePosition(1, 3, 1536, text, int(sizeof text)));
    EXPECT_EQ(std::string(text), "");
    EXPECT_FALSE(FormatMeasurePosition(1, 3, 0, nullptr, 10));
}

}  // namespace measure_position_text_test
