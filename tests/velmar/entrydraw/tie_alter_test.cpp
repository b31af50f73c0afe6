// Tie alterations: groups of three incidences found by note id, start and
// end kinds kept apart, the two-bit modes and the walk over a document.
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/options/tie_options.h"
#include "support/packed_value.h"

namespace tie_alter_test {

// Saves, finds, loads, walks and deletes tie alterations in the record store, then checks the bit
// packing of a single TIEALTER without a document. Each alteration takes three incidences under
// its entry, so groups begin at 0, 3, 6 and so on, and start and end kinds are kept under
// different tags. A successful FindForNote leaves the entry and note id in the object, and
// SaveKept later writes back with that key.
constexpr int32_t kChordEntry = 70;
// The number needs more than 16 bits: code that kept only the low word would report entry 2.
constexpr int32_t kLaterEntry = 0x10002;

class TieAlterRecords : public RecordAccessDocument {};

TIEALTER AlterWithStartOffset(int16_t x)
{
    TIEALTER alter;
    alter.xstart = x;
    alter.startPtAdj = kTieEndAdjInForce | 2;
    return alter;
}

}  // namespace tie_alter_test

using namespace tie_alter_test;

TEST_F(TieAlterRecords, DeletingTheFirstChordNotesAlterationMovesTheSecondDownAndKeepsItFindable)
{
    TIEALTER first = AlterWithStartOffset(5);
    TIEALTER second = AlterWithStartOffset(9);
    ASSERT_TRUE(first.SaveForNote(kChordEntry, 3, kTieAlterKindStart));
    ASSERT_TRUE(second.SaveForNote(kChordEntry, 7, kTieAlterKindStart));
    // Two groups of three: note 3 holds incidences 0 to 2 and note 7 holds 3 to 5.
    EXPECT_EQ(CountEntryDetailIncidents(kTieStartAlterTag, kChordEntry), 6);

    TIEALTER found;
    EXPECT_EQ(found.FindForNote(kChordEntry, 7, kTieAlterKindStart), 3);
    EXPECT_TRUE(TIEALTER::DeleteForNote(kChordEntry, 3, kTieAlterKindStart));
    // The deletion closed the gap, so note 7 now begins at 0. An incidence kept from before a
    // deletion is therefore out of date, and the note id is the lasting key.
    EXPECT_EQ(found.FindForNote(kChordEntry, 7, kTieAlterKindStart), 0);
    EXPECT_EQ(found.xstart, 9);
    EXPECT_EQ(PackedValue(found.entryNumber), kChordEntry);
    EXPECT_EQ(found.keptNoteID, 7);
    EXPECT_EQ(found.FindForNote(kChordEntry, 3, kTieAlterKindStart), -1);
    // A failed search also clears the key left by the earlier successful one.
    EXPECT_EQ(PackedValue(found.entryNumber), 0);
    EXPECT_FALSE(TIEALTER::DeleteForNote(kChordEntry, 3, kTieAlterKindStart));
}

TEST_F(TieAlterRecords, StartAndEndAlterationsOfOneNoteAreSeparateRecords)
{
    TIEALTER start = AlterWithStartOffset(4);
    TIEALTER end;
    end.yend = -6;
    ASSERT_TRUE(start.SaveForNote(kChordEntry, 2, kTieAlterKindStart));
    ASSERT_TRUE(end.SaveForNote(kChordEntry, 2, kTieAlterKindEnd));

    TIEALTER found;
    // The end alteration begins at incidence 0 although the start alteration has a group at 0 as
    // well, since each tag counts its own incidences.
    ASSERT_EQ(found.FindForNote(kChordEntry, 2, kTieAlterKindEnd), 0);
    EXPECT_EQ(found.yend, -6);
    EXPECT_EQ(found.xstart, 0);
    EXPECT_TRUE(TIEALTER::DeleteForNote(kChordEntry, 2, kTieAlterKindEnd));
    ASSERT_EQ(found.FindForNote(kChordEntry, 2, kTieAlterKindStart), 0);
    EXPECT_EQ(found.xstart, 4);
    EXPECT_EQ(found.kind, kTieAlterKindStart);
}

TEST_F(TieAlterRecords, SavingAgainWritesOverTheNotesGroupAndSaveKeptUsesTheFoundKey)
{
    TIEALTER alter = AlterWithStartOffset(1);
    ASSERT_TRUE(alter.SaveForNote(kChordEntry, 4, kTieAlterKindStart));
    TIEALTER found;
    ASSERT_EQ(found.FindForNote(kChordEntry, 4, kTieAlterKindStart), 0);
    found.height1 = 20;
    // No key is passed: the one kept by FindForNote is used. The count stays at 3, where a second
    // group would make it 6.
    ASSERT_TRUE(found.SaveKept());
    EXPECT_EQ(CountEntryDetailIncidents(kTieStartAlterTag, kChordEntry), 3);
    TIEALTER loaded;
    ASSERT_TRUE(loaded.Load(kChordEntry, 0, kTieAlterKindStart));
    EXPECT_EQ(loaded.height1, 20);
    EXPECT_EQ(loaded.keptNoteID, 4);
    // Incidence 3 would begin a second group, which does not exist. The failed load also empties
    // the object's note id.
    EXPECT_FALSE(loaded.Load(kChordEntry, 3, kTieAlterKindStart));
    EXPECT_EQ(loaded.noteID, 0);
    EXPECT_FALSE(TIEALTER::DeleteAt(kChordEntry, 3, kTieAlterKindStart));
    EXPECT_TRUE(TIEALTER::DeleteAt(kChordEntry, 0, kTieAlterKindStart));
    EXPECT_FALSE(TIEALTER::AnyInDocument());
}

TEST_F(TieAlterRecords, TheDocumentWalkVisitsEveryGroupOfAKindInKeyOrder)
{
    EXPECT_FALSE(TIEALTER::AnyInDocument());
    for (int16_t id : {1, 2})
        ASSERT_TRUE(AlterWithStartOffset(id).SaveForNote(kChordEntry, id, kTieAlterKindStart));
    ASSERT_TRUE(AlterWithStartOffset(3).SaveForNote(kLaterEntry, 5, kTieAlterKindStart));
    TIEALTER end;
    end.xend = 1;
    ASSERT_TRUE(end.SaveForNote(kLaterEntry, 6, kTieAlterKindEnd));

    struct Visit {
        int32_t entry;
        int16_t noteId;
        int16_t incident;
    };
    const Visit expected[] = {{kChordEntry, 1, 0}, {kChordEntry, 2, 3}, {kLaterEntry, 5, 0}};
    int32_t entry = 0;
    int16_t noteId = 0;
    // Entry 0, note 0 and incidence -1 start the walk. The three variables carry the position from
    // call to call, so they must not be changed between calls.
    int16_t incident = -1;
    for (const Visit& visit : expected) {
        ASSERT_TRUE(TIEALTER::NextInDocument(&entry, &noteId, kTieAlterKindStart, &incident));
        EXPECT_EQ(entry, visit.entry);
        EXPECT_EQ(noteId, visit.noteId);
        EXPECT_EQ(incident, visit.incident);
    }
    // The end alteration of note 6 is still stored, but a walk over start alterations passes it
    // by.
    EXPECT_FALSE(TIEALTER::NextInDocument(&entry, &noteId, kTieAlterKindStart, &incident));
    EXPECT_TRUE(TIEALTER::AnyOfKind(kTieAlterKindEnd));
    EXPECT_TRUE(TIEALTER::DeleteAllForEntry(kChordEntry, kTieAlterKindStart));
    EXPECT_EQ(CountEntryDetailIncidents(kTieStartAlterTag, kChordEntry), 0);
}

TEST(TieAlterModes, TwoBitModesCountTheUpperBitOnlyWithTheLowerOne)
{
    TIEALTER alter;
    alter.placementOpts = 0x0002;  // upper bit of option 0 alone
    EXPECT_EQ(alter.GetPartMode(kTieOptOuterPlacement), kTieModeDocument);
    struct Case {
        int16_t option;
        int16_t mode;
        uint16_t word;
    };
    // Option n owns the two bits at position 2n. Mode 1 sets both and mode 2 the lower one alone:
    // option 2 in mode 1 gives 3 << 4 = 0x030, option 3 in mode 2 gives 1 << 6 = 0x040. The
    // unknown mode 7 leaves the word at 0.
    const Case cases[] = {{0, 1, 0x003}, {1, 2, 0x004}, {2, 1, 0x030}, {3, 2, 0x040}, {4, 1, 0x300}, {4, 7, 0}};
    for (const Case& c : cases) {
        TIEALTER a;
        a.SetPartMode(c.option, c.mode);
        EXPECT_EQ(a.placementOpts, c.word) << c.option << " " << c.mode;
        EXPECT_EQ(a.GetPartMode(c.option), c.word ? c.mode : 0);
    }
    TIEALTER invalid;
    invalid.SetPartMode(5, kTieModeOn);
    EXPECT_EQ(invalid.placementOpts, 0);
    EXPECT_EQ(invalid.GetPartMode(5), 0);
    uint16_t lower = 0;
    uint16_t upper = 0;
    // For an option out of range the call returns false, yet still hands out the bits of option 0,
    // so callers have to look at the result.
    EXPECT_FALSE(TIEALTER::PartFlagBits(9, &lower, &upper));
    EXPECT_EQ(lower, 0x1);
    EXPECT_EQ(upper, 0x2);

    TIEALTER flags;
    flags.SetFlagBits1to2Mode(kTieModeOn);
    flags.SetFlagBits3to4Mode(kTieModeOff);
    // 0x000E is 0x0006 from the first pair and 0x0008 from the second, whose upper bit stays
    // clear.
    EXPECT_EQ(flags.flag, 0x000E);
    EXPECT_EQ(flags.GetFlagBits1to2Mode(), kTieModeOn);
    EXPECT_EQ(flags.GetFlagBits3to4Mode(), kTieModeOff);
}

TEST(TieAlterModes, DirectionModeSetsAndReadsTheDirectionBits)
{
    TIEALTER alter;
    EXPECT_EQ(alter.GetDirectionMode(), 0);
    alter.SetDirectionMode(-1);
    // 0x0800 says that a direction is set and 0x0001 that it is -1. Going on to 1 must clear the
    // low bit, and 0 clears both.
    EXPECT_EQ(alter.flag, 0x0801);
    EXPECT_EQ(alter.GetDirectionMode(), -1);
    alter.SetDirectionMode(1);
    EXPECT_EQ(alter.flag, 0x0800);
    EXPECT_EQ(alter.GetDirectionMode(), 1);
    alter.SetDirectionMode(0);
    EXPECT_EQ(alter.flag, 0);
}

TEST(TieAlterModes, EmptyIgnoresTheNoteIdAndTheReservedWord)
{
    TIEALTER alter;
    alter.noteID = 4;
    alter.reserved = 99;
    EXPECT_TRUE(alter.IsEmpty());
    alter.cpFlag = kTieContourInForce;
    EXPECT_FALSE(alter.IsEmpty());
    alter.ClearData();
    EXPECT_TRUE(alter.IsEmpty());
    EXPECT_EQ(alter.noteID, 0);
}

TEST(TieAlterModes, DefaultsFillOnlyOptionsLeftToTheDocument)
{
    const TieOptions saved = DocTieOptions;
    DocOptions98To100 block;
    block.SetDefaults(0);
    block.ApplyToGlobals();
    // This has to follow ApplyToGlobals, so that one document option differs from the defaults and
    // the filled modes can be seen to come from the document.
    DocTieOptions.beforeAccidental = false;
    TIEALTER alter;
    alter.SetPartMode(kTieOptAfterSingleDot, kTieModeOff);
    alter.ApplyDefaultPartModes();
    EXPECT_EQ(alter.GetPartMode(kTieOptOuterPlacement), kTieModeOn);
    EXPECT_EQ(alter.GetPartMode(kTieOptAfterSingleDot), kTieModeOff);
    EXPECT_EQ(alter.GetPartMode(kTieOptAfterMultipleDots), kTieModeOn);
    EXPECT_EQ(alter.GetPartMode(kTieOptStemSide), kTieModeOn);
    EXPECT_EQ(alter.GetPartMode(kTieOptBeforeAccidental), kTieModeOff);
    // Unlike the step before, this sets all the options to fixed modes, whatever they held.
    alter.SetConvertedOptionModes();
    const int16_t converted[] = {2, 1, 1, 2, 2};
    for (int16_t option = 0; option < kTieOptCount; ++option)
        EXPECT_EQ(alter.GetPartMode(option), converted[option]);
    DocTieOptions = saved;
}
