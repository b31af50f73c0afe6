// The text of a repeat ending: its pass numbers and where a "#" in its own
// text puts them, read back from the recorded display list.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../layout/layout_document.h"
#include "support/recorded_drawing.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/measuredraw/repeat_ending_text.h"
#include "velmar/measuredraw/text_repeat_pass_list.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/records/repeat_records.h"

namespace repeat_ending_text_test {

namespace {

// Checks how the text of a repeat ending is put together from stored pass numbers and an optional
// text of its own, and how a text repeat's target list is read. Tests store their data by measure
// or definition id, call the text functions directly and compare the recorded strings piece by
// piece. The fixture therefore sets the current draw font itself, after output on the surface has
// begun.
constexpr int16_t kMusicFont = 40;

class RepeatEndingText : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        SetDrawFont(FONTSPEC{kMusicFont, 24, 0});
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
    }
    void TearDown() override
    {
        surface->EndOutput();
        surface.reset();
        LayoutDocument::TearDown();
    }
    // Pads the words with zeros to whole groups of six: 2 words become (2 + 5) / 6 * 6 = 6, and 8
    // become 12. The length is passed on in bytes.
    static void StorePasses(uint16_t measure, std::vector<int16_t> words)
    {
        words.resize((words.size() + 5) / 6 * 6, 0);
        ASSERT_GE(SaveOtherArrayData(kRepeatEndingPassesTag, measure, 0, words.data(),
                                     int32_t(words.size() * sizeof(int16_t)), true),
                  0);
    }

    std::unique_ptr<MusicSurface> surface;
};

}  // namespace

TEST_F(RepeatEndingText, PassesWithoutTextAreNumbersSeparatedAndEndedByAPeriod)
{
    StorePasses(3, {1, 2});
    RecordedDrawing recorded;
    const int32_t x = DrawRepeatEndingText(100, 200, 3, true, false);
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"1", ", ", "2", "."}));
    EXPECT_GT(x, 100);
    // With the last argument true, the call must return the same end position as the drawn text.
    // The restart below keeps its records out of the next comparison.
    EXPECT_EQ(DrawRepeatEndingText(100, 200, 3, true, true), x);
    recorded.Restart();
    // The fifth argument decides on the closing period: false here leaves it out, separators stay.
    DrawEndingPassNumbers(100, 200, 3, 0, false, false);
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"1", ", ", "2"}));
}

TEST_F(RepeatEndingText, AZeroEndsOnlyItsOwnIncidencesNumbers)
{
    // Padded to two groups, {1, 0, 9, 9, 9, 9} and {3, 4, 0, 0, 0, 0}. The zero hides the nines
    // after it, but reading resumes with the second group.
    StorePasses(2, {1, 0, 9, 9, 9, 9, 3, 4});
    EXPECT_EQ(LoadRepeatEndingPasses(2), (std::vector<int16_t>{1, 3, 4}));
    RecordedDrawing recorded;
    DrawEndingPassNumbers(0, 0, 2, 0, true, false);
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"1", ", ", "3", ", ", "4", "."}));
}

TEST_F(RepeatEndingText, ADoubledHashStandsForOneAndALoneHashTakesThePasses)
{
    struct Case {
        const char* text;
        const char* before;
        const char* after;
        bool marker;
    };
    // Covers a doubled hash on either side of the lone one, and texts without a lone hash, where
    // everything lands in the first part.
    const Case cases[] = {
        {"Take ## then # end", "Take # then ", " end", true},
        {"#", "", "", true},
        {"Fine", "Fine", "", false},
        {"No ## here", "No # here", "", false},
        {"# and ##", "", " and #", true},
    };
    for (const Case& c : cases) {
        std::string before;
        std::string after;
        bool marker = false;
        SplitRepeatEndingText(c.text, &before, &after, &marker);
        EXPECT_EQ(before, c.before) << c.text;
        EXPECT_EQ(after, c.after) << c.text;
        EXPECT_EQ(marker, c.marker) << c.text;
    }
    StorePasses(4, {2});
    ASSERT_GE(SaveOtherString(kRepeatEndingTextTag, 4, 0, "Take ## then # end"), 0);
    RecordedDrawing recorded;
    DrawRepeatEndingText(0, 0, 4, true, false);
    // The period belongs to the pass numbers, so it comes before the rest of the text.
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"Take # then ", "2", ".", " end"}));
    recorded.Restart();
    ASSERT_GE(SaveOtherString(kRepeatEndingTextTag, 4, 0, "Fine"), 0);
    DrawRepeatEndingText(0, 0, 4, true, false);
    // Pass 2 is still stored for this measure, but a text without a lone hash leaves it undrawn.
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"Fine"}));
}

TEST_F(RepeatEndingText, ATextRepeatsTargetListIsReadIncidenceByIncidenceWithoutAPeriod)
{
    TextRepeatDef def;
    ASSERT_TRUE(def.Save(7));
    const int16_t words[12] = {2, 0, 9, 9, 9, 9, 5, 6, 0, 0, 0, 0};
    // The list lies under the definition's own tag and id, starting at incidence 1.
    ASSERT_GE(SaveOtherArrayData(kTextRepeatDefTag, 7, 1, words, int32_t(sizeof words), true), 0);
    RecordedDrawing recorded;
    const int32_t end = DrawTextRepeatTargetList(100, 200, 7, false);
    // The whole list is drawn as one string, whereas an ending draws each number and separator
    // separately.
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"2, 5, 6"}));
    EXPECT_GT(end, 100);
    EXPECT_EQ(DrawTextRepeatTargetList(100, 200, 8, false), 100);  // no list
}

}  // namespace repeat_ending_text_test
