/*
 * Checks how a technique row is chosen for a staff and what the chosen row then governs. UseRows
 * installs the rows of the run and SetStaff names the staff's instrument, device, library and
 * patch; FindBestTechnique weighs class priority first and filter score second, and returns a row
 * index or -1. The last tests insert marks that refer to rows by index and ask what is in force at
 * a place. Rows are shared run state, so each test installs its own before it asks.
 */
#include <gtest/gtest.h>

#include "kinetica/model/event_lists.h"
#include "kinetica/model_building.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/technique_matching.h"
#include "kinetica/passes/terms_expressions.h"
#include "kinetica/technique_rows.h"

namespace test_technique_matching {

using namespace kinetica;
using namespace technique_rows;
using model_building::ModelBuilder;

// One staff and the row it should get; expected is an index into the UseRows list, or -1 when no
// row fits.
struct NamesCase {
    const char* device;
    const char* library;
    const char* patch;
    int16_t expected;
};

TEST(TechniqueMatching, TheMoreSpecificFilterWinsAndTiesKeepTheEarlierRow)
{
    ModelBuilder build(1, 1);
    UseRows({
        Row(kClassViolin, kViolinPizzicato, kFilterDeviceContains, "softsynth"),
        Row(kClassViolin, kViolinPizzicato, kFilterDeviceContains, "soft"),
        Row(kClassViolin, kViolinPizzicato, kFilterLibrary, "SPX"),
        Row(kClassViolin, kViolinPizzicato, kFilterPatch, "Solo"),
    });
    // A patch match scores 30, a library match 25 and a device match 20. The first staff satisfies
    // all four rows and takes the patch row; on the third, rows 0 and 1 tie at 20.
    const NamesCase cases[] = {
        {"softsynth", "spxstrings", "violinsolo", 3},
        {"softsynth", "spxstrings", "violin", 2},
        {"softsynth", "other", "violin", 0},
        {"externalmysynth", "other", "violin", -1},
    };
    for (const NamesCase& c : cases) {
        SetStaff(1, kViolin, c.device, c.library, c.patch);
        EXPECT_EQ(FindBestTechnique(kCodePizzicato, 1, 0), c.expected) << c.device << " " << c.library << " " << c.patch;
    }
}

TEST(TechniqueMatching, AHigherClassPriorityWinsWhateverTheFilterScore)
{
    ModelBuilder build(1, 1);
    SetStaff(1, kViolin, "softsynth", "", "violinsolo");
    // A sustaining row without a filter still serves a violin.
    UseRows({Row(kClassSustaining, 1)});
    EXPECT_EQ(FindBestTechnique(kCodeStandard, 1, 0), 0);
    // The patch filter would score 30 and the violin row's missing filter 0, yet the violin row
    // wins, because its class is the closer one.
    UseRows({Row(kClassSustaining, 1, kFilterPatch, "solo"), Row(kClassViolin, kViolinStandard)});
    EXPECT_EQ(FindBestTechnique(kCodeStandard, 1, 0), 1);
    // Not in use, or for another instrument: nothing.
    InstrumentTechnique unused = Row(kClassViolin, kViolinStandard);
    unused.useFlags = 0;
    UseRows({unused});
    EXPECT_EQ(FindBestTechnique(kCodeStandard, 1, 0), -1);
    SetStaff(1, kFlute);
    UseRows({Row(kClassViolin, kViolinStandard)});
    EXPECT_EQ(FindBestTechnique(kCodeStandard, 1, 0), -1);
}

TEST(TechniqueMatching, CodesOfDirectIndicesAndCodeZero)
{
    ModelBuilder build(1, 1);
    SetStaff(1, kViolin);
    UseRows({});
    // Code 1003 is 1000 plus a row index and gives 3 although there are no rows, so a returned
    // index does not prove that TechniqueAt will find a row.
    EXPECT_EQ(FindBestTechnique(1003, 1, 0), 3);
    EXPECT_EQ(FindBestTechnique(0, 1, 0), -1);
    EXPECT_EQ(TechniqueAt(0), nullptr);
    EXPECT_EQ(TechniqueAt(-1), nullptr);
    EXPECT_EQ(TechniqueCodeAt(5), 0);
}

TEST(TechniqueMatching, EachFilterKindScoresWhatItTests)
{
    struct Case {
        int16_t kind;
        const char* filter;
        // A score of -1 rules the row out. Zero lets it pass without any preference, as with no
        // filter or the unknown kind 99.
        int32_t score;
    };
    // On "externalmysynth", library "spxstrings", patch "violinsolo", staff
    // "Violin I".
    const Case cases[] = {
        {kFilterNone, "", 0},
        {kFilterDeviceContains, "My Synth; other", 20},
        {kFilterDeviceContains, "other", -1},
        {kFilterDeviceLacks, "softsynth", 0},
        {kFilterDeviceLacks, "mysynth", -1},
        {kFilterStaffName, "Violin I.", 35},
        {kFilterStaffName, "Viola", -1},
        {kFilterSoftSynth, "", -1},
        {kFilterSoftSynthOrExternal, "", 5},
        {kFilterDeviceOrLibrary, "SPX", 15},
        {kFilterDeviceOrLibrary, "my synth", 15},
        {kFilterLibrary, "my synth", -1},
        {kFilterLibrary, "spx", 25},
        {kFilterPatch, "Solo", 30},
        {kFilterExternal, "", 10},
        {99, "", 0},
    };
    StaffPlaybackAttributes staff;
    staff.deviceName = "externalmysynth";
    staff.libraryName = "spxstrings";
    staff.patchName = "violinsolo";
    staff.staffName = "Violin I";
    for (const Case& c : cases) {
        // UseRows normalises the filter on the way in, so "My Synth; other" is compared as
        // "mysynth,other" and matches the device.
        UseRows({Row(kClassViolin, kViolinStandard, c.kind, c.filter)});
        EXPECT_EQ(FilterScore(*TechniqueAt(0), staff, 1), c.score) << c.kind << " " << c.filter;
    }
}

TEST(TechniqueMatching, ChannelFiltersReadRangesEitherWay)
{
    struct Case {
        const char* filter;
        int32_t channel;
        bool matches;
    };
    // Both ends count and their order does not matter, so 4-1 takes channels 1 to 4. Commas part
    // the items, the unreadable x is skipped, and an empty filter matches no channel.
    const Case cases[] = {
        {"1-4", 1, true},  {"1-4", 4, true},    {"1-4", 5, false},   {"4-1", 2, true},  {"4-1", 5, false},
        {"7", 7, true},    {"7", 6, false},     {"2, 9-10", 10, true}, {"x, 3", 3, true}, {"1 - 4", 3, true},
        {"", 1, false},
    };
    StaffPlaybackAttributes staff;
    for (const Case& c : cases) {
        UseRows({Row(kClassViolin, kViolinStandard, kFilterChannel, c.filter)});
        EXPECT_EQ(FilterScore(*TechniqueAt(0), staff, c.channel), c.matches ? 40 : -1)
            << c.filter << " on " << c.channel;
    }
}

TEST(TechniqueMatching, MultipleFiltersTestLibraryAndPatchTogether)
{
    struct Case {
        const char* filter;
        const char* library;
        const char* patch;
        int32_t score;
    };
    // Within one item all tests must hold, and #!patch# holds when the patch lacks the text.
    // Library and patch together score 40, one of them alone 30. In the last case #none# gives no
    // match, so the item after the comma decides.
    const Case cases[] = {
        {"#lib#SPX #!patch#Solo", "spxstrings", "ensemble", 40},
        {"#lib#SPX #!patch#Solo", "spxstrings", "violinsolo", -1},
        {"#lib#SPX #!patch#Solo", "other", "ensemble", -1},
        {"#lib#SPX #patch#Solo KS", "spxstrings", "violinsoloks", 40},
        {"#lib#SPX #patch#Solo KS", "spxstrings", "violinsolo", -1},
        {"#patch#KS", "any", "fluteks", 30},
        {"#lib#Marching", "marchingband", "", 30},
        {"#none#x, #lib#SPX", "spx", "", 30},
    };
    for (const Case& c : cases) {
        UseRows({Row(kClassViolin, kViolinStandard, kFilterMultiple, c.filter)});
        StaffPlaybackAttributes staff;
        staff.libraryName = c.library;
        staff.patchName = c.patch;
        EXPECT_EQ(FilterScore(*TechniqueAt(0), staff, 1), c.score) << c.filter << " " << c.library << " " << c.patch;
    }
}

TEST(TechniqueMatching, NormalisingRewritesFiltersAndCodes)
{
    InstrumentTechnique stale = Row(kClassViolin, kViolinPizzicato, kFilterDeviceOrLibrary, "SPX; Kontakt-Player 2.1:");
    stale.techniqueCode = 999;
    UseRows({stale, Row(kClassViolin, kViolinStandard, kFilterChannel, "1 - 4; 7.")});
    EXPECT_STREQ(TechniqueAt(0)->filterText, "spx,kontaktplayer21");
    EXPECT_EQ(TechniqueAt(0)->techniqueCode, kCodePizzicato);
    // The dash must stay in a channel filter; folded like the first row's text, 1 - 4 would turn
    // into channel 14.
    EXPECT_STREQ(TechniqueAt(1)->filterText, "1 - 4, 7");
}

TEST(TechniqueMatching, CustomTextRowsAnswerTheExpressionsThatContainAnItem)
{
    InstrumentTechnique unused = Row(kCustomTextClass, 1, kFilterNone, "molto vib");
    unused.useFlags = 0;
    UseRows({Row(kClassViolin, kViolinStandard), unused, Row(kCustomTextClass, 1, kFilterNone, "sul G; con sord.")});
    // The index counts unused rows too, so the custom row in third place is 2. Row 1 is not in
    // use, which is why its own text finds nothing below.
    EXPECT_EQ(FindCustomTextTechnique(RunSet(), "Sul G."), 2);
    EXPECT_EQ(FindCustomTextTechnique(RunSet(), "poco con sord"), 2);
    EXPECT_EQ(FindCustomTextTechnique(RunSet(), "molto vib."), -1);
    EXPECT_EQ(FindCustomTextTechnique(RunSet(), "pizz."), -1);
    // The expression pass reads such a text as a technique of its own code.
    const TermClass c = ClassifyTermText("Sul G", 0);
    EXPECT_EQ(c.code, kTermCodeTechnique);
    // This is 1000 plus row 2, the same form of code that FindBestTechnique turns back into a row
    // index.
    EXPECT_EQ(c.subCode, 1002);
    EXPECT_EQ(c.kindBits, kDefinitionTechnique);
}

TEST(TechniqueMatching, AStringStaffsTableFillsItsSlotsAndFallbacks)
{
    ModelBuilder build(1, 1);
    SetStaff(1, kViolin);
    UseRows({Row(kClassViolin, kViolinStandard), Row(kClassViolin, kViolinPizzicato), Row(kClassViolin, kViolinDetache)});
    const StaffTechniqueTable table = BuildStaffTechniqueTable(1);
    EXPECT_EQ(table.current, -1);
    EXPECT_EQ(table.slots[kSlotStandard], 0);
    EXPECT_EQ(table.slots[kSlotPizzicato], 1);
    // A slot without a row of its own may borrow one: Bartok takes the pizzicato row and martele
    // the detache row, while staccato and spiccato stay at -1 here.
    EXPECT_EQ(table.slots[kSlotBartok], 1);
    EXPECT_EQ(table.slots[kSlotDetache], 2);
    EXPECT_EQ(table.slots[kSlotMartele], 2);
    EXPECT_EQ(table.slots[kSlotStaccato], -1);
    EXPECT_EQ(table.slots[kSlotSpiccato], -1);
}

// Makes an active mark on staff 1. For a technique change, technique is the row index; a dynamic
// approach mark passes -1 there and carries the approach in value.
MarkEvent TechniqueMark(int16_t kind, int16_t measure, int32_t position, int16_t technique, int16_t value = 0,
                        int16_t second = 0)
{
    MarkEvent mark;
    mark.kind = kind;
    mark.id = technique;
    mark.flags = kMarkFlagTechnique | kMarkFlagActive;
    mark.staffSlot = 1;
    mark.measure = measure;
    mark.position = position;
    mark.value1 = value;
    mark.value2 = second;
    return mark;
}

TEST(TechniqueMatching, TheDynamicApproachFollowsTheMarksOrTheStaffsLibrary)
{
    ModelBuilder build(1, 3);
    UseRows({Row(kClassViolin, kViolinPizzicato, kFilterNone, "", {17, 90, 0})});
    // With this setting the staff decides, by its instrument and its library or patch name. The
    // setting made further down overrides those names.
    RunSet().settings.sustainDynamicApproach = 1;
    SetStaff(1, kPiano);
    EXPECT_EQ(DynamicApproachAt(1, 1, 0, nullptr), kApproachVelocityOnly);
    SetStaff(1, kViolin);
    EXPECT_EQ(DynamicApproachAt(1, 1, 0, nullptr), kApproachVolume);
    SetStaff(1, kViolin, "softsynth", "sampleonstrings");
    EXPECT_EQ(DynamicApproachAt(1, 1, 0, nullptr), kApproachModulation);
    SetStaff(1, kViolin, "softsynth", "", "thevellacordeviolin");
    EXPECT_EQ(DynamicApproachAt(1, 1, 0, nullptr), kApproachExpressionOnly);
    RunSet().settings.sustainDynamicApproach = kApproachExpression;
    EXPECT_EQ(DynamicApproachAt(1, 1, 0, nullptr), kApproachExpression);

    // Position -64 lies ahead of the first measure's start, so the mark already holds at position
    // 0. Marks outrank the setting, which is still kApproachExpression.
    InsertMark(Model(), TechniqueMark(kMarkDynamicApproach, 1, -64, -1, kApproachModulation, 0));
    InsertMark(Model(), TechniqueMark(kMarkTechniqueChange, 2, 0, 0));
    int16_t value = -1;
    EXPECT_EQ(DynamicApproachAt(1, 1, 0, &value), kApproachModulation);
    EXPECT_EQ(value, 0);
    // At the mark itself the approach before it holds.
    EXPECT_EQ(DynamicApproachAt(1, 2, 0, &value), kApproachModulation);
    // One step past the change, row 0 holds; its action of kind 17 gives expression only, and 90
    // is that action's first value.
    EXPECT_EQ(DynamicApproachAt(1, 2, 1, &value), kApproachExpressionOnly);
    EXPECT_EQ(value, 90);
}

TEST(TechniqueMatching, AKeySwitchIsInForceUntilAnotherKeySwitchTechnique)
{
    ModelBuilder build(1, 5);
    SetStaff(1, kViolin);
    UseRows({
        Row(kClassViolin, kViolinStandard, kFilterNone, "", {2, 24, 0}),
        Row(kClassViolin, kViolinStaccato, kFilterNone, "", {3, 64, 127}),
        Row(kClassViolin, kViolinPizzicato, kFilterNone, "", {4, 3, 0}, {2, 30, 0}),
        Row(kClassViolin, kViolinDetache, kFilterNone, "", {2, 26, 0}),
    });
    InsertMark(Model(), TechniqueMark(kMarkTechniqueChange, 1, 0, 0));
    InsertMark(Model(), TechniqueMark(kMarkTechniqueChange, 2, 0, 1));
    InsertMark(Model(), TechniqueMark(kMarkTechniqueChange, 3, 0, 2));
    const int32_t later = InsertMark(Model(), TechniqueMark(kMarkTechniqueChange, 4, 0, 0));
    // The controller and the channel-changing rows pass; the first key
    // switch decides.
    EXPECT_EQ(FindKeySwitchMark(1, 24, 0, later), 1);
    // Going back from later, the nearest deciding mark is mark 1 with key 24, so the search for 26
    // ends there with 0, which means none.
    EXPECT_EQ(FindKeySwitchMark(1, 26, 3, later), 0);
    const int32_t last = InsertMark(Model(), TechniqueMark(kMarkTechniqueChange, 5, 0, 3));
    EXPECT_EQ(FindKeySwitchMark(1, 24, 0, last), later);
    // The search begins before the mark it is given: mark 1 has key 24 itself, yet nothing
    // precedes it.
    EXPECT_EQ(FindKeySwitchMark(1, 24, 0, 1), 0);
}

}  // namespace test_technique_matching
