// Entry details stored as records of two incidences: loading, saving over
// and appending, deleting, walking the records of one entry and of every
// entry, and the empty beam alteration.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_detail_pairs.h"

namespace entry_detail_pairs_test {

namespace {

constexpr uint16_t kBeamAlterUp = 1026;
constexpr int32_t kEntry = 70;
constexpr int32_t kOtherEntry = 0x00010003;  // both cmper words in use

// Word w holds first + w, so Numbered(50) runs from 50 to 59 in word 9. Starts ten apart give
// records without a common value, and a misplaced half shows up at once.
DetailRecord20 Numbered(int16_t first)
{
    DetailRecord20 record;
    for (int16_t w = 0; w < kRecord20Words; ++w)
        record.words[w] = int16_t(first + w);
    return record;
}

// Adds nothing to the document fixture, but the tests rely on starting without beam records: the
// first append must return 0.
class DetailPairs : public RecordAccessDocument {};

}  // namespace

TEST_F(DetailPairs, RecordsAreAppendedAndSavedOverTheirOwnTwoIncidences)
{
    // Index -1 appends. The result is the index of the two-incidence record, not of a single
    // incidence, so the second append gives 1 although four incidences are then stored.
    EXPECT_EQ(SaveEntryDetailPair(Numbered(10), kBeamAlterUp, kEntry, -1), 0);
    EXPECT_EQ(SaveEntryDetailPair(Numbered(20), kBeamAlterUp, kEntry, -1), 1);
    EXPECT_EQ(CountEntryDetailIncidents(kBeamAlterUp, kEntry), 4);
    // Record 3 does not exist: a new record is appended as record 2.
    EXPECT_EQ(SaveEntryDetailPair(Numbered(30), kBeamAlterUp, kEntry, 3), 2);
    // Record 1 exists: saved over it.
    EXPECT_EQ(SaveEntryDetailPair(Numbered(40), kBeamAlterUp, kEntry, 1), 1);
    DetailRecord20 loaded;
    // After the four saves, record 0 is untouched, record 1 was overwritten and record 2 was
    // appended by the save to index 3.
    for (const auto& [index, first] : {std::pair{0, 10}, std::pair{1, 40}, std::pair{2, 30}}) {
        ASSERT_TRUE(LoadEntryDetailPair(&loaded, kBeamAlterUp, kEntry, int16_t(index))) << index;
        for (int16_t w = 0; w < kRecord20Words; ++w)
            EXPECT_EQ(loaded.words[w], first + w) << index << " word " << w;
    }
}

TEST_F(DetailPairs, AMissingRecordReadsEmptyAndAHalfStoredOneGetsTheEmptySecondHalf)
{
    // Filled with other values first, so the checks below prove that a failed load overwrites the
    // whole result with the empty alteration.
    DetailRecord20 loaded = Numbered(5);
    EXPECT_FALSE(LoadEntryDetailPair(&loaded, kBeamAlterUp, kEntry, 0));
    EXPECT_TRUE(IsEmptyBeamAlter(loaded, true));
    // The empty alteration is not all zeros: its beam width is -1.
    EXPECT_EQ(loaded.words[6], -1);

    ASSERT_EQ(SaveEntryDetailPair(Numbered(1), kBeamAlterUp, kEntry, -1), 0);
    // Another editor removes the second incidence.
    ASSERT_TRUE(DeleteEntryDetailRecord(kBeamAlterUp, kEntry, 1));
    // The first incidence holds words 0 to 4 and the second words 5 to 9. With only the first
    // stored, loading still succeeds and fills the rest from the empty alteration.
    ASSERT_TRUE(LoadEntryDetailPair(&loaded, kBeamAlterUp, kEntry, 0));
    for (int16_t w = 0; w < 5; ++w)
        EXPECT_EQ(loaded.words[w], 1 + w);
    EXPECT_EQ(loaded.words[5], 0);   // mode
    EXPECT_EQ(loaded.words[6], -1);  // beam width
    for (int16_t w = 7; w < kRecord20Words; ++w)
        EXPECT_EQ(loaded.words[w], 0);
    // Saving it again stores both halves.
    EXPECT_EQ(SaveEntryDetailPair(Numbered(50), kBeamAlterUp, kEntry, 0), 0);
    // Saving restores the missing incidence in its place; the count is 2 again and no second
    // record appears.
    EXPECT_EQ(CountEntryDetailIncidents(kBeamAlterUp, kEntry), 2);
    ASSERT_TRUE(LoadEntryDetailPair(&loaded, kBeamAlterUp, kEntry, 0));
    EXPECT_EQ(loaded.words[9], 59);
}

TEST_F(DetailPairs, DeletingARecordMovesTheLaterOnesDown)
{
    for (int16_t first : {10, 20, 30})
        ASSERT_GE(SaveEntryDetailPair(Numbered(first), kBeamAlterUp, kEntry, -1), 0);
    // Removing the record that starts with 20 moves the one starting with 30 from index 2 to index
    // 1, so the next delete at index 2 finds nothing.
    EXPECT_TRUE(DeleteEntryDetailPair(kBeamAlterUp, kEntry, 1));
    EXPECT_FALSE(DeleteEntryDetailPair(kBeamAlterUp, kEntry, 2));
    DetailRecord20 loaded;
    ASSERT_TRUE(LoadEntryDetailPair(&loaded, kBeamAlterUp, kEntry, 1));
    EXPECT_EQ(loaded.words[0], 30);
    // Removes all that is left under the tag for this entry, here two records or four incidences.
    EXPECT_TRUE(DeleteEntryDetailTag(kBeamAlterUp, kEntry));
    EXPECT_EQ(CountEntryDetailIncidents(kBeamAlterUp, kEntry), 0);
}

TEST_F(DetailPairs, WalksVisitOnlyFirstHalves)
{
    EXPECT_FALSE(HasAnyDetailPair(kBeamAlterUp));
    for (int16_t first : {10, 20})
        ASSERT_GE(SaveEntryDetailPair(Numbered(first), kBeamAlterUp, kEntry, -1), 0);
    ASSERT_GE(SaveEntryDetailPair(Numbered(30), kBeamAlterUp, kOtherEntry, -1), 0);
    EXPECT_TRUE(HasAnyDetailPair(kBeamAlterUp));

    // The walk starts from -1, and each successful call advances the index in place to the next
    // record.
    int16_t index = -1;
    ASSERT_TRUE(NextEntryDetailPair(kBeamAlterUp, kEntry, &index));
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(NextEntryDetailPair(kBeamAlterUp, kEntry, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(NextEntryDetailPair(kBeamAlterUp, kEntry, &index));

    // This walk advances both entry and index, so both need a start value: entry 0 and index -1
    // come before the first record.
    int32_t entry = 0;
    index = -1;
    std::vector<std::pair<int32_t, int16_t>> found;
    while (NextNoteDetail(kBeamAlterUp, &entry, &index))
        found.emplace_back(entry, index);
    // Six incidences are stored but three records are visited. The entry with the larger full
    // number comes last although its low word, 3, is below 70, so the order does not follow the
    // low word alone.
    const std::vector<std::pair<int32_t, int16_t>> expected{{kEntry, 0}, {kEntry, 1}, {kOtherEntry, 0}};
    EXPECT_EQ(found, expected);
}

TEST_F(DetailPairs, TheEmptyTestComparesTheModeOnlyWhenAsked)
{
    DetailRecord20 record = EmptyBeamAlter();
    EXPECT_TRUE(IsEmptyBeamAlter(record, true));
    record.words[9] = 4;  // reserved words are not compared
    EXPECT_TRUE(IsEmptyBeamAlter(record, true));
    // Word 5 is the mode. With only that changed, the answer depends on the second argument.
    record.words[5] = 2;
    EXPECT_TRUE(IsEmptyBeamAlter(record, false));
    EXPECT_FALSE(IsEmptyBeamAlter(record, true));
    // Each compared word is changed alone in a fresh record, so one difference must be enough.
    // Word 5 is left out because the mode is ignored here.
    for (int32_t w : {0, 3, 4, 6}) {
        DetailRecord20 changed = EmptyBeamAlter();
        changed.words[w] = 7;
        EXPECT_FALSE(IsEmptyBeamAlter(changed, false)) << w;
    }
}

}  // namespace entry_detail_pairs_test
