// Older entry chords and learned chords: their defaults, loading and saving,
// the conversions into chord assignments, and deletion.
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "../entry/measures_document.h"
#include "velmar/chords/chord_range_deletion.h"
#include "velmar/db/current_state.h"
#include "velmar/db/unlink_masks.h"
#include "velmar/options/chord_options.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/entry_chord.h"
#include "velmar/chords/learned_chord.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_keys.h"

namespace entry_and_learned_chords_test {

namespace {

// The two 16-bit halves differ and neither is zero: the high word is 2 and the low word is 5. An
// entry chord is stored under these two words in this order, so a call that mixed them up would
// miss the record.
constexpr int32_t kOlderEntry = 0x00020005;

class OlderChords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        ResetChordOptions();
    }
};

class OlderChordUpgrade : public MeasuresDocument {
protected:
    static constexpr int16_t kUpgradeStaff = 3;
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        ResetChordOptions();
        AppendMeasure();
    }
    // The tests set CurrentPartID and replace the part query, and both are global. They are put
    // back before the base class takes the document down, so a test that stopped halfway inside
    // part 1 does not leave the next one there.
    void TearDown() override
    {
        CurrentPartID = 0;
        InstallRecordAccessHooks();  // puts the part query back
        MeasuresDocument::TearDown();
    }
    // Saves an otherwise default entry chord at the given index of kOlderEntry, so the suffix is
    // what tells the stored chords apart. ASSERT_TRUE returns from this helper only: the calling
    // test runs on after a failed save.
    static void StoreEntryChord(int16_t index, int16_t suffix)
    {
        ENTRYCHORD chord;
        chord.suffix = suffix;
        ASSERT_TRUE(chord.Save(uint16_t(kOlderEntry >> 16), uint16_t(kOlderEntry & 0xFFFF), index));
    }
};

}  // namespace

TEST_F(OlderChordUpgrade, EntryChordsBecomeChordsOfTheStaffMeasureAndAreDeleted)
{
    StoreEntryChord(0, 1);
    StoreEntryChord(1, 2);
    // The result is the number of chords converted. 768 and 80 come back below as horzDav and
    // chPercent, while the fretboard percentage stays at 100.
    EXPECT_EQ(ConvertEntryChordsToAssignments(kOlderEntry, kUpgradeStaff, 1, 768, 80), 2);
    ENTRYCHORD gone;
    EXPECT_FALSE(gone.LoadForEntry(kOlderEntry, 0));
    // The order is kept: the entry chord at index n carried suffix n + 1 and becomes chord n of
    // staff 3, measure 1.
    for (int16_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        ChordAssign chord;
        ASSERT_TRUE(chord.Load(kUpgradeStaff, 1, n));
        EXPECT_EQ(chord.suffix, n + 1);
        EXPECT_EQ(chord.horzDav, 768);
        EXPECT_EQ(chord.chPercent, 80);
        EXPECT_EQ(chord.fbPercent, 100);
        EXPECT_EQ(chord.fbPosadd, 12);
    }
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    // The conversion also has to flag the measure record as holding chords, besides storing the
    // chords themselves.
    EXPECT_NE(spec.record.newflag & kNewflagChords, 0);
    EXPECT_EQ(ConvertEntryChordsToAssignments(kOlderEntry, kUpgradeStaff, 1, 0, 100), 0) << "nothing left";
}

TEST_F(OlderChordUpgrade, ADocumentWhoseHighestPartNumberIs32767ConvertsItsEntryChords)
{
    // Part numbers are 16 bits: a document's part definitions may go up to
    // the highest one a number can have.
    SetHighestPartIdQuery([] { return int16_t(0x7FFF); });
    StoreEntryChord(0, 5);
    ASSERT_EQ(ConvertEntryChordsToAssignments(kOlderEntry, kUpgradeStaff, 1, 0, 100), 1);
    EXPECT_EQ(CurrentPartID, 0);
    ChordAssign chord;
    ASSERT_TRUE(chord.Load(kUpgradeStaff, 1, 0));
    EXPECT_EQ(chord.suffix, 5);
    ENTRYCHORD gone;
    EXPECT_FALSE(gone.LoadForEntry(kOlderEntry, 0));
}

TEST_F(OlderChordUpgrade, APartWhoseCopyDiffersKeepsItsOwnPosition)
{
    SetHighestPartIdQuery([] { return int16_t(1); });
    StoreEntryChord(0, 4);
    // The chord was saved in the score, part 0, yet it can be loaded in part 1, which then sees
    // the score's data. Saving it from there with another posadd gives part 1 a differing copy.
    CurrentPartID = 1;
    ENTRYCHORD inPart;
    ASSERT_TRUE(inPart.LoadForEntry(kOlderEntry, 0));
    inPart.posadd = 40;
    ASSERT_TRUE(inPart.Save(uint16_t(kOlderEntry >> 16), uint16_t(kOlderEntry & 0xFFFF), 0));
    CurrentPartID = 0;
    // One chord is counted although two parts hold versions of it. The conversion is started from
    // part 0 and must leave CurrentPartID there, even though it has to carry over the data of part
    // 1.
    ASSERT_EQ(ConvertEntryChordsToAssignments(kOlderEntry, kUpgradeStaff, 1, 0, 100), 1);
    EXPECT_EQ(CurrentPartID, 0);
    ChordAssign score;
    ASSERT_TRUE(score.Load(kUpgradeStaff, 1, 0));
    EXPECT_EQ(score.posadd, 12);
    // Load reads through CurrentPartID, so the same staff, measure and index now give the part's
    // version: posadd is 40 instead of 12, and the suffix is still the shared 4.
    CurrentPartID = 1;
    ChordAssign part;
    ASSERT_TRUE(part.Load(kUpgradeStaff, 1, 0));
    EXPECT_EQ(part.posadd, 40);
    EXPECT_EQ(part.suffix, 4);
}

TEST_F(OlderChords, ADefaultEntryChordBecomesADefaultChordButForTheFretboardOffset)
{
    const ENTRYCHORD entryChord;
    ChordAssign converted;
    converted.altBass = 0x1000;  // a bass bit the entry chord does not carry stays
    entryChord.ToChordAssign(0, 100, 100, converted);
    // The expected chord is a default one with two changes: the fretboard offset of 12, and the
    // altBass bit that was set before the conversion and must survive it.
    ChordAssign expected;
    expected.fbPosadd = 12;
    expected.altBass = 0x1000;
    EXPECT_TRUE(converted == expected);
}

TEST_F(OlderChords, TheFiveWordLayoutTurnsShowFretboardAroundAndShowsAGlyph)
{
    // The five words are reg, altBass, suffix, posadd and lineadd, in that order. Bit 0x4000 is
    // clear in the first word and comes out set, so 0x2040 becomes 0x6040. The position gains 12,
    // so 20 becomes 32, while the line offset of 150 is taken as it is.
    const uint16_t five[5] = {0x2040, 0x0043, 7, 20, 150};
    ENTRYCHORD entryChord;
    entryChord.FromFiveWordChord(five);
    EXPECT_EQ(entryChord.reg, 0x6040);
    EXPECT_EQ(entryChord.altBass, 0x0043);
    EXPECT_EQ(entryChord.suffix, 7);
    EXPECT_EQ(entryChord.posadd, 32);
    EXPECT_EQ(entryChord.lineadd, 150);
    EXPECT_EQ(entryChord.fbPosadd, 12);
    EXPECT_EQ(entryChord.fbStyleID, 0);
    EXPECT_EQ(entryChord.fbData, 0x8000);
    EXPECT_EQ(entryChord.capoData, 0);
}

TEST_F(OlderChords, CopyingWordsTakesOnlyTheFieldsBothRecordsShare)
{
    // The source is all ones and the target all zeros, so each bit set in the target afterwards is
    // one that was copied. For altBass the expected mask works out to 0xCFDF, for capoData to
    // 0x00FF.
    ENTRYCHORD entryChord;
    entryChord.altBass = 0xFFFF;
    entryChord.capoData = 0xFFFF;
    ChordAssign chord;
    chord.altBass = 0;
    chord.capoData = 0;
    entryChord.CopyWordsTo(chord);
    EXPECT_EQ(chord.altBass, 0xFFFF & ~0x3020) << "play bass and bits 12-13 are not carried";
    EXPECT_EQ(chord.capoData, 0x00FF & ~0x0100 & 0xFF) << "capo fret, capo on and hidden only";
}

TEST_F(OlderChords, EntryChordsAreStoredWalkedAndDeleted)
{
    ENTRYCHORD first;
    first.suffix = 1;
    ENTRYCHORD second;
    second.suffix = 2;
    ASSERT_TRUE(first.Save(uint16_t(kOlderEntry >> 16), uint16_t(kOlderEntry & 0xFFFF), 0));
    ASSERT_TRUE(second.Save(uint16_t(kOlderEntry >> 16), uint16_t(kOlderEntry & 0xFFFF), 1));
    ENTRYCHORD loaded;
    int16_t count = 0;
    // The count is the number of chords on the entry, not the index asked for. It is 2 here and
    // drops to 1 after the deletion below.
    ASSERT_TRUE(loaded.LoadForEntry(kOlderEntry, 1, &count));
    EXPECT_EQ(loaded.suffix, 2);
    EXPECT_EQ(count, 2);

    // The walk steps the key in place to the next stored record. Starting at incident -1 under the
    // lowest comparators puts it before the first record, so that incident 0 is not passed over.
    DetailRecKey key(kEntryChordTag, 0, 0, 0, -1);
    ASSERT_TRUE(NextEntryChord(key));
    EXPECT_EQ(key.incident, 0);
    ASSERT_TRUE(NextEntryChord(key));
    EXPECT_EQ(key.incident, 1);
    EXPECT_FALSE(NextEntryChord(key));

    ASSERT_TRUE(DeleteEntryChord(kOlderEntry, 0));
    ASSERT_TRUE(loaded.LoadForEntry(kOlderEntry, 0, &count));
    EXPECT_EQ(loaded.suffix, 2) << "the former chord 1 is chord 0";
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(loaded.LoadForEntry(kOlderEntry, 1));
}

TEST_F(OlderChords, LearnedChordsCompareOnlyTheirFirstSevenWords)
{
    LEARNEDCHORD a;
    LEARNEDCHORD b;
    // Word 8 lies beyond the compared range, while words[6] is the seventh word and the last that
    // counts.
    b.words[8] = 99;
    EXPECT_TRUE(a == b);
    b.words[6] = 1;
    EXPECT_FALSE(a == b);

    LEARNEDCHORD source;
    source.words[2] = 5;
    source.words[9] = 4;
    source.cmp1 = 3;
    LEARNEDCHORD copy;
    copy.words[8] = 7;
    // The 7 already in word 8 stays and the source's 4 in word 9 does not arrive, so an assigned
    // chord can equal its source and still differ from it in words 7 to 9.
    copy = source;
    EXPECT_EQ(copy.words[8], 7) << "assignment leaves words 7-9";
    EXPECT_EQ(copy.words[9], 0);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.words[8], 0) << "CopyFrom clears them";
    EXPECT_EQ(copy.words[2], 5);
    EXPECT_EQ(copy.cmp1, 3);
}

TEST_F(OlderChords, LearnedChordsAreInsertedLoadedAndDeleted)
{
    LEARNEDCHORD chord;
    chord.words[2] = 11;
    // Insert returns the index the chord was given. Two appends give 0 and 1, then inserting at 0
    // pushes both up, so word 2 reads 10, 11, 12 from index 0 on.
    EXPECT_EQ(chord.Insert(60, 0, kLearnedChordAppend), 0);
    chord.words[2] = 12;
    EXPECT_EQ(chord.Insert(60, 0, kLearnedChordAppend), 1);
    chord.words[2] = 10;
    EXPECT_EQ(chord.Insert(60, 0, 0), 0) << "inserted in front";
    LEARNEDCHORD loaded;
    ASSERT_TRUE(loaded.Load(60, 0, 1));
    EXPECT_EQ(loaded.words[2], 11);
    EXPECT_EQ(loaded.index, 1);
    EXPECT_TRUE(LearnedChordExists(60, 0, 2));
    // Deleting one chord closes the gap: the chord with 11 moves from index 1 to 0.
    // DeleteLearnedChords then removes the rest for the same pair of numbers.
    ASSERT_TRUE(DeleteLearnedChord(60, 0, 0));
    ASSERT_TRUE(loaded.Load(60, 0, 0));
    EXPECT_EQ(loaded.words[2], 11);
    ASSERT_TRUE(DeleteLearnedChords(60, 0));
    EXPECT_FALSE(LearnedChordExists(60, 0, 0));
}

}  // namespace entry_and_learned_chords_test
