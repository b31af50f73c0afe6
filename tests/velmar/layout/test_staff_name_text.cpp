// Staff and group names as plain text: the default names that stand in for
// missing ones, the suffix of staves hidden in some views, the longest name
// of the score, and new name texts in the document's default name fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../records/records_fixture.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/entry/measure_staff_info.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/placeholder_names.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/records/text_block.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/platform_services.h"

namespace staff_name_text_test {

namespace {

// The buffer starts zeroed, so a string that does not load gives an empty text. The tests use that
// to fall back to the built-in wording.
std::string Text(int id)
{
    char text[256] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

// Stores the raw text first and then a block that points to it. The result is the number of the
// block, which is what a staff's or group's name field holds, not the number of the text.
uint16_t MakeBlock(const char* text)
{
    const uint16_t number = CreateText(text, kTextBlockTextTag);
    return TEXTBLOCK(number, kTextBlockTextTag).Save(0);
}

// A fullName of 0 means the staff has no name. The default hide mode leaves the name plain; mode 2
// is the one the tests use to get the suffix.
void SaveStaff(int16_t staff, uint16_t fullName, int16_t hideMode = 1)
{
    StaffSpec spec;
    spec.record.fullNameId = fullName;
    spec.SetHideMode(hideMode);
    SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &spec.record, sizeof spec.record, true);
}

// Opens the score's list anew and appends at its end, so the slots stand in the order of the
// calls. The longest-name test relies on that order to settle a tie.
void AddSlot(int16_t staff, int16_t kind = kInstSlotStaff)
{
    IULIST list(kScoreIUList);
    INSTUSED slot;
    slot.inst = staff;
    slot.slotKind = kind;
    ASSERT_TRUE(list.AppendSlot(slot));
}

class StaffNameText : public records_fixture::HookedDocumentTest {};

}  // namespace

TEST_F(StaffNameText, AStaffWithoutANameGetsTheDefaultNameOnlyWhenAsked)
{
    SaveStaff(3, 0);
    // Filled beforehand so that the empty result below proves the call cleared the buffer, not
    // just that it returned 0.
    char name[64] = "untouched";
    EXPECT_EQ(GetStaffNameAt(3, 0, name, int32_t(sizeof name), 0, true, false), 0);
    EXPECT_STREQ(name, "");
    char expected[64] = {};
    const int32_t length = FormatDefaultStaffName(3, expected, int32_t(sizeof expected), 0);
    EXPECT_GT(length, 0);
    EXPECT_EQ(GetStaffNameAt(3, 0, name, int32_t(sizeof name), 0, true, true), length);
    EXPECT_STREQ(name, expected);

    // The placeholder staff has its own text, whatever the kind.
    const int32_t placeholder = FormatDefaultStaffName(0x7FFF, name, int32_t(sizeof name), 1);
    EXPECT_EQ(placeholder, int32_t(std::strlen(name)));
    // The loaded string wins, and the built-in text serves when there is none, so the check holds
    // with or without the program's string resources.
    EXPECT_EQ(std::string(name), Text(7184).empty() ? std::string("[Placeholder]") : Text(7184));
    // A non-staff slot's default name is its own.
    FormatDefaultStaffName(3, name, int32_t(sizeof name), 1);
    EXPECT_STRNE(name, expected);
}

TEST_F(StaffNameText, NamesReadOnOneLineAndHiddenStavesCarryTheSuffixWhenItFitsWhole)
{
    // Same choice as for the placeholder: the loaded suffix if there is one, else the built-in
    // text.
    const std::string suffix = Text(kStaffNameSuffixString).empty() ? " (hidden)" : Text(kStaffNameSuffixString);
    SaveStaff(1, MakeBlock("^font(Times)First\rViolin"));
    SaveStaff(2, MakeBlock("Viola"), 2);
    char name[64] = {};
    // The font command is dropped and the line break becomes a space, so the count is 5 + 1 + 6 =
    // 12.
    EXPECT_EQ(GetStaffNameAt(1, 0, name, int32_t(sizeof name), 0, true, false), 12);
    EXPECT_STREQ(name, "First Violin");
    EXPECT_EQ(GetStaffNameAt(2, 0, name, int32_t(sizeof name), 0, true, false), 5) << "the suffix is not counted";
    EXPECT_EQ(std::string(name), "Viola" + suffix);
    // A name that fills the buffer gets no suffix.
    char small[6] = {};
    EXPECT_EQ(GetStaffNameAt(2, 0, small, int32_t(sizeof small), 0, true, false), 5);
    EXPECT_STREQ(small, "Viola");
    // Here the caller passes the text block and says itself whether the suffix is wanted, so no
    // staff record takes part. The count again covers the name alone, 4 for Oboe.
    EXPECT_EQ(GetNameTextWithSuffix(MakeBlock("Oboe"), true, name, int32_t(sizeof name)), 4);
    EXPECT_EQ(std::string(name), "Oboe" + suffix);
    EXPECT_EQ(GetNameTextWithSuffix(0, true, name, int32_t(sizeof name)), 0);
    EXPECT_STREQ(name, "") << "no suffix without a name";
}

TEST_F(StaffNameText, TheLongestNameOfTheScoreAndTheSlotsKinds)
{
    char name[64] = {};
    EXPECT_EQ(FindLongestStaffName(name, int32_t(sizeof name), true), 0) << "an empty score";
    // The result 0 says that no staff was found, yet the buffer still gets a usable text.
    EXPECT_EQ(std::string(name), Text(kNoStaffNameString).empty() ? "Instrument" : Text(kNoStaffNameString));

    SaveStaff(1, MakeBlock("Flute"));
    SaveStaff(2, MakeBlock("Clarinet"));
    SaveStaff(3, MakeBlock("Bassoon!"));
    SaveStaff(4, 0);
    AddSlot(1);
    AddSlot(2);
    AddSlot(3);
    AddSlot(4, kInstSlotNonStaff);
    // Clarinet and Bassoon! both have 8 characters. The result is the staff number, and an equally
    // long later name does not replace the one already found.
    EXPECT_EQ(FindLongestStaffName(name, int32_t(sizeof name), true), 2) << "the first of two as long";
    EXPECT_STREQ(name, "Clarinet");

    char expected[64] = {};
    FormatDefaultStaffName(4, expected, int32_t(sizeof expected), 1);
    // The slot's kind is looked up in the list, so staff 4 gets the default name for kind 1, the
    // same as asked for directly above.
    EXPECT_GT(GetStaffNameForSlot(kScoreIUList, 4, name, int32_t(sizeof name), true, true), 0);
    EXPECT_STREQ(name, expected) << "a non-staff slot's default name";
    EXPECT_EQ(GetStaffNameForSlot(kScoreIUList, 1, name, int32_t(sizeof name), true, true), 5);
    EXPECT_STREQ(name, "Flute");
}

// A missing group and a missing name differ: group 9 does not exist and the buffer stays as it
// was, while group 2 without an abbreviated name has the buffer emptied or given the default name.
TEST_F(StaffNameText, GroupNamesAndTheGroupThatDoesNotExist)
{
    char name[64] = "untouched";
    EXPECT_EQ(GetGroupNameText(9, name, int32_t(sizeof name), true, true), 0);
    EXPECT_STREQ(name, "untouched");

    GroupSpec group;
    group.fullNameID = int16_t(MakeBlock("Strings"));
    ASSERT_TRUE(group.Save(2, 0));
    EXPECT_EQ(GetGroupNameText(2, name, int32_t(sizeof name), true, true), 7);
    EXPECT_STREQ(name, "Strings");
    char expected[64] = {};
    FormatDefaultGroupName(2, expected, int32_t(sizeof expected));
    // The first flag asks for the abbreviated name, which was never set, and the second allows the
    // default in its place.
    GetGroupNameText(2, name, int32_t(sizeof name), false, true);
    EXPECT_STREQ(name, expected) << "no abbreviated name: the default";
    EXPECT_EQ(GetGroupNameText(2, name, int32_t(sizeof name), false, false), 0);
    EXPECT_STREQ(name, "");
}

TEST_F(StaffNameText, NewNamesTakeTheirKindsDefaultFont)
{
    EXPECT_EQ(CreateStaffNameText("", true), 0);
    EXPECT_EQ(CreateStaffNameText(nullptr, false), 0);
    // An empty or null text must not leave an unused block behind, so even block 1 must be
    // missing.
    EXPECT_EQ(TEXTBLOCK().Load(1), false) << "nothing was created";

    struct Case {
        bool staff;
        bool full;
        int32_t entry;
    };
    // Staff names use entries 31 and 32 and group names 33 and 39. The last number does not follow
    // on from the others, so it cannot be worked out by counting up.
    const Case cases[] = {{true, true, 31}, {true, false, 32}, {false, true, 33}, {false, false, 39}};
    // The size goes up with each case, from 11 to 14, so a name made with another entry's font
    // would show the wrong size.
    int16_t size = 11;
    for (const Case& c : cases) {
        SetDefaultFontSpec(c.entry, 1, size, 0x02);
        const uint16_t id = c.staff ? CreateStaffNameText("Horn", c.full) : CreateGroupNameText("Horn", c.full);
        ASSERT_NE(id, 0) << c.entry;
        TEXTBLOCK block;
        ASSERT_TRUE(block.Load(id));
        // The raw text carries the font commands in front of the name. The plain text read further
        // down must be free of them.
        const std::string raw = block.GetRawText();
        EXPECT_NE(raw.find("^size(" + std::to_string(size) + ")"), std::string::npos) << raw;
        EXPECT_EQ(raw.substr(raw.size() - 4), "Horn") << raw;
        EXPECT_EQ(GetTextBlockPlainText(id), "Horn");
        ++size;
    }
}

TEST_F(StaffNameText, TheFirstMeasureWithAPickupLastsThePickup)
{
    records_fixture::AddMeasures(2);
    SaveStaff(1, 0);
    // Measure 1 then lasts 1024 units instead of its full time signature; measure 2 is checked
    // against the duration of the signature it shows.
    SetPickupValue(1024);
    MeasureStaffInfo info;
    info.Load(1, 1);
    EXPECT_EQ(int32_t(info.measureDuration), 1024);
    info.Load(1, 2);
    const TIMESIG shown = info.timeSig;
    EXPECT_EQ(int32_t(info.measureDuration), shown.GetMeasureDuration()) << "no pickup past measure 1";
    SetPickupValue(0);
}

TEST_F(StaffNameText, ATablatureStaffShownInStandardNotationTakesItsInstrumentsClef)
{
    records_fixture::AddMeasures(1);
    FretInstrument instrument;
    instrument.rec.rapidClef = 3;
    // Saved before its id goes into the staff record, so the staff refers to an instrument that
    // can be found when the measure info is loaded.
    ASSERT_TRUE(instrument.Save(true));
    StaffSpec spec;
    spec.record.flagsA |= kStaffFlagTablature;
    spec.record.fretInstId = instrument.id;
    SaveOtherArrayData(kStaffRecordTag, 1, 0, &spec.record, sizeof spec.record, true);
    struct Case {
        uint8_t asStandard;
        int16_t clef;
    };
    // With the option off the staff keeps clef 0; with it on, both clefs come from the
    // instrument's 3. The info is loaded after the option is set, because the clefs are worked out
    // while loading.
    for (const Case& c : {Case{0, 0}, Case{1, 3}}) {
        SetProgramOption(kOptionTablatureAsStandard, c.asStandard);
        MeasureStaffInfo info;
        info.Load(1, 1);
        EXPECT_EQ(info.shownClef, c.clef) << int(c.asStandard);
        EXPECT_EQ(info.actualClef, c.clef) << int(c.asStandard);
    }
    // Program options are shared by the whole program, so this one is switched off again before
    // other tests run.
    SetProgramOption(kOptionTablatureAsStandard, 0);
}

}  // namespace staff_name_text_test
