// Fret groups: the twelve root diagrams of a chord suffix for one
// instrument, stored, found for a chord, and renumbered with the chords
// following when groups are deleted, swapped, copied or merged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/library/dtlib.h"
#include "velmar/util/app_globals.h"
#include "support/resource_text.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/fret_group.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/key_spec.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace fret_groups_test {

namespace {

// A chord's suffix number doubles as the number of its diagram group, so the tests use this value
// for both.
constexpr int16_t kSuffixGroup = 5;

// Sets up a document together with the resource library, which supplies the text added to copied
// names. Message box answers and the log are global, so both are cleared first: a leftover answer
// could reply to the wrong question.
class FretGroupDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        StvClearMessageBoxScript();
        FreeResourceLibrary();
        RecordAccessDocument::TearDown();
    }

    // Group g of the diagram group, named, with a dot on string 1 in row
    // g + 1 of slot 4 (edited there).
    static void SaveMarkedGroup(int16_t diagramGroup, int16_t g, const char* name)
    {
        FretGroup group;
        group.SetName(name);
        group.Slot(4).AddCell(1, uint16_t(g + 1), 0, kFretCellDot);
        group.Slot(4).SetEdited(true);
        ASSERT_TRUE(group.SaveAs(diagramGroup, g));
    }
    // Tells which marked group is stored at a number: the group saved as g has its dot in row g +
    // 1. Since marked rows start at 1, 0 can stand for a missing or empty diagram. It reads the
    // stored diagram itself, not a FretGroup in memory.
    static uint16_t MarkRowOfGroup(int16_t diagramGroup, int16_t g)
    {
        Fretboard diagram;
        if (!diagram.Load(diagramGroup, FretGroupSlotKey(4, g)) || diagram.cells.GetCount() == 0)
            return 0;
        return diagram.cells.GetItems()[0].Row();
    }
    static std::string NameOfGroup(int16_t diagramGroup, int16_t g)
    {
        FretGroup group;
        // The name is in the group record, so the diagrams are left unloaded.
        group.Load(diagramGroup, g, false);
        return group.rec.name;
    }
    // Puts one chord in each measure, on staff 1 at index 0, so that ChordAt can find it again by
    // measure alone.
    static void SaveChordOnGroup(int16_t measure, int16_t suffix, int32_t diagramNumber)
    {
        ChordAssign chord;
        chord.suffix = suffix;
        chord.SetDiagramNumber(diagramNumber);
        ASSERT_TRUE(chord.Save(1, measure, 0));
    }
    static ChordAssign ChordAt(int16_t measure)
    {
        ChordAssign chord;
        EXPECT_TRUE(chord.Load(1, measure, 0));
        return chord;
    }
};

// Replaces the degree and alteration bits of a default chord and keeps the others. The alteration
// is a signed value in four bits: -1 is masked to 15 before the shift. Without the mask the sign
// bits would run into the neighbouring flags.
ChordAssign MakeChordOnDegree(uint16_t degree, int32_t alteration)
{
    ChordAssign chord;
    chord.showPlay = uint16_t((chord.showPlay & ~(kChordDegreeMask | kChordAlterationMask)) | degree |
                              ((uint32_t(alteration) & 0xF) << kChordAlterationShift));
    return chord;
}

// Slots count semitones from A, so A is 0, C is 3 and G sharp is 11. A capo lowers the slot by its
// fret, wrapping round at 12: C is 3, less 5 is -2, which gives 10. The fret counts only when bit
// 0x40 is set with it.
TEST(FretGroupSlots, TheRootOfAChordNamesItsSlot)
{
    const KeySpec cMajor(0);
    const struct {
        uint16_t degree;
        int32_t alteration;
        uint16_t capo;
        int16_t slot;
    } rows[] = {
        {0, 0, 0, 3},            // C
        {5, 0, 0, 0},            // A
        {6, -1, 0, 1},           // B flat
        {4, 1, 0, 11},           // G sharp
        {1, 0, 0x40 | 2, 3},     // D, capo 2: sounds as C
        {1, 0, 2, 5},            // the capo fret without its bit is not used
        {0, 0, 0x40 | 5, 10},    // C, capo 5: G
    };
    for (const auto& row : rows) {
        ChordAssign chord = MakeChordOnDegree(row.degree, row.alteration);
        chord.capoData = row.capo;
        EXPECT_EQ(FretGroup::SlotOfChord(chord, cMajor), row.slot) << row.degree << " " << row.capo;
    }
}

TEST_F(FretGroupDocument, AGroupIsFoundForAChordOnlyInATwelveStepKey)
{
    SaveMarkedGroup(kSuffixGroup, 0, "First");
    SaveMarkedGroup(kSuffixGroup, 1, "Second");
    ChordAssign chord = MakeChordOnDegree(0, 0);
    chord.suffix = kSuffixGroup;
    // Group numbers start at 0, so this asks for the second group saved above.
    chord.SetDiagramNumber(1);
    chord.fbStyleID = 3;
    FretGroup group;
    ASSERT_TRUE(group.LoadForChord(chord, true, KeySpec(0)));
    EXPECT_EQ(group.currentSlot, 3);
    EXPECT_EQ(group.styleId, 3);
    EXPECT_EQ(group.groupNumber, 1);
    EXPECT_STREQ(group.rec.name, "Second");
    // Slot 4 is loaded although the chord's own slot is 3: the call reads the diagrams of the
    // group, not just the current one.
    EXPECT_TRUE(group.IsSlotLoaded(4));

    KeySpec odd(0);
    // The slots stand for twelve semitones, so a key with 19 steps has no slot for its roots. The
    // call must refuse before it changes the group, which keeps its number of -1 and its slot of
    // 0.
    odd.chromaticSteps = 19;
    FretGroup untouched;
    EXPECT_FALSE(untouched.LoadForChord(chord, true, odd));
    EXPECT_EQ(untouched.groupNumber, -1);
    EXPECT_EQ(untouched.currentSlot, 0);
}

TEST_F(FretGroupDocument, SavingKeepsStoredDiagramsThatWereNotLoaded)
{
    SaveMarkedGroup(kSuffixGroup, 0, "Stored");
    FretGroup group;
    // With false only the group record is read. Saving such a group must not write its unloaded
    // slots over the stored diagrams, or the dot in slot 4 would be lost on a mere change of name.
    ASSERT_TRUE(group.Load(kSuffixGroup, 0, false));
    EXPECT_FALSE(group.IsSlotLoaded(4));
    group.SetName("Renamed");
    ASSERT_TRUE(group.Save());
    EXPECT_EQ(MarkRowOfGroup(kSuffixGroup, 0), 1);
    EXPECT_EQ(NameOfGroup(kSuffixGroup, 0), "Renamed");

    // Saved elsewhere, the copy takes the stored diagrams along.
    FretGroup moved;
    ASSERT_TRUE(moved.Load(kSuffixGroup, 0, false));
    ASSERT_TRUE(moved.SaveAs(9, 0));
    EXPECT_EQ(MarkRowOfGroup(9, 0), 1);
    FretGroup viaCopy;
    ASSERT_TRUE(viaCopy.Load(kSuffixGroup, 0, false));
    // A copy has to remember where its unloaded diagrams are stored. It is then saved under
    // another diagram group, and the dot can only come from group 0 of kSuffixGroup.
    FretGroup copy(viaCopy);
    ASSERT_TRUE(copy.SaveAs(10, 0));
    EXPECT_EQ(MarkRowOfGroup(10, 0), 1);
    // All twelve slots must exist in the new place, also those that hold no cells.
    for (int32_t s = 0; s < kFretGroupSlots; ++s)
        EXPECT_TRUE(FretboardDiagramExists(10, FretGroupSlotKey(s, 0))) << s;
}

TEST_F(FretGroupDocument, GroupNumbersEndWhereTheSlotKeyEnds)
{
    FretGroup group;
    EXPECT_FALSE(group.SaveAs(kSuffixGroup, kLastFretGroupNumber + 1));
    EXPECT_FALSE(FretGroupExists(kSuffixGroup, kLastFretGroupNumber + 1));
    EXPECT_FALSE(group.Load(kSuffixGroup, kLastFretGroupNumber + 1, true));
    ASSERT_TRUE(group.SaveAs(kSuffixGroup, kLastFretGroupNumber));
    EXPECT_TRUE(FretboardDiagramExists(kSuffixGroup, FretGroupSlotKey(11, kLastFretGroupNumber)));
    // Slot 15 is above the twelve in use, but the key leaves room for it. With the last group
    // number it gives the largest signed 16-bit value, so a higher group number would have no key.
    EXPECT_EQ(FretGroupSlotKey(15, kLastFretGroupNumber), 32767);
    // Without a diagram group nothing is stored.
    FretGroup loose;
    EXPECT_FALSE(loose.Save());
}

TEST_F(FretGroupDocument, AGroupWithoutANumberTakesTheFirstFreeOne)
{
    SaveMarkedGroup(kSuffixGroup, 0, "Zero");
    FretGroup group;
    // -1 asks for a free number. Group 0 is taken, so the group becomes 1, and its groupNumber is
    // updated to match.
    ASSERT_TRUE(group.SaveAs(kSuffixGroup, -1));
    EXPECT_EQ(group.groupNumber, 1);
    EXPECT_EQ(CountFretGroups(kSuffixGroup), 2);
    // Each group record takes five incidents, so two groups make ten. Code that counts incidents
    // has to divide by five to get groups.
    EXPECT_EQ(CountOtherIncidents(kFretGroupTag, kSuffixGroup), 10);
    EXPECT_EQ(GetFretGroupInstrument(kSuffixGroup, 1), group.rec.fretInstID);
}

TEST_F(FretGroupDocument, DeletingAGroupMovesTheLaterOnesAndRepairsTheChords)
{
    SaveMarkedGroup(kSuffixGroup, 0, "Zero");
    SaveMarkedGroup(kSuffixGroup, 1, "One");
    SaveMarkedGroup(kSuffixGroup, 2, "Two");
    SaveChordOnGroup(1, kSuffixGroup, 0);
    SaveChordOnGroup(2, kSuffixGroup, 1);
    SaveChordOnGroup(3, kSuffixGroup, 2);
    SaveChordOnGroup(4, 6, 2);  // another suffix keeps its number

    // Groups 0 to 2 exist, so 3 is one past the end and nothing may be deleted.
    EXPECT_FALSE(DeleteFretGroup(kSuffixGroup, 3, false));
    ASSERT_TRUE(DeleteFretGroup(kSuffixGroup, 1, false));
    EXPECT_EQ(CountFretGroups(kSuffixGroup), 2);
    EXPECT_EQ(CountOtherIncidents(kFretGroupTag, kSuffixGroup), 10);
    EXPECT_EQ(NameOfGroup(kSuffixGroup, 1), "Two");
    // The diagrams must move along with the record: the dot of the former group 2 is in row 3 and
    // is now found under group 1. The diagrams under the old number 2 have to go, or they would be
    // left without a group.
    EXPECT_EQ(MarkRowOfGroup(kSuffixGroup, 1), 3);
    for (int32_t s = 0; s < kFretGroupSlots; ++s)
        EXPECT_FALSE(FretboardDiagramExists(kSuffixGroup, FretGroupSlotKey(s, 2))) << s;
    // The chord on group 0 is not touched, the one on the deleted group falls back to 0, and the
    // one on group 2 follows its group down to 1. The chord of suffix 6 keeps its 2 because its
    // groups were not renumbered.
    EXPECT_EQ(ChordAt(1).fbData & kChordDiagramMask, 0);
    EXPECT_EQ(ChordAt(2).fbData & kChordDiagramMask, 0);
    EXPECT_EQ(ChordAt(3).fbData & kChordDiagramMask, 1);
    EXPECT_EQ(ChordAt(4).fbData & kChordDiagramMask, 2);
}

TEST_F(FretGroupDocument, DeletingAUsedGroupAsksFirst)
{
    SaveMarkedGroup(kSuffixGroup, 0, "Zero");
    SaveMarkedGroup(kSuffixGroup, 1, "One");
    SaveChordOnGroup(1, kSuffixGroup, 1);
    // The answer has to be queued before the call that shows the box. With No, the groups and the
    // chord stay as they were.
    StvPushMessageBoxAnswer(IDNO);
    EXPECT_FALSE(DeleteFretGroup(kSuffixGroup, 1, true));
    EXPECT_EQ(CountFretGroups(kSuffixGroup), 2);
    EXPECT_EQ(ChordAt(1).fbData & kChordDiagramMask, 1);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    // 0x34 is a box with Yes and No buttons (4) and the warning icon (0x30).
    EXPECT_EQ(box.type & 0xFFu, 0x34u);
    // A group no chord uses goes without a question.
    EXPECT_TRUE(DeleteFretGroup(kSuffixGroup, 0, true));
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
}

TEST_F(FretGroupDocument, DeletingAllGroupsOfOneDiagramGroupLeavesTheOthers)
{
    SaveMarkedGroup(0, 0, "Zero");
    SaveMarkedGroup(0, 1, "One");
    SaveMarkedGroup(kSuffixGroup, 0, "Kept");
    // 0 is a diagram group like the others, not a sign for all of them: the groups of kSuffixGroup
    // remain until they are deleted by their own number.
    DeleteAllFretGroups(0);
    EXPECT_EQ(CountFretGroups(0), 0);
    EXPECT_FALSE(FretboardDiagramExists(0, FretGroupSlotKey(4, 1)));
    EXPECT_EQ(CountFretGroups(kSuffixGroup), 1);
    EXPECT_EQ(MarkRowOfGroup(kSuffixGroup, 0), 1);
    DeleteAllFretGroups(kSuffixGroup);
    EXPECT_EQ(CountFretGroups(kSuffixGroup), 0);
    EXPECT_FALSE(FretboardDiagramExists(kSuffixGroup, FretGroupSlotKey(4, 0)));
}

TEST_F(FretGroupDocument, SwappingExchangesGroupsAndChords)
{
    SaveMarkedGroup(kSuffixGroup, 0, "Zero");
    SaveMarkedGroup(kSuffixGroup, 1, "One");
    SaveChordOnGroup(1, kSuffixGroup, 0);
    SaveChordOnGroup(2, kSuffixGroup, 1);
    // The chord only tells which diagram group is meant, through its suffix. It is not stored in
    // the document.
    ChordAssign chord;
    chord.suffix = kSuffixGroup;
    SwapFretGroups(chord, 0, 1);
    EXPECT_EQ(NameOfGroup(kSuffixGroup, 0), "One");
    EXPECT_EQ(MarkRowOfGroup(kSuffixGroup, 0), 2);
    EXPECT_EQ(MarkRowOfGroup(kSuffixGroup, 1), 1);
    // The chords are renumbered along with the swap, so each still shows the diagram it had
    // before: the one in measure 1 goes from 0 to 1 with group "Zero".
    EXPECT_EQ(ChordAt(1).fbData & kChordDiagramMask, 1);
    EXPECT_EQ(ChordAt(2).fbData & kChordDiagramMask, 0);
    // Group 4 does not exist. The swap must leave everything alone, rather than move group 0 to a
    // number with a gap below it.
    SwapFretGroups(chord, 0, 4);
    EXPECT_EQ(NameOfGroup(kSuffixGroup, 0), "One");
}

TEST_F(FretGroupDocument, CopyingLeavesExactlyTheSourceGroups)
{
    SaveMarkedGroup(kSuffixGroup, 0, "Zero");
    SaveMarkedGroup(kSuffixGroup, 1, "One");
    // The target starts with one group more than the source. The copy must remove that third group
    // with its diagrams, not just overwrite the first two.
    for (int16_t g = 0; g < 3; ++g)
        SaveMarkedGroup(8, g, "Old");
    EXPECT_TRUE(CopyFretGroups(kSuffixGroup, 8));
    EXPECT_EQ(CountFretGroups(8), 2);
    EXPECT_EQ(NameOfGroup(8, 1), "One");
    EXPECT_EQ(MarkRowOfGroup(8, 1), 2);
    EXPECT_FALSE(FretboardDiagramExists(8, FretGroupSlotKey(0, 2)));
}

TEST_F(FretGroupDocument, DuplicatesAndAppendedGroupsAreRenamed)
{
    SaveMarkedGroup(kSuffixGroup, 0, "A name long enough to lose its end to the copy text");
    ChordAssign chord;
    chord.suffix = kSuffixGroup;
    const std::string suffix = ResText(kCopiedFretGroupSuffixId);
    // With an empty text the comparison of the name's end below would hold for any name.
    ASSERT_FALSE(suffix.empty());
    EXPECT_EQ(DuplicateFretGroup(chord, 0), 1);
    const std::string name = NameOfGroup(kSuffixGroup, 1);
    // The added text is kept whole and the old name gives way: it is cut so that both together
    // fill 47 characters.
    EXPECT_EQ(name.size(), 47u);
    EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix);
    EXPECT_EQ(MarkRowOfGroup(kSuffixGroup, 1), 1);

    SaveMarkedGroup(12, 0, "Other");
    // The chord again names the target through its suffix. The appended group goes behind the two
    // that exist, as number 2, and its source in group 12 stays.
    AppendFretGroupsFrom(chord, 12);
    EXPECT_EQ(CountFretGroups(kSuffixGroup), 3);
    EXPECT_EQ(NameOfGroup(kSuffixGroup, 2), "Other" + suffix);
    EXPECT_EQ(CountFretGroups(12), 1);
}

TEST_F(FretGroupDocument, MergingSharesEqualGroupsAndRepointsChords)
{
    // The first two groups match in name and in their diagrams, so they can share one place. The
    // third differs in both and has to be added.
    SaveMarkedGroup(kSuffixGroup, 0, "Same");
    SaveMarkedGroup(7, 0, "Same");
    SaveMarkedGroup(7, 1, "Different");
    SaveChordOnGroup(1, 7, 0);
    SaveChordOnGroup(2, 7, 1);
    MergeFretGroups(kSuffixGroup, 7, true);
    EXPECT_EQ(CountFretGroups(7), 0);
    EXPECT_EQ(CountFretGroups(kSuffixGroup), 2);
    EXPECT_EQ(NameOfGroup(kSuffixGroup, 1), "Different");
    // A chord needs both its suffix and its group number changed to follow its group. Group 0 of 7
    // is found as group 0 of kSuffixGroup, and group 1 of 7 is the added group 1.
    EXPECT_EQ(ChordAt(1).suffix, kSuffixGroup);
    EXPECT_EQ(ChordAt(1).fbData & kChordDiagramMask, 0);
    EXPECT_EQ(ChordAt(2).suffix, kSuffixGroup);
    EXPECT_EQ(ChordAt(2).fbData & kChordDiagramMask, 1);
}

TEST_F(FretGroupDocument, GroupsAreWalkedInKeyOrder)
{
    SaveMarkedGroup(3, 0, "a");
    SaveMarkedGroup(3, 1, "b");
    SaveMarkedGroup(kChordGroupUpperNoSuffix, 0, "c");
    std::vector<std::pair<int16_t, int16_t>> seen;
    int16_t group = 0;
    // The walk looks for the next group after the given pair, so -1 is needed to get a group
    // numbered 0 first. Both variables are updated by each call and serve as the start of the
    // next.
    int16_t number = -1;
    while (FindNextFretGroup(group, number))
        seen.emplace_back(group, number);
    EXPECT_EQ(seen, (std::vector<std::pair<int16_t, int16_t>>{{3, 0}, {3, 1}, {kChordGroupUpperNoSuffix, 0}}));
}

TEST_F(FretGroupDocument, DiagramsAreWrittenAsDetailPackets)
{
    SaveMarkedGroup(kSuffixGroup, 0, "Zero");
    VELMARFILE file;
    ASSERT_EQ(file.CreateTempFile(), 0);
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    EXPECT_EQ(WriteFretGroupDiagrams(file, kSuffixGroup), 0);
    int32_t size = 0;
    ASSERT_EQ(file.GetSize(&size), 0);
    // Eleven empty diagrams of one incidence and one with a cell: 13 packets.
    EXPECT_EQ(size, 13 * 16);
    ASSERT_EQ(file.Close(), 0);
    // Opened again for reading, so that the packets are read from the start of the file.
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    uint16_t type = 0;
    // The two-byte type comes first in a packet and is read by itself. DTLIB then takes what
    // follows, beginning with the diagram group in cmp1 and the slot key in cmp2, which is 0 for
    // slot 0 of group 0.
    ASSERT_EQ(file.Read(&type, 2), 0);
    EXPECT_EQ(type, kFretboardTag);
    DTLIB packet(0, 0, 0, nullptr);
    ASSERT_EQ(packet.Read(file), 0);
    EXPECT_EQ(packet.cmp1, kSuffixGroup);
    EXPECT_EQ(packet.cmp2, 0);
    file.Close();
    file.Delete();
}

TEST_F(FretGroupDocument, FillingMovesTheDefinedRootToTheOthers)
{
    FretGroup group;
    Fretboard& c = group.Slot(3);
    c.rec.numFrets = 4;
    c.AddCell(2, 1, 0, kFretCellDot);
    c.AddCell(4, 2, 0, kFretCellDot);
    c.AddCell(1, 0, 0, kFretCellOpen);
    // The edited flag marks a slot as defined. It decides which slot is the source for the others
    // and protects it from being filled or reset itself.
    c.SetEdited(true);
    group.FillUndefinedSlots();
    // C sharp, one above: the shape moves one row down with a barre.
    const Fretboard& cSharp = group.Slot(4);
    EXPECT_FALSE(cSharp.IsEdited());
    ASSERT_EQ(cSharp.cells.GetCount(), 3);
    // Each row goes up by one with the cells in the same order: the dot in row 1 is now in row 2,
    // and the open string, row 0, becomes row 1.
    EXPECT_EQ(cSharp.cells.GetItems()[0].Row(), 2);
    EXPECT_EQ(cSharp.cells.GetItems()[2].Row(), 1);
    // B, one below: open strings cannot move down, so B is C moved up
    // eleven semitones, at fret 11.
    const Fretboard& b = group.Slot(2);
    EXPECT_EQ(b.cells.GetCount(), 3);
    EXPECT_EQ(b.rec.fretNum, 11);
    EXPECT_TRUE(b.IsNotAtNut());
    int16_t keys[8] = {};
    group.currentSlot = 3;
    // One pitch for each of the three cells of C. Slots run from 0 to 11, so 12 gives no pitches
    // instead of reading past the last slot.
    EXPECT_EQ(group.GetCurrentPitches(keys, 8, 0), 3);
    group.currentSlot = 12;
    EXPECT_EQ(group.GetCurrentPitches(keys, 8, 0), 0);

    // Only slots without the edited flag are emptied. C keeps its three cells.
    group.ResetUndefinedSlots();
    EXPECT_EQ(group.Slot(4).cells.GetCount(), 0);
    EXPECT_EQ(group.Slot(3).cells.GetCount(), 3);
}

TEST_F(FretGroupDocument, ANewInstrumentTrimsTheDiagramsAndNamesTheGroup)
{
    FretInstrument fourStrings;
    fourStrings.SetNumStrings(4);
    fourStrings.SetNumFrets(12);
    fourStrings.SetName("Four");
    // The instrument is stored first, because the group refers to it by its id alone and looks up
    // its name from there.
    ASSERT_TRUE(fourStrings.Save(true));
    FretGroup group;
    group.SetName("Set");
    // String 6 does not exist on a four-string instrument, so this dot is removed by the change,
    // while the one on string 2 stays.
    group.Slot(0).AddCell(6, 1, 0, kFretCellDot);
    group.Slot(0).AddCell(2, 1, 0, kFretCellDot);
    group.SetInstrument(fourStrings.id, true);
    EXPECT_EQ(group.rec.fretInstID, fourStrings.id);
    EXPECT_EQ(group.Slot(0).cells.GetCount(), 1);
    char name[64] = {};
    group.GetDisplayName(name, sizeof name);
    EXPECT_STREQ(name, "Set: Four");
    // Room for five characters and the closing zero, so the name is cut after "Set: " and still
    // ends properly.
    char small[6] = {};
    group.GetDisplayName(small, sizeof small);
    EXPECT_STREQ(small, "Set: ");
}

}  // namespace

}  // namespace fret_groups_test
