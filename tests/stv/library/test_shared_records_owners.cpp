// The shared small records that live with their owning classes: frame
// entries, staff specs, clip packets, the source-staff record of a paste and
// what it holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stv/clip/srcstaffinfo.h"
#include "velmar/library/firstclefclip.h"
#include "velmar/library/smart_shape_entry_mark_lib.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/note_alter.h"
#include "velmar/records/staff_spec.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/stvlist.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "support/packed_value.h"

namespace shared_records_owners_test {

namespace {

// Checks how small shared records are built, compared, copied and released, and how they behave as
// items of an STVLIST. The Make helpers fill records with values that differ from a new record's,
// so a field lost in a copy shows up. For types that own buffers or lists, the tests change one
// side and look at the other, compare pointers, or count live heap blocks. Some types leave out or
// reset certain fields when copied, and the tests pin down which ones.
SmartShapeEntryMarkLib MakeMark(uint16_t cmp1, uint16_t cmp2, int16_t shapeNum, int16_t reserved0 = 0)
{
    SmartShapeEntryMarkLib mark;
    mark.cmp1 = cmp1;
    mark.cmp2 = cmp2;
    mark.shapeNum = shapeNum;
    mark.reserved[0] = reserved0;
    return mark;
}

// The fixed values for showMode, clefSize and hidden are all nonzero, because a new packet holds
// zero there and a field that was not copied would otherwise go unnoticed.
FIRSTCLEFCLIP MakeFirstClef(uint16_t staff, uint16_t clef, int16_t clefBefore)
{
    FIRSTCLEFCLIP packet;
    packet.staff = staff;
    packet.clef = clef;
    packet.showMode = 2;
    packet.clefSize = 100;
    packet.hidden = 1;
    packet.clefBefore = clefBefore;
    return packet;
}

PercussionNoteInfo MakeNoteInfo(uint16_t type, int16_t level)
{
    PercussionNoteInfo info;
    info.percNoteType = type;
    info.hLev = level;
    info.closedNoteHead = 0xCF;
    return info;
}

// A source-staff record of a tablature staff with a percussion map as well,
// so that every owned list holds something.
SRCSTAFFINFO MakeLoadedStaffInfo()
{
    SRCSTAFFINFO info;
    info.notationStyle = kNotationStyleTablature;
    // The new instrument already has six strings, so this one becomes the seventh, at index 6.
    // Adding to the list does not update the count in the record, which is why the next line sets
    // it.
    info.fretInstrument.strings.Add(SCStringData{33, 7});
    info.fretInstrument.rec.noOfStrings = uint16_t(info.fretInstrument.strings.GetCount());
    std::strcpy(info.fretInstrument.rec.name, "Bass");
    info.drumStaff.words[0] = 5;
    info.percussionMap.mapId = 5;
    info.percussionMap.SetName("Kit");
    info.percussionMap.notes.Add(MakeNoteInfo(35, 2));
    info.percussionMap.notes.Add(MakeNoteInfo(38, 6));
    return info;
}

}  // namespace

// ---- Clip packets -----------------------------------------------------------

TEST(ClipPackets, NewPacketsHaveTheirTypeFamilyThreeAndZeroFields)
{
    const SmartShapeEntryMarkLib mark;
    EXPECT_EQ(mark.packetType, 1064);
    EXPECT_EQ(mark.packetFamily, 3u);
    EXPECT_EQ(mark.cmp1, 0);
    EXPECT_EQ(mark.cmp2, 0);
    EXPECT_EQ(mark.shapeNum, 0);
    for (int16_t word : mark.reserved)
        EXPECT_EQ(word, 0);

    const FIRSTCLEFCLIP clef;
    EXPECT_EQ(clef.packetType, 9062);
    EXPECT_EQ(clef.packetFamily, 3u);
    EXPECT_EQ(clef.staff, 0);
    EXPECT_EQ(clef.clef, 0);
    EXPECT_EQ(clef.showMode, 0);
    EXPECT_EQ(clef.clefSize, 0);
    EXPECT_EQ(clef.hidden, 0);
    EXPECT_EQ(clef.clefBefore, 0);
}

TEST(ClipPackets, EntryMarkFromEntryNumberSplitsItIntoTwoKeys)
{
    // The upper 16 bits go to cmp1 and the lower 16 to cmp2, so 0x00012345 gives 1 and 0x2345.
    const SmartShapeEntryMarkLib mark(0x00012345);
    EXPECT_EQ(mark.cmp1, 1);
    EXPECT_EQ(mark.cmp2, 0x2345);
    EXPECT_EQ(mark.shapeNum, 0);
    EXPECT_EQ(mark.packetType, 1064);
}

TEST(ClipPackets, EntryMarksAreEqualByKeysAndShapeNumberOnly)
{
    const SmartShapeEntryMarkLib base = MakeMark(1, 2, 3);
    struct Case {
        SmartShapeEntryMarkLib other;
        bool equal;
    };
    // Each unequal case changes just one of the three compared fields, so leaving any of them out
    // of the comparison would fail a row.
    const Case cases[] = {
        {MakeMark(1, 2, 3), true},
        {MakeMark(1, 2, 3, 99), true},  // the rest of the record is not compared
        {MakeMark(9, 2, 3), false},
        {MakeMark(1, 9, 3), false},
        {MakeMark(1, 2, 9), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.Equals(c.other), c.equal);
        EXPECT_EQ(base == c.other, c.equal);
    }
}

TEST(ClipPackets, EntryMarkListFindsAPacketByItsEquality)
{
    STVLIST<SmartShapeEntryMarkLib> held;
    held.Add(MakeMark(0, 10, 4));
    held.Add(MakeMark(0, 11, 4, 42));
    SmartShapeEntryMarkLib found;
    // The mark searched for has no reserved value, but the one handed back has 42. Find therefore
    // returns the stored item and not the one it was given, along with its index. Without a match
    // the index is -1.
    EXPECT_EQ(held.Find(MakeMark(0, 11, 4), &found), 1);
    EXPECT_EQ(found.reserved[0], 42);
    EXPECT_EQ(held.Find(MakeMark(0, 12, 4)), -1);
}

TEST(ClipPackets, CopyingAnEntryMarkCopiesTypeFamilyAndEveryField)
{
    SmartShapeEntryMarkLib source = MakeMark(7, 8, 9, 10);
    source.reserved[3] = 11;
    source.packetFamily = 0;  // a family that a new packet never has
    // A copy that ran the default constructor and then took over only the data fields would have
    // family 3 again. The 0 shows that the base part is copied too.
    const SmartShapeEntryMarkLib copy(source);
    EXPECT_EQ(copy.packetType, 1064);
    EXPECT_EQ(copy.packetFamily, 0u);
    EXPECT_EQ(copy.cmp1, 7);
    EXPECT_EQ(copy.cmp2, 8);
    EXPECT_EQ(copy.shapeNum, 9);
    EXPECT_EQ(copy.reserved[0], 10);
    EXPECT_EQ(copy.reserved[3], 11);
}

TEST(ClipPackets, FirstClefAssignmentCopiesEverythingAndSelfAssignmentKeepsIt)
{
    FIRSTCLEFCLIP source = MakeFirstClef(3, 4, -1);
    source.packetFamily = 0;
    FIRSTCLEFCLIP target;
    target = source;
    EXPECT_EQ(target.packetType, 9062);
    EXPECT_EQ(target.packetFamily, 0u);
    EXPECT_EQ(target.staff, 3);
    EXPECT_EQ(target.clef, 4);
    EXPECT_EQ(target.showMode, 2);
    EXPECT_EQ(target.clefSize, 100);
    EXPECT_EQ(target.hidden, 1);
    EXPECT_EQ(target.clefBefore, -1);

    // Assigning through a reference to the same object must leave every field as it was.
    FIRSTCLEFCLIP& alias = target;
    target = alias;
    EXPECT_EQ(target.staff, 3);
    EXPECT_EQ(target.clefBefore, -1);
    EXPECT_EQ(target.packetFamily, 0u);
}

TEST(ClipPackets, PacketsAreDestroyedThroughTheBase)
{
    // Deleting through a LIBPACKET pointer is only defined if its destructor is virtual. The test
    // has no values to compare; it passes if both deletes run through.
    LIBPACKET* packets[] = {new FIRSTCLEFCLIP, new SmartShapeEntryMarkLib(5)};
    for (LIBPACKET* packet : packets)
        delete packet;
    SUCCEED();
}

// ---- Frame entries ----------------------------------------------------------

TEST(FrameEntry, NewEntryHoldsTheConstructionValues)
{
    const TENTRY entry;
    EXPECT_EQ(entry.entryNumber, 0);
    EXPECT_EQ(entry.layoutFlags, 0x001D);
    EXPECT_EQ(entry.staffSpace, 1536);
    EXPECT_EQ(entry.staffFlags, 0x101Fu);
    EXPECT_EQ(entry.flags2, 0);
    // The bounds start at opposite extremes. Taking the minimum with INT32_MAX or the maximum with
    // INT32_MIN gives the new value, so the first real bound replaces the start value without a
    // special case.
    EXPECT_EQ(entry.bounds[0], INT32_MAX);
    EXPECT_EQ(entry.bounds[1], INT32_MIN);
    EXPECT_EQ(entry.bounds[2], INT32_MIN);
    EXPECT_EQ(entry.bounds[3], INT32_MAX);
    EXPECT_EQ(entry.notes[11].noteWord, 0u);
    // A new entry owns no buffers. Each one exists only after its Ensure method has been called,
    // so code that reads them must allow for null.
    EXPECT_EQ(entry.noteLayouts, nullptr);
    EXPECT_EQ(entry.noteOrigins, nullptr);
    EXPECT_EQ(entry.tabNotes, nullptr);
    EXPECT_EQ(entry.carriedDetails, nullptr);
}

TEST(FrameEntry, SetFlagsSetsOrClearsOnlyTheGivenBits)
{
    struct Case {
        uint16_t before;
        bool set;
        uint16_t bits;
        uint16_t after;
    };
    // Setting is an OR and clearing an AND with the inverted bits: 0x8004 with 0x0020 set gives
    // 0x8024, and 0xFFFF with 0x0081 cleared gives 0xFF7E.
    const Case cases[] = {
        {0x0000, true, kEntryFlags2HasEntryMarks, 0x0020},  // what the smart-shape paste sets
        {0x8004, true, 0x0020, 0x8024},
        {0x8024, false, 0x0020, 0x8004},
        {0x0004, false, 0x0020, 0x0004},  // clearing a clear bit changes nothing
        {0xFFFF, false, 0x0081, 0xFF7E},
        {0x0000, true, 0x0000, 0x0000},
    };
    for (const Case& c : cases) {
        TENTRY entry;
        entry.flags2 = c.before;
        // SetFlags works on flags2. The separate flags field gets a value here to show that it is
        // not touched.
        entry.flags = 0x80000000;
        entry.SetFlags(c.set, c.bits);
        EXPECT_EQ(entry.flags2, c.after) << std::hex << c.before << " " << c.bits;
        EXPECT_EQ(entry.flags, 0x80000000u);
    }
}

TEST(FrameEntry, CopyGivesTheCopyItsOwnBuffersWithCleanAlterationTails)
{
    TENTRY source;
    // The note count has to be set before the buffers are made, because their capacity follows it:
    // three notes give room for three layouts.
    source.noteCount = 3;
    source.layoutAux2 = 9;
    ASSERT_TRUE(source.EnsureNoteLayouts());
    ASSERT_TRUE(source.EnsureNoteOrigins());
    ASSERT_TRUE(source.EnsureTabNotes());
    EXPECT_EQ(source.GetNoteLayoutCapacity(), 3);
    source.noteLayouts[2].pitchStep = 17;
    // The two fields are set to show where they part: in the copy, fontChar stays 6 while reserved
    // goes back to 0.
    source.noteLayouts[2].noteAlter->reserved = 5;
    source.noteLayouts[2].noteAlter->fontChar = 6;
    source.noteOrigins->entryNumbers[11] = 1234;
    source.tabNotes[1].fret = 7;

    // The copy goes two levels down. The layout array is new, and so is the alteration record that
    // each layout points to, so destroying one entry cannot leave the other with dangling
    // pointers.
    const TENTRY copy(source);
    EXPECT_EQ(copy.layoutAux2, 9);
    ASSERT_NE(copy.noteLayouts, nullptr);
    EXPECT_NE(copy.noteLayouts, source.noteLayouts);
    EXPECT_EQ(copy.noteLayouts[2].pitchStep, 17);
    ASSERT_NE(copy.noteLayouts[2].noteAlter, nullptr);
    EXPECT_NE(copy.noteLayouts[2].noteAlter, source.noteLayouts[2].noteAlter);
    EXPECT_EQ(copy.noteLayouts[2].noteAlter->fontChar, 6);
    EXPECT_EQ(copy.noteLayouts[2].noteAlter->reserved, 0);
    EXPECT_EQ(copy.noteLayouts[0].acciAlter->resizePercent, 100);
    ASSERT_NE(copy.noteOrigins, nullptr);
    EXPECT_EQ(copy.noteOrigins->entryNumbers[11], 1234);
    ASSERT_NE(copy.tabNotes, nullptr);
    EXPECT_EQ(PackedValue(copy.tabNotes[1].fret), 7);
    // The source never made this buffer, so the copy does not make one either.
    EXPECT_EQ(copy.carriedDetails, nullptr);
}

TEST(FrameEntry, AssignmentFollowsTheSourceBuffersAndKeepsLayoutAux2)
{
    TENTRY source;
    source.noteCount = 4;
    source.layoutAux2 = 3;
    ASSERT_TRUE(source.EnsureCarriedDetails());
    source.carriedDetails[3].percussionCode = 44;

    TENTRY target;
    // The copy constructor takes layoutAux2 over, as the test above shows, but assignment leaves
    // the target's own value. The 8 must therefore survive a source that holds 3.
    target.layoutAux2 = 8;
    ASSERT_TRUE(target.EnsureTabNotes());  // the source has none: it goes
    ASSERT_TRUE(target.EnsureCarriedDetails());
    // The buffer was made for a new entry and has room for one detail. The source has four notes,
    // so keeping it would write past its end; afterwards the capacity is 4.
    EXPECT_EQ(target.GetCarriedDetailCapacity(), 1);  // too small: replaced

    target = source;
    EXPECT_EQ(target.layoutAux2, 8);
    EXPECT_EQ(target.noteCount, 4);
    EXPECT_EQ(target.tabNotes, nullptr);
    EXPECT_EQ(target.GetCarriedDetailCapacity(), 4);
    EXPECT_EQ(target.carriedDetails[3].percussionCode, 44);
    EXPECT_EQ(PackedValue(target.carriedDetails[0].tabValue), int16_t(0x8000));

    // Assignment to itself must not free the buffers before it has read them.
    TENTRY& alias = target;
    target = alias;
    EXPECT_EQ(target.carriedDetails[3].percussionCode, 44);
}

TEST(FrameEntry, EntriesSurviveMovesInsideAList)
{
    STVLIST<TENTRY> entries;
    TENTRY entry;
    entry.noteCount = 1;
    ASSERT_TRUE(entry.EnsureNoteLayouts());
    entry.noteLayouts[0].tieFlags = 21;
    // The same entry is added three times, and each list item gets note layouts of its own. That
    // is why one can be removed below without harming the others.
    for (int i = 0; i < 3; ++i) {
        entry.entryNumber = i + 1;
        entries.Add(entry);
    }
    // Because items are moved as raw bytes, with no copy constructor run, a TENTRY must not hold
    // pointers into itself. The list now reads 0, 1, 2, 3, and removing index 2 leaves 0, 1, 3.
    ASSERT_TRUE(entries.InsertAt(0, 1, nullptr));  // moves the three up as bytes
    ASSERT_TRUE(entries.RemoveAt(2));
    ASSERT_EQ(entries.GetCount(), 3);
    EXPECT_EQ(entries[0].entryNumber, 0);
    EXPECT_EQ(entries[1].entryNumber, 1);
    EXPECT_EQ(entries[2].entryNumber, 3);
    // Entry 3 was moved up and then down again, and its buffer must still be intact. Removing
    // entry 2 may free only that entry's own buffer.
    EXPECT_EQ(entries[2].noteLayouts[0].tieFlags, 21);
}

// ---- Staff specs ------------------------------------------------------------

TEST(StaffSpecRecord, IsPercussionStyleReadsFlag0x2000OfFlagWordA)
{
    struct Case {
        uint16_t flagsA;
        uint16_t flagsC;
        bool percussion;
    };
    // The first row has the flagsC value of a new spec, 0x241F, which contains 0x2000 as well.
    // Only that bit in flagsA may count.
    const Case cases[] = {
        {0x0000, 0x241F, false},
        {0x2000, 0x0000, true},
        {0x0200, 0x2000, false},  // tablature, and 0x2000 of another word
        {0x0080, 0x0000, false},
        {0xFFFF, 0x0000, true},
    };
    for (const Case& c : cases) {
        StaffSpec spec;
        spec.record.flagsA = c.flagsA;
        spec.record.flagsC = c.flagsC;
        EXPECT_EQ(spec.IsPercussionStyle(), c.percussion) << std::hex << c.flagsA;
    }
}

TEST(StaffSpecRecord, NewSpecHasTheRecordDefaultsAndTheStaffsOwnKeys)
{
    const StaffSpec spec;
    EXPECT_FALSE(spec.IsPercussionStyle());
    EXPECT_EQ(spec.record.notationWord, 0xE700);
    EXPECT_EQ(spec.record.lineWordHigh, 5);
    // This value and tabOffset below are negative, so both fields must stay signed. The line
    // spacing of 1536 is the same number that a new TENTRY holds in staffSpace.
    EXPECT_EQ(spec.record.refLineStep, -4);
    EXPECT_EQ(spec.record.lineSpacing, 1536);
    EXPECT_EQ(spec.record.tabOffset, -1024);
    EXPECT_EQ(spec.record.flagsC, 0x241F);
    EXPECT_EQ(spec.record.flagsD, 0x001F);
    EXPECT_EQ(spec.staffId, 0);
    EXPECT_EQ(spec.noteShapeKey.tag, 1062);
    EXPECT_EQ(spec.percussionKey.tag, 132);
    EXPECT_EQ(spec.fullNamePosKey.tag, 181);
    EXPECT_EQ(spec.abbrevNamePosKey.tag, 179);
    EXPECT_EQ(spec.validRange.start.measure, 0);
    EXPECT_EQ(PackedValue(spec.validRange.end.position), 0);
    EXPECT_EQ(spec.stylesApplied, 0);
}

// ---- Source-staff records and what they hold ------------------------------

TEST(SourceStaffInfo, NewRecordIsStandardWithTheDefaultInstrumentAndAnEmptyMap)
{
    const SRCSTAFFINFO info;
    EXPECT_EQ(info.notationStyle, 1);
    const FretInstrument& fret = info.fretInstrument;
    EXPECT_EQ(fret.id, 0);
    EXPECT_EQ(fret.rec.noOfFrets, 20);
    EXPECT_EQ(fret.rec.noOfStrings, 6);
    EXPECT_EQ(fret.headerIncidences, 5);
    EXPECT_EQ(fret.stringIncidences, 1);
    const uint8_t tuning[] = {64, 59, 55, 50, 45, 40};
    // The count is asserted first, because the loop reads the raw item array, which has no range
    // check.
    ASSERT_EQ(fret.strings.GetCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fret.strings.GetItems()[i].key, tuning[i]);
        EXPECT_EQ(fret.strings.GetItems()[i].second, 0);
    }
    for (int16_t word : info.drumStaff.words)
        EXPECT_EQ(word, 0);
    EXPECT_EQ(info.percussionMap.mapId, 0);
    EXPECT_STREQ(info.percussionMap.GetName(), "");
    EXPECT_EQ(info.percussionMap.notes.GetCount(), 0);
}

TEST(SourceStaffInfo, CopyIsDeepInEveryOwnedList)
{
    const SRCSTAFFINFO source = MakeLoadedStaffInfo();
    SRCSTAFFINFO copy(source);
    EXPECT_EQ(copy.notationStyle, 4);
    EXPECT_EQ(copy.drumStaff.words[0], 5);
    EXPECT_STREQ(copy.fretInstrument.rec.name, "Bass");
    EXPECT_EQ(copy.percussionMap.mapId, 5);
    EXPECT_STREQ(copy.percussionMap.GetName(), "Kit");
    // Six default strings and the added one. Copying must carry over the list as it stands, not
    // build the default tuning again.
    ASSERT_EQ(copy.fretInstrument.strings.GetCount(), 7);
    ASSERT_EQ(copy.percussionMap.notes.GetCount(), 2);
    EXPECT_NE(copy.fretInstrument.strings.GetItems(), source.fretInstrument.strings.GetItems());
    EXPECT_NE(copy.percussionMap.notes.GetItems(), source.percussionMap.notes.GetItems());

    // Both changes are made in the copy only. If a list were shared, the source would show 1 and
    // -3 instead of 33 and 6.
    copy.fretInstrument.strings.GetItems()[6].key = 1;
    copy.percussionMap.notes.GetItems()[1].hLev = -3;
    EXPECT_EQ(source.fretInstrument.strings.GetItems()[6].key, 33);
    EXPECT_EQ(source.fretInstrument.strings.GetItems()[6].second, 7);
    EXPECT_EQ(source.percussionMap.notes.GetItems()[1].hLev, 6);

    // The target starts with its own six default strings. Assignment replaces them, so the result
    // is 7 and not 13.
    SRCSTAFFINFO assigned;
    assigned = source;
    EXPECT_EQ(assigned.percussionMap.notes.GetItems()[1], source.percussionMap.notes.GetItems()[1]);
    EXPECT_EQ(assigned.fretInstrument.strings.GetCount(), 7);
}

TEST(SourceStaffInfo, CopiesAndListsOfThemLeakNothing)
{
    { const SRCSTAFFINFO warmUp; }  // anything a first default build sets up for good
    // Counted after the warm-up, so that blocks which stay allocated for good do not look like a
    // leak.
    const long before = StvHeapLiveBlocks();
    {
        const SRCSTAFFINFO source = MakeLoadedStaffInfo();
        SRCSTAFFINFO copy(source);
        // Going from a loaded record to a default one and back makes assignment both shrink and
        // grow lists that already exist, and each old block must be freed.
        copy = SRCSTAFFINFO();
        copy = source;
        STVLIST<SRCSTAFFINFO> list;
        list.AddDefault();
        list.Add(source);
        // Two default records go in between the first item and the loaded one, so the list holds
        // four. The copy made next owns its own four and drops one of them.
        list.InsertAt(1, 2, nullptr);
        STVLIST<SRCSTAFFINFO> listCopy(list);
        listCopy.RemoveAt(0);
        // Shows that the counter sees these allocations at all. Without this, the equality after
        // the block would prove nothing.
        EXPECT_GT(StvHeapLiveBlocks(), before);
    }
    EXPECT_EQ(StvHeapLiveBlocks(), before);
}

TEST(SourceStaffInfo, ReleasingTheOwnedListsGivesBackTheirBlocks)
{
    SRCSTAFFINFO info = MakeLoadedStaffInfo();
    // Releasing gives the memory back as well as emptying the list, which is why the allocated
    // size is checked next to the count. The record is destroyed afterwards, so its destructor
    // must cope with lists already released.
    info.percussionMap.ReleaseNotes();
    info.fretInstrument.ReleaseStrings();
    EXPECT_EQ(info.percussionMap.notes.GetCount(), 0);
    EXPECT_EQ(info.percussionMap.notes.GetAllocated(), 0);
    EXPECT_EQ(info.fretInstrument.strings.GetCount(), 0);
    EXPECT_EQ(info.fretInstrument.strings.GetAllocated(), 0);
}

TEST(SourceStaffInfo, FretInstrumentCopyDropsTheIdReservedWordAndFretTable)
{
    FretInstrument source;
    source.id = 12;
    source.rec.reserved = 99;
    source.rec.diatonicStepsLo = 0x0B5A;
    source.fretTableValid = 1;
    // The id, the reserved word and the fret table mark all go back to 0, while the rest of the
    // record, such as diatonicStepsLo, is kept.
    const FretInstrument copy(source);
    EXPECT_EQ(copy.id, 0);
    EXPECT_EQ(copy.rec.reserved, 0);
    EXPECT_EQ(copy.rec.diatonicStepsLo, 0x0B5A);
    EXPECT_EQ(copy.fretTableValid, 0);

    FretInstrument target;
    target.id = 4;
    // Assignment follows the same rule. The target ends with id 0, neither its own 4 nor the
    // source's 12.
    target = source;
    EXPECT_EQ(target.id, 0);
    EXPECT_EQ(target.rec.reserved, 0);
}

TEST(SourceStaffInfo, FretStringIncidencesHoldSixStringsEach)
{
    struct Case {
        int32_t strings;
        int16_t incidences;
    };
    // The count is rounded up: 6 and 12 strings fill their incidences exactly, while 7 and 13 each
    // need one more.
    const Case cases[] = {{1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}, {24, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(FretInstrument::StringIncidencesFor(c.strings), c.incidences) << c.strings;
}

TEST(SourceStaffInfo, PercussionMapNameThatDoesNotFitIsReportedAndLeftEmpty)
{
    // The overflow mark outlives a single map, so it is cleared first; otherwise one left by an
    // earlier test would fail the check below.
    ClearStringOverflowReported();
    PercussionMap map;
    const std::string longest(48, 'x');
    map.SetName(longest.c_str());
    EXPECT_EQ(map.GetName(), longest);
    EXPECT_FALSE(IsStringOverflowReported());

    // One character more than the longest name. It is not cut to 48 characters: the old name goes
    // too, and the result is empty.
    map.SetName(std::string(49, 'y').c_str());
    EXPECT_STREQ(map.GetName(), "");
    EXPECT_TRUE(IsStringOverflowReported());

    // The source is a temporary that is gone after this line, so the name can be read below only
    // if the copy has its own.
    const PercussionMap copy(MakeLoadedStaffInfo().percussionMap);
    EXPECT_STREQ(copy.GetName(), "Kit");
    // Both the mark and the message box log are cleared, so this overflow does not show up in
    // later tests.
    ClearStringOverflowReported();
    StvClearMessageBoxLog();
}

// ---- Scratch items of lists of these types --------------------------------

TEST(SharedRecordLists, NewItemsOfZeroedTypesAreZero)
{
    STVLIST<PercussionNoteInfo> notes;
    // Growing a list by count alone must give zeroed items, not whatever was in the memory.
    ASSERT_TRUE(notes.SetCount(3));
    EXPECT_EQ(notes[2], PercussionNoteInfo{});
    STVLIST<SCStringData> strings;
    ASSERT_TRUE(strings.SetCount(2));
    EXPECT_EQ(strings[1], SCStringData{});
}

TEST(SharedRecordLists, OutOfRangeElementAtGivesAFreshDefaultEveryTime)
{
    STVLIST<FIRSTCLEFCLIP> clefs;
    clefs.Add(MakeFirstClef(1, 2, 3));
    // An index outside the list gives a scratch item instead of failing. Writing to it is allowed
    // but has no lasting effect: staff is set to 77 here, and the next out-of-range access reads
    // 0. The real item at index 0 is untouched.
    FIRSTCLEFCLIP& clefScratch = clefs.ElementAt(-1);
    EXPECT_EQ(clefScratch.packetType, 9062);
    clefScratch.staff = 77;
    EXPECT_EQ(clefs.ElementAt(5).staff, 0);
    EXPECT_EQ(clefs.ElementAt(0).staff, 1);

    STVLIST<SmartShapeEntryMarkLib> marks;
    // In an empty list even index 0 is out of range.
    SmartShapeEntryMarkLib& markScratch = marks.ElementAt(0);
    EXPECT_EQ(markScratch.packetType, 1064);
    markScratch.shapeNum = 12;
    EXPECT_EQ(marks.ElementAt(-3).shapeNum, 0);

    STVLIST<SRCSTAFFINFO> infos;
    infos.AddDefault();
    SRCSTAFFINFO& infoScratch = infos.ElementAt(1);
    EXPECT_EQ(infoScratch.notationStyle, 1);
    // The scratch item now owns seven strings and two notes. The next out-of-range access must
    // drop them and give the default lists again, with six strings and no notes.
    infoScratch = MakeLoadedStaffInfo();
    const SRCSTAFFINFO& again = infos.ElementAt(-1);
    EXPECT_EQ(again.notationStyle, 1);
    EXPECT_EQ(again.fretInstrument.strings.GetCount(), 6);
    EXPECT_EQ(again.percussionMap.notes.GetCount(), 0);

    STVLIST<PercussionNoteInfo> notes;
    // The value is written to a scratch item, so the same call on the next line reads 0 again and
    // the list stays empty.
    notes.ElementAt(0).percNoteType = 9;
    EXPECT_EQ(notes.ElementAt(0).percNoteType, 0);
}

}  // namespace shared_records_owners_test
