// The conversions of older text expression and text repeat definitions: the
// enclosure code of their flag word becomes an enclosure record sized by
// the measured text, and an older text expression becomes the current one
// with its text as a styled text block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/screen_surface.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/enclosure.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/repeat_conversions.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/text/text_style.h"
#include "velmar/records/font_table.h"
#include "document_fixture.h"

namespace upgrade_text_enclosures_test {

// A font number that fits the font byte of the older definitions.
constexpr int16_t kEnclosureTestFont = 201;

class UpgradeTextEnclosures : public document_fixture::UnrecordedDocumentTest {
protected:
    static void StoreWords(uint16_t tag, uint16_t id, std::initializer_list<int16_t> words)
    {
        int16_t record[6] = {};
        int i = 0;
        for (const int16_t w : words)
            record[i++] = w;
        ASSERT_TRUE(SaveOtherRecord(tag, id, 0, record));
    }
    static std::vector<int16_t> Words(uint16_t tag, uint16_t id)
    {
        int16_t record[6] = {};
        if (!LoadOtherRecord(tag, id, 0, record, nullptr))
            return {};
        return std::vector<int16_t>(record, record + 6);
    }
    // An older text expression definition: size in the low byte of word 0
    // as the oldest files kept it, font in the high byte.
    static void StoreOldestTextExpr(uint16_t id, int16_t font, int16_t size, uint16_t flag, const char* text)
    {
        StoreWords(kTextExprDefTag, id, {int16_t((font << 8) | size), 0, 0, 0, 0, int16_t(flag)});
        SaveOtherString(kTextExprDefTag, id, 1, text);
    }
    static void StoreTextRepeatDef(uint16_t id, uint16_t flag, const char* text)
    {
        TextRepeatDef def;
        def.font = kEnclosureTestFont;
        def.size = 24;
        def.flag = flag;
        ASSERT_TRUE(def.Save(id));
        SaveOtherString(kTextRepeatTextTag, id, 0, text);
    }
    // Minus the descent and the ascent of the font, as the enclosure sizing
    // reads them; the font is left current.
    static int32_t DescentLessAscent(const FONTSPEC& font)
    {
        SetDrawFont(font);
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        const REALISEDFONTMETRICS* metrics = context ? context->GetRealizedFont() : nullptr;
        return metrics ? -metrics->descent - metrics->ascent : 0;
    }
    static int32_t TextWidth(const FONTSPEC& font, const char* text)
    {
        SetDrawFont(font);
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        return int32_t(std::lround(context->DrawString(text, int32_t(std::strlen(text)), 0.0f, 0.0f, true)));
    }
    static void StoreOldRepeatAssign(uint16_t measure, int16_t definition)
    {
        TextRepeatAssignPre2K5a10 assign;
        assign.repnum = definition;
        ASSERT_GE(SaveTextRepeatAssignPre2K5a10(assign, measure, int16_t(0x8000)), 0);
    }
};

// ---- Text expression definitions ---------------------------------------------

TEST_F(UpgradeTextEnclosures, DefinitionWithoutEnclosureOnlyExchangesItsFontBytes)
{
    StoreOldestTextExpr(3, 9, 14, 0x0005, "dolce");
    UpgradeTextExprDefsPre30();
    EXPECT_EQ(Words(kTextExprDefTag, 3), (std::vector<int16_t>{int16_t((14 << 8) | 9), 0, 0, 0, 0, 5}));
    EXPECT_TRUE(Words(kTextExprEnclosureTag, 3).empty());
}

TEST_F(UpgradeTextEnclosures, EnclosureCodeWithoutItsRecordStaysInTheFlags)
{
    StoreOldestTextExpr(1, 9, 14, 0x0300, "dolce");
    UpgradeTextExprDefsPre30();
    EXPECT_EQ(Words(kTextExprDefTag, 1), (std::vector<int16_t>{int16_t((14 << 8) | 9), 0, 0, 0, 0, 0x0300}));
    EXPECT_TRUE(Words(kTextExprEnclosureTag, 1).empty());
}

TEST_F(UpgradeTextEnclosures, EnclosureCodeMovesIntoTheEnclosureRecord)
{
    // Code 0x0B00: shape 3 with the high bit of the nibble.
    StoreOldestTextExpr(2, 9, 14, 0x0B41, "dolce");
    // Offsets 5 and -3, margin 10, scale 3:2, line width 50 percent.
    StoreWords(kTextExprEnclosureTag, 2, {5, -3, 10, 3, 2, 50});
    UpgradeTextExprDefsPre30();
    EXPECT_EQ(Words(kTextExprDefTag, 2), (std::vector<int16_t>{int16_t((14 << 8) | 9), 0, 0, 0, 0, 0x0841}));
    const std::vector<int16_t> e = Words(kTextExprEnclosureTag, 2);
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0], 5);
    EXPECT_EQ(e[1], -3);
    EXPECT_EQ(e[2], 10);
    EXPECT_EQ(e[4], 128);
    EXPECT_EQ(e[5], 3);
}

TEST_F(UpgradeTextEnclosures, LineWidthAndScaleRoundHalfAwayFromZero)
{
    ScreenSurface surface(600, 300, kEnclosureTestFont);
    DefineFont(kEnclosureTestFont, "DejaVu Sans");
    ASSERT_TRUE(surface.DefineFont());
    ASSERT_TRUE(surface.BeginOutput(0, 290));
    // Without a definition nothing is measured; the caller's font gives the
    // metrics.
    const int32_t metrics = DescentLessAscent(FONTSPEC{kEnclosureTestFont, 24, 0});
    struct Case {
        int16_t margin, numerator, denominator, lineWidth;
        int32_t expectedScaled;
        int16_t expectedLine;
    };
    const Case cases[] = {
        {7, 0, 5, 33, 14, 84},      // a zero term: no scaling; 84.48
        {7, 4, 0, 45, 14, 115},     // 115.2
        {5, 1, 4, 10, 3, 26},       // 10 / 4 = 2.5 gives 3; 25.6
        {-5, 1, 4, -10, -3, -26},   // -2.5 gives -3
        {30, 3, 2, 100, 90, 256},
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> old{0, 0, c.margin, c.numerator, c.denominator, c.lineWidth};
        MakeEnclosureFromOldFlags(kTextExprEnclosureTag, 4, old.data());
        const std::vector<int16_t> e = Words(kTextExprEnclosureTag, 4);
        ASSERT_EQ(e.size(), 6u);
        EXPECT_EQ(e[3], (c.expectedScaled + metrics) / 2) << c.margin << " " << c.numerator << ":" << c.denominator;
        EXPECT_EQ(e[4], c.expectedLine) << c.lineWidth;
        EXPECT_EQ(e[5], 0);  // no definition: no shape
    }
}

TEST_F(UpgradeTextEnclosures, EnclosureIsSizedByTheTextInItsOwnFont)
{
    ScreenSurface surface(600, 300, kEnclosureTestFont);
    DefineFont(kEnclosureTestFont, "DejaVu Sans");
    ASSERT_TRUE(surface.DefineFont());
    ASSERT_TRUE(surface.BeginOutput(0, 290));
    // The expected size: the text in the definition's font, with that
    // font's ascent and descent.
    const FONTSPEC own{kEnclosureTestFont, 24, 0};
    const int32_t width = TextWidth(own, "Allegro");
    ASSERT_GT(width, 20);
    const int32_t expected = (width + 2 * 6 + DescentLessAscent(own)) / 2;

    // The caller's font is another one, and is current again afterwards.
    const FONTSPEC caller{kEnclosureTestFont, 10, 0};
    SetDrawFont(caller);
    StoreOldestTextExpr(1, kEnclosureTestFont, 24, 0x0100, "Allegro");
    StoreWords(kTextExprEnclosureTag, 1, {0, 0, 6, 0, 0, 100});
    UpgradeTextExprDefsPre30();
    EXPECT_EQ(Words(kTextExprEnclosureTag, 1), (std::vector<int16_t>{0, 0, 6, int16_t(expected), 256, 1}));
    FONTSPEC after{0, 0, 0};
    after.SaveCurrent();
    EXPECT_EQ(after.fontId, caller.fontId);
    EXPECT_EQ(after.size, caller.size);
}

TEST(UpgradeTextEnclosureFont, FontSpecComesFromTheFontWordAndEffects)
{
    TextExprDefPre2K4Words words;
    words.sizeFont = int16_t((12 << 8) | 0xC8);
    words.efx = 0x0102;
    const FONTSPEC spec = TextExprDefFontSpec(words);
    EXPECT_EQ(spec.fontId, 0xC8);
    EXPECT_EQ(spec.size, 12);
    EXPECT_EQ(spec.effects, 0x0102);
}

// ---- Text repeat definitions -------------------------------------------------

TEST_F(UpgradeTextEnclosures, TextRepeatWithoutAssignmentGetsTheFixedEnclosure)
{
    StoreTextRepeatDef(1, 0x0221, "Fine");
    StoreWords(kTextRepeatEnclosureTag, 1, {4, 4, 9, 1, 1, 100});
    UpgradeTextRepeatEnclosuresPre30();
    EXPECT_EQ(Words(kTextRepeatEnclosureTag, 1), (std::vector<int16_t>{0, 0, 18, 18, 256, 0x1002}));
    TextRepeatDef def(1);
    EXPECT_EQ(def.flag, 0x0021);  // code cleared, not drawn
}

TEST_F(UpgradeTextEnclosures, ShownTextRepeatDrawsItsEnclosure)
{
    StoreTextRepeatDef(2, 0x0101, "D.C.");
    StoreTextRepeatDef(3, 0x0400, "Coda");
    StoreOldRepeatAssign(1, 3);
    StoreOldRepeatAssign(2, 2);
    StoreWords(kTextRepeatEnclosureTag, 2, {2, 4, 6, 0, 0, 100});
    UpgradeTextRepeatEnclosuresPre30();
    const std::vector<int16_t> e = Words(kTextRepeatEnclosureTag, 2);
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0], 2);
    EXPECT_EQ(e[1], 4);
    EXPECT_EQ(e[2], 6);
    EXPECT_EQ(e[4], 256);
    EXPECT_EQ(e[5], 1);
    EXPECT_EQ(TextRepeatDef(2).flag, 0x0801);
    // A definition without an enclosure record is left alone.
    EXPECT_EQ(TextRepeatDef(3).flag, 0x0400);
    EXPECT_TRUE(Words(kTextRepeatEnclosureTag, 3).empty());
}

TEST_F(UpgradeTextEnclosures, TextRepeatIsSizedByItsAssignmentsText)
{
    ScreenSurface surface(600, 300, kEnclosureTestFont);
    DefineFont(kEnclosureTestFont, "DejaVu Sans");
    ASSERT_TRUE(surface.DefineFont());
    ASSERT_TRUE(surface.BeginOutput(0, 290));
    const FONTSPEC own{kEnclosureTestFont, 24, 0};
    const int32_t width = TextWidth(own, "To Coda");
    ASSERT_GT(width, 20);
    const int32_t expected = (width + 2 * 3 + DescentLessAscent(own)) / 2;

    SetDrawFont(FONTSPEC{kEnclosureTestFont, 10, 0});
    StoreTextRepeatDef(1, 0x0200, "To Coda");
    StoreOldRepeatAssign(4, 1);
    StoreWords(kTextRepeatEnclosureTag, 1, {0, 0, 3, 0, 0, 50});
    UpgradeTextRepeatEnclosuresPre30();
    const std::vector<int16_t> e = Words(kTextRepeatEnclosureTag, 1);
    ASSERT_EQ(e.size(), 6u);
    EXPECT_NEAR(e[3], expected, 1);
    EXPECT_EQ(e[5], 2);
    EXPECT_EQ(TextRepeatDef(1).flag, 0x0800);
}

// ---- Older text expressions become current ones -------------------------------

TEST_F(UpgradeTextEnclosures, OlderExpressionsBecomeCurrentWithTheirTextAndEnclosure)
{
    DefineFont(kEnclosureTestFont, "DejaVu Sans");
    // Current font byte order: font low, size high.
    StoreWords(kTextExprDefTag, 2, {int16_t((12 << 8) | kEnclosureTestFont), 0, 40, 7, 2, int16_t(0x0800)});
    // A long older text: its run covers the incidences of the description.
    const std::string longText(90, 'x');
    SaveOtherString(kTextExprDefTag, 2, 1, (std::string("a^b ") + longText).c_str());
    StoreWords(kTextExprEnclosureTag, 2, {1, 2, 3, 4, 5, 2});
    StoreWords(kTextExprDefTag, 5, {int16_t((10 << 8) | kEnclosureTestFont), 0, 0, 0, 0, 0});
    SaveOtherString(kTextExprDefTag, 5, 1, "pp");

    ConvertTextExpressions();

    TextExpression first;
    ASSERT_TRUE(first.LoadForEditing(2));
    EXPECT_EQ(first.value, 40);
    EXPECT_EQ(first.auxdata1, 7);
    EXPECT_EQ(first.playPass, 2);
    EXPECT_EQ(first.flag, 0x0800);
    EXPECT_EQ(first.enclosure.xAdd, 1);
    EXPECT_EQ(first.enclosure.yMargin, 4);
    EXPECT_EQ(first.enclosure.flag, 2);
    EXPECT_STREQ(first.description, "");
    ASSERT_NE(first.textOrShapeId, 0);
    const char* text = GetTextData(kExprTextKind, first.text.textBlock.textID);
    ASSERT_NE(text, nullptr);
    // The caret of the older text stays a literal one.
    EXPECT_NE(std::string(text).find("a^^b " + longText), std::string::npos);
    TEXTSTYLE style;
    ASSERT_TRUE(first.text.GetStyleAt(0, &style));
    EXPECT_EQ(style.font, kEnclosureTestFont);
    EXPECT_EQ(style.size, 12);

    TextExpression second;
    ASSERT_TRUE(second.LoadForEditing(5));
    EXPECT_NE(second.textOrShapeId, first.textOrShapeId);
    const char* secondText = GetTextData(kExprTextKind, second.text.textBlock.textID);
    ASSERT_NE(secondText, nullptr);
    EXPECT_NE(std::string(secondText).find("pp"), std::string::npos);
    ASSERT_TRUE(second.text.GetStyleAt(0, &style));
    EXPECT_EQ(style.size, 10);
    EXPECT_TRUE(Words(kTextExprEnclosureTag, 5).empty());
}

}  // namespace upgrade_text_enclosures_test
