// What the graphics layer answers about the fonts of a document: character
// sets, code pages, script names, definitions for realising, the draw font.
#include <gtest/gtest.h>

#include <cstring>

#include "velmar/options/default_font_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/double_byte_fonts.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/font_postscript_name.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/win_font_cache.h"
#include "win32/wingdi.h"
#include "velmar/records/font_table.h"
#include "support/screen_surface.h"

namespace font_services_test {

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

TEST(FontCharSets, TheFaceInADeviceContextGivesItsCodePage)
{
    struct Case {
        BYTE charSet;
        uint32_t codePage;
        bool doubleByte;
    };
    const Case cases[] = {
        {ANSI_CHARSET, 1252, false}, {128, 932, true},   {129, 949, true},   {134, 936, true},
        {136, 950, true},            {161, 1253, false}, {204, 1251, false}, {238, 1250, false},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    uint32_t codePage = 7;
    bool doubleByte = true;
    EXPECT_FALSE(ReadFaceCodePage(nullptr, &codePage, &doubleByte));
    EXPECT_EQ(codePage, 0u);
    EXPECT_FALSE(doubleByte);
    for (const Case& c : cases) {
        LOGFONTA log{};
        log.lfHeight = -16;
        log.lfCharSet = c.charSet;
        std::strcpy(log.lfFaceName, "DejaVu Sans");
        HFONT font = CreateFontIndirectA(&log);
        HGDIOBJ previous = SelectObject(dc, font);
        EXPECT_TRUE(ReadFaceCodePage(dc, &codePage, &doubleByte)) << int(c.charSet);
        EXPECT_EQ(codePage, c.codePage) << int(c.charSet);
        EXPECT_EQ(doubleByte, c.doubleByte) << int(c.charSet);
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

TEST(ScriptNames, OneEntryPerSetWithItsNameCut)
{
    SCRIPTNAMELIST list;
    list.AddIfAbsent(204, "Cyrillic", 8);
    list.AddIfAbsent(204, "Other", 5);
    list.AddIfAbsent(177, "Hebrew and then far more than thirty-one characters", 60);
    list.AddIfAbsent(161, "Greekish", 5);
    ASSERT_EQ(list.GetCount(), 3);
    char name[64] = "junk";
    EXPECT_TRUE(list.Find(204, name, sizeof name));
    EXPECT_STREQ(name, "Cyrillic");
    EXPECT_TRUE(list.Find(177, name, sizeof name));
    EXPECT_EQ(std::strlen(name), 31u);
    EXPECT_TRUE(list.Find(161, name, sizeof name));
    EXPECT_STREQ(name, "Greek");
    char tiny[4] = "zz";
    EXPECT_TRUE(list.Find(204, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "Cyr");
    EXPECT_TRUE(list.Find(204, nullptr, 0));
    EXPECT_FALSE(list.Find(238, name, sizeof name));
}

TEST_F(DocumentFonts, ScriptNamesOnlyForSetsBeyondAnsiDefaultAndSymbol)
{
    Store(1, "DejaVu Sans", 0x20CC);
    Store(2, "DejaVu Sans", 0x2000);
    Store(3, "DejaVu Sans", 0x2001);
    Store(4, "DejaVu Sans", 0x2002);
    Store(5, "DejaVu Sans", 0x20EE);
    // Enumeration names the sets of the faces it meets.
    GetScriptNameList().AddIfAbsent(204, "Cyrillic", 8);
    GetScriptNameList().AddIfAbsent(0, "Western", 7);
    GetScriptNameList().AddIfAbsent(2, "Symbol", 6);

    struct Case {
        int16_t font;
        bool named;
        const char* script;
    };
    const Case cases[] = {
        {1, true, "Cyrillic"}, {2, false, ""}, {3, false, ""}, {4, false, ""}, {9, false, ""},
    };
    for (const Case& c : cases) {
        char name[64] = "junk";
        EXPECT_EQ(GetFontScriptName(c.font, name, sizeof name), c.named) << c.font;
        EXPECT_STREQ(name, c.script) << c.font;
    }
    // Realising the face enumerates it, which names the sets it serves.
    char name[64] = "junk";
    const bool named = GetFontScriptName(5, name, sizeof name);
    EXPECT_EQ(named, GetScriptNameList().Find(238, nullptr, 0));
    EXPECT_FALSE(ScreenGraphicsContext.HasDevice());
}

TEST_F(DocumentFonts, DoubleByteAndCodePageComeFromTheRealisedFace)
{
    // No double-byte face is installed: asked for Shift-JIS, the face falls
    // back to a set it has, and is no double-byte face.
    Store(1, "DejaVu Sans", 0x2080);
    Store(2, "DejaVu Sans", 0x20CC);
    EXPECT_FALSE(IsDoubleByteFace(1));
    EXPECT_FALSE(IsDoubleByteFace(2));
    EXPECT_FALSE(IsDoubleByteFace(9));  // no definition
    EXPECT_FALSE(ScreenGraphicsContext.HasDevice());

    ForgetFontCodePageAnswer();
    EXPECT_EQ(GetFontCodePage(2), 0u);  // no device to realise it on: asked again later
    StDrawContext device;
    EXPECT_NE(GetFontCodePage(1), 932u);
    EXPECT_EQ(GetFontCodePage(2), 1251u);

    EGraphicsContext& context = *GlobalGState.GetCurrentContext();
    const FONTSPEC saved = context.fontState.font;
    context.fontState.SetFont(FONTSPEC{2, 12, 0});
    EXPECT_EQ(GetFontCodePage(0x8000), 1251u);  // the current font
    context.fontState.SetFont(saved);

    // The answer for the last font asked is kept, even across a redefinition.
    EXPECT_EQ(GetFontCodePage(2), 1251u);
    Store(2, "DejaVu Sans", 0x20EE);
    EXPECT_EQ(GetFontCodePage(2), 1251u);
    // Asked afresh, the face is realised again with its new set.
    ForgetFontCodePageAnswer();
    context.fontState.Reset();
    EXPECT_EQ(GetFontCodePage(2), 1250u);
    ForgetFontCodePageAnswer();
    context.fontState.SetFont(saved);
}

// A pass that keeps the answers gets the ones a fresh question gives: for
// fonts asked before and again, for a font without definition and for one
// defined while the answers are kept; a keeper inside another keeps nothing
// of its own, and nothing of them outlives the outermost.
TEST_F(DocumentFonts, KeptDoubleByteAnswersAreTheOnesAskingGives)
{
    Store(1, "DejaVu Sans", 0x2080);
    Store(2, "DejaVu Sans", 0x20CC);
    StDrawContext device;
    const bool fresh1 = IsDoubleByteFace(1);
    const bool fresh2 = IsDoubleByteFace(2);
    {
        const DoubleByteFaceAnswersKept kept;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(IsDoubleByteFace(1), fresh1);
            EXPECT_EQ(IsDoubleByteFace(2), fresh2);
            EXPECT_FALSE(IsDoubleByteFace(9));  // no definition
        }
        Store(3, "DejaVu Sans", 0x2000);
        {
            const DoubleByteFaceAnswersKept inner;
            EXPECT_FALSE(IsDoubleByteFace(3));
        }
        EXPECT_FALSE(IsDoubleByteFace(3));
        EXPECT_EQ(IsDoubleByteFace(1), fresh1);
    }
    // Asked afresh: the font without definition then defined is realised.
    Store(9, "DejaVu Sans", 0x2000);
    EXPECT_FALSE(IsDoubleByteFace(9));
    EXPECT_EQ(IsDoubleByteFace(2), fresh2);
}

// Defining a font measures it on the current context, which may be in the
// middle of a drawing: the drawing's font comes back as it was, realised on
// the device with its own key and metrics, or unrealised with the metrics it
// had (a font of no size realises nothing).
TEST_F(DocumentFonts, AMetricsQueryLeavesTheDrawingsFontStateAsItWas)
{
    Store(1, "DejaVu Sans", 0x2000);
    ScreenSurface surface(200, 100, 1);
    ASSERT_TRUE(surface.BeginOutput(0, 90));
    GlobalGState.SetFontScaling(100.0f, true);
    EGraphicsContext& context = *GlobalGState.GetCurrentContext();
    CONTEXTFONTSTATE& state = context.fontState;
    for (const int16_t size : {int16_t(36), int16_t(0)}) {
        SCOPED_TRACE(size);
        state.Reset();
        SetDrawFont(FONTSPEC{1, size, 0});
        state.RealiseOnDevice(context);
        const CONTEXTFONTSTATE before = state;
        TEXTMETRICA queried{};
        ASSERT_TRUE(QueryRealisedFontMetrics(1, 12, &queried));
        EXPECT_GT(queried.tmHeight, 0);
        EXPECT_EQ(state.font, before.font);
        EXPECT_FLOAT_EQ(state.pointSize, before.pointSize);
        EXPECT_EQ(state.IsRealisedKeyCurrent(), size != 0);
        EXPECT_FLOAT_EQ(state.GetRealisedKey().pointSize, before.GetRealisedKey().pointSize);
        EXPECT_EQ(state.GetRealisedKey().size, before.GetRealisedKey().size);
        EXPECT_EQ(state.metrics.ascent, before.metrics.ascent);
        EXPECT_EQ(state.metrics.descent, before.metrics.descent);
        EXPECT_EQ(state.annotationIndex, before.annotationIndex);
        EXPECT_EQ(state.sizeMetrics.font, before.sizeMetrics.font);
        if (size != 0) {
            EXPECT_GT(before.sizeMetrics.text.tmHeight, queried.tmHeight);
            // The device holds the drawing's font again, not the queried one.
            EXPECT_EQ(GetCurrentObject(surface.dc, OBJ_FONT), HGDIOBJ(before.sizeMetrics.font));
        }
    }
    surface.EndOutput();
}

TEST(PostScriptFontNames, TheEncodedCopyEndsInTheProgramsSuffix)
{
    char name[kPostScriptFontNameSize];
    MakeEncodedFontName(name, sizeof name, "Times-Roman");
    EXPECT_STREQ(name, "Times-RomanStvANSI");
    MakeEncodedFontName(name, sizeof name, "");
    EXPECT_STREQ(name, "StvANSI");
}

TEST(PostScriptFontNames, NoDeviceNoName)
{
    ASSERT_FALSE(ScreenGraphicsContext.HasDevice());
    char name[kPostScriptFontNameSize] = "junk";
    EXPECT_FALSE(GetPostScriptFontName(name, sizeof name));
    EXPECT_STREQ(name, "");
}

TEST_F(DocumentFonts, ATrueTypeFaceIsNamedByItsNameTable)
{
    Store(1, "DejaVu Sans", 0x2000);
    StDrawContext device;
    EGraphicsContext& context = *GlobalGState.GetCurrentContext();
    const FONTSPEC saved = context.fontState.font;
    context.fontState.SetFont(FONTSPEC{1, 12, 0});
    char name[kPostScriptFontNameSize] = "";
    EXPECT_TRUE(GetPostScriptFontName(name, sizeof name));
    EXPECT_STREQ(name, "DejaVuSans");
    context.fontState.SetFont(FONTSPEC{1, 12, kFontEffectBold});
    EXPECT_TRUE(GetPostScriptFontName(name, sizeof name));
    EXPECT_STREQ(name, "DejaVuSans-Bold");
    context.fontState.SetFont(saved);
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

}  // namespace font_services_test
