// What the graphics layer answers about the fonts of a document: character
// sets, code pages, script names, definitions for realising, the draw font.
#include <gtest/gtest.h>

#include <cstring>

#include "stv/options/default_font_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/double_byte_fonts.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/util/font_table.h"

namespace {

class DocumentFonts : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ForgetDocumentFonts(kDocument);
    }
    void TearDown() override
    {
        ForgetDocumentFonts(kDocument);
        RecordAccessDocument::TearDown();
    }
    static void Store(int16_t font, const char* name, uint16_t encoding)
    {
        FONTINFO info;
        info.encoding = encoding;
        info.pitchAndFamily = 0x20;
        SaveOtherRecord(kFontTableTag, uint16_t(font), 0, &info);
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
        ForgetDocumentFont(font);
    }
};

}  // namespace

TEST(FontCharSets, CodePagesAndDoubleByteSets)
{
    struct Case {
        uint16_t charSet;
        unsigned codePage;
        bool doubleByte;
    };
    const Case cases[] = {
        {0, 1252, false},   {2, 42, false},    {128, 932, true},   {129, 949, true},  {134, 936, true},
        {136, 950, true},   {161, 1253, false}, {204, 1251, false}, {238, 1250, false}, {222, 874, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodePageOfCharSet(c.charSet), c.codePage) << c.charSet;
        EXPECT_EQ(IsDoubleByteCharSet(c.charSet), c.doubleByte) << c.charSet;
    }
    EXPECT_FALSE(IsDoubleByteCharSet(1));
}

TEST_F(DocumentFonts, ScriptNamesOnlyForSetsBeyondAnsiDefaultAndSymbol)
{
    Store(1, "MS Mincho", 0x2080);
    Store(2, "Arial", 0x2001);
    Store(3, "Symbol", 0x2002);
    Store(4, "Arial CE", 0x20EE);
    Store(5, "Old Mac Face", 0x1003);

    struct Case {
        int16_t font;
        bool named;
        const char* script;
    };
    const Case cases[] = {
        {1, true, "Japanese"}, {2, false, ""}, {3, false, ""}, {4, true, "Central European"},
        {5, true, "Hangul"},   {9, false, ""},
    };
    for (const Case& c : cases) {
        char name[64] = "junk";
        EXPECT_EQ(GetFontScriptName(c.font, name, sizeof name), c.named) << c.font;
        EXPECT_STREQ(name, c.script) << c.font;
    }
    char tiny[4] = "zz";
    EXPECT_FALSE(GetFontScriptName(1, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

TEST_F(DocumentFonts, DoubleByteAndCodePageFollowTheDefinition)
{
    Store(1, "MS Mincho", 0x2080);
    Store(2, "Arial", 0x20CC);
    EXPECT_TRUE(IsDoubleByteFont(1));
    EXPECT_FALSE(IsDoubleByteFont(2));
    EXPECT_EQ(GetFontCodePage(1), 932u);
    EXPECT_EQ(GetFontCodePage(2), 1251u);

    EGraphicsContext& context = *GlobalGState.GetCurrentContext();
    const FONTSPEC saved = context.fontState.font;
    context.fontState.SetFont(FONTSPEC{1, 12, 0});
    EXPECT_EQ(GetFontCodePage(0x8000), 932u);
    context.fontState.SetFont(saved);

    // Redefining the font is seen at once.
    Store(1, "MS Mincho", 0x2081);
    EXPECT_EQ(GetFontCodePage(1), 949u);
}

TEST_F(DocumentFonts, TheFontCacheReadsDefinitionsFromTheDocument)
{
    Store(6, std::string(40, 'n').c_str(), 0x2080);
    FontDocRec definition{};
    ASSERT_TRUE(WindowsFontCache.FindFontDocRec(6, &definition));
    EXPECT_EQ(definition.document, kDocument);
    EXPECT_EQ(definition.fontId, 6);
    EXPECT_EQ(definition.fontInfo[0], 0x2080);
    EXPECT_EQ(definition.fontInfo[1], 0x20);
    EXPECT_EQ(std::string(definition.name), std::string(31, 'n'));
    EXPECT_FALSE(WindowsFontCache.FindFontDocRec(7, nullptr));
}

TEST(DrawFont, SetDrawFontMakesTheSpecCurrent)
{
    EGraphicsContext& context = *GlobalGState.GetCurrentContext();
    const FONTSPEC saved = context.fontState.font;
    SetDrawFont(FONTSPEC{3, 14, 0x02});
    EXPECT_EQ(context.fontState.font, (FONTSPEC{3, 14, 0x02}));
    EXPECT_GT(context.fontState.pointSize, 0.0f);
    context.fontState.SetFont(saved);
}

TEST(DrawFont, ResetToDefaultFontTakesEntryZeroOfTheDefaultTable)
{
    const FONTSPEC saved = DefaultFonts[0];
    DefaultFonts[0] = FONTSPEC{0, 24, 0};
    CONTEXTFONTSTATE state;
    state.SetFont(FONTSPEC{5, 12, 1});
    state.ResetToDefaultFont();
    EXPECT_EQ(state.font, (FONTSPEC{0, 24, 0}));
    EXPECT_EQ(state.pointSize, 0.0f);
    DefaultFonts[0] = saved;
}
