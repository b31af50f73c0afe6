// Laying out a text repeat's text: the insert marker, the three kinds of
// insertion, nesting of target texts, fonts, and measuring against drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "records_fixture.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/measuredraw/text_repeat_pass_list.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/repeat_conversions.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/measuredraw/text_repeat_layout.h"
#include "velmar/text/caret_commands.h"
#include "win32/wingdi.h"

namespace text_repeat_layout_test {

namespace {

// The first two constants and kTextFont go to the DrawingTest constructor. The three font specs
// share one font id and differ in size, so a text laid out in the wrong one ends at a different
// position. The bold 30 of kCallerFont is used by no definition here, which makes a font left
// behind in the context show up.
constexpr int kWidth = 400;
constexpr int kHeight = 80;
constexpr int16_t kTextFont = 7;
constexpr FONTSPEC kFont{kTextFont, 24, 0};
constexpr FONTSPEC kSmallFont{kTextFont, 12, 0};
constexpr FONTSPEC kCallerFont{kTextFont, 30, kFontEffectBold};
constexpr int32_t kX = 20;
constexpr int32_t kY = 0;

TextRepeatAssign MakeAssign(int16_t target, int16_t actuate = 0, uint16_t flag = 0)
{
    TextRepeatAssign assign;
    assign.SetTarget(target);
    assign.SetActuate(actuate);
    assign.SetFlag(flag);
    return assign;
}

class TextRepeatLayout : public records_fixture::DrawingTest<records_fixture::HookedDocumentTest> {
protected:
    TextRepeatLayout() : DrawingTest(kWidth, kHeight, kTextFont) {}

    void SetUp() override
    {
        // A fatal failure in the base set-up returns from here, so the font is not set on a
        // context that was never made ready.
        ASSERT_NO_FATAL_FAILURE(DrawingTest::SetUp());
        // Layout has to leave this font in place; several tests check for it after their calls.
        context().fontState.SetFont(kCallerFont);
    }

    // A definition with its text; `mode` is the insert mode.
    static void StoreDef(uint16_t id, const char* text, int32_t mode, const FONTSPEC& font = kFont,
                         bool ownFont = false)
    {
        // The assertion below ends only this helper. If the definition cannot be saved, the test
        // is marked as failed but goes on without the text.
        TextRepeatDef def;
        def.font = font.fontId;
        def.size = font.size;
        def.efx = font.effects;
        def.SetInsertMode(mode);
        def.SetFlag0x20(ownFont);
        ASSERT_TRUE(def.Save(id));
        // The text is a record of its own under the definition's id, so both saves are needed for
        // a usable definition.
        SaveOtherString(kTextRepeatTextTag, id, 0, text);
    }
    static void StorePasses(uint16_t id, std::initializer_list<int16_t> passes)
    {
        // Twelve words make the 24 bytes saved below, so a list may hold at most twelve passes.
        // Unused words stay zero and end the list: {1, 2, 5} is followed by nine zeros.
        int16_t words[12] = {};
        int i = 0;
        for (int16_t p : passes)
            words[i++] = p;
        SaveOtherArrayData(kTextRepeatDefTag, id, 1, words, 24, true);
    }

    // The rounded advance of a text in a font; the caller's font stays.
    int32_t Advance(const char* text, const FONTSPEC& font = kFont)
    {
        const FONTSPEC before = context().fontState.font;
        context().fontState.SetFont(font);
        // The text starts at 0, so the returned end position is the advance itself. The last
        // argument asks for measuring without drawing.
        const float end = context().DrawString(text, int32_t(std::strlen(text)), 0.0f, 0.0f, true);
        context().fontState.SetFont(before);
        return int32_t(std::lround(end));
    }
    // The image of plain pieces drawn one after the other from kX.
    std::vector<uint32_t> PiecesImage(const std::vector<const char*>& pieces, const FONTSPEC& font = kFont)
    {
        // The surface is wiped before and after, so a caller must take its own Pixels() first or
        // build this image before it draws. An empty list gives the blank image.
        Wipe();
        const FONTSPEC before = context().fontState.font;
        context().fontState.SetFont(font);
        int32_t x = kX;
        for (const char* piece : pieces) {
            const float end = context().DrawString(piece, int32_t(std::strlen(piece)), float(x), float(kY));
            // The advance is rounded for each piece, not once for the whole text. A piece from 20
            // that ends at 47.6 advances lround(27.6) = 28, so the next one starts at 48.
            x += int32_t(std::lround(end - float(x)));
        }
        context().fontState.SetFont(before);
        std::vector<uint32_t> image = Pixels();
        Wipe();
        return image;
    }
    int32_t Lay(const TextRepeatAssign& assign, uint16_t id, bool measureOnly = false, bool ownFont = false,
                const FONTSPEC& font = kFont)
    {
        // The final 0 is the nesting depth of an outermost text.
        return DrawTextRepeatText(assign, id, kX, kY, font, ownFont, measureOnly, 0);
    }
};

}  // namespace

// ---- The insert marker -----------------------------------------------------------------

TEST(TextInsertMarker, DoubledMarkersShrinkTheTextAndTheFirstSingleOneIsFound)
{
    struct Case {
        const char* text;
        const char* after;
        int32_t position;
    };
    // The answer is one past the marker's index, which leaves 0 free to mean none. In "a##b#c" the
    // pair shrinks to one literal marker, giving "a#b#c", and the single marker at index 3 answers
    // 4. In "###" the first two shrink and the third is the marker, at position 2 of "##". "####x"
    // is two pairs, so nothing is left to fill.
    const Case cases[] = {
        {"To #", "To #", 4},        {"##1", "#1", 0},          {"D.S. al Fine", "D.S. al Fine", 0},
        {"a##b#c", "a#b#c", 4},     {"#", "#", 1},             {"##", "#", 0},
        {"###", "##", 2},           {"####x", "##x", 0},       {"", "", 0},
    };
    for (const Case& c : cases) {
        // The text is edited in place, so each case works on a writable copy.
        char text[65] = {};
        std::strcpy(text, c.text);
        int32_t length = int32_t(std::strlen(text));
        EXPECT_EQ(FindNumberPlaceholder(text, &length, kFont.fontId), c.position) << c.text;
        EXPECT_STREQ(text, c.after) << c.text;
        EXPECT_EQ(length, int32_t(std::strlen(c.after))) << c.text;
    }
}

TEST(TextInsertMarker, NeverLooksPastTheGivenLengthAndRefusesNoText)
{
    char text[] = "ab#cd";
    text[2] = '\0';
    int32_t length = 2;
    EXPECT_EQ(FindNumberPlaceholder(text, &length, kFont.fontId), 0);
    EXPECT_EQ(length, 2);

    char pair[] = "x#";
    int32_t one = 1;
    pair[1] = '\0';
    EXPECT_EQ(FindNumberPlaceholder(pair, &one, kFont.fontId), 0);

    int32_t any = 4;
    EXPECT_EQ(FindNumberPlaceholder(nullptr, &any, kFont.fontId), 0);
    // The buffer does hold a marker, but a length of zero decides.
    int32_t none = 0;
    char empty[] = "#";
    EXPECT_EQ(FindNumberPlaceholder(empty, &none, kFont.fontId), 0);
}

// ---- Layout ------------------------------------------------------------------------------

TEST_F(TextRepeatLayout, ATextWithoutAMarkerLaysOutUnchanged)
{
    StoreDef(1, "D.S. al Fine", kTextRepeatInsertPass);
    // The reference comes before the layout call because PiecesImage wipes the surface.
    const std::vector<uint32_t> expected = PiecesImage({"D.S. al Fine"});
    EXPECT_EQ(Lay(MakeAssign(0, 3), 1), kX + Advance("D.S. al Fine"));
    EXPECT_EQ(Pixels(), expected);
}

TEST_F(TextRepeatLayout, ADoubledMarkerBeforeADigitIsOneLiteralMarkerWithoutInsertion)
{
    StoreDef(1, "##1", kTextRepeatInsertPass);
    const std::vector<uint32_t> expected = PiecesImage({"#1"});
    // The pair shrinks to a literal marker and no single one remains, so the 7 is not printed.
    EXPECT_EQ(Lay(MakeAssign(0, 7), 1), kX + Advance("#1"));
    EXPECT_EQ(Pixels(), expected);
}

TEST_F(TextRepeatLayout, AMissingDefinitionOrTheNestingLimitLeavesTheStartPosition)
{
    EXPECT_EQ(Lay(MakeAssign(0, 3), 9), kX);
    StoreDef(1, "Fine", kTextRepeatInsertPass);
    // A depth equal to the limit is refused, and so is a negative one on the next line. Both
    // answer the start position, even though the definition exists.
    EXPECT_EQ(DrawTextRepeatText(MakeAssign(0, 3), 1, kX, kY, kFont, false, false, kTextRepeatTextMaxDepth), kX);
    EXPECT_EQ(DrawTextRepeatText(MakeAssign(0, 3), 1, kX, kY, kFont, false, false, -1), kX);
    EXPECT_TRUE(IsBlank());
}

TEST_F(TextRepeatLayout, TargetTextsThatInsertTheirTargetNestNineLevelsDeep)
{
    // Definition 2 ends with a marker and inserts its target, which is itself.
    StoreDef(2, "X#", kTextRepeatInsertTargetText);
    // Starting at depth 0, nine levels add one X each and the tenth adds nothing, which ends the
    // self-reference.
    EXPECT_EQ(Lay(MakeAssign(2), 2, true), kX + 9 * Advance("X"));
    // Keeping the caller's font changes nothing here, because the definition and the caller both
    // use kFont.
    EXPECT_EQ(Lay(MakeAssign(2), 2, true, true), kX + 9 * Advance("X"));
}

TEST_F(TextRepeatLayout, EachInsertModeFillsTheMarker)
{
    StoreDef(1, "To #!", kTextRepeatInsertPass);
    StoreDef(2, "Play # times", kTextRepeatInsertPass);
    StorePasses(2, {1, 2, 5});
    StoreDef(3, "m. #", kTextRepeatInsertMeasure);
    // The region covers measures 1 to 100 with the prefix "b", so the absolute target 12 prints as
    // "b12". The relative target -3 prints as a plain "3", without sign or prefix.
    MeasNumbRegion region;
    region.SetDefaults();
    region.startMeas = 1;
    region.endMeas = 100;
    ASSERT_TRUE(region.SetPrefix("b"));
    ASSERT_TRUE(region.Save(0));

    struct Case {
        const char* name;
        uint16_t id;
        TextRepeatAssign assign;
        std::vector<const char*> pieces;
    };
    // The action sits in the flag word above its low four bits.
    const uint16_t relative = uint16_t(kRepeatActionRelative << 4);
    const uint16_t absolute = uint16_t(kRepeatActionAbsolute << 4);
    const Case cases[] = {
        {"pass number", 1, MakeAssign(0, 3), {"To ", "3", "!"}},
        {"pass list", 2, MakeAssign(0, 3, kSeparateUserPassList), {"Play ", "1, 2, 5", " times"}},
        {"relative target", 3, MakeAssign(-3, 0, relative), {"m. ", "3"}},
        {"absolute target", 3, MakeAssign(12, 0, absolute), {"m. ", "b12"}},
    };
    for (const Case& c : cases) {
        int32_t expected = kX;
        // The expected end sums the rounded advances piece by piece, as the layout does; rounding
        // the joined text once could differ.
        for (const char* piece : c.pieces)
            expected += Advance(piece);
        const std::vector<uint32_t> reference = PiecesImage(c.pieces);
        EXPECT_EQ(Lay(c.assign, c.id), expected) << c.name;
        const std::vector<uint32_t> drawn = Pixels();
        Wipe();
        EXPECT_EQ(drawn, reference) << c.name;
        // Two blank surfaces would also compare equal, so this proves that something was drawn.
        EXPECT_NE(drawn, PiecesImage({})) << c.name;
    }
}

TEST_F(TextRepeatLayout, AnInsertedTargetTextTakesItsOwnFontUnlessTheCallerKeepsOne)
{
    StoreDef(1, "D.S. to #", kTextRepeatInsertTargetText);
    StoreDef(2, "Coda", kTextRepeatInsertPass, kSmallFont);
    const int32_t before = Advance("D.S. to ");
    EXPECT_EQ(Lay(MakeAssign(2), 1, true), kX + before + Advance("Coda", kSmallFont));
    // With ownFont set, "Coda" is laid out at the caller's size 24 and not at its definition's 12.
    EXPECT_EQ(Lay(MakeAssign(2), 1, true, true), kX + before + Advance("Coda"));
    // A target that does not exist inserts nothing.
    EXPECT_EQ(Lay(MakeAssign(5), 1, true), kX + before);
    EXPECT_TRUE(context().fontState.font == kCallerFont);
}

TEST_F(TextRepeatLayout, TheTextAfterAnInsertedTargetIsInTheOuterFontAgain)
{
    StoreDef(1, "#!", kTextRepeatInsertTargetText);
    StoreDef(2, "Coda", kTextRepeatInsertPass, kSmallFont);
    // If the inner font stayed set, "!" would advance at size 12 and the end would fall short.
    EXPECT_EQ(Lay(MakeAssign(2), 1, true), kX + Advance("Coda", kSmallFont) + Advance("!"));
}

TEST_F(TextRepeatLayout, MeasuringDrawsNothingAndEndsWhereDrawingEnds)
{
    StoreDef(1, "To # and back", kTextRepeatInsertPass);
    const int32_t measured = Lay(MakeAssign(0, 12), 1, true);
    EXPECT_TRUE(IsBlank());
    // Without this, a layout that answers the start position both times would pass.
    EXPECT_GT(measured, kX);
    EXPECT_EQ(Lay(MakeAssign(0, 12), 1, false), measured);
    EXPECT_FALSE(IsBlank());
    EXPECT_TRUE(context().fontState.font == kCallerFont);
}

TEST_F(TextRepeatLayout, AnOlderAssignmentLaysOutAsItsCurrentForm)
{
    StoreDef(1, "Jump # times", kTextRepeatInsertPass);
    TextRepeatAssignPre2K5a10 old;
    old.actuate = 4;
    const int32_t expected = Lay(MakeAssign(0, 4), 1, true);
    EXPECT_EQ(MeasureTextRepeatTextPre2K5a10(old, 1, kX, kY, kFont, false, true), expected);
    // The first check only shows that both forms agree; this one ties the shared result to the
    // pieces, with actuate 4 filling the marker.
    EXPECT_EQ(expected, kX + Advance("Jump ") + Advance("4") + Advance(" times"));
}

TEST_F(TextRepeatLayout, APassListStopsAtItsFirstZero)
{
    StorePasses(4, {2, 3, 0, 9});
    // The list function takes no font and uses the one in the context, so it is set here. Advance
    // puts it back after measuring.
    context().fontState.SetFont(kFont);
    EXPECT_EQ(DrawTextRepeatTargetList(kX, kY, 4, true), kX + Advance("2, 3"));
    // Definition 5 has no list, so the position does not move.
    EXPECT_EQ(DrawTextRepeatTargetList(kX, kY, 5, true), kX);
}

}  // namespace text_repeat_layout_test
