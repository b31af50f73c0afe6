// The note and accidental alteration records: finding by note id, saving
// per part with the enharmonic bit kept by the part, comparing a part with
// the score, walking every record, and the entry-wide operations.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/note_alter.h"

namespace note_alter_records_test {

namespace {

constexpr int32_t kEntry = 40;
constexpr int32_t kOtherEntry = 41;
constexpr int16_t kPart = 2;

// Tests switch between score and part through CurrentPartID, where 0 is the score; loads and saves
// then act for whichever is current.
class AlterationRecords : public RecordAccessDocument {
protected:
    static void DefinePart(uint16_t part)
    {
        // A zeroed definition is enough: these tests need the part to exist and use nothing of its
        // contents.
        const OTHERBLOCK definition{};
        ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, part, 0, &definition));
    }
    // Word 4 of the part's unlink mask of record `index`.
    static uint16_t PartMaskWord4(int32_t entry, int16_t index)
    {
        auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kNoteAlterationTag));
        if (!mgr)
            return 0xDEAD;
        // This reads the mask straight from the record manager, because loading the alteration
        // would show only the merged result and not which bits the part has unlinked.
        DETAILBLOCK mask{};
        // The entry number is split into its high and low 16 bits, so entry 40 becomes 0 and 40.
        // One alteration takes up two detail records, so alteration 1 begins at record 2, hence
        // the doubled index.
        mgr->LoadUnlinkMask(uint16_t(entry >> 16), uint16_t(entry), kPart, int16_t(2 * index), &mask, nullptr);
        return uint16_t(mask.words[4]);
    }
};

}  // namespace

TEST_F(AlterationRecords, ARecordIsFoundByItsNoteIdAfterAnEarlierOneIsDeleted)
{
    for (uint16_t id : {5, 9}) {
        NOTEALTER alter(id);
        alter.horizPos = int16_t(id);
        ASSERT_GE(alter.SaveForNote(kEntry, false), 0);
    }
    NOTEALTER found;
    ASSERT_EQ(found.FindForNote(kEntry, 9), 1);
    // Deleting index 0 moves the record of note 9 from index 1 down to 0. An index kept from
    // before a deletion is therefore stale, and the record has to be found again by its id.
    EXPECT_TRUE(NOTEALTER::DeleteIndex(kEntry, 0));
    EXPECT_EQ(found.FindForNote(kEntry, 9), 0);
    EXPECT_EQ(found.horizPos, 9);
    EXPECT_FALSE(NoteHasNoteAlter(kEntry, 5));
    EXPECT_FALSE(NOTEALTER::DeleteForNote(kEntry, 5));
}

TEST_F(AlterationRecords, ANewRecordMadeInAPartStartsAsTheScoresDefaultAndUnlinksOnlyAChangedSpelling)
{
    DefinePart(kPart);
    struct Case {
        uint16_t flag;        // the part's record
        int16_t horizPos;
        uint16_t maskWord4;   // what the part's mask gets
        int32_t differs;      // DiffersFromScore in the part
        int16_t scoreHoriz;   // what the score shows afterwards
    };
    // A changed spelling belongs to the part: the mask gets the enharmonic bit and the score keeps
    // its default. A changed position stays linked, so 12 set in the part shows in the score as
    // well. DiffersFromScore answers 1 for a difference, 2 for none and 3 when there is no record.
    const Case cases[] = {
        {kNoteAlterEnharmonic, 0, kNoteAlterEnharmonic, 1, 0},
        {0, 12, 0, 2, 12},
    };
    // Each case gets its own entry, so the first leaves its record on kEntry and the second on
    // kEntry + 1, where the checks after the loop look for them.
    int32_t entry = kEntry;
    for (const Case& c : cases) {
        CurrentPartID = kPart;
        NOTEALTER alter(3);
        alter.flag = c.flag;
        alter.horizPos = c.horizPos;
        ASSERT_EQ(alter.SaveForNote(entry, false), 0);
        EXPECT_EQ(PartMaskWord4(entry, 0) & kNoteAlterEnharmonic, c.maskWord4) << entry;
        EXPECT_EQ(NOTEALTER::DiffersFromScore(entry, 0), c.differs) << entry;
        const NOTEALTER seen(entry, 3);
        EXPECT_EQ(seen.flag, c.flag);
        // The same record is now read as the score sees it; without the switch the part's own
        // spelling would come back.
        CurrentPartID = 0;
        const NOTEALTER score(entry, 3);
        EXPECT_EQ(score.flag & kNoteAlterEnharmonic, 0) << entry;
        EXPECT_EQ(score.horizPos, c.scoreHoriz) << entry;
        ++entry;
    }
    // Asked in the score, every part is compared; a record that does not
    // exist has nothing to compare.
    EXPECT_EQ(NOTEALTER::DiffersFromScore(kEntry, 0), 1);
    EXPECT_EQ(NOTEALTER::DiffersFromScore(kEntry + 1, 0), 2);
    EXPECT_EQ(NOTEALTER::DiffersFromScore(kEntry + 5, 0), 3);
    EXPECT_EQ(NOTEALTER::DiffersFromScore(0, 0), 3);
}

TEST_F(AlterationRecords, ASaveMeantForScoreAndPartsKeepsEveryLink)
{
    DefinePart(kPart);
    NOTEALTER alter(1);
    alter.flag = kNoteAlterEnharmonic;
    // With true as the second argument the spelling goes to score and part alike, so the part sees
    // the bit although its mask stays empty. The same save made in a part with false would unlink
    // it.
    ASSERT_EQ(alter.SaveForNote(kEntry, true), 0);
    CurrentPartID = kPart;
    EXPECT_EQ(NOTEALTER(kEntry, 1).flag, kNoteAlterEnharmonic);
    EXPECT_EQ(PartMaskWord4(kEntry, 0), 0);
}

TEST_F(AlterationRecords, WalksOverEveryEntryVisitTheRecordsNeverTheirSecondHalves)
{
    for (uint16_t id : {1, 2}) {
        NOTEALTER alter(id);
        alter.resizePercent = 80;
        ASSERT_GE(alter.SaveForNote(kEntry, false), 0);
    }
    NOTEALTER third(4);
    third.vertPos = 3;
    ASSERT_GE(third.SaveForNote(kOtherEntry, false), 0);

    // The walk starts just before the first record of kEntry; each call moves both variables on
    // and crosses to the next entry by itself.
    int32_t entry = kEntry;
    int16_t index = -1;
    std::vector<std::pair<int32_t, int16_t>> found;
    while (NextNoteAlterKey(&entry, &index))
        found.emplace_back(entry, index);
    // Indices count alterations, not stored halves: counting halves would give 0 to 3 for kEntry
    // and 0 to 1 for kOtherEntry.
    const std::vector<std::pair<int32_t, int16_t>> expected{{kEntry, 0}, {kEntry, 1}, {kOtherEntry, 0}};
    EXPECT_EQ(found, expected);

    index = -1;
    EXPECT_TRUE(NextNoteAlterIndex(kEntry, &index));
    EXPECT_TRUE(NextNoteAlterIndex(kEntry, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(NextNoteAlterIndex(kEntry, &index));
    // When the records run out the index returns to -1, so the same variable can start another
    // walk.
    EXPECT_EQ(index, -1);
}

TEST_F(AlterationRecords, AccidentalAlterationsAreOrdinaryRecordsOfTheirOwnTag)
{
    EXPECT_FALSE(EntryHasAcciAlters(kEntry));
    ACCIALTER sharp(2);
    sharp.horizPos = -6;
    // The index 0x8000 is negative and names no position; it asks for a new record, which lands at
    // 0 because the entry has none yet.
    EXPECT_EQ(sharp.SaveAtIndex(kEntry, int16_t(0x8000)), 0);
    ACCIALTER flat;
    flat.fontChar = 98;
    // The object was made without an id, so the note it belongs to comes from the argument, and
    // the later lookup of note 7 finds it.
    EXPECT_EQ(flat.SaveForNoteId(kEntry, 7), 1);
    // A default record is stored like any other.
    ACCIALTER plain(8);
    EXPECT_EQ(plain.SaveForNote(kEntry), 2);
    EXPECT_TRUE(EntryHasAcciAlters(kEntry));
    EXPECT_TRUE(NoteHasAcciAlter(kEntry, 7));
    // Both kinds are keyed by entry and note id, but under separate tags, so an accidental record
    // for note 7 does not count as a note alteration.
    EXPECT_FALSE(NoteHasNoteAlter(kEntry, 7));

    ACCIALTER found(kEntry, 7);
    EXPECT_EQ(found.fontChar, 98);
    found.vertPos = 4;
    // Saving a note that already has a record replaces it at its old index 1, which is why the
    // walk below still counts three.
    EXPECT_EQ(found.SaveForNote(kEntry), 1);
    EXPECT_EQ(ACCIALTER(kEntry, 7).vertPos, 4);
    EXPECT_EQ(ACCIALTER(kEntry, 2).horizPos, -6);

    int32_t entry = 0;
    int16_t index = -1;
    int32_t count = 0;
    while (NextAccidentalAlteration(&entry, &index))
        ++count;
    EXPECT_EQ(count, 3);
    index = 1;
    EXPECT_TRUE(NextAcciAlterIndex(kEntry, &index));
    EXPECT_FALSE(NextAcciAlterIndex(kEntry, &index));

    EXPECT_TRUE(DeleteEntryAcciAlters(kEntry));
    EXPECT_FALSE(EntryHasAcciAlters(kEntry));
    // With the records gone, the constructor leaves the defaults: no offset and 100 percent.
    EXPECT_EQ(ACCIALTER(kEntry, 2).horizPos, 0);
    EXPECT_EQ(ACCIALTER(kEntry, 2).resizePercent, 100);
}

TEST_F(AlterationRecords, EntryWideCopiesAndMovesTakeEveryRecordOfTheTag)
{
    NOTEALTER head(1);
    head.fontChar = 79;
    ASSERT_GE(head.SaveForNote(kEntry, false), 0);
    ACCIALTER acci(1);
    acci.resizePercent = 60;
    ASSERT_GE(acci.SaveForNote(kEntry), 0);

    // A copy leaves the source records in place, while the moves further down must leave kEntry
    // with none of either kind.
    EXPECT_TRUE(CopyNoteAlters(kEntry, kOtherEntry));
    EXPECT_TRUE(CopyAcciAlters(kEntry, kOtherEntry));
    EXPECT_EQ(NOTEALTER(kOtherEntry, 1).fontChar, 79);
    EXPECT_EQ(ACCIALTER(kOtherEntry, 1).resizePercent, 60);
    EXPECT_TRUE(EntryHasNoteAlters(kEntry));

    constexpr int32_t kThird = 42;
    EXPECT_TRUE(MoveNoteAlters(kEntry, kThird));
    EXPECT_TRUE(MoveAcciAlters(kEntry, kThird));
    EXPECT_FALSE(EntryHasNoteAlters(kEntry));
    EXPECT_FALSE(EntryHasAcciAlters(kEntry));
    EXPECT_EQ(NOTEALTER(kThird, 1).fontChar, 79);

    EXPECT_TRUE(DeleteEntryNoteAlters(kOtherEntry));
    EXPECT_FALSE(EntryHasNoteAlters(kOtherEntry));
}

}  // namespace note_alter_records_test
