// An update of some words of an option incidence: a missing incidence starts
// from a new document's words, a changed one is stored with its undo image,
// and one that comes back as it was read leaves the record, the document's
// state and the undo history as they were.
#include "velmar/options/option_record_defaults.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"

namespace option_words_update_test {

namespace {

constexpr uint16_t kTempoTag = 53;
constexpr uint16_t kStaffWordsTag = 111;

class OptionWordsUpdateTest : public UndoEditDocument {
protected:
    static std::vector<int16_t> Stored(uint16_t tag, int16_t incidence)
    {
        int16_t w[6] = {};
        if (!LoadOtherRecord(tag, kOptionRecordCmper, incidence, w, nullptr))
            return {};
        return std::vector<int16_t>(w, w + 6);
    }
    static std::vector<int16_t> Defaults(uint16_t tag, int16_t incidence)
    {
        int16_t w[6] = {};
        GetDefaultOptionIncidence(tag, incidence, w);
        return std::vector<int16_t>(w, w + 6);
    }
    // Runs `change` on the words of an update inside one outermost edit;
    // answers whether the edit kept a transaction.
    template <typename Change>
    static bool EditWords(uint16_t tag, int16_t incidence, Change change, bool* stored = nullptr)
    {
        const size_t before = History().size();
        StartUndoEdit(kOptionRecordUndoId, 0, kToolId, nullptr, 0, "option words");
        OptionWordsUpdate update(tag, incidence);
        change(update.Words());
        const bool answer = update.Store();
        if (stored)
            *stored = answer;
        EndUndoEdit(0, 0);
        return History().size() > before;
    }
};

}  // namespace

TEST_F(OptionWordsUpdateTest, AMissingIncidenceStartsFromTheDefaultsAndMakesTheOnesBeforeIt)
{
    DeleteOtherRecords(kStaffWordsTag, kOptionRecordCmper, 0, kIncidentAfterLast);
    ASSERT_FALSE(OtherRecordExists(kStaffWordsTag, kOptionRecordCmper, 0));
    OptionWordsUpdate update(kStaffWordsTag, 2);
    EXPECT_FALSE(update.Existed());
    EXPECT_EQ(std::vector<int16_t>(update.Words(), update.Words() + 6), Defaults(kStaffWordsTag, 2));
    EXPECT_EQ(Stored(kStaffWordsTag, 0), Defaults(kStaffWordsTag, 0));
    EXPECT_EQ(Stored(kStaffWordsTag, 1), Defaults(kStaffWordsTag, 1));
    EXPECT_TRUE(Stored(kStaffWordsTag, 2).empty()) << "the incidence itself is made by the store";
    update.Words()[0] = -400;
    EXPECT_TRUE(update.Store());
    std::vector<int16_t> expected = Defaults(kStaffWordsTag, 2);
    expected[0] = -400;
    EXPECT_EQ(Stored(kStaffWordsTag, 2), expected);
}

TEST_F(OptionWordsUpdateTest, AMissingIncidenceLeftAtItsDefaultsIsStoredAllTheSame)
{
    DeleteOtherRecords(kTempoTag, kOptionRecordCmper, 0, kIncidentAfterLast);
    bool stored = false;
    EXPECT_TRUE(EditWords(kTempoTag, 0, [](int16_t*) {}, &stored));
    EXPECT_TRUE(stored);
    EXPECT_EQ(Stored(kTempoTag, 0), Defaults(kTempoTag, 0));
}

TEST_F(OptionWordsUpdateTest, AChangedWordIsStoredWithItsUndoImageAndTheOthersStay)
{
    const int16_t held[6] = {36, 0, 100, 96, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kTempoTag, kOptionRecordCmper, 0, held));
    SetCurrentDocumentDirty(kDocumentUnchanged);
    bool stored = false;
    EXPECT_TRUE(EditWords(kTempoTag, 0, [](int16_t* w) { w[3] = 132; }, &stored));
    EXPECT_TRUE(stored);
    EXPECT_EQ(Stored(kTempoTag, 0), (std::vector<int16_t>{36, 0, 100, 132, 0, 0}));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(OptionWordsUpdateTest, WordsThatComeBackAsTheyWereReadChangeNothing)
{
    const int16_t held[6] = {36, 0, 100, 96, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kTempoTag, kOptionRecordCmper, 0, held));
    SetCurrentDocumentDirty(kDocumentUnchanged);
    const int32_t incidents = CountOtherIncidents(kTempoTag, kOptionRecordCmper);
    bool stored = false;
    // A word set to the value it holds is no change either.
    EXPECT_FALSE(EditWords(kTempoTag, 0, [](int16_t* w) { w[3] = 96; }, &stored));
    EXPECT_TRUE(stored) << "the answer a store of the same bytes gives";
    EXPECT_EQ(Stored(kTempoTag, 0), (std::vector<int16_t>{36, 0, 100, 96, 0, 0}));
    EXPECT_EQ(CountOtherIncidents(kTempoTag, kOptionRecordCmper), incidents);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    // The same as a plain store of the same bytes does.
    EXPECT_FALSE(EditWords(kTempoTag, 0, [](int16_t* w) { SaveOtherRecord(kTempoTag, kOptionRecordCmper, 0, w); }));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

TEST_F(OptionWordsUpdateTest, OnlyTagsWhosePartsMergeScoreRecordsAlwaysStore)
{
    EXPECT_TRUE(UnchangedOptionWordsNeedNoStore(kTempoTag));
    EXPECT_TRUE(UnchangedOptionWordsNeedNoStore(kStaffWordsTag));
    EXPECT_TRUE(UnchangedOptionWordsNeedNoStore(40));
    for (const uint16_t merged : {uint16_t(177), uint16_t(194), uint16_t(243)})
        EXPECT_FALSE(UnchangedOptionWordsNeedNoStore(merged)) << merged;
}

}  // namespace option_words_update_test
