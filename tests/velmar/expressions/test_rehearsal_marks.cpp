// Rehearsal marks: the text of a sequence number in each style and its
// reverse parse, the style of a definition, the sequence number a mark shows
// at a measure (restarts, repeats in one measure, other expressions), the
// number handed to a loaded mark's text, and the measure numbers that make
// way for expressions.
#include <gtest/gtest.h>

#include <string>

#include "../db/record_access_document.h"
#include "velmar/util/app_globals.h"
#include "support/resource_text.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/number_suppressing_expression.h"
#include "velmar/expressions/rehearsal_mark_sequence.h"
#include "velmar/expressions/rehearsal_mark_text.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/text_block.h"
#include "win32/winbase.h"

namespace rehearsal_marks_test {

namespace {

constexpr int16_t kRehearsalCategoryId = 6;
constexpr int16_t kDynamicsCategoryId = 1;
constexpr int16_t kMarkId = 4;
constexpr int16_t kOtherMarkId = 5;

std::string RehearsalText(int16_t style, int32_t number)
{
    std::string out = "unchanged";
    GetRehearsalMarkText(out, style, number);
    return out;
}

class RehearsalMarkRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }

    static void StoreCategory(int16_t id, int16_t type)
    {
        MarkingCategoryRecord record;
        record.categoryType = type;
        ASSERT_GT(SaveOtherArrayData(kMarkingCategoryTag, uint16_t(id), 0, &record, int32_t(sizeof record), true), 0);
    }
    // Appends an assignment of text expression `id` (a shape one with
    // `shape`) to the measure.
    static void Assign(int16_t measure, int16_t id, int16_t offset = 0, bool shape = false, int16_t staff = 1)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = id;
        assign.rehearsalMarkOffset = offset;
        assign.staffAssign = staff;
        assign.flag = shape ? kExprAssignShape : 0;
        ASSERT_GE(assign.Save(measure, -1), 0);
    }
};

}  // namespace

TEST(RehearsalMarkText, EachStyleWritesTheSequenceNumber)
{
    struct Case {
        int16_t style;
        int32_t number;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, "A"},      {1, 26, "Z"},     {1, 27, "AA"},    {1, 28, "BB"},        {1, 130, "ZZZZZ"},
        {1, 157, "AAAAA+"}, {3, 131, "aaaaa"}, {3, 27, "aa"}, {2, 1, "A"},          {2, 26, "Z"},
        {2, 27, "A1"},    {2, 689, "M26"},  {4, 28, "b1"},    {5, 1, "1"},          {5, 12345, "12345"},
        {6, 17, "17"},    {0, 5, ""},       {7, 5, ""},       {-1, 5, ""},          {1, -3, ""},
        {5, -3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RehearsalText(c.style, c.number), c.text) << c.style << " " << c.number;
}

TEST(RehearsalMarkText, NumberZeroGivesTheStyleName)
{
    // The style names are texts of the resource library.
    const HMODULE before = ResourceLibraryHandle;
    ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    for (int16_t style = 0; style <= 6; ++style) {
        const std::string name = GetRehearsalStyleName(style);
        EXPECT_FALSE(name.empty()) << style;
        EXPECT_EQ(name, ResText(style == 0 ? 9300 : 9299 + style)) << style;
        EXPECT_EQ(RehearsalText(style, 0), name) << style;
    }
    EXPECT_EQ(GetRehearsalStyleName(0), GetRehearsalStyleName(1));
    EXPECT_NE(GetRehearsalStyleName(1), GetRehearsalStyleName(2));
    EXPECT_EQ(GetRehearsalStyleName(7), "");
    EXPECT_EQ(GetRehearsalStyleName(-1), "");
    EXPECT_EQ(RehearsalText(7, 0), "");
    ResourceLibraryHandle = before;
}

TEST(RehearsalMarkText, TypedTextsParseToTheirSequenceNumber)
{
    struct Case {
        int16_t style;
        const char* text;
        int32_t number;
    };
    const Case cases[] = {
        {1, "B", 2},        {3, "c", 3},       {1, "BBBB", 80},  {1, "bbBb", 80},   {1, "AAB", 27},
        {2, "B", 2},        {4, "c", 3},       {2, "D12", 316},  {2, " d 1\t2", 316}, {2, "D12X4", 316},
        {2, "7", 1},        {1, "7", 1},       {5, "12", 12},    {5, " 1 2 ", 12},   {5, "x", 0},
        {1, "", 1},         {2, "  ", 1},      {0, "A", 1},      {6, "12", 1},      {-2, "A", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRehearsalMarkText(c.style, c.text), c.number) << c.style << " '" << c.text << "'";
    EXPECT_EQ(ParseRehearsalMarkText(1, nullptr), 1);
}

TEST(RehearsalMarkText, WrittenNumbersParseBack)
{
    const struct {
        int16_t style;
        int32_t number;
    } named[] = {{3, 111}, {3, 123}, {2, 689}, {5, 12345}};
    for (const auto& c : named)
        EXPECT_EQ(ParseRehearsalMarkText(c.style, RehearsalText(c.style, c.number).c_str()), c.number);
    // Repeated letters stop growing after five; up to there every number
    // comes back, and in the other styles every number does.
    for (int16_t style = 1; style <= 5; ++style) {
        const int32_t last = (style == 1 || style == 3) ? 130 : 2000;
        for (int32_t n = 1; n <= last; ++n)
            ASSERT_EQ(ParseRehearsalMarkText(style, RehearsalText(style, n).c_str()), n) << style << " " << n;
    }
}

TEST_F(RehearsalMarkRecords, TheMeasureNumberStyleWritesTheMeasureAsItsRegionNumbersIt)
{
    MeasNumbRegion region;
    region.SetDefaults();
    region.startMeas = 10;
    region.endMeas = 30;
    region.base = 10;
    region.startChar = '0';
    region.flag = kMeasNumbStyleFromOne;
    region.offset = 0;
    ASSERT_TRUE(region.Save(0));
    EXPECT_EQ(RehearsalText(6, 11), "2");
    // Outside every region the plain number.
    EXPECT_EQ(RehearsalText(6, 40), "40");
}

TEST_F(RehearsalMarkRecords, OnlyRehearsalMarkDefinitionsCarryAStyle)
{
    StoreCategory(kRehearsalCategoryId, kRehearsalMarkCategoryType);
    StoreCategory(kDynamicsCategoryId, 1);
    TextExprDef mark;
    mark.category = uint16_t(0x8000 | kRehearsalCategoryId);
    mark.categorySpecific = 3;
    TextExprDef dynamic;
    dynamic.category = uint16_t(kDynamicsCategoryId);
    dynamic.categorySpecific = 3;

    EXPECT_TRUE(IsRehearsalMarkDef(mark));
    EXPECT_FALSE(IsRehearsalMarkDef(dynamic));
    EXPECT_EQ(GetRehearsalStyle(mark), 3);
    EXPECT_TRUE(HasRehearsalStyle(mark));
    EXPECT_EQ(GetRehearsalStyle(dynamic), 0);
    EXPECT_FALSE(HasRehearsalStyle(dynamic));
    EXPECT_EQ(GetDefinitionStyleName(mark), GetRehearsalStyleName(3));
    EXPECT_EQ(GetDefinitionStyleName(dynamic), "");

    EXPECT_TRUE(SetRehearsalStyle(mark, 5));
    EXPECT_EQ(mark.categorySpecific, 5);
    EXPECT_FALSE(SetRehearsalStyle(dynamic, 5));
    EXPECT_EQ(dynamic.categorySpecific, 3);
    // A style of 0 means the mark is not numbered.
    EXPECT_TRUE(SetRehearsalStyle(mark, 0));
    EXPECT_FALSE(HasRehearsalStyle(mark));
    // A category that does not exist is no rehearsal-mark category.
    TextExprDef missing;
    missing.category = 40;
    EXPECT_FALSE(IsRehearsalMarkDef(missing));
}

TEST_F(RehearsalMarkRecords, AssignmentsAreFoundForwardAndBackwardOverTheDocument)
{
    Assign(2, kMarkId);
    Assign(2, kOtherMarkId);
    Assign(5, kMarkId);
    const std::pair<int16_t, int16_t> order[] = {{2, 0}, {2, 1}, {5, 0}};

    int16_t m = 0, i = 0;
    for (const auto& expected : order) {
        ASSERT_TRUE(FindMeasExprAssign(m, i));
        EXPECT_EQ(std::make_pair(m, i), expected);
    }
    EXPECT_FALSE(FindMeasExprAssign(m, i));
    EXPECT_EQ(std::make_pair(m, i), std::make_pair(int16_t(5), int16_t(0)));

    m = 0;
    i = 0;
    for (int k = 2; k >= 0; --k) {
        ASSERT_TRUE(FindPrevMeasExprAssign(m, i));
        EXPECT_EQ(std::make_pair(m, i), order[k]);
    }
    EXPECT_FALSE(FindPrevMeasExprAssign(m, i));

    // One past a measure's last assignment steps back onto it; a measure
    // without assignments steps to the previous one that has some.
    m = 2;
    i = CountMeasExprAssigns(2);
    ASSERT_TRUE(FindPrevMeasExprAssign(m, i));
    EXPECT_EQ(std::make_pair(m, i), std::make_pair(int16_t(2), int16_t(1)));
    m = 4;
    i = 0;
    ASSERT_TRUE(FindPrevMeasExprAssign(m, i));
    EXPECT_EQ(std::make_pair(m, i), std::make_pair(int16_t(2), int16_t(1)));
}

TEST_F(RehearsalMarkRecords, EachMarkedMeasureAdvancesTheSequence)
{
    Assign(1, kMarkId);
    Assign(3, kMarkId);
    Assign(3, kOtherMarkId);
    Assign(4, kOtherMarkId);
    Assign(4, kMarkId, 0, true);  // a shape of the same id
    Assign(6, kMarkId);
    Assign(6, kMarkId);  // twice in one measure: counts once
    const struct {
        int16_t measure;
        int32_t number;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {9, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(RehearsalMarkSequence(1, c.measure, kMarkId), c.number) << c.measure;
    // The other mark has its own sequence.
    EXPECT_EQ(RehearsalMarkSequence(1, 4, kOtherMarkId), 2);
    // A mark that is nowhere in the document reads 1; measure 0 reads 0,
    // the measure-number style the measure.
    EXPECT_EQ(RehearsalMarkSequence(1, 6, 9), 1);
    EXPECT_EQ(RehearsalMarkSequence(1, 0, kMarkId), 0);
    EXPECT_EQ(RehearsalMarkSequence(6, 6, kMarkId), 6);
}

TEST_F(RehearsalMarkRecords, AnOffsetRestartsTheSequence)
{
    Assign(1, kMarkId);
    Assign(3, kMarkId, 10);
    Assign(5, kMarkId);
    Assign(7, kMarkId);
    // An offset on the second assignment of a measure still restarts there.
    Assign(9, kMarkId);
    Assign(9, kMarkId, 20);
    const struct {
        int16_t measure;
        int32_t number;
    } cases[] = {{1, 1}, {2, 1}, {3, 10}, {4, 10}, {5, 11}, {7, 12}, {8, 12}, {9, 20}, {12, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(RehearsalMarkSequence(2, c.measure, kMarkId), c.number) << c.measure;
}

TEST_F(RehearsalMarkRecords, ALoadedMarkCarriesItsStyleAndSequenceNumber)
{
    StoreCategory(kRehearsalCategoryId, kRehearsalMarkCategoryType);
    StoreCategory(kDynamicsCategoryId, 1);
    const uint16_t number = CreateText("^rehearsal()", kExprTextKind);
    ASSERT_NE(number, 0);
    TEXTBLOCK block(number, kExprTextKind);
    const uint16_t blockId = block.Save(0);
    ASSERT_NE(blockId, 0);
    TextExprDef definition;
    definition.textOrShapeId = blockId;
    definition.category = uint16_t(kRehearsalCategoryId);
    definition.categorySpecific = 2;
    ASSERT_TRUE(definition.Save(uint16_t(kMarkId)));
    Assign(2, kMarkId);
    Assign(5, kMarkId);
    Assign(30, kMarkId);

    TextExpression mark;
    ASSERT_TRUE(mark.LoadEx(uint16_t(kMarkId), 5));
    EXPECT_EQ(mark.text.insertContext.rehearsalStyle, 2);
    EXPECT_EQ(mark.text.insertContext.rehearsalNumber, 2);
    ASSERT_TRUE(mark.LoadForDrawing(uint16_t(kMarkId), 30));
    EXPECT_EQ(mark.text.insertContext.rehearsalNumber, 3);

    // In another category the words are no rehearsal style.
    definition.category = uint16_t(kDynamicsCategoryId);
    ASSERT_TRUE(definition.Save(uint16_t(kMarkId)));
    TextExpression dynamic;
    ASSERT_TRUE(dynamic.LoadEx(uint16_t(kMarkId), 5));
    EXPECT_EQ(dynamic.text.insertContext.rehearsalStyle, 0);
    EXPECT_EQ(dynamic.text.insertContext.rehearsalNumber, 0);
}

TEST_F(RehearsalMarkRecords, OnlyTheHidesNumberFlagOfATextExpressionHidesMeasureNumbers)
{
    TextExprDef hides;
    hides.flag = kTextExprHidesMeasureNumber;
    ASSERT_TRUE(hides.Save(uint16_t(kMarkId)));
    // A new definition's category word (0xC007) has its top bit set: that
    // bit is about fonts and must not hide numbers.
    TextExprDef plain;
    ASSERT_EQ(plain.category, 0xC007);
    ASSERT_TRUE(plain.Save(uint16_t(kOtherMarkId)));

    Assign(2, kOtherMarkId, 0, false, 1);
    Assign(2, kMarkId, 0, false, 3);
    Assign(3, kMarkId, 0, true, 1);  // a shape with the same id
    EXPECT_TRUE(StaffMeasureHidesNumber(3, 2));
    EXPECT_FALSE(StaffMeasureHidesNumber(1, 2));
    EXPECT_FALSE(StaffMeasureHidesNumber(2, 2));
    EXPECT_FALSE(StaffMeasureHidesNumber(1, 3));
    EXPECT_FALSE(StaffMeasureHidesNumber(0, 2));
    EXPECT_FALSE(StaffMeasureHidesNumber(3, 0));
    EXPECT_FALSE(StaffMeasureHidesNumber(3, 70000));
}

TEST_F(RehearsalMarkRecords, TopAndBottomStaffAssignmentsHideOnTheStavesTheyLandOn)
{
    TextExprDef hides;
    hides.flag = kTextExprHidesMeasureNumber;
    ASSERT_TRUE(hides.Save(uint16_t(kMarkId)));
    IULIST score(kScoreIUList);
    for (const int16_t staff : {3, 5, 8}) {
        INSTUSED slot;
        slot.inst = staff;
        score.Add(slot);
    }
    ASSERT_TRUE(score.SaveAs(kScoreIUList, false));
    Assign(4, kMarkId, 0, false, -1);
    Assign(6, kMarkId, 0, false, -2);

    // Without a system: the score's staves.
    EXPECT_TRUE(StaffMeasureHidesNumber(3, 4));
    EXPECT_FALSE(StaffMeasureHidesNumber(8, 4));
    EXPECT_TRUE(StaffMeasureHidesNumber(8, 6));
    EXPECT_FALSE(StaffMeasureHidesNumber(3, 6));

    // A system showing staves 5 and 9: its own top and bottom staves.
    IULIST system(7);
    ASSERT_EQ(system.GetCount(), 0);
    for (const int16_t staff : {5, 9}) {
        INSTUSED slot;
        slot.inst = staff;
        system.Add(slot);
    }
    EXPECT_TRUE(StaffMeasureHidesNumber(5, 4, &system));
    EXPECT_FALSE(StaffMeasureHidesNumber(3, 4, &system));
    EXPECT_TRUE(StaffMeasureHidesNumber(9, 6, &system));
    EXPECT_FALSE(StaffMeasureHidesNumber(8, 6, &system));
}

}  // namespace rehearsal_marks_test
