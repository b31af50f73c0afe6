/*
 * Checks the rules that give technique rows their codes, rank and compare rows, find their dynamic
 * approach and pick a staff's technique from its request bits. The tests work on plain values,
 * with no model or host, and most run a table of cases through one function. Rows are built either
 * from class and technique, leaving the code to be derived, or from a code alone. For a staff
 * table, the request bits choose a slot and the technique in that slot becomes the current one,
 * with -1 meaning none.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kinetica/settings/technique_codes.h"

namespace test_technique_codes {

using namespace kinetica;

// The code is left at its default, which DeriveTechniqueCode and Overrides take as missing and
// fill in.
InstrumentTechnique Row(int16_t instrumentClass, int16_t technique)
{
    InstrumentTechnique row;
    row.instrumentClass = instrumentClass;
    row.technique = technique;
    return row;
}

InstrumentTechnique CodeRow(int16_t code)
{
    InstrumentTechnique row;
    row.techniqueCode = code;
    return row;
}

TEST(TechniqueCodes, EachClassAndTechniqueGivesItsCode)
{
    struct Case {
        int16_t instrumentClass;
        int16_t technique;
        int16_t code;
    };
    // A technique number has meaning only within its class: 10 gives 106 in class 5, 50 in class
    // 19 and 0 in class 3. Zero means no code, which is also the result for a technique of zero or
    // below.
    const Case cases[] = {
        {5, 10, 106}, {13, 16, 0},   {2, 1, 0},     {1, 1, 0},     {32, 1, 0},    {3, 7, 1000}, {3, 10, 0},
        {4, 29, 116}, {8, 26, 115},  {7, 17, 300},  {6, 21, 118},  {5, 30, 0},    {14, 7, 102}, {21, 18, 51},
        {17, 2, 700}, {18, 2, 800},  {22, 3, 102},  {25, 2, 115},  {29, 2, 112},  {31, 3, 1000}, {30, 1, 1000},
        {30, 2, 0},   {26, 4, 117},  {19, 10, 50},  {28, 11, 51},  {12, 12, 0},   {5, 0, 0},    {5, -3, 0},
    };
    for (const Case& c : cases) {
        InstrumentTechnique row = Row(c.instrumentClass, c.technique);
        DeriveTechniqueCode(row, false);
        EXPECT_EQ(row.techniqueCode, c.code) << c.instrumentClass << "/" << c.technique;
    }
}

TEST(TechniqueCodes, ADerivedCodeIsKeptUnlessForced)
{
    InstrumentTechnique row = Row(5, 10);
    // Class 5 with technique 10 derives 106, so a code of 300 shows whether the stored value was
    // kept or replaced.
    row.techniqueCode = 300;
    DeriveTechniqueCode(row, false);
    EXPECT_EQ(row.techniqueCode, 300);
    DeriveTechniqueCode(row, true);
    EXPECT_EQ(row.techniqueCode, 106);
}

TEST(TechniqueCodes, CustomTextPairsAreTheThousands)
{
    // Both numbers of the pair count: class 2 has custom text for technique 1 but not for 2.
    EXPECT_TRUE(IsCustomTextTechnique(2, 1));
    EXPECT_FALSE(IsCustomTextTechnique(2, 2));
    EXPECT_TRUE(IsCustomTextTechnique(4, 25));
    EXPECT_TRUE(IsCustomTextTechnique(13, 15));
    EXPECT_TRUE(IsCustomTextTechnique(20, 8));
    EXPECT_TRUE(IsCustomTextTechnique(25, 4));
    EXPECT_FALSE(IsCustomTextTechnique(5, 10));
}

TEST(TechniqueCodes, ClassPriorityRanksFamiliesBelowInstruments)
{
    struct Case {
        int16_t instrumentClass;
        int32_t priority;
    };
    const Case cases[] = {{2, 0}, {32, 0}, {3, 10}, {4, 20}, {19, 20}, {9, 25}, {13, 25},
                          {22, 25}, {25, 25}, {5, 30}, {26, 30}, {17, 30}, {31, 30}};
    // Only the class varies; the technique is 1 throughout. Priorities run from 0 for classes 2
    // and 32 up to 30, and several classes share a rank.
    for (const Case& c : cases) {
        EXPECT_EQ(ClassPriority(Row(c.instrumentClass, 1)), c.priority) << c.instrumentClass;
    }
}

TEST(TechniqueCodes, OverridesComparesHundredsWithItsExceptions)
{
    struct Case {
        int16_t a;
        int16_t b;
        bool overrides;
    };
    // By hundreds alone, 300 overrides 106 because 3 is above 1. The exceptions go by the exact
    // code: 300 does not override 101, and 601 does where 600 does not. Two codes may also leave
    // each other alone, as 300 and 101 do in either order.
    const Case cases[] = {
        {106, 101, false}, {300, 101, false}, {300, 106, true},  {1000, 106, false}, {1000, 102, true},
        {300, 108, false}, {700, 101, false}, {600, 118, false}, {127, 50, false},   {601, 101, true},  {600, 101, false},
        {800, 102, false}, {800, 106, true},  {118, 50, false},  {700, 300, false},  {302, 128, false},
        {101, 300, false}, {1000, 300, false},
    };
    for (const Case& c : cases) {
        InstrumentTechnique a = CodeRow(c.a);
        InstrumentTechnique b = CodeRow(c.b);
        EXPECT_EQ(Overrides(a, b), c.overrides) << c.a << " over " << c.b;
    }
}

TEST(TechniqueCodes, OverridesDerivesMissingCodesIntoTheRows)
{
    InstrumentTechnique a = Row(7, 17);  // sul ponticello
    InstrumentTechnique b = Row(7, 10);  // pizzicato
    // Overrides writes the derived codes into both rows it is given, so callers must expect their
    // rows to change. It then compares 300 with 106, as in the table above.
    EXPECT_TRUE(Overrides(a, b));
    EXPECT_EQ(a.techniqueCode, 300);
    EXPECT_EQ(b.techniqueCode, 106);
}

TEST(TechniqueCodes, TheFirstDynamicActionGivesTheApproach)
{
    struct Case {
        int16_t kinds[3];
        int16_t values[3];
        int16_t approach;
        int16_t value;
    };
    // Actions are read in order and kinds that set no dynamics are passed over. In the first case
    // kind 2 is skipped, kind 17 gives approach 6 with its value 5, and the last action is not
    // reached. With no dynamic action both results are 0.
    const Case cases[] = {
        {{2, 17, 1}, {36, 5, 0}, 6, 5},  {{14, 1, 1}, {9, 0, 0}, 3, 9},  {{2, 1, 15}, {1, 0, 7}, 2, 0},
        {{16, 14, 1}, {0, 3, 0}, 4, 0},  {{2, 18, 1}, {0, 4, 0}, 5, 0},  {{2, 12, 17}, {47, 0, 8}, 6, 8},
        {{2, 3, 1}, {5, 64, 0}, 0, 0},   {{0, 0, 0}, {0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        InstrumentTechnique row;
        row.action1Kind = c.kinds[0];
        row.action1Value1 = c.values[0];
        row.action2Kind = c.kinds[1];
        row.action2Value1 = c.values[1];
        row.action3Kind = c.kinds[2];
        row.action3Value = c.values[2];
        // Starting from -1 shows that the function stores a value even where the expected one is
        // 0.
        int16_t value = -1;
        EXPECT_EQ(DynamicApproach(row, &value), c.approach) << c.kinds[0] << "," << c.kinds[1] << "," << c.kinds[2];
        EXPECT_EQ(value, c.value);
    }
}

TEST(TechniqueCodes, AControllerWithDynamicsPairsAControllerWithASkipOrDynamic)
{
    InstrumentTechnique row;
    row.action1Kind = kActionController;
    row.action2Kind = kActionSkip;
    EXPECT_TRUE(IsControllerWithDynamics(row));
    row.action2Kind = kActionDynamicExpressionOnly;
    EXPECT_TRUE(IsControllerWithDynamics(row));
    row.action2Kind = kActionDynamicVelocity;
    EXPECT_FALSE(IsControllerWithDynamics(row));
    // The pair counts in either order, so here the controller is the second action. Putting a key
    // switch in the first place then breaks the pair.
    row.action1Kind = kActionDynamicModulation;
    row.action2Kind = kActionController;
    EXPECT_TRUE(IsControllerWithDynamics(row));
    row.action1Kind = kActionKeySwitch;
    EXPECT_FALSE(IsControllerWithDynamics(row));
}

TEST(TechniqueCodes, NamesAndFilterTextsAreCutToTheirFields)
{
    InstrumentTechnique row;
    const std::string longText(300, 'x');
    // A 300-character text is cut to 63 characters for the name and 127 for the filter, which
    // leaves room for the terminating zero. A null name gives an empty one.
    SetTechniqueName(row, longText.c_str());
    EXPECT_EQ(std::strlen(row.name), 63u);
    SetFilterText(row, longText.c_str());
    EXPECT_EQ(std::strlen(row.filterText), 127u);
    SetFilterText(row, "pizz");
    EXPECT_STREQ(row.filterText, "pizz");
    SetTechniqueName(row, nullptr);
    EXPECT_STREQ(row.name, "");
}

TEST(TechniqueCodes, RowsAreEqualByTheirNumbersAndFilterNotTheirName)
{
    InstrumentTechnique a = Row(5, 10);
    a.action1Kind = kActionKeySwitch;
    SetFilterText(a, "Vellacorde");
    SetTechniqueName(a, "Pizzicato");
    InstrumentTechnique b = a;
    SetTechniqueName(b, "Another name");
    EXPECT_TRUE(TechniqueRowsEqual(a, b));
    b.action3Value = 1;
    EXPECT_FALSE(TechniqueRowsEqual(a, b));
    // Copying the row again removes the changed action value, so the filter text is the only
    // number or filter that differs.
    b = a;
    SetFilterText(b, "Marlequin");
    EXPECT_FALSE(TechniqueRowsEqual(a, b));
}

TEST(TechniqueCodes, TheEditorGroupsClassesOfItsInstrumentControl)
{
    // The grouping applies only for control 1237, where class 6 becomes 4. Control 1238 gives 6
    // back unchanged, and classes 25 and 0 stay as they are even for 1237.
    EXPECT_EQ(EditorClassGroup(6, 1237), 4);
    EXPECT_EQ(EditorClassGroup(27, 1237), 19);
    EXPECT_EQ(EditorClassGroup(21, 1237), 13);
    EXPECT_EQ(EditorClassGroup(25, 1237), 25);
    EXPECT_EQ(EditorClassGroup(0, 1237), 0);
    EXPECT_EQ(EditorClassGroup(6, 1238), 6);
}

// Each slot holds 100 plus its own index, so the technique chosen tells which slot it came from.
StaffTechniqueTable FullTable()
{
    StaffTechniqueTable table;
    for (int32_t i = 0; i < kTechniqueSlotCount; ++i)
        table.slots[i] = int16_t(100 + i);
    return table;
}

TEST(StaffTechniqueTable, TheRequestBitsChooseTheSlot)
{
    struct Case {
        uint32_t bits;
        int32_t slot;
    };
    // Where several bits are set, the table fixes which one wins or how they combine. Bit 0x10
    // alone is martele but 0x30 is detache, and 0x20000 wins over 0x40000. Bits 0x100000 and
    // 0x200000 turn a plain or tremolo request into its mute or ponticello form.
    const Case cases[] = {
        {0x1, kSlotStandard},
        {0x1 | 0x100000, kSlotMute},
        {0x2 | 0x200000, kSlotSulPonticello},
        {0x10000003, kSlotLegato},
        {0x9, kSlotSpiccato},
        {0x6, kSlotLegato},
        {0x400 | 0x100000, kSlotHalfToneTrillMute},
        {0x800, kSlotWholeToneTrill},
        {0x30, kSlotDetache},
        {0x10, kSlotMartele},
        {0x8000000, kSlotWindAccent},
        {0xC0, kSlotUpBow},
        {0x100 | 0x200000, kSlotPonticelloTremolo},
        {0x100 | 0x100000, kSlotTremoloMute},
        {0x100, kSlotTremolo},
        {0x1000, kSlotHarmonics},
        {0x20000 | 0x40000, kSlotPizzicato},
        {0x40000, kSlotBartok},
        {0x80000, kSlotColLegno},
        {0x2000, kSlotStopped},
        {0x8000, kSlotFalls},
        {0x10000, kSlotDoits},
        {0x1 | 0x800000 | 0x400000, kSlotSulTasto},
        {0x1 | 0x400000, kSlotFlautando},
        {0x1 | 0x1000000, kSlotCupMute},
        {0x1 | 0x4000000 | 0x2000000, kSlotHarmonMute},
        {0x1 | 0x2000000, kSlotBucketMute},
    };
    for (const Case& c : cases) {
        StaffTechniqueTable table = FullTable();
        table.requestBits = c.bits;
        ChooseTechnique(table);
        EXPECT_EQ(table.current, 100 + c.slot) << std::hex << c.bits;
    }
    // Every slot is filled here, so the -1 comes from the request bit, which matches no slot.
    StaffTechniqueTable table = FullTable();
    table.requestBits = 0x80000000;
    ChooseTechnique(table);
    EXPECT_EQ(table.current, -1);
    // An empty slot chooses nothing.
    table = FullTable();
    table.slots[kSlotMute] = -1;
    table.requestBits = 0x100001;
    ChooseTechnique(table);
    EXPECT_EQ(table.current, -1);
}

TEST(StaffTechniqueTable, EmptySlotsFallBackToTheirNeighbours)
{
    StaffTechniqueTable table;
    // An empty slot takes its neighbour's technique, so spiccato gets staccato's 3 and Bartok gets
    // pizzicato's 20. A filled slot keeps its own, as martele keeps 10. Tremolo stays at -1
    // although the sampled mute tremolo is filled; that one serves only the mute tremolo.
    table.slots[kSlotStaccato] = 3;
    table.slots[kSlotDetache] = 8;
    table.slots[kSlotPizzicato] = 20;
    table.slots[kSlotSampledTremoloMute] = 17;
    table.slots[kSlotMartele] = 10;
    FillFallbackSlots(table);
    EXPECT_EQ(table.slots[kSlotSpiccato], 3);
    EXPECT_EQ(table.slots[kSlotMartele], 10);
    EXPECT_EQ(table.slots[kSlotBartok], 20);
    EXPECT_EQ(table.slots[kSlotTremolo], -1);
    EXPECT_EQ(table.slots[kSlotTremoloMute], 17);
}

TEST(StaffTechniqueTable, ResetClearsTheChoiceButNotTheStaff)
{
    StaffTechniqueTable table = FullTable();
    table.staff.deviceName = "softsynth";
    table.current = 4;
    table.requestBits = 0x9;
    StaffTechniqueTable copy;
    // The copy is taken before the reset and must carry the choice, the slots and the staff. The
    // reset then empties the slots, the choice and the request bits, leaving only the staff's
    // details.
    CopyStaffTechniqueTable(copy, table);
    EXPECT_EQ(copy.current, 4);
    EXPECT_EQ(copy.slots[kSlotDoits], 100 + kSlotDoits);
    EXPECT_STREQ(copy.staff.deviceName.CStr(), "softsynth");
    ResetStaffTechniqueTable(table);
    EXPECT_EQ(table.current, -1);
    EXPECT_EQ(table.requestBits, 0u);
    EXPECT_EQ(table.slots[kSlotStandard], -1);
    EXPECT_STREQ(table.staff.deviceName.CStr(), "softsynth");
}

}  // namespace test_technique_codes
