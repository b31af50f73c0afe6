// Clearing chosen kinds of entry details from a region.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "score_slots.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/entry/clear_entry_details.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/note_alter.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/eregion.h"

namespace clear_entry_details_test {

namespace {

// Each test stores flagged quarter notes, attaches detail records to some of the entries, clears a
// region for chosen kinds and reads entries and records back from the store. The kinds are picked
// out of the live table by flag mask and first tag, then handed over as a list closed by a zero
// row. Checks cover both the records and the flag bit that announces them, because one bit can
// stand for several records or kinds and may go only when the last of them is gone.
constexpr int16_t kStaff = 1;
constexpr uint32_t kNoteDetailFlag = 0x400000;
constexpr uint32_t kDotTieFlag = 0x1000;

// Both masks zero is what closes a row list: the loop in Row stops on it in the table, and Clear
// appends it to the rows it passes on.
const EntryDetailKind kEnd = {0, 0, {}};

// The table's first row whose first tag (or, for 0, whose flag mask) matches.
EntryDetailKind Row(uint32_t mask, uint16_t firstTag)
{
    // Either mask keeps the loop going, so a row that has only a flags2 mask does not pass for the
    // end of the table.
    for (const EntryDetailKind* row = GetEntryDetailKinds(); row->entryFlagMask || row->flags2Mask; ++row) {
        // The tag is needed where rows share a mask: 0x1000 has one row starting with tag 1037 and
        // another starting with 1071.
        if (row->entryFlagMask == mask && (firstTag == 0 || row->tags[0] == firstTag))
            return *row;
    }
    // The failure is recorded without leaving the function, which must still return a row. The end
    // row returned here would also cut short the list that Clear builds, so rows after it would
    // not be applied.
    ADD_FAILURE() << "no row " << mask;
    return kEnd;
}

class ClearEntryDetails : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        MakeScoreSlots({kStaff});
        AppendCommonTimeMeasures(3);
    }

    // Four quarter notes of two notes each in the measure, the entries
    // flagged; their entry numbers.
    static std::vector<int32_t> Store(int16_t measure, uint32_t flags)
    {
        TGRAF frame;
        for (int i = 0; i < 4; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote | flags;
            entry.SetNoteCount(2);
            // The note id starts at bit 16, so these two notes have ids 1 and 2, the numbers by
            // which the note alterations are saved and found.
            entry.notes[0] = {0x10, kNoteInUse | (1u << 16)};
            entry.notes[1] = {0x20, kNoteInUse | (2u << 16)};
            frame.AppendEntryCopy(entry);
        }
        // Places the quarters at 0, 1024, 2048 and 3072 in their measure, the positions the region
        // bounds are compared with.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kStaff, measure, 0, nullptr, 0, false, false, 0);
        std::vector<int32_t> numbers;
        // The entries were appended without numbers, so the saved layer is loaded into a second
        // frame to learn the numbers they were stored under, in order of position.
        TGRAF back;
        back.LoadLayerFrame(kStaff, uint16_t(measure), 0, true, nullptr, false, false, nullptr);
        for (int32_t i = 0; i < back.GetEntryCount(); ++i)
            numbers.push_back(back.GetEntry(i)->entryNumber);
        return numbers;
    }
    static void Detail(uint16_t tag, int32_t entry)
    {
        const int16_t words[5] = {1, 0, 0, 0, 0};
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_GE(CreateEntryDetailRecord(tag, entry, words), 0);
    }
    static ENTRYREC Stored(int32_t entry)
    {
        ENTRYREC record;
        LoadEntry(entry, &record);
        return record;
    }
    static void Clear(const EREGION& region, std::vector<EntryDetailKind> rows)
    {
        // The list is taken by value so that the closing row can be added without changing the
        // caller's rows.
        rows.push_back(kEnd);
        ClearEntryDetailsInRegion(region, rows.data());
    }
    static EREGION Whole(int16_t first, int16_t last)
    {
        // The end position is inclusive: 4095 is the last unit of a 4096-unit common time measure,
        // so the quarter at 3072 is well inside.
        return EREGION(kScoreIUList, kStaff, first, 0, kStaff, last, 4095);
    }
};

TEST_F(ClearEntryDetails, EnharmonicNoteAlterationsShrinkToTheirBitAndTheRestGo)
{
    const int32_t entry = Store(1, kNoteDetailFlag)[0];
    NOTEALTER enharmonic(1);
    // Two bits and an offset are set so that the shrinking shows: afterwards only the enharmonic
    // bit is left and horizPos is back to 0.
    enharmonic.flag = kNoteAlterEnharmonic | kNoteAlterVerticalPos;
    enharmonic.horizPos = 40;
    ASSERT_GE(enharmonic.SaveForNote(entry, false), 0);
    NOTEALTER plain(2);
    plain.horizPos = 12;
    ASSERT_GE(plain.SaveForNote(entry, false), 0);
    Detail(kAccidentalAlterationTag, entry);
    Detail(1069, entry);

    // Tag 0 takes the first row with this mask. That single row has to cover the note alterations,
    // the accidental alteration and tag 1069 alike.
    Clear(Whole(1, 1), {Row(kNoteDetailFlag, 0)});
    NOTEALTER first;
    ASSERT_GE(first.FindForNote(entry, 1), 0);
    EXPECT_EQ(first.flag, kNoteAlterEnharmonic);
    EXPECT_EQ(first.horizPos, 0);
    NOTEALTER second;
    EXPECT_LT(second.FindForNote(entry, 2), 0);
    EXPECT_FALSE(EntryDetailRecordExists(kAccidentalAlterationTag, entry, 0));
    EXPECT_FALSE(EntryDetailRecordExists(1069, entry, 0));
    // The flag has to stay because note 1 still has its reduced alteration record on this entry.
    EXPECT_NE(Stored(entry).flags & kNoteDetailFlag, 0u);
}

TEST_F(ClearEntryDetails, PercussionNoteCodesKeepTheirRecordsAndTheFlag)
{
    const std::vector<int32_t> entries = Store(1, kNoteDetailFlag);
    Detail(1105, entries[0]);
    Detail(kAccidentalAlterationTag, entries[1]);
    Clear(Whole(1, 1), {Row(kNoteDetailFlag, 0)});
    EXPECT_TRUE(EntryDetailRecordExists(1105, entries[0], 0));
    EXPECT_NE(Stored(entries[0]).flags & kNoteDetailFlag, 0u);
    EXPECT_FALSE(EntryDetailRecordExists(kAccidentalAlterationTag, entries[1], 0));
    // The second entry had nothing but the accidental alteration, so its flag goes, although the
    // same call leaves the flag on the first entry.
    EXPECT_EQ(Stored(entries[1]).flags & kNoteDetailFlag, 0u);
}

TEST_F(ClearEntryDetails, DotOffsetsAndTieAlterationsShareTheirFlag)
{
    struct Case {
        bool dots;
        bool ties;
        bool dotsLeft;
        bool tiesLeft;
        bool flagLeft;
    };
    // With only dots cleared, 1037 goes while 1071 still needs the bit, so the flag stays; it
    // drops only in the third case, where both records go.
    const Case cases[] = {
        {true, false, false, true, true},
        {false, true, true, false, true},
        {true, true, false, false, false},
    };
    for (const Case& c : cases) {
        const int32_t entry = Store(1, kDotTieFlag)[0];
        Detail(1037, entry);
        Detail(1071, entry);
        std::vector<EntryDetailKind> rows;
        if (c.dots)
            rows.push_back(Row(kDotTieFlag, 1037));
        if (c.ties)
            rows.push_back(Row(kDotTieFlag, 1071));
        Clear(Whole(1, 1), rows);
        EXPECT_EQ(EntryDetailRecordExists(1037, entry, 0), c.dotsLeft) << c.dots << c.ties;
        EXPECT_EQ(EntryDetailRecordExists(1071, entry, 0), c.tiesLeft) << c.dots << c.ties;
        EXPECT_EQ((Stored(entry).flags & kDotTieFlag) != 0, c.flagLeft) << c.dots << c.ties;
    }
}

TEST_F(ClearEntryDetails, BeamAndStemSettingsGoFromEveryEntryInTheSpanOnly)
{
    // Neither bit is the 0x80 by which the row is chosen below: clearing this kind also takes
    // these entry bits and a bit in the note word.
    constexpr uint32_t kStemBits = 0x2 | 0x100;
    const std::vector<int32_t> first = Store(1, kStemBits);
    const std::vector<int32_t> inner = Store(2, kStemBits);
    const std::vector<int32_t> last = Store(3, kStemBits);
    for (const std::vector<int32_t>* measure : {&first, &inner, &last}) {
        for (int32_t entry : *measure) {
            // Stored returns a copy, so the note bit reaches the store only through SaveEntry.
            ENTRYREC stored = Stored(entry);
            stored.notes[0].noteWord |= 0x2000000;
            SaveEntry(&stored);
        }
    }
    // From beat 3 of measure 1 to beat 1 of measure 3.
    const EREGION region(kScoreIUList, kStaff, 1, 2048, kStaff, 3, 0);
    Clear(region, {Row(0x80, 0)});
    struct Case {
        int32_t entry;
        bool cleared;
    };
    // Both bounds are inclusive. In measure 1 the entry at 1024 lies before the start at 2048 and
    // the one at 2048 is cleared; in measure 3 the entry at 0 is cleared and the one at 1024 is
    // not.
    const Case cases[] = {{first[1], false}, {first[2], true}, {inner[0], true},
                          {inner[3], true},  {last[0], true},  {last[1], false}};
    for (const Case& c : cases) {
        const ENTRYREC stored = Stored(c.entry);
        EXPECT_EQ((stored.flags & kStemBits) == 0, c.cleared) << c.entry;
        EXPECT_EQ((stored.notes[0].noteWord & 0x2000000) == 0, c.cleared) << c.entry;
    }
}

TEST_F(ClearEntryDetails, ARegionEndingAtTheLastMeasureAScoreCanHaveIsClearedToItsEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // SetUp has already added three measures, so this brings the total to 32767. A 16-bit counter
    // stepped past that turns negative and still compares as not beyond the last measure, so a
    // loop relying on it would not end.
    AppendCommonTimeMeasures(kLastMeasure - 3);
    const std::vector<int32_t> before = Store(kLastMeasure - 1, kDotTieFlag);
    const std::vector<int32_t> last = Store(kLastMeasure, kDotTieFlag);
    Detail(1037, before[0]);
    Detail(1037, last[3]);
    Clear(Whole(kLastMeasure, kLastMeasure), {Row(kDotTieFlag, 1037)});
    EXPECT_FALSE(EntryDetailRecordExists(1037, last[3], 0));
    EXPECT_EQ(Stored(last[3]).flags & kDotTieFlag, 0u);
    EXPECT_TRUE(EntryDetailRecordExists(1037, before[0], 0)) << "a measure before the region is left alone";
}

}  // namespace

}  // namespace clear_entry_details_test
