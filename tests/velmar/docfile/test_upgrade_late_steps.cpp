// The conversion steps for documents of the 2007-2010 layouts, each run on
// records stored straight into an empty document: staff records and styles,
// systems and groups, entries and chords, measure specs and number regions,
// playback records, texts, pages and parts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "velmar/measures/measure_insertion.h"
#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/record_access_files.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/layout/page_spec.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/enote.h"
#include "velmar/entry/note_alter.h"
#include "velmar/layout/gfhold_pre2k4v14.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/records/text_block.h"
#include "document_fixture.h"
#include "support/packed_value.h"

namespace upgrade_late_steps_test {

namespace {

using Fixture = document_fixture::UnrecordedDocumentTest;

// Exercises upgrade steps one at a time: a test stores records in an older layout, calls the step,
// and reads the result back through the record classes. The staff helpers write and read through
// OldStaffSpec, so they suit steps that leave staffs and styles in that layout; tests of the move
// to the current layout load StaffRecord or StaffStyleRecord instead. Order matters in the setup,
// since a step finds its records through others: an entry needs a frame and a holder, a group
// needs its list and system.
class UpgradeLateSteps : public Fixture {
protected:
    static void AddMeasures(int count)
    {
        for (int i = 0; i < count; ++i) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.Append();
        }
    }
    // A function that returns a value cannot use ASSERT, so a failed load is reported through
    // EXPECT and the test runs on.
    static uint16_t OldStaffWord(int16_t staff)
    {
        OldStaffSpec old;
        EXPECT_TRUE(old.LoadRaw(staff));
        return old.record.notationWord;
    }
    // A failing ASSERT in here leaves this helper but not the test that called it.
    static void StoreOldStaff(int16_t staff, uint16_t notationWord)
    {
        OldStaffSpec old;
        old.record.notationWord = notationWord;
        ASSERT_TRUE(old.Save(staff));
    }
    static void StoreOldStyle(uint16_t id, uint16_t notationWord, uint16_t maskB)
    {
        OldStaffSpec old;
        // The reset comes first so that it cannot undo the words set below it.
        old.ResetAsStaffStyle();
        old.record.notationWord = notationWord;
        old.style.maskB = maskB;
        old.style.styleFlags = 1;  // flags already derived
        ASSERT_TRUE(old.SaveStaffStyle(id));
    }
    static uint16_t OldStyleWord(uint16_t id)
    {
        OldStaffSpec old;
        EXPECT_TRUE(old.LoadStaffStyle(id));
        return old.record.notationWord;
    }
};

// ---- Staff records ---------------------------------------------------------

TEST_F(UpgradeLateSteps, NotationSwitchT4FollowsT1AndKeepsBits13And14)
{
    StoreOldStaff(1, 0x6103);  // T1 set, T4 clear, bits 13-14 set
    StoreOldStaff(2, 0x8003);  // T1 clear, T4 set
    StoreOldStyle(1, 0x0104, 0);
    CopyNotationFlagBit8To15();
    // Bit 15 is made equal to bit 8 and the rest is left alone: 0x6103 has 0x0100, so it gains
    // 0x8000 and becomes 0xE103, while 0x8003 lacks it and drops to 0x0003.
    EXPECT_EQ(OldStaffWord(1), 0xE103);
    EXPECT_EQ(OldStaffWord(2), 0x0003);
    EXPECT_EQ(OldStyleWord(1), 0x8104);
}

TEST_F(UpgradeLateSteps, SwitchT1GoesToRepeatKindsOnly)
{
    struct Case {
        uint16_t word;
        bool isStyle;
        uint16_t maskB;
        bool wants;
    };
    // On a staff, kinds 3 and 4 want the switch and kind 2 does not. In a style, kind 3 counts
    // only when maskB has 0x1000, whereas kind 4 needs no mask.
    const Case cases[] = {
        {0x0003, false, 0, true},       {0x0004, false, 0, true},  {0x0002, false, 0, false},
        {0x0003, true, 0, false},       {0x0003, true, 0x1000, true}, {0x0004, true, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OldNotationWantsT1(c.word, c.isStyle, c.maskB), c.wants) << c.word << " " << c.isStyle;

    StoreOldStaff(1, 0x0003);
    StoreOldStyle(1, 0x0003, 0);       // kind 3 without the notation mask
    StoreOldStyle(2, 0x0003, 0x1000);  // kind 3 with it
    SetStaffNotationFlag0x100();
    EXPECT_EQ(OldStaffWord(1), 0x0103);
    EXPECT_EQ(OldStyleWord(1), 0x0003);
    EXPECT_EQ(OldStyleWord(2), 0x0103);
}

TEST_F(UpgradeLateSteps, StaffRecordLearnsWhetherItHasStyleAssignments)
{
    StoreOldStaff(1, 0);
    StoreOldStaff(2, 0);
    int16_t words[6] = {1, 0, 0, 0, 0, 0};
    // The assignment is filed under staff 2 alone, so staff 1 serves as the control that must stay
    // without 0x1000.
    ASSERT_GE(CreateOtherRecord(kStaffStyleAssignTag, 2, words), 0);
    SetStaffRecord233Flags();
    OldStaffSpec one;
    OldStaffSpec two;
    ASSERT_TRUE(one.LoadRaw(1));
    ASSERT_TRUE(two.LoadRaw(2));
    EXPECT_EQ(one.record.flagsA & 0x1000, 0);
    EXPECT_EQ(two.record.flagsA & 0x1000, 0x1000);
}

TEST_F(UpgradeLateSteps, ChordNoticeOnlyWithEntryChordsAndFlaggedStaff)
{
    OldStaffSpec old;
    // The flag that the check looks for is bit 0x2000 of the transposition word.
    old.record.transposition = int16_t(0x2000);
    ASSERT_TRUE(old.Save(1));
    // The notice needs both conditions, so they are added and removed in turn: a flagged staff
    // without an entry chord, then both, then a chord without a flagged staff.
    EXPECT_FALSE(OldChordNoticeNeeded());
    // A form of zeros is enough: what counts is that a record exists under tag 1031.
    uint8_t form[10] = {};
    ASSERT_GE(CreateEntryDetailRecord(1031, 5, form), 0);
    EXPECT_TRUE(OldChordNoticeNeeded());
    old.record.transposition = 0;
    ASSERT_TRUE(old.Save(1));
    EXPECT_FALSE(OldChordNoticeNeeded());
}

// ---- Systems ---------------------------------------------------------------

TEST_F(UpgradeLateSteps, SystemGroupTakesTheSystemsMeasures)
{
    struct Case {
        int16_t first, end, count, start, last;
    };
    // A system stores its end as the measure after its last one, so 9 to 13 gives the group 9 to
    // 12. When that end equals the count passed in, the group is marked as running to the end. A
    // system without measures, 0 to 0, gives minus its own number, here -3, for both.
    const Case cases[] = {
        {9, 13, 40, 9, 12},
        {9, 13, 13, 9, kGroupToTheEnd},
        {0, 0, 40, -3, -3},
    };
    for (const Case& c : cases) {
        int16_t start = 0;
        int16_t last = 0;
        SystemGroupMeasures(3, c.first, c.end, c.count, &start, &last);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(last, c.last);
    }
}

TEST_F(UpgradeLateSteps, GroupOfASystemBecomesDocumentWide)
{
    AddMeasures(40);
    // The score list must hold staves 1 and 2, because the converted group is looked up in that
    // list and spans these two.
    INSTUSED used;
    used.inst = 1;
    IULIST score(kScoreIUList);
    ASSERT_TRUE(score.AppendSlot(used));
    used.inst = 2;
    ASSERT_TRUE(score.AppendSlot(used));
    StaffSystemSpec system;
    system.mestart = 9;
    system.mend = 13;
    ASSERT_TRUE(system.Save(3));
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    // The bracket number serves as a mark by which the converted group can be recognised below.
    group.bracID = 4;
    // Group 1 belongs to list 3, the list of system 3. As a detail record it has the list as first
    // key and the group as second.
    ASSERT_TRUE(group.Save(1, 3));

    // The system keeps the measures stored for it (no layout pass).
    ConvertSystemGroupsOfCurrentLayout();

    EXPECT_FALSE(DetailRecordExists(kGroupSpecTag, 3, 1, 0));
    bool found = false;
    // The number given to the converted group is not known beforehand, so the groups are walked
    // from 0. NextGroupId moves id on inside the loop condition, which is why the loop has no
    // third part.
    for (int16_t id = 0; NextGroupId(&id);) {
        GroupSpec wide;
        ASSERT_TRUE(wide.Load(id, kScoreIUList));
        if (wide.bracID == 4) {
            found = true;
            EXPECT_EQ(wide.startMeas, 9);
            EXPECT_EQ(wide.endMeas, 12);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(UpgradeLateSteps, SpecialListSlotsGetTheDefaultDistances)
{
    IULIST special(kFirstReservedIUList);
    INSTUSED used;
    for (int16_t staff = 1; staff <= 3; ++staff) {
        used.inst = staff;
        // A distance that the step must overwrite; a 7 left in the list would show up in the
        // comparisons below.
        used.separ = 7;
        ASSERT_TRUE(special.AppendSlot(used));
    }
    SetSpecialIUListDistances();
    IULIST loaded(kFirstReservedIUList);
    // Index 0 of a special list is its placeholder; index n lies at
    // 104 - 420 n.
    ASSERT_EQ(loaded.Load(kFirstReservedIUList), 4);
    // Slots are counted from 1 and indexes from 0, so slot 2 is index 1: 104 - 420 = -316. Slot 4
    // is index 3: 104 - 1260 = -1156.
    EXPECT_EQ(loaded.GetSlotDistance(1), 0);
    EXPECT_EQ(loaded.GetSlotDistance(2), -316);
    EXPECT_EQ(loaded.GetSlotDistance(3), -736);
    EXPECT_EQ(loaded.GetSlotDistance(4), -1156);
}

TEST_F(UpgradeLateSteps, StaffIsEmptyWithoutEntriesOrChords)
{
    AddMeasures(4);
    EXPECT_TRUE(IsStaffEmpty(1, 1, 4));
    ChordAssign chord;
    // This chord is the sole content of the document, so the answer changes just for staff 1 and a
    // range that includes measure 2.
    ASSERT_TRUE(chord.Save(1, 2, 0));
    EXPECT_FALSE(IsStaffEmpty(1, 1, 3));
    EXPECT_TRUE(IsStaffEmpty(1, 3, 4));
    EXPECT_TRUE(IsStaffEmpty(2, 1, 4));
}

// ---- Entries and chords ----------------------------------------------------

TEST_F(UpgradeLateSteps, ChordPositionOfAWholeRestIsTheMeasuresMiddle)
{
    // A rest of 4096 in a measure of 3072 goes to half the measure less 512, so 1536 - 512 = 1024,
    // instead of its own position 0.
    EXPECT_EQ(EntryChordPosition(0x80000000u, 0, 4096, 3072), 1024);
    EXPECT_EQ(EntryChordPosition(0xC0000000u, 512, 4096, 3072), 512);  // a note keeps its place
    EXPECT_EQ(EntryChordPosition(0x80000000u, 1024, 1024, 3072), 1024);
}

TEST_F(UpgradeLateSteps, EntryChordMovesToTheMeasure)
{
    AddMeasures(2);
    // One chord form is ten words, kept as two records of five. Word 0 becomes showPlay, word 2
    // suffix, words 3 and 4 the chord offsets, words 5 and 6 the fretboard offsets and word 7 the
    // fretboard style.
    int16_t form[10] = {0x60E0, 0x0011, 3, 12, 144, 20, 30, 2, 0, 0};
    ASSERT_EQ(CreateEntryDetailRecords(1031, 7, 2, form), 0);
    // The arguments are staff 1, measure 2, entry 7, the entry flags, its position 256 and its
    // duration 1024. The position ends up in horzDav because this entry is a note.
    EXPECT_TRUE(ConvertChordsOfEntry(1, 2, 7, 0xC0000000u, 256, 1024));
    // The old form must be gone, or the same chord would exist both at the entry and at the
    // measure.
    EXPECT_FALSE(EntryDetailRecordExists(1031, 7, 0));
    ChordAssign chord;
    ASSERT_TRUE(chord.Load(1, 2, 0));
    EXPECT_EQ(chord.showPlay, 0x60E0);
    EXPECT_EQ(chord.suffix, 3);
    EXPECT_EQ(chord.posadd, 12);
    EXPECT_EQ(chord.lineadd, 144);
    EXPECT_EQ(chord.fbPosadd, 20);
    EXPECT_EQ(chord.fbLineadd, 30);
    EXPECT_EQ(chord.fbStyleID, 2);
    EXPECT_EQ(chord.horzDav, 256);
    EXPECT_EQ(chord.capoData & 0x80, 0x80);  // the entry did not show it with flag 0x04000000
    EXPECT_EQ(chord.chPercent, 100);
    EXPECT_TRUE(MeasureHasChordAssigns(2));
    EXPECT_FALSE(MeasureHasChordAssigns(1));
}

TEST_F(UpgradeLateSteps, EveryChordOfAWholeRestSitsInTheMiddleOfItsOwnMeasure)
{
    AddMeasures(2);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    // Three beats of 1024 make measure 2 3072 long, which is shorter than the rest of 4096 used
    // below.
    spec.record.beats = 3;
    spec.record.divBeat = 1024;
    ASSERT_TRUE(spec.Save());
    int16_t first[10] = {0x60E0, 0x0011, 3, 12, 144, 20, 30, 2, 0, 0};
    int16_t second[10] = {0x6100, 0x0012, 4, 0, 0, 0, 0, 3, 0, 0};
    ASSERT_EQ(CreateEntryDetailRecords(1031, 7, 2, first), 0);
    // The result is the index of the first record added. The first form occupies 0 and 1, so the
    // second starts at 2.
    ASSERT_EQ(CreateEntryDetailRecords(1031, 7, 2, second), 2);
    EXPECT_TRUE(ConvertChordsOfEntry(1, 2, 7, 0x80000000u, 0, 4096));
    EXPECT_FALSE(EntryDetailRecordExists(1031, 7, 0));
    for (int16_t index = 0; index < 2; ++index) {
        ChordAssign chord;
        ASSERT_TRUE(chord.Load(1, 2, index)) << index;
        // Both chords of the entry share its position, so the two assignments get 1024 and differ
        // by index and suffix.
        EXPECT_EQ(chord.horzDav, 3 * 1024 / 2 - 512) << index;
        EXPECT_EQ(chord.suffix, index == 0 ? 3 : 4);
    }
    EXPECT_FALSE(ConvertChordsOfEntry(1, 1, 8, 0x80000000u, 0, 4096)) << "an entry without a form";
    EXPECT_FALSE(MeasureHasChordAssigns(1));
}

TEST_F(UpgradeLateSteps, ArticulationsOfEntryZeroAreDropped)
{
    const int16_t first[5] = {11, 1, 2, 3, 4};
    const int16_t second[5] = {12, 5, 6, 7, 8};
    ASSERT_GE(CreateDetailRecord(kArticAssignTag, 0, 0, first), 0);
    // The entry number is the second key and the first key is 0. Entry 9 gets two articulations
    // and entry 0 gets one that belongs to no entry.
    ASSERT_GE(CreateDetailRecord(kArticAssignTag, 0, 9, first), 0);
    ASSERT_GE(CreateDetailRecord(kArticAssignTag, 0, 9, second), 0);
    UpgradeArticAssigns();
    EXPECT_EQ(CountDetailIncidents(kArticAssignTag, 0, 0), 0);
    // An articulation takes two records after the conversion, so the two of entry 9 make four.
    EXPECT_EQ(CountDetailIncidents(kArticAssignTag, 0, 9), 4);
    EXPECT_EQ(CountDetailIncidents(1002, 0, 9), 0);
    // Index 1 is the second articulation, records 2 and 3 of the four. Its last old word, 8, must
    // arrive in lonoadd, and flags, which the old layout did not fill, must be 0.
    ArticAssign assign(9, 1);
    EXPECT_EQ(assign.imrkdef, 12);
    EXPECT_EQ(assign.lonoadd, 8);
    EXPECT_EQ(assign.flags, 0);
}

TEST_F(UpgradeLateSteps, FretboardOffsetsBecomeRelativeToTheChord)
{
    ChordAssign chord;
    chord.posadd = 20;
    chord.lineadd = 5;
    chord.fbPosadd = 50;
    chord.fbLineadd = 5;
    ASSERT_TRUE(chord.Save(1, 1, 0));
    UpgradeFretboardOffsets();
    ChordAssign loaded;
    ASSERT_TRUE(loaded.Load(1, 1, 0));
    // 50 - 20 = 30 horizontally and 5 - 5 = 0 vertically: the fretboard keeps its place while its
    // offsets now count from the chord.
    EXPECT_EQ(loaded.fbPosadd, 30);
    EXPECT_EQ(loaded.fbLineadd, 0);
}

TEST_F(UpgradeLateSteps, OldChordDetailsBecomeChordAssignments)
{
    // The five words are in the order showPlay, altBass, suffix, posadd, lineadd, and the keys are
    // staff 1 and measure 3.
    const int16_t old[5] = {0x60E0, 0x0022, 4, 7, 9};
    ASSERT_GE(CreateDetailRecord(1079, 1, 3, old), 0);
    ConvertChordDetails1079();
    EXPECT_EQ(CountDetailIncidents(1079, 1, 3), 0);
    ChordAssign chord;
    ASSERT_TRUE(chord.Load(1, 3, 0));
    EXPECT_EQ(chord.altBass, 0x0022);
    EXPECT_EQ(chord.lineadd, 9);
    // The old record says nothing about the capo, so the value of a fresh ChordAssign has to
    // remain.
    EXPECT_EQ(chord.capoData, ChordAssign().capoData);
    EXPECT_EQ(chord.chPercent, 100);
}

// ---- Measure specs and number regions ---------------------------------------

TEST_F(UpgradeLateSteps, RepeatBarlinesGetTheAuxiliaryRepeatFlag)
{
    struct Case {
        int16_t barline;
        bool backward;
        bool flagged;
    };
    // Barlines 2, 4 and 5 get the flag by themselves and 1 and 3 do not. Barline 3 appears twice,
    // because a backward repeat turns its answer round.
    const Case cases[] = {{1, false, false}, {2, false, true}, {3, false, false},
                          {3, true, true},   {4, false, true}, {5, false, true}};
    // One measure per case lets a single run of the step convert them all; case i is measure i +
    // 1.
    AddMeasures(int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(int32_t(i + 1)));
        // The barline kind is stored from bit 4 upwards, so barline 3 is 0x0030 before the repeat
        // flag is added.
        spec.record.meflag = uint16_t((cases[i].barline << 4) | (cases[i].backward ? kMeflagBackwardRepeat : 0));
        ASSERT_TRUE(spec.Save());
    }
    UpgradeMeasSpecRepeatFlags();
    for (size_t i = 0; i < std::size(cases); ++i) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(int32_t(i + 1)));
        EXPECT_EQ((spec.record.auxflag & 0x8000) != 0, cases[i].flagged) << "barline " << cases[i].barline;
    }
    // The step also has to leave the measure specs at this version number.
    EXPECT_EQ(GetMeasSpecVersion(), 0x0900000Du);
}

TEST_F(UpgradeLateSteps, OldRegionShowBitsAreCopiedThreeTimes)
{
    MeasNumbRegion_Pre2010 old;
    old.startMeas = 1;
    old.endMeas = 20;
    old.flag = 0x0002 | 0x8000 | 0x0004;
    old.incidence = 4;
    old.flag2 = 0x0020;
    MeasNumbRegion region;
    MeasNumbRegionFromPre2010(old, region);
    // The old low two bits, binary 10, fill three pairs: 10 10 10 is 0x2A. The same six bits
    // shifted up by two give 0xA8 in flags2, which is why that mask starts at bit 2.
    EXPECT_EQ(region.scoreData.flags & 0x3F, 0x2A);
    EXPECT_EQ(region.scoreData.flags2 & 0xFC, 0xA8);
    EXPECT_EQ(region.scoreData.flags & 0x0040, 0x0040);  // from bit 15
    EXPECT_EQ(region.scoreData.flags & 0x4000, 0x4000);  // from bit 2
    EXPECT_EQ(region.scoreData.incidence, 4);
    EXPECT_EQ(region.flag & kMeasNumbPartsUseScore, kMeasNumbPartsUseScore);
    // An old region has one set of settings, so score and part data must come out byte for byte
    // the same, and the flag checked above tells the parts to use the score's.
    EXPECT_EQ(std::memcmp(&region.scoreData, &region.partData, sizeof region.scoreData), 0);
    EXPECT_EQ(GetPre2010RegionShowMode(old), 1);
    EXPECT_EQ(region.startMeas, 1);
    EXPECT_EQ(region.endMeas, 20);
}

TEST_F(UpgradeLateSteps, RegionShowModes)
{
    struct Case {
        uint16_t flag2;
        int16_t mode;
    };
    // 0x20 gives mode 1 and 0x10 gives mode 2, but both together cancel out to mode 0, the same as
    // neither.
    for (const Case& c : {Case{0, 0}, Case{0x20, 1}, Case{0x10, 2}, Case{0x30, 0}}) {
        MeasNumbRegion_Pre2010 old;
        old.flag2 = c.flag2;
        EXPECT_EQ(GetPre2010RegionShowMode(old), c.mode) << c.flag2;
    }
}

TEST_F(UpgradeLateSteps, CurrentRegionsCopyTheirShowBits)
{
    MeasNumbRegion region;
    region.startMeas = 1;
    region.endMeas = 5;
    region.region = 1;
    // Six bits are copied to flags2, shifted up by two: 0x12 becomes 0x48. With the 0x0001 that
    // was already there this gives 0x49, and 0x01 on the part side becomes 0x04.
    region.scoreData.flags = 0x0012;
    region.partData.flags = 0x0001;
    region.scoreData.flags2 = 0x0001;
    ASSERT_TRUE(region.Save(0));
    CopyMeasNumbRegionShowBits();
    MeasNumbRegion loaded;
    ASSERT_TRUE(loaded.Load(0));
    EXPECT_EQ(loaded.scoreData.flags2, 0x0049);
    EXPECT_EQ(loaded.partData.flags2, 0x0004);
}

TEST_F(UpgradeLateSteps, MeasureChordFlagFollowsItsChords)
{
    AddMeasures(2);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    // The flags start out wrong in both directions: measure 1 has one without a chord, and measure
    // 2 will have a chord without one.
    spec.record.newflag = uint16_t(spec.record.newflag | kNewflagChords);
    ASSERT_TRUE(spec.Save());
    ChordAssign chord;
    ASSERT_TRUE(chord.Save(1, 2, 0));
    SetMeasureChordFlags();
    ASSERT_TRUE(spec.Load(1));
    EXPECT_EQ(spec.record.newflag & kNewflagChords, 0);
    ASSERT_TRUE(spec.Load(2));
    EXPECT_EQ(spec.record.newflag & kNewflagChords, kNewflagChords);
}

TEST_F(UpgradeLateSteps, MeasureChordFlagsOfEveryMeasureComeFromOneWalkOfTheAssignments)
{
    AddMeasures(6);
    for (int16_t measure : {1, 3, 6}) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        // Measures 1, 3 and 6 carry a stale flag, while the chords stored below lie in 2 and 5, so
        // the step has to clear as well as set.
        spec.record.newflag = uint16_t(spec.record.newflag | kNewflagChords);
        ASSERT_TRUE(spec.Save());
    }
    ChordAssign chord;
    ASSERT_TRUE(chord.Save(1, 2, 0));
    ASSERT_TRUE(chord.Save(3, 2, 1));  // a second staff and index in the same measure
    ASSERT_TRUE(chord.Save(2, 5, 0));
    ASSERT_TRUE(chord.Save(4, 9, 0));  // past the last measure

    const std::vector<bool> marks = MeasuresWithChordAssigns(6);
    // Measures count from 1 and index directly into the marks, so place 0 stays unused and six
    // measures need seven places. The chord in measure 9 must be skipped, not written past the
    // end.
    ASSERT_EQ(marks.size(), 7u);
    EXPECT_FALSE(marks[0]);
    for (int16_t measure = 1; measure <= 6; ++measure)
        EXPECT_EQ(marks[size_t(measure)], MeasureHasChordAssigns(measure)) << "measure " << measure;
    EXPECT_TRUE(MeasureHasChordAssigns(9)) << "the one past the end is still an assignment";
    // With no measures just the unused place 0 remains.
    EXPECT_EQ(MeasuresWithChordAssigns(0).size(), 1u);

    SetMeasureChordFlags();
    for (int16_t measure = 1; measure <= 6; ++measure) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        const bool expected = measure == 2 || measure == 5;
        EXPECT_EQ((spec.record.newflag & kNewflagChords) != 0, expected) << "measure " << measure;
    }
}

TEST_F(UpgradeLateSteps, EntryChordConversionClearsTheFlagOfMeasuresWithoutEntryChords)
{
    AddMeasures(3);
    for (int16_t measure : {1, 3}) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        // 0x0001 is an unrelated bit set alongside, to show that the step masks out the chord flag
        // and does not rewrite the word.
        spec.record.newflag = uint16_t(spec.record.newflag | kNewflagChords | 0x0001);
        ASSERT_TRUE(spec.Save());
    }
    // No entry exists here, so nothing is converted and the stale flags must still go.
    ConvertEntryChords();
    for (int16_t measure = 1; measure <= 3; ++measure) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        EXPECT_EQ(spec.record.newflag & kNewflagChords, 0) << "measure " << measure;
        EXPECT_EQ(spec.record.newflag & 0x0001, measure == 2 ? 0 : 0x0001) << "the other bits stay";
    }
}

// ---- Playback --------------------------------------------------------------

TEST_F(UpgradeLateSteps, InstrumentChannelsComeFromTheOldTable)
{
    // Stored three times, the table is 18 words read as pairs of program and bank, one pair per
    // channel. Channel 7 starts at word 14, which is place 2 of the third copy, and so gives 3 and
    // 4.
    const int16_t table[6] = {1, 2, 3, 4, 5, 6};
    for (int16_t i = 0; i < 3; ++i)
        ASSERT_GE(CreateOtherRecord(142, 0, table), 0);
    struct Case {
        int16_t word0;
        int16_t channel;
        int16_t kindProgram;
        int16_t bank;
    };
    // 0x7FFF and 0x3FFF both mean no channel and give -1 with program and bank 0. In 0x4006 the
    // bit 0x4000 is dropped, leaving channel 6, whose pair starts at word 12: 1 and 2.
    const Case cases[] = {{0x7FFF, -1, 0, 0}, {0x3FFF, -1, 0, 0}, {7, 7, 3, 4}, {int16_t(0x4006), 6, 1, 2}};
    for (const Case& c : cases) {
        OUTPUTCHANNEL record;
        record.channel = c.word0;
        // A value that none of the cases expects, so a program word the step failed to write would
        // be noticed.
        record.patch.kindProgram = 99;
        ASSERT_TRUE(SaveOtherRecord(kOutputChannelTag, 1, 0, &record));
        UpgradeInstPlayChannel(1);
        OUTPUTCHANNEL loaded;
        ASSERT_TRUE(LoadInstPlayRecord(&loaded, 1));
        EXPECT_EQ(loaded.channel, c.channel) << c.word0;
        EXPECT_EQ(loaded.patch.kindProgram, c.kindProgram) << c.word0;
        EXPECT_EQ(loaded.patch.bank, c.bank) << c.word0;
    }
}

TEST_F(UpgradeLateSteps, StaffPlayFlagsGoToTheirChannels)
{
    // Words 0 to 3 are the channels of the four entries, words 4 and 5 the primary and secondary
    // channels, and the last word packs the flags of several channels.
    const int16_t old[7] = {10, 11, 12, 13, 20, 21, 0x3003};
    ASSERT_GT(SaveOtherArrayData(230, 1, 0, old, sizeof old, true), 0);
    UpgradeStaffPlaySpecs();
    int16_t spec[24] = {};
    // 48 bytes are 24 words in six groups of four: primary, secondary, then entries 0 to 3. A
    // group begins with its channel and ends with its flags, so entry 3 starts at word 8 + 3 x 4 =
    // 20.
    ASSERT_EQ(LoadOtherArrayData(230, 1, 0, spec, sizeof spec, nullptr), 48);
    EXPECT_EQ(spec[0], 20);      // primary channel
    EXPECT_EQ(spec[3], 3);       // both flags of the primary
    EXPECT_EQ(spec[4], 21);      // secondary
    EXPECT_EQ(spec[7], 0);
    EXPECT_EQ(spec[8], 10);      // entry 0
    EXPECT_EQ(spec[11], 3);      // both flags of entry 0
    EXPECT_EQ(spec[15], 0);      // entry 1 has none
    EXPECT_EQ(spec[20], 13);     // entry 3
}

TEST_F(UpgradeLateSteps, HostStateMovesOnlyWithItsLength)
{
    // The state is 532 bytes: a length of four bytes and room for 528. A stored length of 528
    // fills it exactly and the state moves to number 100; with 527 it stays at 0.
    for (uint32_t length : {527u, 528u}) {
        std::vector<uint8_t> state(532, 0x5A);
        std::memcpy(state.data(), &length, 4);
        // The first pass leaves its record behind at number 0, so the tag is emptied before the
        // next case is stored.
        DeleteAllOtherRecordsOfTag(278);
        SaveOtherArrayData(278, 0, 0, state.data(), int32_t(state.size()), true);
        ConvertPluginPresetBlobs();
        EXPECT_EQ(OtherRecordExists(278, 0, 0), length != 528) << length;
        EXPECT_EQ(OtherRecordExists(278, 100, 0), length == 528) << length;
    }
}

TEST_F(UpgradeLateSteps, PluginBlobLengthsAreCheckedAgainstTheRecord)
{
    // The record also holds the four bytes of the length itself: 8 + 4 = 12 fits, 9 + 4 = 13 does
    // not.
    EXPECT_TRUE(PluginBlobLengthFits(8, 12));
    EXPECT_FALSE(PluginBlobLengthFits(9, 12));
    EXPECT_FALSE(PluginBlobLengthFits(0xFFFFFFFFu, 1LL << 40));
    // Even a huge record does not make this length acceptable: 0x7FFFFFFC + 4 is 0x80000000, one
    // more than a signed 32-bit size can hold.
    EXPECT_FALSE(PluginBlobLengthFits(0x7FFFFFFCu, 1LL << 40));
}

TEST_F(UpgradeLateSteps, PluginStateBlobsSwapOnlyFromTheOtherPlatform)
{
    // Length 6 written with its halves exchanged, then three words.
    const uint8_t stored[12] = {0x00, 0x00, 0x06, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0};
    SaveOtherArrayData(275, 0, 0, stored, sizeof stored, true);
    // With 1 the bytes must stay as they are, so the same record can then serve as input for the
    // call with 2.
    SwapPluginStateBlobs(1);
    uint8_t read[12] = {};
    LoadOtherArrayData(275, 0, 0, read, sizeof read, nullptr);
    EXPECT_EQ(std::memcmp(read, stored, sizeof stored), 0);
    SwapPluginStateBlobs(2);
    LoadOtherArrayData(275, 0, 0, read, sizeof read, nullptr);
    // The length is mended by exchanging its two halves, giving 6, and then the two bytes within
    // each of the three words change places. The comparison covers 4 + 6 bytes and leaves out the
    // padding.
    const uint8_t expected[10] = {0x06, 0x00, 0x00, 0x00, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05};
    EXPECT_EQ(std::memcmp(read, expected, sizeof expected), 0);
}

TEST_F(UpgradeLateSteps, PluginStateBlobWithADamagedLengthIsLeftAlone)
{
    // Halves exchanged: 0x7FFF0000 bytes, far more than the record holds.
    const uint8_t stored[12] = {0xFF, 0x7F, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
    SaveOtherArrayData(275, 1, 0, stored, sizeof stored, true);
    // The length has to be judged before anything is written back: this record has 8 bytes after
    // its length, and it must come back whole, with the length still in its stored order.
    SwapPluginStateBlobs(2);
    uint8_t read[12] = {};
    LoadOtherArrayData(275, 1, 0, read, sizeof read, nullptr);
    EXPECT_EQ(std::memcmp(read, stored, sizeof stored), 0);
}

TEST_F(UpgradeLateSteps, EveryHeldChannelSpecUpToChannel127LosesTheThirdPatchFlag)
{
    // A channel spec of 32 bytes whose third patch entry's flag word is at
    // byte 30; channel 128 is past the channels and a short spec is left.
    uint8_t spec[36] = {};
    // Differing byte values make a shifted or lost byte visible in the comparison.
    for (int i = 0; i < 36; ++i)
        spec[i] = uint8_t(0x41 + i);
    // Of the three low bits set here, the step may clear only the lowest: 0x07 becomes 0x06.
    spec[30] = 0x07;
    for (const uint16_t channel : {uint16_t(0), uint16_t(9), uint16_t(127), uint16_t(128)})
        SaveOtherArrayData(124, channel, 0, spec, 36, true);
    // All bytes are 0x07, so a flag cleared at any place in the short spec would be seen.
    uint8_t shortSpec[12] = {0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07};
    SaveOtherArrayData(124, 40, 0, shortSpec, sizeof shortSpec, true);

    ClearChannelPatchFlag();

    uint8_t expected[36];
    std::memcpy(expected, spec, sizeof spec);
    expected[30] = 0x06;
    // The spec is stored back as its 32 bytes: the rest of its last incident is zero.
    std::memset(expected + 32, 0, 4);
    for (const uint16_t channel : {uint16_t(0), uint16_t(9), uint16_t(127)}) {
        uint8_t read[36] = {};
        ASSERT_EQ(LoadOtherArrayData(124, channel, 0, read, sizeof read, nullptr), 36) << channel;
        EXPECT_EQ(std::memcmp(read, expected, sizeof expected), 0) << channel;
    }
    // Channel 128 is compared with the stored bytes, including the last four, which would be zero
    // if the step had rewritten it.
    uint8_t read[36] = {};
    LoadOtherArrayData(124, 128, 0, read, sizeof read, nullptr);
    EXPECT_EQ(std::memcmp(read, spec, sizeof spec), 0);
    uint8_t readShort[12] = {};
    ASSERT_EQ(LoadOtherArrayData(124, 40, 0, readShort, sizeof readShort, nullptr), 12);
    EXPECT_EQ(std::memcmp(readShort, shortSpec, sizeof shortSpec), 0);
    // Going through the channels must not create specs for those that had none.
    EXPECT_FALSE(OtherRecordExists(124, 1, 0));
}

TEST_F(UpgradeLateSteps, InterpretationOptionsTakeTheStyle)
{
    // The switch is global and outlives the test, so its value is put back at the end.
    const bool saved = PlaybackInterpretationSwitch;
    PlaybackInterpretationSwitch = false;
    CreateInterpretationOptions();
    uint8_t record[36] = {};
    ASSERT_EQ(LoadOtherArrayData(158, 1, 0, record, 36, nullptr), 36);
    EXPECT_EQ(record[12], 1);
    PlaybackInterpretationSwitch = true;
    // The options already exist by now; the second call must replace byte 12, going from 1 to 18,
    // and not keep the first record.
    CreateInterpretationOptions();
    LoadOtherArrayData(158, 1, 0, record, 36, nullptr);
    EXPECT_EQ(record[12], 18);
    PlaybackInterpretationSwitch = saved;
}

// ---- Texts, pages and parts ------------------------------------------------

TEST_F(UpgradeLateSteps, TextBlockTagsBecomeKinds)
{
    TEXTBLOCK block;
    block.textTag = 0x7870;
    // Saving under 0 hands out a new number, and the converted block must still be found under it.
    const uint16_t id = block.Save(0);
    ASSERT_NE(id, 0);
    ConvertTextBlockTags();
    TEXTBLOCK loaded;
    ASSERT_TRUE(loaded.Load(id));
    EXPECT_EQ(loaded.textTag, 2006);
}

TEST_F(UpgradeLateSteps, UseFlagsFollowTheDetailsThatNameThem)
{
    const int16_t set[6] = {0, 0, 0, 0, 0, 1};
    ASSERT_GE(CreateOtherRecord(162, 4, set), 0);
    ASSERT_GE(CreateOtherRecord(162, 5, set), 0);
    const int16_t clear[6] = {};
    ASSERT_GE(CreateOtherRecord(162, 6, clear), 0);
    const int16_t detail[5] = {};
    // The first key of the detail is the number of the record it names, so this one names 6 and
    // the next one names 5.
    ASSERT_GE(CreateDetailRecord(1033, 6, 1, detail), 0);
    ASSERT_GE(CreateDetailRecord(1032, 5, 1, detail), 0);
    // The flag is worked out afresh in both directions: 4 has it but is named by nothing and loses
    // it, 5 keeps it, and 6 gains it. Details of tags 1032 and 1033 both count as a use.
    RecomputeRecord162UseFlags();
    auto bit = [](uint16_t cmper) {
        int16_t words[6] = {};
        EXPECT_TRUE(LoadOtherRecord(162, cmper, 0, words, nullptr));
        return words[5] & 1;
    };
    EXPECT_EQ(bit(4), 0);
    EXPECT_EQ(bit(5), 1);
    EXPECT_EQ(bit(6), 1);
}

TEST_F(UpgradeLateSteps, PageOssiaOffsetsAreLimited)
{
    const uint8_t old[12] = {7, 0, 0xA0, 0x86, 0x01, 0x00, 0xFB, 0xFF, 0xFF, 0xFF, 50, 0};  // 100000, -5, 50
    ASSERT_GE(CreateOtherRecord(kPageOssiaAssignTag, 2, old), 0);
    UpgradePageOssiaAssigns();
    PageOssiaAssign assign;
    // The old offsets are 32 bits wide and the new ones 16. 100000 is beyond 32767 and stops there
    // instead of wrapping round, while -5 fits and keeps its sign.
    ASSERT_TRUE(assign.Load(2, 0));
    EXPECT_EQ(assign.arbnum, 7);
    EXPECT_EQ(assign.topadd, 0x7FFF);
    EXPECT_EQ(assign.leftadd, -5);
    EXPECT_EQ(assign.mwidth, 50);
    EXPECT_EQ(CountOtherIncidents(8, 2), 0);
}

TEST_F(UpgradeLateSteps, ScorePartDefinitionIsKeptOrMade)
{
    EnsureScorePartDefinition();
    SCPartDefinition made;
    ASSERT_TRUE(made.LoadPartDefinition(0));
    // With no definition stored, one is made with these defaults. The next part stores other flags
    // and shows that a second call leaves an existing definition alone.
    EXPECT_EQ(made.flags, 0x0102);
    EXPECT_EQ(made.practiceInstrument, -1);

    made.flags = 0x0007;
    ASSERT_TRUE(made.Save());
    EnsureScorePartDefinition();
    SCPartDefinition kept;
    ASSERT_TRUE(kept.LoadPartDefinition(0));
    EXPECT_EQ(kept.flags, 0x0007);

    ResetPracticeSettingsAndParts();
    ASSERT_TRUE(kept.LoadPartDefinition(0));
    // The reset adds 0x0100 to the stored 0x0007 and keeps the bits that were there.
    EXPECT_EQ(kept.flags, 0x0107);
    int16_t practice[11] = {};
    // The options are 22 bytes, but records are stored in units of 12, so the length that comes
    // back may be greater.
    ASSERT_GE(LoadOtherArrayData(219, 1, 0, practice, 22, nullptr), 22);
    EXPECT_EQ(practice[6], 1);
    EXPECT_EQ(practice[8], 1);
}


// ---- Further steps ---------------------------------------------------------

TEST_F(UpgradeLateSteps, ConvertedStaffKeepsItsTwoRememberedBits)
{
    OldStaffSpec old;
    old.record.flagsA = 0x0800;
    old.record.flagsB = 0x0002;
    old.record.notationWord = 0x0103;
    ASSERT_TRUE(old.Save(1));
    // This step changes the layout itself, so the result is loaded as a StaffRecord and no longer
    // as an OldStaffSpec.
    UpgradeStaffRecordsToCurrent();
    StaffRecord record;
    ASSERT_TRUE(record.Load(1));
    EXPECT_EQ(record.flagsA & 0x0800, 0x0800);
    EXPECT_EQ(record.flagsB & 0x0002, 0x0002);
    // The low four bits hold the notation kind, 3 here; the bits above it are left out of the
    // comparison.
    EXPECT_EQ(record.notationWord & 0x000F, 3);
}

TEST_F(UpgradeLateSteps, ConvertedStyleKeepsASettingItMade)
{
    OldStaffSpec old;
    old.ResetAsStaffStyle();
    old.record.flagsA = 0x0800;
    // A style's value counts together with its mask bit, so both must survive: the flag without
    // the mask would no longer be a setting made by the style.
    old.style.maskC = 0x0004;  // the style sets the setting of flag A 0x0800
    old.style.styleFlags = 1;
    ASSERT_TRUE(old.SaveStaffStyle(1));
    UpgradeStaffRecordsToCurrent();
    StaffStyleRecord style;
    ASSERT_TRUE(style.Load(1));
    EXPECT_EQ(style.record.flagsA & 0x0800, 0x0800);
    EXPECT_EQ(style.maskC & 0x0004, 0x0004);
}

namespace {

// The first 36 bytes of a staff record, as the oldest layout stored it, with
// its notation flags at byte 10.
void StoreOldestStaffBytes(int16_t staff, uint16_t notationFlags)
{
    OldStaffRecord record;
    record.flagsA = notationFlags;
    record.tabBytes = 0x0200;
    // The struct is the longer layout, but just its first kOldestStaffRecordBytes bytes are saved.
    // The shorter stored length is what makes the record look like one of the oldest.
    ASSERT_TRUE(SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &record, kOldestStaffRecordBytes, true));
}

// A one-note entry in layer 1 of (staff, measure), its frame held in the
// intermediate holder layout, with a note alteration giving the notehead a
// character of a font of its own. The entry number.
int32_t StoreEntryWithAlteredNote(int16_t staff, uint16_t frameId, uint16_t measure = 1)
{
    ENTRYREC entry;
    entry.notatedDuration = 1024;
    entry.flags = kEntryIsNote;
    entry.noteCount = 1;
    // The note's id sits above the low 16 bits of its word. It has to match the id given to
    // NOTEALTER below, or the alteration would belong to no note of this entry.
    entry.notes[0].noteWord = kNoteInUse | 0x00010000;  // note id 1
    const int32_t number = StoreEntry(0, &entry);
    EXPECT_NE(number, 0);
    FrameRecord frame;
    // The entry is stored first because the frame needs its number. First and last are the same,
    // so the frame covers one entry, and the holder then ties the frame to the staff and measure.
    frame.firstEntry = number;
    frame.lastEntry = number;
    EXPECT_TRUE(SaveOtherRecord(kFrameRecordTag, frameId, 0, &frame));
    GFHOLD_pre2K4v14 holder;
    holder.frames[0] = int16_t(frameId);
    EXPECT_TRUE(holder.Save(uint16_t(staff), measure));
    NOTEALTER alter(1);
    alter.fontChar = 'x';
    // Two flags are set so that the tests can tell clearing the font flag from clearing the whole
    // word.
    alter.flag = kNoteAlterCustomFont | kNoteAlterVerticalPos;
    EXPECT_GE(alter.SaveAtIndex(number, -1, false), 0);
    return number;
}

}  // namespace

TEST_F(UpgradeLateSteps, OldestStaffRecordsAreResavedAtSeventyTwoBytesAndLongerOnesKept)
{
    // Three inputs, one for each path: a staff in the shortest layout, a staff already in the
    // longer one, and a style whose mark says it has been converted.
    StoreOldestStaffBytes(1, 0x0080);
    OldStaffSpec converted;
    converted.record.lineSpacing = 999;  // a value of its own in the longer layout
    converted.record.fretInstId = 7;
    ASSERT_TRUE(converted.Save(2));
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    style.record.lineSpacing = 555;
    // The mark is kept in the last byte of the name.
    style.style.name[kStaffStyleNameBytes - 1] = kConvertedStyleMark;
    ASSERT_TRUE(style.SaveStaffStyle(1));

    ResaveStaffRecordsAndStyles();

    OldStaffSpec first;
    ASSERT_TRUE(first.LoadRaw(1));
    EXPECT_EQ(first.record.flagsA, 0x0080);
    EXPECT_EQ(first.record.tabBytes, 0x0200);
    // The 36 stored bytes hold no line spacing, so the value must be the default of a fresh
    // record. Staff 2 brings its own 999, which a second conversion would have replaced.
    EXPECT_EQ(first.record.lineSpacing, OldStaffRecord().lineSpacing);
    OldStaffSpec second;
    ASSERT_TRUE(second.LoadRaw(2));
    EXPECT_EQ(second.record.lineSpacing, 999);
    EXPECT_EQ(second.record.fretInstId, 7);
    // A style already marked is not converted again.
    OldStaffSpec marked;
    ASSERT_TRUE(marked.LoadStaffStyle(1));
    EXPECT_EQ(marked.record.lineSpacing, 555);
    EXPECT_EQ(marked.style.name[kStaffStyleNameBytes - 1], kConvertedStyleMark);
}

TEST_F(UpgradeLateSteps, TablatureNotesLoseTheirNoteheadCharacterAndFont)
{
    AddMeasures(1);
    StoreOldestStaffBytes(1, kStaffFlagTablature);
    StoreOldestStaffBytes(2, 0);
    // The two entries are alike except for their staff, so a difference between them afterwards
    // can only come from the tablature flag.
    const int32_t tabEntry = StoreEntryWithAlteredNote(1, 1);
    const int32_t plainEntry = StoreEntryWithAlteredNote(2, 2);
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    style.style.name[kStaffStyleNameBytes - 1] = kConvertedStyleMark;
    ASSERT_TRUE(style.SaveStaffStyle(1));

    UpgradeStaffRecordsAndTabNotes();

    OldStaffSpec staff;
    ASSERT_TRUE(staff.LoadRaw(1));  // upgraded to the longer layout
    EXPECT_EQ(staff.GetNotationStyle(), kTablatureStyle);
    const NOTEALTER tab(tabEntry, 1);
    EXPECT_EQ(tab.fontChar, 0);
    // Just the font flag goes; the vertical position is still valid for a tablature note and
    // stays.
    EXPECT_EQ(tab.flag, kNoteAlterVerticalPos);
    const NOTEALTER plain(plainEntry, 1);
    EXPECT_EQ(plain.fontChar, 'x');
    EXPECT_EQ(plain.flag, kNoteAlterCustomFont | kNoteAlterVerticalPos);
    OldStaffSpec unmarked;
    ASSERT_TRUE(unmarked.LoadStaffStyle(1));
    // Once staffs and styles are upgraded, this step takes the mark out again, so the last byte of
    // the name is 0.
    EXPECT_EQ(unmarked.style.name[kStaffStyleNameBytes - 1], 0);
}

TEST_F(UpgradeLateSteps, TablatureNotesInTheLastMeasureADocumentCanHaveLoseTheirNoteheadCharacter)
{
    // Measure numbers are 16 bits: the last measure a document can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    AddMeasures(kLastMeasure);
    // The count must really be 32767, the highest signed 16-bit value. A loop that counts measures
    // in such a variable while it is at most the count cannot get past it, so this is where a walk
    // would fail to end.
    ASSERT_EQ(GetMeasSpecCount(), kLastMeasure);
    StoreOldestStaffBytes(1, kStaffFlagTablature);
    const int32_t entry = StoreEntryWithAlteredNote(1, 1, uint16_t(kLastMeasure));
    OldStaffSpec style;
    style.ResetAsStaffStyle();
    style.style.name[kStaffStyleNameBytes - 1] = kConvertedStyleMark;
    ASSERT_TRUE(style.SaveStaffStyle(1));

    UpgradeStaffRecordsAndTabNotes();

    const NOTEALTER tab(entry, 1);
    EXPECT_EQ(tab.fontChar, 0);
    EXPECT_EQ(tab.flag, kNoteAlterVerticalPos);
}

TEST_F(UpgradeLateSteps, TheMeasureWalksOfTheEntryStepsEndInADocumentOfTheMostMeasuresItCanHave)
{
    constexpr int16_t kLastMeasure = 0x7FFF;
    AddMeasures(kLastMeasure);
    ASSERT_EQ(GetMeasSpecCount(), kLastMeasure);
    StoreOldestStaffBytes(1, 0);
    StoreEntryWithAlteredNote(1, 1, uint16_t(kLastMeasure));
    // The steps run one after another on the same document. Their coming back at all is the main
    // check, since a measure counter that wraps round would keep a step running forever.
    const struct {
        const char* name;
        void (*step)();
    } cases[] = {
        {"entry chords", ConvertEntryChords},
        {"note expressions", ConvertNoteExpressions},
        {"old entry marks", ConvertOldEntryMarks},
    };
    for (const auto& c : cases) {
        // Adds the step's name to failure messages, which would otherwise point to the same line
        // for all three.
        SCOPED_TRACE(c.name);
        c.step();
        EXPECT_EQ(GetMeasSpecCount(), kLastMeasure);
    }
}

TEST_F(UpgradeLateSteps, WithoutTablatureNoNoteAlterationChanges)
{
    AddMeasures(1);
    // Flags of 0 make this an ordinary staff, so the document has no tablature and the notehead
    // character must survive the same step.
    StoreOldestStaffBytes(1, 0);
    const int32_t entry = StoreEntryWithAlteredNote(1, 1);
    UpgradeStaffRecordsAndTabNotes();
    const NOTEALTER alter(entry, 1);
    EXPECT_EQ(alter.fontChar, 'x');
}

TEST_F(UpgradeLateSteps, ScratchStaffIsMadeInTheOlderLayout)
{
    CreateScratchStaff();
    OldStaffSpec old;
    ASSERT_TRUE(old.LoadRaw(kPlaceholderStaffId));
    // Comparing with the full mask requires all of these bits to be set, not just one of them.
    EXPECT_EQ(old.record.flagsB & 0x0669, 0x0669);
    EXPECT_EQ(old.record.clefWord & 0x00FF, 0);
    EXPECT_EQ(old.record.flagsA & 0x2280, 0);
}

TEST_F(UpgradeLateSteps, ObsoleteEntryFlagsClearOnlyCountedNotes)
{
    const int32_t entry = CreateEntry();
    ASSERT_NE(entry, 0);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(entry, &record));
    // Two obsolete bits, together 0x0A000000, are to be cleared; 0x40000000 is set beside them and
    // must stay.
    record.flags = kEntryValid | 0x0A000000u | 0x40000000u;
    // Three note slots are filled but the entry counts two of them, so noteCount is the limit of
    // the walk over the notes.
    record.noteCount = 2;
    for (int i = 0; i < 3; ++i)
        record.notes[i].noteWord = 0x80000080u;
    ASSERT_TRUE(SaveEntry(&record));
    ClearObsoleteEntryFlags();
    ENTRYREC loaded;
    ASSERT_TRUE(LoadEntry(entry, &loaded));
    EXPECT_EQ(loaded.flags, kEntryValid | 0x40000000u);
    EXPECT_EQ(PackedValue(loaded.notes[0].noteWord), 0x80000000u);
    // 0x00000080 is taken out of the note word and its top bit is kept.
    EXPECT_EQ(loaded.notes[1].noteWord, 0x80000000u);
    EXPECT_EQ(loaded.noteCount, 2);
}

TEST_F(UpgradeLateSteps, SystemWithoutItsOwnListLosesItsListAndGroups)
{
    AddMeasures(8);
    INSTUSED used;
    used.inst = 1;
    IULIST score(kScoreIUList);
    ASSERT_TRUE(score.AppendSlot(used));
    IULIST own(2);
    used.inst = 9;
    // Staff 9 is in the system's list but not in the score list, so finding it later would mean
    // that the old list is still there.
    ASSERT_TRUE(own.AppendSlot(used));
    StaffSystemSpec system;
    system.mestart = 1;
    system.mend = 5;
    ASSERT_TRUE(system.Save(2));
    GroupSpec group;
    group.startInst = 9;
    group.endInst = 9;
    ASSERT_TRUE(group.Save(1, 2));
    UpgradeOptimizedSystems();
    EXPECT_FALSE(DetailRecordExists(kGroupSpecTag, 2, 1, 0));
    // A slot below 1 means that the staff is not in the list. The system itself must remain, since
    // only its list and groups are dropped.
    EXPECT_LE(GetSlotFromInst(2, 9), 0);
    EXPECT_TRUE(SystemSpecExists(2));
}

TEST_F(UpgradeLateSteps, StavesWithMusicLeftOutOfSystemsAreHidden)
{
    AddMeasures(6);
    for (int16_t staff = 1; staff <= 3; ++staff) {
        ASSERT_TRUE(StaffRecord().Save(staff));
        INSTUSED used;
        used.inst = staff;
        IULIST score(kScoreIUList);
        // The list object is new on each pass, so the slots stored so far are loaded before the
        // next one is added.
        score.Load(kScoreIUList);
        ASSERT_TRUE(score.AppendSlot(used));
    }
    INSTUSED used;
    used.inst = 1;
    // System 1 shows staff 1, and system 2 shows staves 1 and 3. Staff 2 is in the score list
    // alone.
    IULIST first(1);
    ASSERT_TRUE(first.AppendSlot(used));
    IULIST second(2);
    ASSERT_TRUE(second.AppendSlot(used));
    used.inst = 3;
    ASSERT_TRUE(second.AppendSlot(used));
    StaffSystemSpec system;
    system.mestart = 1;
    // The end is the measure after the last one: system 1 covers measures 1 to 3 and system 2
    // covers 4 to 6.
    system.mend = 4;
    ASSERT_TRUE(system.Save(1));
    system.mestart = 4;
    system.mend = 7;
    ASSERT_TRUE(system.Save(2));
    ChordAssign chord;
    ASSERT_TRUE(chord.Save(3, 2, 0));  // staff 3 has music where system 1 leaves it out
    ASSERT_TRUE(chord.Save(2, 5, 0));  // staff 2 is in no system's list at all

    ConvertHiddenStavesToStaffStyles();

    // Staff 3 is hidden in part of the document, so it gets a style assigned over the measures of
    // system 1, from 1 to 3, the stored end 4 less one.
    StaffStyleAssignList three(3);
    ASSERT_EQ(three.GetCount(), 1);
    EXPECT_EQ(three[0].range.start.measure, 1);
    EXPECT_EQ(three[0].range.end.measure, 3);
    StaffStyleRecord style;
    ASSERT_TRUE(style.Load(uint16_t(three[0].styleId)));
    EXPECT_STREQ(style.name, kHiddenStaffStyleName);
    EXPECT_EQ(style.maskB & 0x0100, 0x0100);
    EXPECT_EQ(style.record.flagsC & 0xC000, 0x8000);

    StaffSpec two;
    ASSERT_TRUE(two.LoadStaff(2));
    // Staff 2 is shown nowhere, so the setting goes into the staff record itself, with 0x4000
    // where the style has 0x8000, and no assignment is made.
    EXPECT_EQ(two.record.flagsC & 0xC000, 0x4000);
    EXPECT_EQ(StaffStyleAssignList(2).GetCount(), 0);
    EXPECT_EQ(StaffStyleAssignList(1).GetCount(), 0);
}

TEST_F(UpgradeLateSteps, OldRegionsAreReplacedAndMovedNumbersRescaled)
{
    AddMeasures(8);
    MeasNumbRegion_Pre2010 old;
    old.startMeas = 1;
    old.endMeas = 9;
    old.region = 1;
    old.xdisp = 10;
    old.ydisp = -4;
    old.flag = 0x8000;  // numbers at system starts
    ASSERT_TRUE(old.Save(0));
    StaffSystemSpec system;
    system.mestart = 1;
    system.mend = 5;
    // At half width a horizontal distance has to be doubled to look the same, which is where the
    // factor 2 below comes from.
    system.SetHorzPercent(5000);  // 50 %
    ASSERT_TRUE(system.Save(1));
    // Both measures get the same offsets, so their different results depend on where they stand in
    // the system.
    for (uint16_t measure : {uint16_t(1), uint16_t(2)}) {
        MeasNumbIndivPos pos;
        pos.region = 1;
        pos.x1add = 5;
        pos.x2add = 6;
        ASSERT_TRUE(pos.Create(1, measure));
    }

    UpgradeMeasNumbRegions2010();

    MeasNumbRegion region;
    ASSERT_TRUE(region.Load(0));
    EXPECT_EQ(region.scoreData.startXdisp, 10);
    EXPECT_EQ(region.scoreData.flags & 0x0040, 0x0040);
    MeasNumbIndivPos firstOfSystem(1, 1, 1, kIndivPosRegular);
    // Measure 1 opens the system, and its number keeps the stored offset unscaled.
    EXPECT_EQ(firstOfSystem.x1add, 5);
    // What is scaled is the full distance, the region's offset plus the number's own: 10 + 5 = 15
    // and -4 + 6 = 2. The region's part is then taken off again, because the new region still adds
    // it.
    MeasNumbIndivPos inside(1, 2, 1, kIndivPosRegular);
    EXPECT_EQ(inside.x1add, 20);   // round(2 x 15) - 10
    EXPECT_EQ(inside.x2add, 8);    // round(2 x 2) + 4
}

TEST_F(UpgradeLateSteps, HeaderTextsBecomeFileInformation)
{
    // A document without a header must be accepted; the call is made before any text is set.
    CopyHeaderTextsToFileInfo(nullptr);
    EXPECT_EQ(GetFileInfoString(0x746C), "");
    DocumentFileHeader header;
    std::strcpy(header.title, "Night Song");
    std::strcpy(header.composer, "A. Writer");
    // The line break and the caret must arrive unchanged, neither dropped nor read as formatting.
    header.SetDescription("two lines\r\nand a ^ caret");
    CopyHeaderTextsToFileInfo(&header);
    EXPECT_EQ(GetFileInfoString(0x746C), "Night Song");
    EXPECT_EQ(GetFileInfoString(0x636D), "A. Writer");
    EXPECT_EQ(GetFileInfoString(0x6463), "two lines\r\nand a ^ caret");
}

TEST_F(UpgradeLateSteps, PageSpecsLoseFlagBit0)
{
    PageSpec page;
    page.pageflag = 0x0003;
    page.Save(1);
    ClearPageSpecFlagBit0();
    PageSpec loaded;
    ASSERT_TRUE(loaded.Load(1));
    EXPECT_EQ(loaded.pageflag, 0x0002);
}

TEST_F(UpgradeLateSteps, PresetBlobsBecomeDocumentFiles)
{
    // The first four bytes give the length, 4, then come the four bytes of data; the rest pads the
    // record to 12.
    const uint8_t blob[12] = {4, 0, 0, 0, 'a', 'b', 'c', 'd', 0, 0, 0, 0};
    SaveOtherArrayData(276, 0, 0, blob, sizeof blob, true);
    SaveOtherArrayData(276, 3, 0, blob, sizeof blob, true);
    // A length beyond what the record holds is damage: that blob is skipped.
    const uint8_t damaged[12] = {0xFF, 0xFF, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The length reads as 65535, while 8 bytes follow it.
    SaveOtherArrayData(276, 51, 0, damaged, sizeof damaged, true);
    ConvertPluginPresetBlobs();
    EXPECT_FALSE(OtherRecordExists(276, 0, 0));
    EXPECT_FALSE(OtherRecordExists(276, 3, 0));
    // The skipped blob stays where it was, so its data is not lost, and no file is made from it.
    EXPECT_TRUE(OtherRecordExists(276, 51, 0));
    // Number 0 becomes file 100, while 3 keeps its number.
    EXPECT_TRUE(PresetFileExists(100));
    EXPECT_TRUE(PresetFileExists(3));
    EXPECT_FALSE(PresetFileExists(51));
}

}  // namespace

}  // namespace upgrade_late_steps_test
