/*
 * Checks how staves are put into sections and spread across the stereo stage, and which marks and
 * start volumes an ensemble gets. The section tests build a staff table by hand and run
 * GroupSections and then SeatingPans on it. One test goes the whole way through the fake host,
 * from staff names to the stored pan records. The ensemble tests fill the shared model, style and
 * preference set, so they set all three anew before they run the pass.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/passes/seating.h"
#include "kinetica/run/entry_dispatch.h"
#include "kinetica/settings/instrument_names.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/staff_playback_attributes.h"

namespace test_seating {

using namespace kinetica;

// Packs four characters into one number, the first in the highest byte: "Vlin" gives 0x566C696E.
// It reads exactly four bytes and does not look for the end of the text, so a three-letter code is
// filled up, as in "Vla_".
uint32_t Code(const char* text)
{
    // The step through uint8_t keeps a character with its high bit set from being sign-extended
    // over the other bytes.
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// A staff list of dictionary codes; "Pian" staves pair into grand staves
// (a keyboard brace of two).
StaffAttributeTable Staves(std::initializer_list<const char*> codes)
{
    StaffAttributeTable table;
    // Slots count from 1, so the table holds one record more than there are staves and record 0
    // belongs to none.
    table.records.resize(codes.size() + 1);
    int16_t slot = 0;
    for (const char* code : codes) {
        StaffPlaybackAttributes& staff = table.At(++slot);
        staff.slot = slot;
        ClassifyByNameCode(staff, Code(code));
    }
    // Pairing runs in ascending order because each decision reads the brace flag just given to the
    // staff above.
    for (int16_t s = 1; s <= table.Count(); ++s) {
        StaffPlaybackAttributes& staff = table.At(s);
        if (!staff.IsPiano())
            continue;
        // A piano staff opens a pair when it is the first staff, follows another instrument or
        // follows a closed pair. Of four "Pian" staves, staff 3 finds staff 2 marked as brace last
        // and opens the pair 3-4. Pianos must come in even runs, since the upper staff takes slot
        // s + 1 as its partner without looking at it.
        const bool top = s == 1 || !table.At(int16_t(s - 1)).IsPiano() || table.At(int16_t(s - 1)).IsBraceLast();
        staff.AddAttributeFlags(uint16_t(kStaffKeyboardLike | (top ? kStaffBraceFirst : kStaffBraceLast)));
        staff.braceFirst = top ? s : int16_t(s - 1);
        staff.braceLast = top ? int16_t(s + 1) : s;
    }
    return table;
}

// Takes the table by value, so the sections and marks set by GroupSections stay in the copy and
// the caller's table is unchanged.
std::vector<int16_t> PansOf(StaffAttributeTable table, bool soloDetection = true)
{
    GroupSections(table, soloDetection);
    std::vector<int16_t> pans = SeatingPans(table);
    // Entry 0 belongs to no staff; without it the expected lists can begin at staff 1.
    pans.erase(pans.begin());
    return pans;
}

TEST(StereoSeating, StavesArePlacedByInstrumentAndSection)
{
    struct Case {
        const char* what;
        StaffAttributeTable staves;
        std::vector<int16_t> pans;
    };
    // A section with the full width divides 14 to 120 evenly and drops the fraction. Nine strings
    // step by 106 / 8 = 13.25, so the third sits at 14 + 26.5, stored as 40. The two staves of a
    // grand staff share one seat, so four piano staves fill only two places.
    const Case cases[] = {
        {"one staff", Staves({"Vlin"}), {64}},
        {"violin and cello", Staves({"Vlin", "Vclo"}), {14, 120}},
        {"violin and a grand staff", Staves({"Vlin", "Pian", "Pian"}), {88, 40, 40}},
        {"three staves", Staves({"Flte", "Oboe", "Vclo"}), {14, 67, 120}},
        {"two pianos", Staves({"Pian", "Pian", "Pian", "Pian"}), {14, 14, 120, 120}},
        {"nine strings", Staves({"Vlin", "Vlin", "Vlin", "Vlin", "Vlin", "Vlin", "Vlin", "Vlin", "Vlin"}),
         {14, 27, 40, 53, 67, 80, 93, 106, 120}},
        {"three flutes in a large score", Staves({"Flte", "Flte", "Flte", "Trpt", "Trpt", "Timp", "Vlin", "Vlin"}),
         {24, 52, 80, 55, 90, 50, 29, 105}},
        {"organ, harp and four basses", Staves({"Orgn", "Harp", "Horn", "Cbas", "Cbas", "Cbas", "Cbas", "Vclo"}),
         {64, 30, 64, 14, 40, 67, 93, 120}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PansOf(c.staves), c.pans) << c.what;
}

TEST(StereoSeating, TimpaniKeepTheirPlaceInsideASection)
{
    StaffAttributeTable table = Staves({"Horn", "Horn", "Timp", "Timp", "Cbas", "Cbas", "Cbas", "Cbas"});
    // The document brackets the two timpani staves together.
    for (int16_t s = 3; s <= 4; ++s) {
        // The bracket has to be in the table before PansOf is called, because grouping happens
        // inside it.
        table.At(s).groupFirst = 3;
        table.At(s).groupLast = 4;
    }
    // Both timpani sit at 50, like the single timpani staff of the large score in the table above.
    // The basses are spread in steps of 32.
    EXPECT_EQ(PansOf(table), (std::vector<int16_t>{55, 90, 50, 50, 19, 51, 83, 115}));
}

TEST(StereoSeating, AStaffAloneBeforeAStringSectionOfALargeScoreIsASoloist)
{
    // The strings are one family: one section behind the flute.
    StaffAttributeTable table = Staves({"Flte", "Vlin", "Vlin", "Vla_", "Vla_", "Vla_", "Vclo", "Vclo", "Cbas"});
    GroupSections(table, true);
    EXPECT_EQ(table.At(2).groupFirst, 2);
    // Staff 9 names the same first staff as staff 2, so violins, violas, cellos and bass are not
    // split by instrument.
    EXPECT_EQ(table.At(9).groupFirst, 2);
    EXPECT_NE(table.At(1).attributeFlags & kStaffSolo, 0);
    EXPECT_EQ(SeatingPans(table)[1], 54) << "a soloist of a large score sits by the centre";
    EXPECT_NE(table.At(2).attributeFlags & kStaffSectionLeader, 0) << "the first staff leads the section";
    EXPECT_EQ(table.At(3).attributeFlags & (kStaffSolo | kStaffSectionLeader), 0);
}

// The border checked is the one between cello and flute: staff 2 ends a section and staff 3 begins
// one.
TEST(StaffSections, WithoutSoloDetectionStavesGetSectionsButNoMarks)
{
    StaffAttributeTable table = Staves({"Vlin", "Vclo", "Flte"});
    GroupSections(table, false);
    EXPECT_EQ(table.At(1).groupFirst, 1);
    EXPECT_EQ(table.At(2).groupLast, 2);
    EXPECT_EQ(table.At(3).groupFirst, 3);
    for (int16_t s = 1; s <= 3; ++s)
        EXPECT_EQ(table.At(s).attributeFlags & (kStaffSolo | kStaffSectionLeader), 0) << s;
}

// Flute and trumpet share the section 1 to 2 here, while the large score in the table above
// spreads its flutes and trumpets separately.
TEST(StaffSections, AllWindsOfASmallScoreAreOneSection)
{
    StaffAttributeTable table = Staves({"Flte", "Trpt", "Vclo"});
    GroupSections(table, true);
    EXPECT_EQ(table.At(1).groupLast, 2);
    EXPECT_EQ(table.At(2).groupFirst, 1);
    EXPECT_EQ(table.At(3).groupFirst, 3);
    EXPECT_NE(table.At(3).attributeFlags & kStaffSolo, 0) << "a staff of its own";
}

// The seating command through the host: every staff's channel gets its pan.
TEST(StereoSeating, TheSeatingCommandStoresEveryStaffsPan)
{
    // The host supplies only staff names, so the dictionary must be loaded before the command can
    // tell a violin from a cello.
    LoadInstrumentNames();
    fake_sx_host::Reset(2, 1);
    fake_sx_host::SetStaff(1, "Violin", 0, 0, 0);
    fake_sx_host::SetStaff(2, "Violoncello", 0, 0, 0);
    for (int16_t staff = 1; staff <= 2; ++staff)
        fake_sx_host::SetStaffChannel(staff, int16_t(staff - 1));
    ASSERT_EQ(ExtensionInit(nullptr, nullptr), 1);
    ExtensionInvoke(nullptr, kInvokeSeatStaves);
    const int16_t want[2] = {14, 120};
    for (int16_t staff = 1; staff <= 2; ++staff) {
        // The pan record of a staff is kept under 100 + staff, here 101 and 102. The low bit of
        // byte 0 tells that the pan is in use, and bytes 2 and 3 hold its value.
        const std::vector<uint8_t> pan =
            fake_sx_host::GetRecord(Tag4('o', 't', 'C', 'P'), fake_sx_host::OtherKey(int16_t(100 + staff), 0));
        // The copy below reads up to byte 3, so a shorter or absent record must stop the test
        // here.
        ASSERT_GE(pan.size(), 4u) << staff;
        int16_t value = 0;
        std::memcpy(&value, pan.data() + 2, 2);
        EXPECT_EQ(value, want[staff - 1]) << staff;
        EXPECT_NE(pan[0] & 1, 0) << "the pan is in use";
    }
    EXPECT_LE(Model().CellCount(), 1) << "the model is emptied after seating";
}

}  // namespace test_seating

namespace test_seating {

// A region of the model with each slot's instrument in its first cell.
void ModelOfStaves(std::initializer_list<uint32_t> instruments, std::initializer_list<uint16_t> flags)
{
    // The model is a single shared object, so cells left by an earlier test are cleared first.
    InterpretationModel& model = Model();
    model.Reset(kResetCellsToo);
    const int16_t n = int16_t(instruments.size());
    model.workRegion.start.slot = 1;
    model.workRegion.start.measure = 1;
    model.workRegion.end.slot = n;
    model.workRegion.end.measure = 1;
    model.AllocateCells(1, n, 1);
    int16_t s = 0;
    for (uint32_t bits : instruments) {
        ++s;
        StaffMeasureCell& cell = model.Cell(model.CellIndex(s, 1));
        cell.measure = 1;
        cell.staffSlot = s;
        cell.measureLength = 4096;
        cell.staff.instrumentBits = bits;
        // The two lists run side by side: flags must have an entry for every instrument.
        cell.staff.attributeFlags = *(flags.begin() + (s - 1));
    }
}

TEST(EnsembleMarks, ASmallEnsembleWithAKeyboardHasItsTopStaffAsSoloistAndEveryStaffStartsAtItsLevel)
{
    CurrentStyle() = PlaybackStyleRecord();
    CurrentStyle().SetOptions(kOptionSoloDetection);
    RunSet() = PrefSet();
    ModelOfStaves({0x115A, kWordPiano, kWordPiano}, {0, kStaffKeyboardLike | kStaffBraceFirst,
                                                     kStaffKeyboardLike | kStaffBraceLast});
    ASSERT_TRUE(MarkEnsembleAndStartLevels());
    InterpretationModel& model = Model();
    const uint16_t want[3] = {kStaffSectionLeader, kStaffSolo, kStaffEnsembleKeyboardLower};
    // Each level is 95 plus an extra that goes with the staff's mark: 7 with the section leader
    // mark, 15 with the solo mark, none for the lower keyboard staff. From the top that makes 102,
    // 110 and 95.
    const int16_t levels[3] = {95 + 7, 95 + 15, 95};
    // The mask keeps the three ensemble marks and leaves out the keyboard and brace flags the
    // staves were built with.
    for (int16_t s = 1; s <= 3; ++s)
        EXPECT_EQ(model.SlotInstrument(s).attributeFlags & 0x7, want[s - 1]) << s;
    ASSERT_EQ(model.controllers.count, 3);
    // The expected level is picked by the event's own staff slot, so the test does not depend on
    // the order in which the staves were handled.
    for (int32_t i = 0; i < 3; ++i) {
        const ControllerEvent& event = model.controllers.items[size_t(model.controllerOrder[size_t(i)])];
        EXPECT_EQ(event.kind, kControllerVolume);
        EXPECT_EQ(event.position, 0);
        EXPECT_EQ(event.value, levels[event.staffSlot - 1]) << event.staffSlot;
    }
    model.Reset(kResetCellsToo);
}

// The style is left at its defaults, without kOptionSoloDetection. The whole flag word must stay
// 0, and the staff starts at the plain 95.
TEST(EnsembleMarks, WithoutSoloDetectionOnlyTheStartLevelsAreAdded)
{
    CurrentStyle() = PlaybackStyleRecord();
    RunSet() = PrefSet();
    ModelOfStaves({0x115A}, {0});
    ASSERT_TRUE(MarkEnsembleAndStartLevels());
    EXPECT_EQ(Model().SlotInstrument(1).attributeFlags, 0);
    ASSERT_EQ(Model().controllers.count, 1);
    EXPECT_EQ(Model().controllers.items[size_t(Model().controllerOrder[0])].value, 95);
    Model().Reset(kResetCellsToo);
}

// Staff numbers are 16 bits: 32767 is the last staff a score can have. A
// section of that many staves is grouped and spread across the stage.
TEST(StereoSeating, ASectionReachingTheLastStaffAScoreCanHaveIsGroupedAndSpread)
{
    constexpr int16_t kLast = 0x7FFF;
    StaffAttributeTable table;
    // With record 0 the table has 32768 records, a size that no longer fits in 16 bits.
    table.records.resize(size_t(kLast) + 1);
    // The counter is 32 bits wide because an int16_t can never exceed 32767, so the loop would not
    // end.
    for (int32_t s = 1; s <= kLast; ++s) {
        StaffPlaybackAttributes& staff = table.At(int16_t(s));
        staff.slot = int16_t(s);
        ClassifyByNameCode(staff, Code("Vclo"));
    }
    GroupSections(table, true);
    EXPECT_EQ(table.At(kLast).groupFirst, 1);
    EXPECT_EQ(table.At(kLast).groupLast, kLast);
    const std::vector<int16_t> pans = SeatingPans(table);
    ASSERT_EQ(pans.size(), size_t(kLast) + 1);
    EXPECT_EQ(pans[1], 14);
    EXPECT_EQ(pans[size_t(kLast)], 120);
}

}  // namespace test_seating
