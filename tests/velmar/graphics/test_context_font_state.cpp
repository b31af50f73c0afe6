// The font state of a context: realised point sizes, the text angle, the
// save and restore pair, the PostScript selection key, the annotation index
// and the cached width of the reference notehead.
#include <gtest/gtest.h>

#include "fake_hard_context.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/notehead_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_document.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/font_table.h"

namespace context_font_state_test {

namespace {

// The drawing state kept and put back around each test.
class FontState : public ::testing::Test {
protected:
    // Copies the whole struct. The default font table and a context's font state live outside it,
    // so a test that changes those puts them back itself.
    void SetUp() override { saved = GlobalGState; }
    void TearDown() override { GlobalGState = saved; }

private:
    GState saved;
};

}  // namespace

TEST_F(FontState, PointSizesFollowTheFontScalingOrTheViewScale)
{
    struct Case {
        uint16_t effects;
        // Bit 0x40 of the effects picks the view scale; without it the font scaling applies: 12 *
        // 50 / 100 = 6 against 12 * 100 / 100 = 12. In the third row the font scaling of 200 would
        // have given 16 in place of 10.
        float fontScaling;
        float viewScale;
        int16_t size;
        float pointSize;
    };
    const Case cases[] = {
        {0x40, 100.0f, 50.0f, 12, 6.0f},    // absolute size: the view scale
        {0x00, 100.0f, 50.0f, 12, 12.0f},   // else the font scaling
        {0x41, 200.0f, 125.0f, 8, 10.0f},   // bold changes nothing
        {0x00, 150.0f, 100.0f, 10, 15.0f},
        {0x80, 75.0f, 100.0f, 0, 0.0f},     // size 0: no font
    };
    for (const Case& c : cases) {
        // Both scales must stand before SetFont, which works out the point size from them.
        GlobalGState.SetFontScaling(c.fontScaling, true);
        GlobalGState.SetViewScale(c.viewScale);
        CONTEXTFONTSTATE state;
        state.SetFont(FONTSPEC{3, c.size, c.effects});
        EXPECT_FLOAT_EQ(state.pointSize, c.pointSize) << c.effects << " " << c.size;
        EXPECT_EQ(state.font, (FONTSPEC{3, c.size, c.effects}));
    }
}

TEST_F(FontState, ChoosingAFontClearsTheTextAngle)
{
    CONTEXTFONTSTATE state;
    state.SetFont(FONTSPEC{3, 12, 0});
    state.angle = 0x20012345;  // after a rotated string
    // Choosing the same spec again must clear the angle too, so SetFont cannot return early when
    // the font is unchanged.
    state.SetFont(FONTSPEC{3, 12, 0});
    EXPECT_EQ(state.angle, 0);
    state.angle = 0x20012345;
    state.SetFont(FONTSPEC{4, 10, 1});
    EXPECT_EQ(state.angle, 0);
}

TEST_F(FontState, RestoringASpecOfSizeZeroLeavesAnEmptyState)
{
    EGraphicsContext& context = *GlobalGState.GetCurrentContext();
    const FONTSPEC before = context.fontState.font;
    FONTSPEC nothing{};
    nothing.SaveCurrent();
    // Replaces the font just saved by a spec of size 0. Restoring that gives an empty spec, so
    // even the font number 5 is dropped, and the PostScript id and the annotation index fall back
    // to -1.
    nothing = FONTSPEC{5, 0, 0};
    context.fontState.SetFont(FONTSPEC{3, 14, 2});
    context.fontState.psFontId = 3;
    nothing.RestoreCurrent();
    EXPECT_EQ(context.fontState.font, FONTSPEC{});
    EXPECT_EQ(context.fontState.pointSize, 0.0f);
    EXPECT_EQ(context.fontState.psFontId, -1);
    EXPECT_EQ(context.fontState.annotationIndex, -1);

    // The usual pattern puts the saved font back.
    context.fontState.SetFont(FONTSPEC{3, 14, 2});
    FONTSPEC kept{};
    kept.SaveCurrent();
    EXPECT_EQ(kept, (FONTSPEC{3, 14, 2}));
    // Two further font changes between save and restore: the saved spec is a copy and does not
    // follow them.
    SetDrawFont(FONTSPEC{4, 9, 0});
    SetDrawFontOfKind(0);
    EXPECT_EQ(context.fontState.font, DefaultFonts[0]);
    kept.RestoreCurrent();
    EXPECT_EQ(context.fontState.font, (FONTSPEC{3, 14, 2}));
    context.fontState.SetFont(before);
}

TEST_F(FontState, StoringAnotherSpecForgetsThePostScriptSelection)
{
    CONTEXTFONTSTATE state;
    state.SetFont(FONTSPEC{3, 12, 0x45});
    state.psFontId = 3;
    state.psPointSize = state.pointSize;
    // 0x45 without bit 0x40 is 0x05. The font's effects are masked for the comparison but the
    // stored key is not, so a key of 0x45 does not match further down.
    state.psEffects = 0x05;  // the bits that reach realisation
    EXPECT_TRUE(state.IsPostScriptFontCurrent());
    state.StoreFontSpec(FONTSPEC{3, 12, 0x45});
    EXPECT_TRUE(state.IsPostScriptFontCurrent());
    state.psEffects = 0x45;
    EXPECT_FALSE(state.IsPostScriptFontCurrent());
    state.psEffects = 0x05;
    // Bit 0x04 goes here, one of those that matter to the selection, so the id is dropped at once;
    // storing an equal spec above kept it.
    state.StoreFontSpec(FONTSPEC{3, 12, 0x01});
    EXPECT_EQ(state.psFontId, -1);
    EXPECT_FALSE(state.IsPostScriptFontCurrent());
    state.psFontId = 3;
    state.ForgetPostScriptFont();
    EXPECT_EQ(state.psFontId, -1);
    EXPECT_EQ(state.psPointSize, 0.0f);
    EXPECT_EQ(state.psEffects, 0);
}

TEST_F(FontState, ResetEmptiesTheMetricsAndTheDefaultFontFollowsTheTable)
{
    const FONTSPEC savedDefault = DefaultFonts[0];
    DefaultFonts[0] = FONTSPEC{0, 24, 0};
    CONTEXTFONTSTATE state;
    state.SetFont(FONTSPEC{5, 12, 1});
    // The state owns this array. A copy must get one of its own, so that resetting the original
    // nulls its pointer and leaves the copy's widths in place.
    state.designMetrics.widths = new int32_t[256]();
    state.sizeMetrics.font = reinterpret_cast<HFONT>(0x10);
    state.codePage = 1252;
    CONTEXTFONTSTATE copy = state;
    EXPECT_NE(copy.designMetrics.widths, state.designMetrics.widths);
    state.ResetToDefaultFont();
    EXPECT_EQ(state.font, (FONTSPEC{0, 24, 0}));
    // The reset names the default font without realising it: the size in the spec is 24, the point
    // size 0.
    EXPECT_EQ(state.pointSize, 0.0f);
    EXPECT_EQ(state.designMetrics.widths, nullptr);
    EXPECT_EQ(state.sizeMetrics.font, nullptr);
    EXPECT_EQ(state.codePage, 0u);
    EXPECT_NE(copy.designMetrics.widths, nullptr);
    DefaultFonts[0] = savedDefault;
}

class FontStateDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        // The base goes first because the font records below are saved into its document. For the
        // same reason TearDown leaves the base to the end.
        RecordAccessDocument::SetUp();
        saved = GlobalGState;
        savedNoteFont = DefaultFonts[kNoteMusicFontKind];
        savedHead = symQuartHead;
        FONTINFO info;
        info.encoding = 0x2000;
        SaveOtherRecord(kFontTableTag, uint16_t(kFont), 0, &info);
        SaveOtherString(kFontTableTag, uint16_t(kFont), 1, "DejaVu Sans");
        ForgetDocumentFont(kFont);
    }
    void TearDown() override
    {
        DefaultFonts[kNoteMusicFontKind] = savedNoteFont;
        symQuartHead = savedHead;
        ForgetDocumentFonts(kDocument);
        GlobalGState = saved;
        RecordAccessDocument::TearDown();
    }
    static constexpr int16_t kFont = 7;

private:
    GState saved;
    FONTSPEC savedNoteFont{};
    uint16_t savedHead = 0;
};

namespace {

// Measures a character as half its point size, and counts the measurements.
class MeasuringContext : public FakeHardContext {
public:
    // The width follows the font that is current during the call, so the result shows which font
    // was measured: 24 / 2 = 12 for the font of the notes, 4.5 for the caller's size 9.
    float CharWidth(uint32_t character) override
    {
        ++measured;
        lastCharacter = character;
        return fontState.pointSize / 2.0f;
    }
    int measured = 0;
    uint32_t lastCharacter = 0;
};

}  // namespace

TEST_F(FontStateDocument, TheSymbolWidthIsMeasuredOncePerMusicFontOfNotes)
{
    MeasuringContext context;
    GlobalGState.SetFontScaling(100.0f, true);
    DefaultFonts[kNoteMusicFontKind] = FONTSPEC{kFont, 24, 0};
    symQuartHead = 'W';
    context.fontState.SetFont(FONTSPEC{kFont, 9, 2});
    EXPECT_EQ(context.GetCachedSymbolWidth(), 12.0f);
    EXPECT_EQ(context.lastCharacter, uint32_t('W'));
    EXPECT_EQ(context.cachedSymbolFont, (FONTSPEC{kFont, 24, 0}));
    // The caller's font is back.
    EXPECT_EQ(context.fontState.font, (FONTSPEC{kFont, 9, 2}));

    // Kept while the entry stays; measured again when it changes.
    EXPECT_EQ(context.GetCachedSymbolWidth(), 12.0f);
    EXPECT_EQ(context.measured, 1);
    // Changing the table entry is enough, with no call to reset anything: the font kept with the
    // width, size 24, no longer equals the entry, size 48, and the new width is 48 / 2 = 24.
    DefaultFonts[kNoteMusicFontKind] = FONTSPEC{kFont, 48, 0};
    EXPECT_EQ(context.GetCachedSymbolWidth(), 24.0f);
    EXPECT_EQ(context.measured, 2);
    // Releasing the context's resources forgets it.
    context.ReleaseResources();
    EXPECT_EQ(context.cachedSymbolWidth, 0.0f);
    // The table entry has not changed since the last measurement, so this one is due to the
    // forgotten width alone.
    EXPECT_EQ(context.GetCachedSymbolWidth(), 24.0f);
    EXPECT_EQ(context.measured, 3);
}

TEST_F(FontStateDocument, TheAnnotationIndexIsLookedUpOnce)
{
    CONTEXTFONTSTATE state;
    state.SetFont(FONTSPEC{kFont, 12, 0});
    FontAnnotationList& list = GetFontAnnotations();
    const int32_t index = state.GetAnnotationIndex();
    ASSERT_GE(index, 0);
    EXPECT_STREQ(list.GetItems()[index].name, "DejaVu Sans");
    // Counted after the first lookup, which may add the name to the list. The second must give the
    // same index and add nothing.
    const int32_t count = list.GetCount();
    EXPECT_EQ(state.GetAnnotationIndex(), index);
    EXPECT_EQ(list.GetCount(), count);
}

}  // namespace context_font_state_test
