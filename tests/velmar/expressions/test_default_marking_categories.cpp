// The built-in marking categories: the defaults of each type, their fonts
// fitted to the document's music font, the normalising of a document read
// with them, and the repair of categories without a music font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../db/record_access_document.h"
#include "velmar/util/app_globals.h"
#include "support/resource_text.h"
#include "velmar/db/record_access.h"
#include "velmar/expressions/default_marking_categories.h"
#include "velmar/records/marking_category.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "win32/winbase.h"

namespace default_marking_categories_test {

namespace {

// Cases that compare with this number directly ask for the document's own music font; cases that
// go through Font() ask for a font by name. With Cambrel as the music font both lead to 40.
constexpr int16_t kDefaultsMusicFont = 40;

// Two pieces of global state are swapped for each test: the resource library handle and default
// font spec 0. SetUp saves both and TearDown puts them back, so a test may change the music font
// freely without affecting the next one.
class DefaultMarkingCategories : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        resources = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
        // Has to be read before a test calls UseMusicFont, which overwrites spec 0; otherwise
        // TearDown would restore the test's font.
        GetDefaultFontSpec(0, &savedMusic.fontId, &savedMusic.size, &savedMusic.effects);
    }
    void TearDown() override
    {
        SetDefaultFontSpec(0, savedMusic.fontId, savedMusic.size, savedMusic.effects);
        ResourceLibraryHandle = resources;
        RecordAccessDocument::TearDown();
    }
    // The document's music font is a font of that name.
    static void UseMusicFont(const char* name)
    {
        // The font is put in the table before spec 0 points to it, so the pass sees a defined
        // music font. The undefined case has its own test, which sets the spec without this
        // helper.
        DefineFont(kDefaultsMusicFont, name);
        SetDefaultFontSpec(0, kDefaultsMusicFont, 24, 0);
    }
    static FONTSPEC Font(const char* name, int16_t size, uint16_t effects)
    {
        return FONTSPEC{FontNameToNum(name, 0), size, effects};
    }
    // How many fonts of the table hold the name, font 0 included.
    static int32_t FontsNamed(const char* name)
    {
        // The second argument of FindFontNumByName is the number the search starts from, and a
        // negative answer ends the loop. With the name at 5 and 9, the searches start at 0, 6 and
        // 10 and the count is 2. The INT16_MAX test stops the loop before font + 1 would leave the
        // int16_t range.
        int32_t count = 0;
        for (int16_t font = FindFontNumByName(name, 0); font >= 0 && font < INT16_MAX;
             font = FindFontNumByName(name, int16_t(font + 1)))
            ++count;
        return count;
    }
    static void ExpectFont(const FONTSPEC& actual, const FONTSPEC& expected)
    {
        EXPECT_EQ(actual.fontId, expected.fontId);
        EXPECT_EQ(actual.size, expected.size);
        EXPECT_EQ(actual.effects, expected.effects);
    }

    HMODULE resources = nullptr;
    FONTSPEC savedMusic{0, 0, 0};
};

}  // namespace

TEST_F(DefaultMarkingCategories, ANewCambrelDocumentGetsTheSevenDefaults)
{
    UseMusicFont("Cambrel");
    CreateDefaultMarkingCategories();
    // One row for each of categories 1 to 6. Category 7 is checked after the loop because it has
    // no fonts or placement to compare.
    const struct {
        int16_t id;
        const char* text;
        int16_t textSize;
        uint16_t textEffects;
        const char* music;
        int16_t musicSize;
        int16_t justification, horzAlign, vertAlign, vertOffsetEntry, vertOffsetBaseline;
        bool staffList;
        int8_t breakRest;  // -1 not defined
        int nameString;
    } cases[] = {
        {1, "Times New Roman", 12, 2, "Cambrel", 24, 1, 13, 9, -72, 16, false, -1, 6534},
        {2, "Times New Roman", 14, 1, "EtcherTextT", 12, 0, 1, 0, 0, 0, true, 1, 9103},
        {3, "Times New Roman", 12, 2, "EtcherTextT", 12, 0, 3, 8, 36, -16, true, 0, 9104},
        {4, "Times New Roman", 12, 2, "Cambrel", 24, 0, 3, 9, -36, 16, false, -1, 9105},
        {5, "Times New Roman", 12, 0, "Cambrel", 24, 0, 3, 8, 36, -16, false, -1, 9106},
        {6, "Times New Roman", 12, 0, "EtcherTextT", 12, 0, 0, 0, 0, 0, true, 1, 9107},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // An ASSERT leaves the whole test, so a missing category stops here instead of giving a
        // run of misleading mismatches from an object built on no record.
        ASSERT_TRUE(MarkingCategoryExists(c.id));
        const MarkingCategory category(c.id);
        EXPECT_EQ(category.GetCategoryType(), c.id);
        EXPECT_STREQ(category.GetName().GetText(), ResText(c.nameString).c_str());
        EXPECT_FALSE(category.UserCreated());
        ASSERT_TRUE(category.GetUsesTextFont());
        ExpectFont(category.GetTextFont(), Font(c.text, c.textSize, c.textEffects));
        ASSERT_TRUE(category.GetUsesMusicFont());
        ExpectFont(category.GetMusicFont(), Font(c.music, c.musicSize, 0));
        EXPECT_EQ(category.GetUsesNumberFont(), c.id == 2);
        EXPECT_TRUE(category.GetUsesPlacement());
        EXPECT_EQ(category.GetJustification(), c.justification);
        EXPECT_EQ(category.GetHorzAlign(), c.horzAlign);
        EXPECT_EQ(category.GetHorzOffset(), 0);
        EXPECT_EQ(category.GetVertAlign(), c.vertAlign);
        EXPECT_EQ(category.GetVertOffsetEntry(), c.vertOffsetEntry);
        EXPECT_EQ(category.GetVertOffsetBaseline(), c.vertOffsetBaseline);
        EXPECT_EQ(category.GetUsesStaffList(), c.staffList);
        // One column drives two checks: -1 means no override and reads as false, 0 means an
        // override that does not break the rest, and 1 means an override that does. Categories 3
        // and 1 both read false, but only 3 overrides.
        EXPECT_EQ(category.OverridesBreakMultimeasureRest(), c.breakRest >= 0);
        EXPECT_EQ(category.GetBreakMultimeasureRest(), c.breakRest == 1);
    }
    ExpectFont(MarkingCategory(2).GetNumberFont(), Font("EtcherTextT", 12, 0));
    // Miscellaneous: name and type only.
    const MarkingCategory misc(7);
    EXPECT_EQ(misc.GetCategoryType(), kMarkingCategoryMiscellaneous);
    // Comparing the whole flag word with 0 covers the font, placement and staff list bits
    // together.
    EXPECT_EQ(misc.GetRecord().flags, 0);
    EXPECT_STREQ(misc.GetName().GetText(), ResText(9101).c_str());
}

TEST_F(DefaultMarkingCategories, TheBoplineFamilyTakesItsOwnTextFont)
{
    UseMusicFont("Bopline");
    CreateDefaultMarkingCategories();
    // BoplineText at size 12 without effects replaces Times New Roman, including in the categories
    // whose Cambrel defaults carry effects 2.
    const FONTSPEC boplineText = Font("BoplineText", 12, 0);
    ExpectFont(MarkingCategory(1).GetMusicFont(), FONTSPEC{kDefaultsMusicFont, 24, 0});
    ExpectFont(MarkingCategory(1).GetTextFont(), boplineText);
    const MarkingCategory tempo(2);
    // Size 16 takes the place of 12 here, and the music font is the document's own font instead of
    // EtcherTextT. Category 6 below gets the larger text size too.
    ExpectFont(tempo.GetMusicFont(), FONTSPEC{kDefaultsMusicFont, 16, 0});
    ExpectFont(tempo.GetTextFont(), FONTSPEC{boplineText.fontId, 16, 0});
    ExpectFont(tempo.GetNumberFont(), FONTSPEC{boplineText.fontId, 16, 0});
    for (int16_t id : {3, 4, 5}) {
        SCOPED_TRACE(id);
        ExpectFont(MarkingCategory(id).GetTextFont(), boplineText);
    }
    // Categories 3 and 4 keep the music fonts of the Cambrel defaults although the document uses
    // Bopline; only their text font follows the family. Cambrel is therefore found by name and is
    // not font 40 in this test.
    ExpectFont(MarkingCategory(3).GetMusicFont(), Font("EtcherTextT", 12, 0));
    ExpectFont(MarkingCategory(4).GetMusicFont(), Font("Cambrel", 24, 0));
    ExpectFont(MarkingCategory(6).GetTextFont(), FONTSPEC{boplineText.fontId, 16, 0});
}

TEST_F(DefaultMarkingCategories, AnyOtherMusicFontChangesOnlyTheDynamics)
{
    // Quillmark stands for a name that is neither Cambrel nor in the Bopline family. Category 1
    // takes font 40 as its music font, while category 4 stays on Cambrel and the text fonts stay
    // on Times New Roman.
    UseMusicFont("Quillmark");
    CreateDefaultMarkingCategories();
    ExpectFont(MarkingCategory(1).GetMusicFont(), FONTSPEC{kDefaultsMusicFont, 24, 0});
    ExpectFont(MarkingCategory(1).GetTextFont(), Font("Times New Roman", 12, 2));
    ExpectFont(MarkingCategory(4).GetMusicFont(), Font("Cambrel", 24, 0));
    ExpectFont(MarkingCategory(2).GetTextFont(), Font("Times New Roman", 14, 1));
}

TEST_F(DefaultMarkingCategories, ReadingADocumentKeepsANumberFontOnTempoMarksOnly)
{
    UseMusicFont("Cambrel");
    // All seven categories are stored before the first pass, so the pass meets existing records,
    // as with a document that was read, and has to normalise them instead of creating defaults.
    for (int16_t id = 1; id <= 7; ++id) {
        MarkingCategory category;
        category.SetCategoryType(id);
        // Size 20 differs from the default sizes 12, 16 and 24, so a pass that overwrote the font
        // would show. Having a music font also keeps these categories out of the repair.
        category.SetMusicFont(FONTSPEC{kDefaultsMusicFont, 20, 0});
        if (id != kMarkingCategoryMiscellaneous)
            category.SetNumberFont(FONTSPEC{kDefaultsMusicFont, 10, 0});
        ASSERT_EQ(category.Save(id), id);
    }
    CreateDefaultMarkingCategories();
    for (int16_t id = 1; id <= 7; ++id) {
        SCOPED_TRACE(id);
        const MarkingCategory category(id);
        // Categories 1 and 3 to 6 were saved with a number font and lose it; category 2 keeps its
        // own, and 7 was saved without one.
        EXPECT_EQ(category.GetUsesNumberFont(), id == 2);
        // A music font already set is left alone.
        ExpectFont(category.GetMusicFont(), FONTSPEC{kDefaultsMusicFont, 20, 0});
    }
    // A second pass changes nothing.
    const MarkingCategory before(3);
    // Category 3 lost its number font in the first pass, so it has already been changed once.
    // Equality with the copy taken before this call shows that normalising can be repeated without
    // further effect.
    CreateDefaultMarkingCategories();
    EXPECT_TRUE(MarkingCategoriesEqual(before, MarkingCategory(3)));
}

TEST_F(DefaultMarkingCategories, CategoriesWithoutAMusicFontAreRepaired)
{
    UseMusicFont("Cambrel");
    CreateDefaultMarkingCategories();
    // Three ways to lack a music font: a type outside 1 to 7, type 0 without a name, and a known
    // type whose font was not set. Ids 30 to 32 lie clear of the built-in ids, which the first
    // pass has already filled.
    MarkingCategory unknown;
    unknown.SetCategoryType(9);
    unknown.SetName("Glissandi");
    ASSERT_EQ(unknown.Save(30), 30);
    MarkingCategory unnamed;
    unnamed.SetCategoryType(0);
    ASSERT_EQ(unnamed.Save(31), 31);
    MarkingCategory expressive;
    expressive.SetCategoryType(kMarkingCategoryExpressiveText);
    expressive.SetName("Mine");
    ASSERT_EQ(expressive.Save(32), 32);

    CreateDefaultMarkingCategories();
    const MarkingCategory repaired(30);
    // The unknown type 9 becomes Miscellaneous and the category counts as user created, but its
    // name survives. It still has no music font afterwards, because Miscellaneous does not use
    // one.
    EXPECT_EQ(repaired.GetCategoryType(), kMarkingCategoryMiscellaneous);
    EXPECT_TRUE(repaired.UserCreated());
    EXPECT_STREQ(repaired.GetName().GetText(), "Glissandi");
    EXPECT_FALSE(repaired.GetUsesMusicFont());
    const MarkingCategory named(31);
    EXPECT_EQ(named.GetCategoryType(), kMarkingCategoryMiscellaneous);
    // An empty name is filled with the same resource string that built-in category 7 carries.
    EXPECT_STREQ(named.GetName().GetText(), ResText(9101).c_str());
    const MarkingCategory given(32);
    // A known type is not turned into Miscellaneous; it receives the default music font of its
    // type, here Cambrel at 24.
    ASSERT_TRUE(given.GetUsesMusicFont());
    ExpectFont(given.GetMusicFont(), Font("Cambrel", 24, 0));
}

TEST_F(DefaultMarkingCategories, TheDefaultFontsNeverTakeTheNumberOfAnUndefinedMusicFont)
{
    constexpr int16_t kUndefinedMusicFont = 0;
    // Precondition of the test: number 0 must be free in the table, or the checks below would
    // prove nothing.
    ASSERT_FALSE(FontExists(kUndefinedMusicFont));
    SetDefaultFontSpec(0, kUndefinedMusicFont, 24, 0);
    CreateDefaultMarkingCategories();
    // Spec 0 points to number 0, so a text font defined there would silently become the document's
    // music font. New fonts have to skip that number even though it looks free.
    EXPECT_FALSE(FontExists(kUndefinedMusicFont));
    for (int16_t id = 1; id <= 6; ++id) {
        SCOPED_TRACE(id);
        const MarkingCategory category(id);
        EXPECT_NE(category.GetTextFont().fontId, kUndefinedMusicFont);
        // Category 1 otherwise copies the document's font number, as the Bopline and Quillmark
        // tests show. With an undefined font it must end up on a different number.
        EXPECT_NE(category.GetMusicFont().fontId, kUndefinedMusicFont);
    }
}

TEST_F(DefaultMarkingCategories, EveryCategoryTakesTheLowestFontOfItsNameAndNoNameIsDefinedTwice)
{
    UseMusicFont("Cambrel");
    // The higher number is defined first and the lower one in small letters. Getting 5 below shows
    // that the number decides, not the order of definition, and that names match regardless of
    // case.
    DefineFont(9, "Times New Roman");
    DefineFont(5, "times new roman");
    CreateDefaultMarkingCategories();
    for (int16_t id = 1; id <= 6; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(MarkingCategory(id).GetTextFont().fontId, 5);
    }
    // Still the two fonts defined above, so the pass reused one and added none. EtcherTextT is
    // counted once although three music fonts and one number font need it, and Cambrel once
    // because font 40 already bears the name.
    EXPECT_EQ(FontsNamed("Times New Roman"), 2);
    EXPECT_EQ(FontsNamed("EtcherTextT"), 1);
    EXPECT_EQ(FontsNamed("Cambrel"), 1);
    const int16_t tempo = FindFontNumByName("EtcherTextT", 0);
    ASSERT_GE(tempo, 0);
    for (int16_t id : {2, 3, 6}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(MarkingCategory(id).GetMusicFont().fontId, tempo);
    }
    EXPECT_EQ(MarkingCategory(2).GetNumberFont().fontId, tempo);
    for (int16_t id : {1, 4, 5}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(MarkingCategory(id).GetMusicFont().fontId, kDefaultsMusicFont);
    }
}

TEST_F(DefaultMarkingCategories, APassFindsTheFontsAgainAfterTheTableChanged)
{
    UseMusicFont("Cambrel");
    CreateDefaultMarkingCategories();
    const int16_t first = MarkingCategory(1).GetTextFont().fontId;
    ASSERT_GE(first, 0);
    // The font the first pass numbered takes another name; the categories
    // go, so that the next pass makes them again.
    DefineFont(first, "Quillmark Text");
    for (int16_t id = 1; id <= 7; ++id)
        DeleteMarkingCategory(id);
    CreateDefaultMarkingCategories();
    const int16_t second = MarkingCategory(1).GetTextFont().fontId;
    // Number `first` now belongs to Quillmark Text. A pass that remembered font numbers from the
    // previous call would return it again and give the categories the wrong typeface.
    EXPECT_NE(second, first);
    char name[kFontNameBufferSize] = {};
    // Reading the name back from the table proves that the new number really stands for Times New
    // Roman, which a changed number alone would not.
    ASSERT_TRUE(FontNumToName(second, name, int32_t(sizeof name), nullptr));
    EXPECT_STREQ(name, "Times New Roman");
    for (int16_t id = 2; id <= 6; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(MarkingCategory(id).GetTextFont().fontId, second);
    }
    // The renamed font no longer counts, so exactly one new definition serves all six categories.
    EXPECT_EQ(FontsNamed("Times New Roman"), 1);
}

}  // namespace default_marking_categories_test
