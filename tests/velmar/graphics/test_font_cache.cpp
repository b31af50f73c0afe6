// The Windows font cache: faces matched once per device, resolution and
// effects, measured at their design size; sizes made once per point size
// and escapement; the vertical metrics a context answers; kerning pairs and
// the match score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fake_hard_context.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/font_table.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/util/eangle.h"
#include "win32/wingdi.h"

namespace font_cache_test {

namespace {

// A hard context whose device is a memory device context of its own.
class FontDeviceContext : public FakeHardContext {
public:
    explicit FontDeviceContext(int32_t resolution)
    {
        dc = CreateCompatibleDC(nullptr);
        deviceResolutionX = resolution;
        deviceResolutionY = resolution;
    }
    ~FontDeviceContext() override
    {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteDC(dc);
    }
    HDC GetDeviceHandle() override { return withDevice ? dc : nullptr; }

    HDC dc;
    bool withDevice = true;
};

// A context that measures through another one, as the PostScript context does.
class BorrowingContext : public FakeHardContext {
public:
    explicit BorrowingContext(EGraphicsContextHard& lender) : lender(lender) {}
    EGraphicsContextHard* GetHardContext() override { return &lender; }

private:
    EGraphicsContextHard& lender;
};

// Document 1 with DejaVu Sans as font 1 (ANSI) and as font 2 (Shift-JIS,
// which the face does not serve); the drawing state at 100 percent on a
// 96-dpi screen.
class FontCache : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        saved = GlobalGState;
        savedResolutionX = ScreenGraphicsContext.deviceResolutionX;
        savedResolutionY = ScreenGraphicsContext.deviceResolutionY;
        ScreenGraphicsContext.deviceResolutionX = 96;
        ScreenGraphicsContext.deviceResolutionY = 96;
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
        GlobalGState.SetFontScaling(100.0f, true);
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(kDocument, kAnsiFont, 0x2000, 0, "DejaVu Sans"));
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(kDocument, kJapaneseFont, 0x2080, 0, "DejaVu Sans"));
    }
    void TearDown() override
    {
        ForgetDocumentFonts(kDocument);
        GlobalGState = saved;
        ScreenGraphicsContext.deviceResolutionX = savedResolutionX;
        ScreenGraphicsContext.deviceResolutionY = savedResolutionY;
        RecordAccessDocument::TearDown();
    }

    // The head of the face for the resolution and effects; null when none.
    static const WINFONTHEAD* Head(int32_t resolution, uint16_t effects)
    {
        for (int32_t i = 0; i < WindowsFontCache.GetHeadCount(); ++i) {
            const WINFONTHEAD* head = WindowsFontCache.GetHead(i);
            if (head->resolutionY == resolution && head->effects == effects &&
                std::strcmp(head->faceName, "DejaVu Sans") == 0)
                return head;
        }
        return nullptr;
    }

    static constexpr int16_t kAnsiFont = 1;
    static constexpr int16_t kJapaneseFont = 2;

private:
    GState saved;
    int32_t savedResolutionX = 0;
    int32_t savedResolutionY = 0;
};

}  // namespace

TEST_F(FontCache, DesignMetricsGiveTheVerticalMetricsInVvpu)
{
    FontDeviceContext context(96);
    CONTEXTFONTSTATE& state = context.fontState;
    state.SetFont(FONTSPEC{kAnsiFont, 12, 0});
    ASSERT_TRUE(context.RealizeFont());

    // DejaVu Sans has 2048 units to the em: at 96 dpi 1536 points.
    EXPECT_EQ(state.designMetrics.emHundredths, 153600);
    EXPECT_EQ(state.metrics.ascent, 45);
    EXPECT_EQ(state.metrics.descent, 11);
    EXPECT_EQ(state.metrics.height, state.metrics.ascent + state.metrics.descent);
    ASSERT_NE(state.designMetrics.widths, nullptr);
    EXPECT_GT(state.designMetrics.widths['W'], state.designMetrics.widths['i']);
    EXPECT_EQ(state.sizeMetrics.widths, nullptr);
    EXPECT_NE(state.sizeMetrics.font, nullptr);
    EXPECT_EQ(state.sizeMetrics.text.tmHeight - state.sizeMetrics.text.tmInternalLeading, 16);
    EXPECT_EQ(state.codePage, 1252u);
    EXPECT_EQ(state.isDoubleByte, 0);
    EXPECT_GE(state.annotationIndex, 0);

    // The advance of a single-byte character comes from the design widths.
    EXPECT_EQ(state.GetCharAdvance('W', nullptr, nullptr), state.designMetrics.widths['W']);
    EXPECT_FALSE(context.RealizeFont());  // the key still matches
}

// The annotation a head found is the one named after its face for as long
// as the list holds it there; a list given other contents (another font's
// annotation at that index) sends the head to look again.
TEST_F(FontCache, AHeadReadsItsFacesAnnotationAfterTheListIsGivenOtherContents)
{
    const FontAnnotationList keptList(GetFontAnnotations());
    const FONTSPEC keptMusicFont = DefaultFonts[0];
    DefaultFonts[0].fontId = 0;
    // The document's own table names font 1, as the annotation lookup reads it.
    FONTINFO info;
    info.encoding = 0x2000;
    ASSERT_TRUE(SaveOtherRecord(kFontTableTag, uint16_t(kAnsiFont), 0, &info));
    SaveOtherString(kFontTableTag, uint16_t(kAnsiFont), 1, "DejaVu Sans");
    const auto annotationName = [](int32_t index) {
        const FontAnnotationList& list = GetFontAnnotations();
        return index >= 0 && index < list.GetCount() ? std::string(list.GetItems()[index].name) : std::string("<none>");
    };

    // A resolution of its own: a head no other test made.
    FontDeviceContext context(113);
    CONTEXTFONTSTATE& state = context.fontState;
    state.SetFont(FONTSPEC{kAnsiFont, 12, 0});
    ASSERT_TRUE(context.RealizeFont());
    const int32_t found = state.annotationIndex;
    EXPECT_EQ(annotationName(found), "DejaVu Sans");

    // Another font's annotation now sits at that index, the face's own after it.
    FontAnnotationList other;
    for (int32_t i = 0; i < found; ++i)
        other.Append(FontAnnotation(("Filler " + std::to_string(i)).c_str()));
    FontAnnotation music("Cambrel");
    music.entries['A'].topAdjust = 214 * 64;
    other.Append(music);
    FontAnnotation own("DejaVu Sans");
    own.entries['A'].topAdjust = 3 * 64;
    other.Append(own);
    GetFontAnnotations().Assign(other);

    state.SetFont(FONTSPEC{kAnsiFont, 14, 0});
    ASSERT_TRUE(context.RealizeFont());
    EXPECT_EQ(state.annotationIndex, found + 1);
    EXPECT_EQ(annotationName(state.annotationIndex), "DejaVu Sans");
    FontCharAnnotation entry;
    ASSERT_TRUE(GetFontAnnotations().GetCharAnnotationByFontId(kAnsiFont, 'A', &entry, state.annotationIndex));
    EXPECT_EQ(entry.topAdjust, 3 * 64);
    EXPECT_EQ(GetFontAnnotations().GetCount(), found + 2) << "found, not added";

    // A list that lost the index altogether is looked in again as well.
    GetFontAnnotations().Assign(FontAnnotationList());
    state.SetFont(FONTSPEC{kAnsiFont, 16, 0});
    ASSERT_TRUE(context.RealizeFont());
    EXPECT_EQ(state.annotationIndex, 0);
    EXPECT_EQ(annotationName(state.annotationIndex), "DejaVu Sans");

    GetFontAnnotations().Assign(keptList);
    state.SetFont(FONTSPEC{kAnsiFont, 12, 0});
    ASSERT_TRUE(context.RealizeFont());
    EXPECT_EQ(state.annotationIndex, found);
    DefaultFonts[0] = keptMusicFont;
}

TEST_F(FontCache, OneHeadPerFaceAndOneSizePerPointSizeAndEscapement)
{
    constexpr uint16_t kBoldItalic = 0x03;
    FontDeviceContext context(96);
    CONTEXTFONTSTATE& state = context.fontState;
    const int32_t turned = EANGLE::FromRadians(M_PI / 4.0).GetRaw();
    struct Step {
        int32_t angle;
        int32_t newSizes;
    };
    const Step steps[] = {{0, 1}, {turned, 1}, {0, 0}, {turned, 0}};
    const int32_t headsBefore = WindowsFontCache.GetHeadCount();
    int32_t sizes = 0;
    for (const Step& step : steps) {
        state.SetFont(FONTSPEC{kAnsiFont, 13, kBoldItalic});
        state.angle = step.angle;
        ASSERT_TRUE(state.RealiseOnDevice(context));
        const WINFONTHEAD* head = Head(96, kBoldItalic);
        ASSERT_NE(head, nullptr);
        sizes += step.newSizes;
        EXPECT_EQ(head->sizes.GetCount(), sizes) << step.angle;
        EXPECT_EQ(state.GetRealisedKey().angle, step.angle);
    }
    EXPECT_LE(WindowsFontCache.GetHeadCount(), headsBefore + 1);
    const WINFONTHEAD* head = Head(96, kBoldItalic);
    EXPECT_EQ(head->sizes.GetItems()[1].escapement, 450);
    EXPECT_EQ(head->logFont.lfWeight, FW_BOLD);
}

TEST_F(FontCache, APointSizeOfNoPixelsMakesAFontOneHigh)
{
    FontDeviceContext context(96);
    CONTEXTFONTSTATE& state = context.fontState;
    state.SetFont(FONTSPEC{kAnsiFont, 1, 0x20});
    state.pointSize = 0.2f;  // 0.27 pixels
    ASSERT_TRUE(state.RealiseOnDevice(context));
    LOGFONTA made{};
    ASSERT_NE(state.sizeMetrics.font, nullptr);
    ASSERT_EQ(GetObjectA(state.sizeMetrics.font, sizeof made, &made), int(sizeof made));
    EXPECT_EQ(made.lfHeight, -1);
    EXPECT_EQ(made.lfStrikeOut, 1);
}

TEST_F(FontCache, ASetTheFaceLacksIsRecordedOnItsHeadUpToFourSets)
{
    // A resolution of its own gives this test fresh heads.
    constexpr int32_t kResolution = 97;
    FontDeviceContext context(kResolution);
    CONTEXTFONTSTATE& state = context.fontState;
    const int32_t headsBefore = WindowsFontCache.GetHeadCount();

    // Asked in Shift-JIS, the face is enumerated again in every set and
    // takes the set it has: the head serves ANSI.
    state.SetFont(FONTSPEC{kJapaneseFont, 10, 0});
    ASSERT_TRUE(state.RealiseOnDevice(context));
    EXPECT_EQ(WindowsFontCache.GetHeadCount(), headsBefore + 1);
    const WINFONTHEAD* head = Head(kResolution, 0);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->charSets[0], ANSI_CHARSET);
    EXPECT_EQ(head->charSets[1], -1);

    // Each later request in a set the head lacks records the set on it.
    struct Case {
        uint16_t encoding;
        int16_t slots[kFontHeadCharSetSlots];
    };
    const Case cases[] = {
        {0x2080, {0, 128, -1, -1}},
        {0x2080, {0, 128, -1, -1}},  // served now
        {0x2081, {0, 128, 129, -1}},
        {0x2088, {0, 128, 129, 136}},
        {0x2086, {0, 128, 129, 136}},  // a fifth set has no slot
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(kDocument, kJapaneseFont, c.encoding, 0, "DejaVu Sans"));
        state.Reset();
        state.SetFont(FONTSPEC{kJapaneseFont, 11, 0});
        ASSERT_TRUE(state.RealiseOnDevice(context)) << c.encoding;
        EXPECT_EQ(WindowsFontCache.GetHeadCount(), headsBefore + 1) << c.encoding;
        head = Head(kResolution, 0);
        for (int32_t slot = 0; slot < kFontHeadCharSetSlots; ++slot)
            EXPECT_EQ(head->charSets[slot], c.slots[slot]) << c.encoding << " slot " << slot;
    }
}

TEST_F(FontCache, AFaceThatIsNotInstalledIsStoodInForOncePerSetItIsAskedIn)
{
    // A resolution of its own gives this test fresh heads.
    constexpr int32_t kResolution = 95;
    constexpr int16_t kMissingFont = 7;
    FontDeviceContext context(kResolution);
    CONTEXTFONTSTATE& state = context.fontState;
    const int32_t headsBefore = WindowsFontCache.GetHeadCount();
    struct Case {
        uint16_t encoding;
        int16_t charSet;
        int32_t newHeads;  // once the set has been asked
        int32_t head;      // the new head that serves it
    };
    // ANSI the stand-in has; Shift-JIS, Chinese and the symbol set it lacks.
    const Case cases[] = {
        {0x2000, 0, 1, 0}, {0x2080, 128, 2, 1}, {0x2086, 134, 3, 2}, {0x2002, 2, 4, 3}, {0x2080, 128, 4, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(kDocument, kMissingFont, c.encoding, 0, "Cambrel Missing"));
        HFONT made = nullptr;
        for (int round = 0; round < 3; ++round) {
            state.Reset();
            state.SetFont(FONTSPEC{kMissingFont, 12, 0});
            ASSERT_TRUE(state.RealiseOnDevice(context)) << c.encoding;
            EXPECT_EQ(WindowsFontCache.GetHeadCount(), headsBefore + c.newHeads) << c.encoding << " " << round;
            // The same stand-in, its same size, every time.
            if (round == 0)
                made = state.sizeMetrics.font;
            EXPECT_EQ(state.sizeMetrics.font, made) << c.encoding << " " << round;
            EXPECT_EQ(state.isDoubleByte, 0) << c.encoding;
        }
        // The head made for the set serves it, and keeps the stand-in's own set first.
        const WINFONTHEAD* head = WindowsFontCache.GetHead(headsBefore + c.head);
        ASSERT_NE(head, nullptr);
        EXPECT_STREQ(head->faceName, "Cambrel Missing");
        EXPECT_TRUE(head->ServesCharSet(c.charSet)) << c.encoding;
        EXPECT_EQ(head->sizes.GetCount(), 1) << c.encoding;
    }
}

TEST_F(FontCache, AFaceFindsItsHeadInAnyCaseAmongTheHeadsOfManyOtherFaces)
{
    // A resolution of its own gives this test fresh heads.
    constexpr int32_t kResolution = 98;
    FontDeviceContext context(kResolution);
    CONTEXTFONTSTATE& state = context.fontState;
    const auto realise = [&](int16_t font, uint16_t effects) {
        state.Reset();
        state.SetFont(FONTSPEC{font, 12, effects});
        return state.RealiseOnDevice(context);
    };
    // Faces of other names, before and after the one looked for.
    const auto addOthers = [&](int16_t first) {
        for (int16_t i = first; i < first + 20; ++i) {
            const std::string name = "Cambrel Face " + std::to_string(i);
            ASSERT_TRUE(WindowsFontCache.AddFontDocRec(kDocument, int16_t(10 + i), 0x2000, 0, name.c_str()));
            ASSERT_TRUE(realise(int16_t(10 + i), 0)) << name;
        }
    };
    addOthers(0);
    ASSERT_TRUE(realise(kAnsiFont, 0));
    const HFONT made = state.sizeMetrics.font;
    addOthers(20);
    const int32_t heads = WindowsFontCache.GetHeadCount();
    // Taken once the heads are all there: a new head may move the list.
    const WINFONTHEAD* head = Head(kResolution, 0);
    ASSERT_NE(head, nullptr);

    // The face under names of other cases is the same head and size.
    constexpr int16_t kOtherCase = 5;
    for (const char* name : {"dejavu sans", "DEJAVU SANS", "DejaVu sans", "DejaVu Sans"}) {
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(kDocument, kOtherCase, 0x2000, 0, name));
        ASSERT_TRUE(realise(kOtherCase, 0)) << name;
        EXPECT_EQ(WindowsFontCache.GetHeadCount(), heads) << name;
        EXPECT_EQ(state.sizeMetrics.font, made) << name;
        EXPECT_EQ(Head(kResolution, 0), head) << name;
        EXPECT_EQ(head->sizes.GetCount(), 1) << name;
    }
    // Every face of the others finds its own head again.
    for (int16_t i = 0; i < 40; ++i) {
        ASSERT_TRUE(realise(int16_t(10 + i), 0)) << i;
        EXPECT_EQ(WindowsFontCache.GetHeadCount(), heads) << i;
    }

    // Other effects, another resolution and a name that differs in more
    // than its case each make a head of their own.
    ASSERT_TRUE(realise(kAnsiFont, kFontEffectBold));
    EXPECT_EQ(WindowsFontCache.GetHeadCount(), heads + 1);
    EXPECT_NE(state.sizeMetrics.font, made);
    FontDeviceContext other(kResolution + 1);
    other.fontState.SetFont(FONTSPEC{kAnsiFont, 12, 0});
    ASSERT_TRUE(other.fontState.RealiseOnDevice(other));
    EXPECT_EQ(WindowsFontCache.GetHeadCount(), heads + 2);
    ASSERT_TRUE(WindowsFontCache.AddFontDocRec(kDocument, kOtherCase, 0x2000, 0, "DejaVu Sans "));
    ASSERT_TRUE(realise(kOtherCase, 0));
    EXPECT_EQ(WindowsFontCache.GetHeadCount(), heads + 3);
}

TEST_F(FontCache, NothingIsRealisedWithoutADeviceOrADefinition)
{
    FontDeviceContext context(96);
    CONTEXTFONTSTATE& state = context.fontState;
    context.withDevice = false;
    state.SetFont(FONTSPEC{kAnsiFont, 12, 0});
    EXPECT_FALSE(context.RealizeFont());
    EXPECT_EQ(state.sizeMetrics.font, nullptr);
    // Tried again once a device is there, not taken as realised.
    context.withDevice = true;
    EXPECT_TRUE(context.RealizeFont());

    state.SetFont(FONTSPEC{42, 12, 0});
    EXPECT_FALSE(context.RealizeFont());
    EXPECT_EQ(WindowsFontCache.RealiseFont(context, 42, 12.0f, 0, 0, kFontDeviceScreen), 0);
}

TEST_F(FontCache, AContextMeasuringThroughAnotherTakesItsMetricsAndMakesItRealiseAgain)
{
    FontDeviceContext lender(96);
    BorrowingContext borrower(lender);
    lender.fontState.SetFont(FONTSPEC{kAnsiFont, 20, 0});
    ASSERT_TRUE(lender.RealizeFont());
    ASSERT_TRUE(lender.fontState.IsRealisedKeyCurrent());

    borrower.fontState.SetFont(FONTSPEC{kAnsiFont, 12, kFontEffectItalic});
    ASSERT_TRUE(borrower.RealizeFont());
    EXPECT_EQ(borrower.fontState.designMetrics.emHundredths, 153600);
    ASSERT_NE(borrower.fontState.designMetrics.widths, nullptr);
    EXPECT_EQ(borrower.fontState.sizeMetrics.font, lender.fontState.sizeMetrics.font);
    EXPECT_EQ(borrower.fontState.metrics.ascent, 45);
    // The lender's device now holds the borrowed font.
    EXPECT_FALSE(lender.fontState.IsRealisedKeyCurrent());
    EXPECT_TRUE(lender.RealizeFont());
}

TEST_F(FontCache, DefinitionsAreReadAgainOnceForgotten)
{
    FontDocRec definition{};
    ASSERT_TRUE(WindowsFontCache.FindFontDocRec(kAnsiFont, &definition));
    EXPECT_STREQ(definition.name, "DejaVu Sans");
    ForgetDocumentFont(kAnsiFont);
    // Font 1 has no definition in the document itself.
    EXPECT_FALSE(WindowsFontCache.FindFontDocRec(kAnsiFont, nullptr));
    EXPECT_TRUE(WindowsFontCache.FindFontDocRec(kJapaneseFont, nullptr));
    ForgetDocumentFonts(kDocument);
    EXPECT_FALSE(WindowsFontCache.FindFontDocRec(kJapaneseFont, nullptr));
}

TEST(KerningPairs, PairsAreFoundByTheirSetsAndTheSearch)
{
    const KERNINGPAIR pairs[] = {
        {'V', 'A', -80}, {'A', 'V', -70}, {'A', 300, -12}, {300, 'A', 9}, {'T', 'o', -40},
    };
    KERNPAIRS kerning;
    ASSERT_TRUE(kerning.Assign(pairs, 5));
    struct Case {
        uint16_t first;
        uint16_t second;
        int32_t amount;
    };
    const Case cases[] = {
        {'A', 'V', -70}, {'V', 'A', -80}, {'T', 'o', -40},
        {'A', 300, -12},  // a second character above 255: the search alone finds it
        {300, 'A', 9},    // and a first one
        {300, 'B', 0},    // 'B' starts no pair's second half
        {'B', 'A', 0},    // 'B' starts no pair
        {'A', 'o', 0},    // both in their sets, no such pair
        {'V', 301, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kerning.GetKernAmount(c.first, c.second), c.amount) << c.first << "," << c.second;

    // Copies are deep; an empty set answers 0.
    KERNPAIRS copy(kerning);
    kerning.Clear();
    EXPECT_EQ(copy.GetKernAmount('A', 'V'), -70);
    EXPECT_EQ(kerning.GetKernAmount('A', 'V'), 0);
}

// What a device's pairs read as: the list of the count call and a fill of
// that many, sorted by first then second character.
static std::vector<KERNINGPAIR> PairsOfDevice(HDC dc)
{
    std::vector<KERNINGPAIR> pairs(GetKerningPairsA(dc, 0, nullptr));
    if (pairs.empty())
        return pairs;
    pairs.resize(std::min<size_t>(GetKerningPairsA(dc, DWORD(pairs.size()), pairs.data()), pairs.size()));
    std::sort(pairs.begin(), pairs.end(), [](const KERNINGPAIR& a, const KERNINGPAIR& b) {
        return a.wFirst != b.wFirst ? a.wFirst < b.wFirst : a.wSecond < b.wSecond;
    });
    return pairs;
}

TEST(KerningPairs, AReadTakesEveryPairOfTheDeviceWhateverTheListsReadBefore)
{
    // Faces, sizes and sets with longer and shorter lists (and none), read
    // rising, falling and again, so that some lists are longer than any read
    // before them and some shorter.
    struct Face {
        const char* name;
        int height;
        BYTE charSet;
    };
    const Face faces[] = {
        {"DejaVu Sans Mono", -12, ANSI_CHARSET}, {"DejaVu Serif", -12, ANSI_CHARSET},
        {"DejaVu Sans", -16, ANSI_CHARSET},      {"DejaVu Sans", -2048, EASTEUROPE_CHARSET},
        {"DejaVu Serif", -40, RUSSIAN_CHARSET},  {"DejaVu Sans", -2048, ANSI_CHARSET},
        {"DejaVu Sans Mono", -12, ANSI_CHARSET}, {"DejaVu Serif", -12, ANSI_CHARSET},
        {"DejaVu Sans", -16, ANSI_CHARSET},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    bool someWithout = false;
    bool someWith = false;
    for (const Face& face : faces) {
        SCOPED_TRACE(std::string(face.name) + " " + std::to_string(face.height) + " " + std::to_string(face.charSet));
        HFONT font = CreateFontA(face.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, face.charSet, 0, 0, 0, 0, face.name);
        ASSERT_NE(font, nullptr);
        HGDIOBJ before = SelectObject(dc, font);
        const std::vector<KERNINGPAIR> expected = PairsOfDevice(dc);
        KERNPAIRS kerning;
        ASSERT_TRUE(kerning.Read(dc));
        ASSERT_EQ(kerning.count, int32_t(expected.size()));
        if (expected.empty()) {
            EXPECT_EQ(kerning.pairs, nullptr);
            someWithout = true;
        } else {
            ASSERT_NE(kerning.pairs, nullptr);
            EXPECT_EQ(std::memcmp(kerning.pairs, expected.data(), expected.size() * sizeof(KERNINGPAIR)), 0);
            someWith = true;
        }
        for (const KERNINGPAIR& pair : expected)
            EXPECT_EQ(kerning.GetKernAmount(pair.wFirst, pair.wSecond), pair.iKernAmount);
        SelectObject(dc, before);
        DeleteObject(font);
    }
    EXPECT_TRUE(someWith);
    EXPECT_TRUE(someWithout);
    DeleteDC(dc);
}

TEST(KerningPairs, PairsAreHeldInTheOrderASortOfThemLeaves)
{
    const auto sortedCopy = [](std::vector<KERNINGPAIR> pairs) {
        std::sort(pairs.begin(), pairs.end(), [](const KERNINGPAIR& a, const KERNINGPAIR& b) {
            return a.wFirst != b.wFirst ? a.wFirst < b.wFirst : a.wSecond < b.wSecond;
        });
        return pairs;
    };
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    struct Kind {
        const char* what;
        int count;
        uint32_t codes;   // codes are below this
        bool repeats;     // some pairs of the same two codes, with other amounts
    };
    const Kind kinds[] = {
        {"few", 20, 256, false},         {"many of 8-bit codes", 3000, 256, false},
        {"all of a few codes", 1024, 32, false}, {"some of one key twice", 2000, 256, true},
        {"codes above 255", 2000, 600, false},   {"one pair", 1, 256, false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        std::vector<KERNINGPAIR> pairs;
        std::vector<bool> taken(size_t(kind.codes) * kind.codes, false);
        while (int(pairs.size()) < kind.count) {
            const WORD first = WORD(next() % kind.codes);
            const WORD second = WORD(next() % kind.codes);
            const size_t key = size_t(first) * kind.codes + second;
            if (taken[key] && !(kind.repeats && next() % 8 == 0))
                continue;
            taken[key] = true;
            pairs.push_back({first, second, int(next() % 200) - 100});
        }
        KERNPAIRS kerning;
        ASSERT_TRUE(kerning.Assign(pairs.data(), int32_t(pairs.size())));
        const std::vector<KERNINGPAIR> expected = sortedCopy(pairs);
        int repeated = 0;
        for (size_t i = 1; i < expected.size(); ++i) {
            if (expected[i].wFirst == expected[i - 1].wFirst && expected[i].wSecond == expected[i - 1].wSecond)
                ++repeated;
        }
        EXPECT_EQ(repeated > 0, kind.repeats);
        ASSERT_EQ(kerning.count, int32_t(expected.size()));
        EXPECT_EQ(std::memcmp(kerning.pairs, expected.data(), expected.size() * sizeof(KERNINGPAIR)), 0);
    }
}

TEST(FontMetrics, CopiesOwnTheirTablesAndShareTheFont)
{
    FONTMETRICS metrics;
    metrics.widths = new int32_t[256]();
    metrics.widths['a'] = 7;
    metrics.font = reinterpret_cast<HFONT>(0x1234);
    metrics.emHundredths = 1200;
    FONTMETRICS copy = metrics;
    EXPECT_NE(copy.widths, metrics.widths);
    EXPECT_EQ(copy.widths['a'], 7);
    EXPECT_EQ(copy.font, metrics.font);
    metrics.Clear();
    EXPECT_EQ(metrics.widths, nullptr);
    EXPECT_EQ(metrics.font, nullptr);
    EXPECT_EQ(copy.widths['a'], 7);
}

TEST(FontMatch, ScoresFollowStyleSetPitchAndRasterSize)
{
    const int32_t savedX = ScreenGraphicsContext.deviceResolutionX;
    const int32_t savedY = ScreenGraphicsContext.deviceResolutionY;
    ScreenGraphicsContext.deviceResolutionX = 96;
    ScreenGraphicsContext.deviceResolutionY = 96;
    struct Case {
        const char* what;
        DWORD type;
        uint16_t wantedEffects;
        int16_t wantedCharSet;
        int16_t wantedPitch;
        DWORD ntmFlags;
        LONG weight;
        BYTE italic;
        BYTE charSet;
        BYTE pitch;
        LONG height;  // raster: tmHeight, internal leading 2
        LONG aspectX;
        int32_t score;
    };
    const Case cases[] = {
        {"TrueType regular as asked", TRUETYPE_FONTTYPE, 0, 0, 0, NTM_REGULAR, 400, 0, 0, 0, 0, 0, 0},
        {"TrueType italic not asked", TRUETYPE_FONTTYPE, 0, 0, 0, NTM_ITALIC, 400, 1, 0, 0, 0, 0, 100},
        {"TrueType bold asked, regular found", TRUETYPE_FONTTYPE, 1, 0, 0, NTM_REGULAR, 400, 0, 0, 0, 0, 0, 300},
        {"another set", TRUETYPE_FONTTYPE, 0, 128, 0, NTM_REGULAR, 400, 0, 0, 0, 0, 0, 50},
        {"the default set serves all", TRUETYPE_FONTTYPE, 0, 1, 0, NTM_REGULAR, 400, 0, 0, 0, 0, 0, 0},
        {"pitches differ", TRUETYPE_FONTTYPE, 0, 0, 1, NTM_REGULAR, 400, 0, 0, 2, 0, 0, 50},
        {"families differ", TRUETYPE_FONTTYPE, 0, 0, 0x22, NTM_REGULAR, 400, 0, 0, 0x12, 0, 0, 50},
        {"other font, weight 0 counts as 400", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"other font, bold asked of 400", 0, 1, 0, 0, 0, 400, 0, 0, 0, 0, 0, 300},
        {"other font, italic and 500", 0, 0, 0, 0, 0, 500, 1, 0, 0, 0, 0, 200},
        {"raster of the wanted size", RASTER_FONTTYPE, 0, 0, 0, 0, 400, 0, 0, 0, 14, 100, 0},
        {"raster 4 pixels too small", RASTER_FONTTYPE, 0, 0, 0, 0, 400, 0, 0, 0, 10, 100, 300},
        {"raster of another aspect", RASTER_FONTTYPE, 0, 0, 0, 0, 400, 0, 0, 0, 14, 50, 1000},
    };
    for (const Case& c : cases) {
        FontMatchRequest request{};
        request.wantedHeight = 12;
        request.effects = c.wantedEffects;
        request.charSet = c.wantedCharSet;
        request.pitchAndFamily = c.wantedPitch;
        request.bestScore = 2147483647;
        ENUMLOGFONTEXA described{};
        described.elfLogFont.lfWeight = c.weight;
        described.elfLogFont.lfItalic = c.italic;
        described.elfLogFont.lfCharSet = c.charSet;
        described.elfLogFont.lfPitchAndFamily = c.pitch;
        NEWTEXTMETRICEXA metrics{};
        metrics.ntmTm.ntmFlags = c.ntmFlags;
        metrics.ntmTm.tmHeight = c.height;
        metrics.ntmTm.tmInternalLeading = 2;
        metrics.ntmTm.tmDigitizedAspectX = c.aspectX;
        metrics.ntmTm.tmDigitizedAspectY = 100;
        EXPECT_EQ(WinFontCache::ScoreMatch(&described.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&metrics),
                                           c.type, reinterpret_cast<LPARAM>(&request)),
                  1);
        EXPECT_EQ(request.bestScore, c.score) << c.what;
        EXPECT_EQ(request.matchCount, 1) << c.what;
    }

    // Raster faces: the largest em seen is kept; among equal scores the
    // first face stays.
    FontMatchRequest request{};
    request.wantedHeight = 12;
    request.bestScore = 2147483647;
    const LONG heights[] = {14, 18, 14};  // the third ties with the first
    const char* names[] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i) {
        ENUMLOGFONTEXA described{};
        std::strcpy(described.elfLogFont.lfFaceName, names[i]);
        NEWTEXTMETRICEXA metrics{};
        metrics.ntmTm.tmHeight = heights[i];
        metrics.ntmTm.tmInternalLeading = 2;
        metrics.ntmTm.tmDigitizedAspectX = 100;
        metrics.ntmTm.tmDigitizedAspectY = 100;
        WinFontCache::ScoreMatch(&described.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&metrics),
                                 RASTER_FONTTYPE, reinterpret_cast<LPARAM>(&request));
    }
    EXPECT_EQ(request.largestRasterEm, 16);
    EXPECT_EQ(request.bestRasterEm, 12);
    EXPECT_STREQ(request.bestLogFont.lfFaceName, "First");
    EXPECT_EQ(request.matchCount, 3);
    ScreenGraphicsContext.deviceResolutionX = savedX;
    ScreenGraphicsContext.deviceResolutionY = savedY;
}

}  // namespace font_cache_test
