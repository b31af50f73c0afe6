// Element colours: the table, colour display and layer colouring, the colour
// arithmetic, and setting the drawing colour only when it changes.
#include <gtest/gtest.h>

#include "velmar/graphics/blend_colors.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/element_color.h"
#include "velmar/records/layers.h"
#include "win32/winuser.h"

namespace element_colors_test {

namespace {

// The colour table, the drawing colour and the current layer are shared by the whole program, so
// the fixture brings them to a known state before a test and puts them back after it.
class ElementColors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved ahead of the reset, so that TearDown gives back what was current before the test.
        GetDrawColor(&savedColour);
        savedLayer = GetCurrentLayer();
        ResetElementColors();
    }
    void TearDown() override
    {
        ResetElementColors();
        SetCurrentLayer(savedLayer);
        StoreDrawColor(savedColour);
        // Tests switch the PostScript context to colour through SetPostScriptColorMode(true,
        // true); without this the setting would reach later tests.
        PostScriptGraphicsContext.SetColorOutput(false);
    }
    static COLORREF Current()
    {
        COLORREF now = 0;
        GetDrawColor(&now);
        return now;
    }
    COLORREF savedColour = 0;
    int16_t savedLayer = 0;
};

}  // namespace

TEST(ColourArithmetic, LightenMovesEachChannelTowardWhite)
{
    // A channel moves by its distance to 255 times the percentage, with the fraction dropped: 0 at
    // 50 gives 127 (0x7F), 0 at 10 gives 25 (0x19), and a channel already at 0xFF stays. From 100
    // up the result is white; at 0 and below the colour is unchanged.
    const struct {
        COLORREF colour;
        int32_t percent;
        COLORREF expected;
    } cases[] = {
        {0x000000, 50, 0x7F7F7F}, {0x123456, 100, 0xFFFFFF}, {0x123456, 150, 0xFFFFFF},
        {0x123456, 0, 0x123456},  {0x123456, -5, 0x123456},  {0x0000FF, 10, 0x1919FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LightenColor(c.colour, c.percent), c.expected) << std::hex << c.colour << " " << c.percent;
}

TEST(ColourArithmetic, BlendClampsThePercentage)
{
    // The percentage is the share of the last colour passed: 100 gives 0x204060, 0 gives 0xA08060.
    // At 50 the first channel is (0xA0 + 0x20) / 2 = 0x60.
    const struct {
        int32_t percent;
        COLORREF expected;
    } cases[] = {{150, 0x204060}, {100, 0x204060}, {-20, 0xA08060}, {0, 0xA08060}, {50, 0x606060}};
    for (const auto& c : cases) {
        // A start value that is none of the expected results shows a call that writes nothing.
        COLORREF out = 1;
        BlendColors(&out, c.percent, 0xA08060, 0x204060);
        EXPECT_EQ(out, c.expected) << c.percent;
    }
    // This overload returns the blend and takes the percentage last.
    EXPECT_EQ(BlendColors(0x000000, 0xFFFFFF, 50), 0x7F7F7Fu);
}

TEST_F(ElementColors, TheTableStoresAtMostItsTwentySixEntries)
{
    COLORREF many[40];
    for (int i = 0; i < 40; ++i)
        many[i] = COLORREF(0x010101 * i);
    EXPECT_EQ(SetElementColorTable(many, 40), 26);
    // Zeroed so that out[26] still being 0 proves the read stopped after entry 25.
    COLORREF out[40] = {};
    EXPECT_EQ(GetElementColorTable(out, 40), 26);
    EXPECT_EQ(out[25], 0x010101u * 25);
    EXPECT_EQ(out[26], 0u);

    ResetElementColors();
    COLORREF ten[10];
    for (COLORREF& c : ten)
        c = 0x00ABCDEF;
    // A shorter list replaces the entries from 0 on and leaves the rest as they were.
    EXPECT_EQ(SetElementColorTable(ten, 10), 10);
    EXPECT_EQ(GetElementColorTable(out, 26), 26);
    EXPECT_EQ(out[9], 0x00ABCDEFu);
    EXPECT_EQ(out[10], 0x8B552Eu);  // the default of entry 10 is left
    EXPECT_EQ(out[25], 0xFF0000u);
}

TEST_F(ElementColors, ColourDisplayOffGivesTheWindowTextColourForEveryKind)
{
    // After the reset colour display is off, so GetElementColor answers the window text colour,
    // while GetElementTableColor reads entry 1 all the same.
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF out = 1;
    GetElementColor(&out, 1, false, 0);
    EXPECT_EQ(out, windowText);
    GetElementTableColor(&out, 1, false, 0);
    EXPECT_EQ(out, 0x371FABu);

    EXPECT_TRUE(SetPostScriptColorMode(true, true));
    EXPECT_TRUE(PostScriptGraphicsContext.GetColorOutput());
    GetElementColor(&out, 1, false, 0);
    EXPECT_EQ(out, 0x371FABu);
    // This kind has no entry of its own, so it falls back to the window text colour even with
    // colour display on.
    GetElementColor(&out, kElementKindNone, false, 0);
    EXPECT_EQ(out, windowText);
    GetElementColor(&out, 0, true, 0);  // black lightened by the default shade 100
    EXPECT_EQ(out, 0xFFFFFFu);
    // Turning the mode off again does not switch colour display off, as the next check shows.
    EXPECT_FALSE(SetPostScriptColorMode(false, false));
    EXPECT_TRUE(GetColorDisplay());
}

TEST_F(ElementColors, LayerColouringTakesTheCurrentLayersColour)
{
    SetPostScriptColorMode(true, true);
    SetLayerColoring(true);
    SetCurrentLayer(2);
    // A colour that is none of the expected ones, so the first check can't pass on a leftover.
    SetDrawColor(0x111111);
    SetElementColorEx(4, false, 0);
    EXPECT_EQ(Current(), 0x5C7034u);  // entry 2
    SetElementColor(6, false, 3);
    EXPECT_EQ(Current(), 0x8B552Eu);  // entry 3, named by the flags
    // The low bits alone would name entry 1, which is 0x371FAB; the result shows that they are
    // passed over.
    SetElementColor(6, false, 0x8001);
    EXPECT_EQ(Current(), 0x5C7034u);  // bit 0x8000: the kind's own entry 6

    SetLayerColoring(false);
    SetElementColor(4, false, 0);
    EXPECT_EQ(Current(), 0x000000u);
    SetElementColor(kElementKindNone, false, 0);
    EXPECT_EQ(Current(), 0x000000u);
}

TEST_F(ElementColors, WithColourDisplayOffOnlyTheShadeIsApplied)
{
    // Entry 1 is not black, so black after the first call means that the kind's colour was not
    // used. With the shade asked for, the current black is lightened by 100 percent, to white.
    SetDrawColor(0x000000);
    SetElementColor(1, false, 0);
    EXPECT_EQ(Current(), 0x000000u);
    SetElementColor(1, true, 0);
    EXPECT_EQ(Current(), 0xFFFFFFu);
}

TEST_F(ElementColors, KindsAndFlagsOutsideTheTableNeverReachBeyondIt)
{
    SetPostScriptColorMode(true, true);
    COLORREF before[26] = {};
    GetElementColorTable(before, 26);
    // 26 is the first index past the table and -1 the one before it.
    for (const int32_t kind : {26, 40, -1, 0x7FFF, 9998})
        SetElementColorTableEntry(kind, 0x00FF00FF);
    COLORREF after[26] = {};
    GetElementColorTable(after, 26);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(after[i], before[i]) << i;

    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    for (const int32_t kind : {26, 40, -1, 0x7FFF}) {
        COLORREF out = 1;
        GetElementColor(&out, kind, false, 0);
        EXPECT_EQ(out, windowText) << kind;
        // Set first so that the black checked below must come from SetElementColorEx. Its fallback
        // is black, where GetElementColor answers the window text colour.
        SetDrawColor(0x123456);
        SetElementColorEx(kind, false, 0);
        EXPECT_EQ(Current(), 0x000000u) << kind;  // the default element colour
    }
}

TEST_F(ElementColors, SettingTheCurrentColourAgainAnswersFalse)
{
    // The result is not checked here, since this colour may already be the current one.
    SetDrawColor(0x00102030);
    EXPECT_FALSE(SetDrawColor(0x00102030));
    EXPECT_TRUE(SetDrawColor(0x00102031));
    COLORREF last = 0;
    GetDrawColorInto(&last);
    EXPECT_EQ(last, 0x00102031u);
    {
        // The guard puts the colour back when the block ends, so the green set inside it is gone
        // afterwards.
        DrawColorGuard guard;
        SetDrawColor(0x0000FF00);
    }
    EXPECT_EQ(Current(), 0x00102031u);
}

TEST(SelectionColours, ByType)
{
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const struct {
        int32_t type;
        COLORREF expected;
    } cases[] = {{0, highlight}, {1, highlight}, {2, 0xC0C0C0}, {3, 0}, {4, 0xFFFFFF}, {-1, 0}};
    for (const auto& c : cases) {
        // 7 is no expected result, so the types that give 0 are seen to write it.
        COLORREF out = 7;
        GetSelectionColor(&out, c.type);
        EXPECT_EQ(out, c.expected) << c.type;
    }
}

}  // namespace element_colors_test
