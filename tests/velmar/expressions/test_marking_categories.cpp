// Marking categories: loading and saving with their names, new ids, the
// flag accessors and font descriptions, and pushing a category's placement,
// break setting and fonts into expressions of either kind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../db/record_access_document.h"
#include "velmar/util/app_globals.h"
#include "support/resource_text.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/expression_holder.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"

namespace marking_categories_test {

namespace {

// Tests marking categories as records, as named objects and as a source of settings for
// expressions. Categories are stored with a separate name record, loaded back, and then pushed
// into text and shape definitions, directly or through the holder that carries either kind. An
// expression's category word decides what it accepts: the low bits name the category, 0x4000 lets
// it take the placement and 0x8000 the fonts. Built-in names and font labels come from the
// resource library, so tests that need them swap in its handle for their duration.
constexpr int16_t kUserCategory = 30;

// The category names and font labels are texts of the resource library.
class MarkingCategoryStrings {
public:
    // The old handle is kept in the initializer, before the body overwrites the global, so the
    // destructor can put it back.
    MarkingCategoryStrings() : before(ResourceLibraryHandle) { ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL"); }
    ~MarkingCategoryStrings() { ResourceLibraryHandle = before; }
    // A copy would restore the handle a second time, possibly while another object still needs the
    // library.
    MarkingCategoryStrings(const MarkingCategoryStrings&) = delete;
    MarkingCategoryStrings& operator=(const MarkingCategoryStrings&) = delete;

private:
    HMODULE before;
};

class MarkingCategoryRecords : public RecordAccessDocument {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the library is in
    // place for the whole test.
    MarkingCategoryStrings strings;

    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }

    // A given id is used as it stands and returned by the save; only a save with id 0 may have to
    // look for a free one.
    static void StoreCategory(int16_t id, int16_t type, const char* name = "Mine")
    {
        MarkingCategory category;
        category.SetCategoryType(type);
        category.SetName(name);
        ASSERT_EQ(category.Save(id), id);
    }
    // A category of `type` whose placement and break setting are set.
    static MarkingCategory PlacingCategory(int16_t type, bool breakOverride)
    {
        MarkingCategory category;
        category.SetCategoryType(type);
        category.SetHorzAlign(8);
        category.SetJustification(1);
        category.SetHorzOffset(-14);
        category.SetVertAlign(3);
        category.SetVertOffsetBaseline(-40);
        category.SetVertOffsetEntry(-22);
        // The first setter also marks the break setting as defined by the category. The second
        // sets the value alone, and an expression that follows such a category ends up with its
        // break turned off.
        if (breakOverride)
            category.SetBreakMultimeasureRest(true);
        else
            category.SetBreakMultimeasureRestBit(true);
        return category;
    }
    static void ExpectCategoryPlacement(const ExprPlacement& placement, const char* what)
    {
        // This and the vertical mode differ from the 3 and 2 of a new definition, so an expression
        // that was left alone cannot pass.
        EXPECT_EQ(placement.horizontalMode, 8) << what;
        EXPECT_EQ(placement.textAlignment, 1) << what;
        EXPECT_EQ(placement.horizontalOffset, -14) << what;
        EXPECT_EQ(placement.verticalMode, 3) << what;
        EXPECT_EQ(placement.verticalOffset, -40) << what;
        EXPECT_EQ(placement.entryOffset, -22) << what;
    }
};

}  // namespace

TEST_F(MarkingCategoryRecords, BuiltInCategoriesTakeTheirNameFromTheStringTable)
{
    StoreCategory(3, kMarkingCategoryTempoAlterations, "Foo");
    MarkingCategory loaded;
    EXPECT_TRUE(loaded.Load(3));
    // The id decides here: category 3 shows the library's text although "Foo" was saved with it.
    EXPECT_EQ(std::string(loaded.GetName().GetText()), ResText(9104));
    EXPECT_FALSE(ResText(9104).empty());
    // The name record still holds what was saved.
    char stored[65] = {};
    LoadOtherString(kMarkingCategoryNameTag, 3, 0, stored, sizeof stored, nullptr);
    EXPECT_STREQ(stored, "Foo");
    // Ids 8..24 are never handed out but load as user categories.
    StoreCategory(12, kMarkingCategoryDynamics, "Odd");
    EXPECT_TRUE(loaded.Load(12));
    EXPECT_STREQ(loaded.GetName().GetText(), "Odd");
}

TEST_F(MarkingCategoryRecords, EveryTypeNamesItsBuiltInCategory)
{
    const int strings[] = {6534, 9103, 9104, 9105, 9106, 9107, 9101};
    for (int16_t type = 1; type <= 7; ++type) {
        // Types count from 1 and the array from 0. Types outside 1 to 7 have no string and give 0.
        EXPECT_EQ(MarkingCategoryTypeNameString(type), strings[type - 1]) << type;
        EXPECT_FALSE(ResText(strings[type - 1]).empty()) << type;
    }
    EXPECT_EQ(MarkingCategoryTypeNameString(0), 0);
    EXPECT_EQ(MarkingCategoryTypeNameString(8), 0);
    EXPECT_STREQ(RehearsalMarksCategory().GetName().GetText(), ResText(9107).c_str());
    EXPECT_EQ(RehearsalMarksCategory().GetCategoryType(), kMarkingCategoryRehearsalMarks);
    EXPECT_EQ(MiscCategory().GetCategoryType(), kMarkingCategoryMiscellaneous);
}

TEST_F(MarkingCategoryRecords, AStoredStaffListOfZeroReadsAsOne)
{
    MarkingCategoryRecord record;
    record.categoryType = kMarkingCategoryDynamics;
    record.staffList = 0;
    // Written past the category's own save so that a raw zero reaches storage. The result 3 is the
    // number of 12-byte incidences that the 36-byte record fills.
    ASSERT_EQ(SaveOtherArrayData(kMarkingCategoryTag, 1, 0, &record, int32_t(sizeof record), true), 3);
    MarkingCategoryRecord loaded;
    EXPECT_TRUE(loaded.Load(1));
    EXPECT_EQ(loaded.staffList, 1);
    EXPECT_EQ(MarkingCategory(1).GetStaffList(), 1);
}

TEST_F(MarkingCategoryRecords, RecordsOfAnotherSizeAndUnnamedUserCategoriesDoNotLoad)
{
    MarkingCategoryRecord record;
    record.categoryType = kMarkingCategoryTempoMarks;
    record.horzAlign = 9;
    // Two incidences only.
    ASSERT_GT(SaveOtherArrayData(kMarkingCategoryTag, 2, 0, &record, 24, true), 0);
    MarkingCategory category;
    category.SetName("Kept?");
    EXPECT_FALSE(category.Load(2));
    // A failed load still takes the requested id, but resets the other values and the name, so the
    // 9 in the short record does not show.
    EXPECT_EQ(category.GetId(), 2);
    EXPECT_EQ(category.GetCategoryType(), 0);
    EXPECT_EQ(category.GetHorzAlign(), 3);
    EXPECT_STREQ(category.GetName().GetText(), "");
    // A later save writes the default record under the id.
    EXPECT_EQ(category.Save(0), 2);
    MarkingCategoryRecord written;
    EXPECT_TRUE(written.Load(2));
    EXPECT_EQ(written.categoryType, 0);

    MarkingCategoryRecord unnamed;
    unnamed.categoryType = kMarkingCategoryDynamics;
    ASSERT_TRUE(unnamed.Save(kUserCategory));
    // The record exists, but a user category also needs its name record. Built-in ids can do
    // without one, as their names come from the library.
    EXPECT_FALSE(category.Load(kUserCategory));
    EXPECT_FALSE(category.Load(99));
    EXPECT_EQ(category.GetId(), 99);
}

TEST_F(MarkingCategoryRecords, ANewCategoryTakesTheFirstFreeIdFromTwentyFive)
{
    MarkingCategory category;
    category.SetCategoryType(kMarkingCategoryExpressiveText);
    category.SetName("Mood");
    EXPECT_EQ(category.Save(0), 25);
    EXPECT_EQ(category.GetId(), 25);
    StoreCategory(27, kMarkingCategoryDynamics);
    MarkingCategory second;
    second.SetName("Second");
    // 25 and 27 are taken, so the gap at 26 is filled first; after that the next free id is 28.
    EXPECT_EQ(second.Save(0), 26);
    EXPECT_EQ(NewMarkingCategoryID(), 28);
    MarkingCategory loaded(25);
    EXPECT_STREQ(loaded.GetName().GetText(), "Mood");
    EXPECT_EQ(loaded.GetCategoryType(), kMarkingCategoryExpressiveText);
}

TEST_F(MarkingCategoryRecords, ASaveThatFindsNoFreeIdStoresNothing)
{
    // Every user id taken.
    MarkingCategoryRecord record;
    // The counter is 32 bits wide because a 16-bit one could not pass 0x7FFF to end the loop.
    for (int32_t id = kFirstUserMarkingCategoryId; id <= 0x7FFF; ++id)
        ASSERT_TRUE(record.Save(int16_t(id))) << id;
    EXPECT_EQ(NewMarkingCategoryID(), 0);
    const int32_t before = CountMarkingCategories();
    MarkingCategory category;
    category.SetName("No room");
    EXPECT_EQ(category.Save(0), 0);
    EXPECT_EQ(category.GetId(), 0);
    EXPECT_EQ(CountMarkingCategories(), before);
    // A name saved without a valid id would land under 0, so that place is checked as well as the
    // category count.
    EXPECT_FALSE(OtherRecordExists(kMarkingCategoryNameTag, 0, 0));
}

TEST_F(MarkingCategoryRecords, CategoriesAreFoundCountedAndDeleted)
{
    for (int16_t id : {int16_t(1), int16_t(6), kUserCategory})
        StoreCategory(id, kMarkingCategoryDynamics);
    EXPECT_EQ(CountMarkingCategories(), 3);
    int16_t id = 0;
    std::string walk;
    // The call moves the id to the next stored category and returns false after the last. Starting
    // from 0 walks the whole set upwards.
    while (FindMarkingCategory(id))
        walk += std::to_string(id) + " ";
    EXPECT_EQ(walk, "1 6 30 ");
    id = 0;
    walk.clear();
    // Going backwards, 0 stands for the place past the end, so the walk begins with the highest
    // id, 30.
    while (FindPrevMarkingCategory(id))
        walk += std::to_string(id) + " ";
    EXPECT_EQ(walk, "30 6 1 ");
    DeleteMarkingCategory(kUserCategory);
    EXPECT_FALSE(MarkingCategoryExists(kUserCategory));
    // Deleting has to take the name record too, or it would stay behind under an id that can be
    // handed out again.
    EXPECT_FALSE(OtherRecordExists(kMarkingCategoryNameTag, uint16_t(kUserCategory), 0));
    EXPECT_TRUE(MarkingCategoryExists(6));
    EXPECT_EQ(CountMarkingCategories(), 2);
}

TEST(MarkingCategoryObject, SettersMarkWhatTheCategorySets)
{
    MarkingCategory category;
    EXPECT_EQ(category.CountUsedFonts(), 0);
    category.SetMusicFont(FONTSPEC{3, 24, 0});
    EXPECT_EQ(category.CountUsedFonts(), 1);
    EXPECT_TRUE(category.GetUsesMusicFont());
    category.SetFont(FONTSPEC{4, 12, 2}, 3);
    // 9 is no valid font index: the call changes nothing, the font count stays at 2 and reading it
    // back gives an empty font.
    category.SetFont(FONTSPEC{5, 10, 0}, 9);
    EXPECT_EQ(category.CountUsedFonts(), 2);
    EXPECT_EQ(category.GetFont(3).fontId, 4);
    EXPECT_EQ(category.GetFont(2).size, 24);
    EXPECT_EQ(category.GetFont(9).fontId, 0);
    EXPECT_FALSE(category.GetUsesPlacement());
    // Setting a single placement value is enough to mark the category as setting the placement.
    category.SetVertOffsetEntry(12);
    EXPECT_TRUE(category.GetUsesPlacement());
    category.SetStaffList(4);
    EXPECT_TRUE(category.GetUsesStaffList());
    EXPECT_EQ(category.GetStaffList(), 4);
    category.SetBreakMultimeasureRest(false);
    // Setting false still counts as defining the setting, which keeps "no break" apart from "not
    // defined".
    EXPECT_TRUE(category.OverridesBreakMultimeasureRest());
    EXPECT_FALSE(category.GetBreakMultimeasureRest());
    // Five bits for five marks: two fonts, the placement, the staff list and the break override.
    // The break value is false and adds none.
    EXPECT_EQ(category.GetRecord().flags, 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0040);
}

TEST(MarkingCategoryObject, OnlyTheUserCreatedBitMayDifferBetweenEqualCategories)
{
    MarkingCategory a;
    a.SetName("Same");
    a.SetTextFont(FONTSPEC{2, 12, 0});
    MarkingCategory b = a;
    b.SetUserCreated(true);
    // The user-created bit now differs, but the comparison leaves it out.
    EXPECT_TRUE(MarkingCategoriesEqual(a, b));
    // Same length, with only the last letter different, so the name has to be compared to its end.
    b.SetName("Samf");
    EXPECT_FALSE(MarkingCategoriesEqual(a, b));
    b = a;
    b.SetHorzOffset(1);
    EXPECT_FALSE(MarkingCategoriesEqual(a, b));
}

TEST(MarkingCategoryObject, TempoAndRehearsalMarksAreNotNoteMarkings)
{
    for (int16_t type = 0; type <= 7; ++type) {
        MarkingCategory category;
        category.SetCategoryType(type);
        // Type 0, a category without a type, also counts as a note marking.
        EXPECT_EQ(category.IsNoteMarkingKind(), type != 2 && type != 6) << type;
    }
}

TEST(MarkingCategoryObject, FontDescriptionsNeedTheFontSet)
{
    // This test has no fixture, so it holds the library itself. The label check below fails early
    // if the text cannot be found.
    const MarkingCategoryStrings strings;
    ASSERT_FALSE(ResText(62518).empty());
    MarkingCategory category;
    Tutorix::CharString out("untouched");
    EXPECT_FALSE(category.DescribeNumberFont(out));
    // A description that cannot be given leaves the caller's string as it was.
    EXPECT_STREQ(out.GetText(), "untouched");
    category.SetNumberFont(FONTSPEC{0, 14, 0});
    ASSERT_TRUE(category.DescribeNumberFont(out));
    const std::string text = out.GetText();
    const std::string label = ResText(62518) + " (";
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the label and an opening bracket.
    EXPECT_EQ(text.rfind(label, 0), 0u) << text;
    EXPECT_EQ(text.back(), ')');
    // The fonts are marked one by one: the number font is set, but the text font still has no
    // description.
    EXPECT_FALSE(category.DescribeTextFont(out));
}

TEST(MarkingCategoryObject, SwappingBytesTurnsEveryWord)
{
    MarkingCategoryRecord record;
    record.categoryType = 0x0102;
    record.musicFont[2] = 0x0304;
    record.staffList = 0x0506;
    // The two bytes of each 16-bit word trade places, so 0x0102 becomes 0x0201. A second call
    // would restore the record.
    record.SwapBytes();
    EXPECT_EQ(record.categoryType, 0x0201);
    EXPECT_EQ(record.musicFont[2], 0x0403);
    EXPECT_EQ(record.staffList, 0x0605);
}

TEST(MarkingCategoryObject, TheLibraryFormTravelsEveryWordAndStopsAtTheFirstError)
{
    // The process id keeps test runs at the same time from writing to one file.
    const std::string path = ::testing::TempDir() + "/stv_category_" + std::to_string(getpid()) + ".bin";
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    MarkingCategoryRecord written;
    written.categoryType = kMarkingCategoryTechniqueText;
    written.textFont[0] = 3;
    written.musicFont[1] = 24;
    written.numberFont[2] = 0x21;
    written.vertOffsetEntry = -18;
    written.flags = 0x0417;
    written.staffList = 6;
    EXPECT_EQ(written.Write(file), 0);
    file.Close();

    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    int32_t size = 0;
    ASSERT_EQ(file.GetSize(&size), 0);
    // The file holds the 18 words of 2 bytes and nothing else, no header or length.
    EXPECT_EQ(size, 36);
    MarkingCategoryRecord read;
    EXPECT_EQ(read.Read(file), 0);
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
    // At the end of the file: the read's error.
    EXPECT_EQ(read.Read(file), -4);
    file.Close();
    std::remove(path.c_str());
}

TEST_F(MarkingCategoryRecords, PushingACategoryRewritesOnlyExpressionsThatFollowIt)
{
    struct Case {
        const char* what;
        int16_t type;
        bool shape;
        // 0x4000 | 30 follows the placement of category 30, and plain 30 does not.
        uint16_t categoryWord;
        bool breakOverride;
        bool placementTaken;
        bool breakAfter;
    };
    // The two kinds differ for a miscellaneous category: a text ignores it even with both top bits
    // set, while a shape with 0x4000 still takes its placement. Where the category is ignored, the
    // break setting stays on as it began.
    const Case cases[] = {
        {"text follows", 1, false, 0x4000 | 30, true, true, true},
        {"text follows, break not defined", 1, false, 0x4000 | 30, false, true, false},
        {"text keeps its own", 1, false, 30, true, false, true},
        {"text in a miscellaneous category", 7, false, 0xC000 | 30, true, false, true},
        {"shape follows", 1, true, 0x4000 | 30, true, true, true},
        {"shape follows, break not defined", 1, true, 0x4000 | 30, false, true, false},
        {"shape in a miscellaneous category", 7, true, 0x4000 | 30, false, true, false},
        {"shape keeps its own", 7, true, 30, false, false, true},
    };
    for (const Case& c : cases) {
        const MarkingCategory category = PlacingCategory(c.type, c.breakOverride);
        ExprPlacement placement;
        bool breaks = false;
        if (c.shape) {
            ShapeExprDef shape;
            shape.category = c.categoryWord;
            // The break starts switched on, so a category that does not define it shows its effect
            // by switching it off.
            shape.flag = kShapeExprBreaksMultiRest;
            category.UpdateShapeExpression(shape);
            placement = GetPlacement(shape);
            breaks = shape.BreaksMultiMeasRest();
        } else {
            TextExpression text;
            text.category = c.categoryWord;
            text.flag = kTextExprBreaksMultiRest;
            category.UpdateTextExpression(text);
            placement = GetPlacement(text);
            breaks = text.BreaksMultiMeasRest();
        }
        if (c.placementTaken) {
            ExpectCategoryPlacement(placement, c.what);
        } else {
            EXPECT_EQ(placement.horizontalMode, 3) << c.what;
            EXPECT_EQ(placement.verticalMode, 2) << c.what;
        }
        EXPECT_EQ(breaks, c.breakAfter) << c.what;
    }
}

TEST_F(MarkingCategoryRecords, ATextExpressionTakesTheFontsOnlyWhenItFollowsThem)
{
    MarkingCategory tempo;
    tempo.SetCategoryType(kMarkingCategoryTempoMarks);
    tempo.SetTextFont(FONTSPEC{4, 13, 0});
    ASSERT_EQ(tempo.Save(2), 2);
    const MarkingCategory category(2);
    struct Case {
        uint16_t categoryWord;
        int16_t font;
    };
    // 0x8002 and 0xC002 contain the font bit and get font 4 from the stored category. 0x0002 lacks
    // it and keeps font 0.
    for (const Case& c : {Case{0x8002, 4}, Case{0x0002, 0}, Case{0xC002, 4}}) {
        TextExpression text;
        text.category = c.categoryWord;
        text.text.SetText("^fontTxt(Font0)abc");
        category.UpdateTextExpression(text);
        // The first style is read next, so an empty style list has to end the test here.
        ASSERT_GT(text.text.GetStyles().GetCount(), 0);
        EXPECT_EQ(text.text.GetStyles().GetItems()[0].style.font, c.font) << c.categoryWord;
    }
    // Through the holder, the second form takes a given category's fonts.
    Expression holder;
    holder.Load(8, true, 0);
    holder.GetText()->text.SetText("^fontTxt(Font0)abc");
    holder.SetUseCategoryFonts(false);
    // With the font bit off this does nothing, and the style keeps font 0.
    holder.ApplyCategoryFonts();
    EXPECT_EQ(holder.GetText()->text.GetStyles().GetItems()[0].style.font, 0);
    // Naming the category skips the check of the font bit, so font 4 arrives although the
    // expression does not follow its category.
    holder.ApplyFontsOfCategory(2);
    EXPECT_EQ(holder.GetText()->text.GetStyles().GetItems()[0].style.font, 4);
}

TEST_F(MarkingCategoryRecords, TheHolderTakesTheCategoryForEitherKind)
{
    const MarkingCategory category = PlacingCategory(kMarkingCategoryDynamics, false);
    for (bool text : {true, false}) {
        Expression expression;
        // Id 40 has no definition, so the load reports false, yet the holder still contains a
        // default expression of the wanted kind to work on.
        ASSERT_FALSE(expression.Load(40, text, 0));
        expression.SetUseCategoryPlacement(true);
        expression.SetBreakMultimeasureRest(true);
        category.UpdateExpression(expression);
        ExpectCategoryPlacement(expression.GetPlacement(), text ? "text" : "shape");
        // The category carries the break value without defining it, so the setting switched on
        // above is off again.
        EXPECT_FALSE(expression.GetBreakMultimeasureRest()) << text;
    }
    // Nothing for a miscellaneous category, even for a shape.
    const MarkingCategory misc = PlacingCategory(kMarkingCategoryMiscellaneous, true);
    Expression shape;
    shape.Load(40, false, 0);
    // A direct shape update would take this placement; the holder turns a miscellaneous category
    // away before the kind matters.
    misc.UpdateExpression(shape);
    EXPECT_EQ(shape.GetPlacement().horizontalMode, 3);
}

TEST_F(MarkingCategoryRecords, ApplyingToAllExpressionsSavesThoseOfTheCategory)
{
    StoreCategory(kUserCategory, kMarkingCategoryDynamics);
    for (uint16_t id : {1, 2}) {
        TextExprDef text;
        // The categories are crossed: text 1 and shape 2 belong to category 30, text 2 and shape 1
        // to 31. A mix-up of kind or id would change the wrong definition.
        text.category = uint16_t(0x4000 | (id == 1 ? kUserCategory : 31));
        ASSERT_TRUE(text.Save(id));
        ShapeExprDef shape;
        shape.category = uint16_t(0x4000 | (id == 2 ? kUserCategory : 31));
        ASSERT_TRUE(shape.Save(id));
    }
    MarkingCategory category(kUserCategory);
    category.SetHorzAlign(10);
    category.SetVertAlign(5);
    // The category's new values have not been saved, so what reaches the definitions comes from
    // this object and not from its stored record.
    category.ApplyToAllExpressions();
    EXPECT_EQ(TextExprDef(1).measAlign, 10);
    EXPECT_EQ(TextExprDef(2).measAlign, 3);
    EXPECT_EQ(ShapeExprDef(1).vertMeasAlign, 2);
    EXPECT_EQ(ShapeExprDef(2).vertMeasAlign, 5);
    // A category without an id touches nothing.
    MarkingCategory unsaved = category;
    unsaved.SetHorzAlign(11);
    MarkingCategory none;
    none.SetHorzAlign(11);
    none.ApplyToAllExpressions();
    EXPECT_EQ(TextExprDef(1).measAlign, 10);
}

TEST_F(MarkingCategoryRecords, ChangingTheCategoryClearsTheStyleOnlyBetweenTypes)
{
    // The categories have to be stored, because the change compares the types of the old and new
    // one, not their ids.
    StoreCategory(6, kMarkingCategoryRehearsalMarks);
    StoreCategory(kUserCategory, kMarkingCategoryRehearsalMarks);
    StoreCategory(1, kMarkingCategoryDynamics);
    StoreCategory(7, kMarkingCategoryMiscellaneous);
    struct Case {
        const char* what;
        uint16_t from;
        int16_t to;
        bool raw;
        uint16_t categoryAfter;
        int16_t specificAfter;
    };
    // Going from 6 to 30 stays within rehearsal marks and keeps the 3, while going to dynamics
    // sets it to 0. An id of 0 is taken as category 7. In each row the top two bits survive the
    // change.
    const Case cases[] = {
        {"raw keeps everything", 0xC006, 1, true, 0xC001, 3},
        {"rehearsal to rehearsal", 0xC006, kUserCategory, false, 0xC000 | kUserCategory, 3},
        {"rehearsal to dynamics", 0x8006, 1, false, 0x8001, 0},
        {"no id counts as miscellaneous", 0xC000, 7, false, 0xC007, 3},
        {"miscellaneous to dynamics", 0x4000, 1, false, 0x4001, 0},
    };
    for (const Case& c : cases) {
        TextExprDef definition;
        definition.category = c.from;
        definition.categorySpecific = 3;
        SetExprCategory(definition, uint16_t(c.to), c.raw);
        EXPECT_EQ(definition.category, c.categoryAfter) << c.what;
        EXPECT_EQ(definition.categorySpecific, c.specificAfter) << c.what;
    }
    Expression holder;
    holder.Load(9, true, 0);
    holder.GetText()->category = 0xC006;
    holder.GetText()->categorySpecific = 2;
    holder.SetCategory(1);
    EXPECT_EQ(holder.GetCategoryID(), 1);
    // The holder makes the checked change, not the raw one, so leaving rehearsal marks clears the
    // 2.
    EXPECT_EQ(holder.GetText()->categorySpecific, 0);
}

TEST(ExpressionHolder, TheKindDecidesTheBreakBit)
{
    Expression empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsText());
    EXPECT_EQ(empty.GetID(), 0);
    // An empty holder answers with the miscellaneous category, as a definition with no category id
    // does.
    EXPECT_EQ(empty.GetCategoryID(), 7);
    Expression shape;
    shape.Load(5, false, 0);
    EXPECT_FALSE(shape.IsText());
    EXPECT_TRUE(shape.IsShape());
    shape.GetShape()->flag = kShapeExprBreaksMultiRest;
    EXPECT_TRUE(shape.GetBreakMultimeasureRest());
    shape.SetBreakMultimeasureRest(false);
    EXPECT_EQ(shape.GetShape()->flag, 0);
    shape.GetShape()->flag = kTextExprBreaksMultiRest;
    // The text's bit in a shape's flag word does not count as a break, so the holder must know its
    // kind before it reads the word.
    EXPECT_FALSE(shape.GetBreakMultimeasureRest());

    Expression text;
    text.Load(5, true, 0);
    EXPECT_TRUE(text.IsText());
    text.SetBreakMultimeasureRest(true);
    EXPECT_EQ(text.GetText()->flag, kTextExprBreaksMultiRest);
    text.SetUseCategoryFonts(false);
    EXPECT_FALSE(text.UsesCategoryFonts());
    // Fonts and placement are followed independently: giving up one leaves the other.
    EXPECT_TRUE(text.UsesCategoryPlacement());
    text.SetUseCategoryPlacement(false);
    EXPECT_EQ(text.GetText()->category & 0xC000, 0);
    ExprPlacement placement = text.GetPlacement();
    placement.verticalOffset = 77;
    // The placement is edited as a local copy, and the definition changes only when it is set
    // again.
    text.SetPlacement(placement);
    EXPECT_EQ(text.GetText()->noteYadjustBaseline, 77);
    text.Clear();
    EXPECT_TRUE(text.IsEmpty());
}

}  // namespace marking_categories_test
