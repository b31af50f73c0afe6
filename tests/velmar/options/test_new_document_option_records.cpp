// The option records the fuzz harnesses' new documents get from the first
// one's option round: every later document made alike holds what a whole
// round writes into it, records, managers and dirty state.
#include <gtest/gtest.h>

#include <vector>

#include "../db/fresh_documents.h"
#include "fuzz/new_document_option_records.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/document_options.h"
#include "velmar/options/option_record_defaults.h"

namespace new_document_option_records_test {

namespace {

using stv_fuzz::CmperRecords;

// Compares the records, highest managed tag and dirty state that three documents hold after the
// same preparation. Document 1 takes its options from the first store of a
// NewDocumentOptionRecords object, document 2 from a plain SaveDocumentOptions that serves as the
// reference, and document 3 from a second store of that same object. The state is read from
// whichever document is current, so each snapshot has to be taken before the next MakeCurrent.
const std::vector<int16_t> kDocuments{1, 2, 3};
constexpr uint16_t kPitchColorTableTag = 113;

struct DocumentState {
    std::vector<CmperRecords> records;
    int16_t highestTag = 0;
    int32_t dirtyState = 0;
};

DocumentState StateOfCurrentDocument()
{
    return {stv_fuzz::OtherRecordsOfDocument(), stv_fuzz::HighestManagedTag(), CurrentDocumentDirtyState};
}

// A difference in size returns from this helper at once, which lets the loop index both lists with
// one counter. It returns only from here: the calling test goes on to its next statement.
void ExpectSame(const DocumentState& a, const DocumentState& b, const char* what)
{
    ASSERT_EQ(a.records.size(), b.records.size()) << what;
    for (size_t i = 0; i < a.records.size(); ++i) {
        EXPECT_EQ(a.records[i].tag, b.records[i].tag) << what << " cmper " << i;
        EXPECT_EQ(a.records[i].cmper, b.records[i].cmper) << what << " cmper " << i;
        EXPECT_TRUE(stv_fuzz::SameBlocks(a.records[i].records, b.records[i].records))
            << what << " record " << a.records[i].tag << "/" << a.records[i].cmper;
    }
    EXPECT_EQ(a.highestTag, b.highestTag) << what;
    EXPECT_EQ(a.dirtyState, b.dirtyState) << what;
}

class NewDocumentOptionRecords : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenFreshDocuments(kDocuments)); }
    void TearDown() override { CloseFreshDocuments(kDocuments); }

    // The document current with a new document's options, as making one
    // current loads them from its records; `prepare` then stores its own.
    template <typename Prepare>
    void MakeCurrent(int16_t document, Prepare prepare)
    {
        // The number comes first because the dirty state and the load below are about the current
        // document. Records that `prepare` stores come after the load, so this load does not read
        // them into the options.
        CurrentDocumentNumber = document;
        CurrentDocumentDirtyState = kDocumentUnchanged;
        LoadDocumentOptions();
        prepare();
    }
};

}  // namespace

TEST_F(NewDocumentOptionRecords, EveryLaterDocumentHoldsWhatAWholeOptionRoundWrites)
{
    const auto staffRecord = [] {
        const int16_t words[6] = {1, 2, 3, 4, 5, 6};
        // This record exists before the options are stored, so the comparison also shows whether
        // records already there are left alike.
        SaveOtherRecord(200, 1, 0, words);
    };
    stv_fuzz::NewDocumentOptionRecords optionRecords;
    MakeCurrent(1, staffRecord);
    optionRecords.StoreIntoCurrentDocument();
    const DocumentState first = StateOfCurrentDocument();
    // Two empty states would compare equal, so the count makes sure that there is something to
    // compare.
    EXPECT_GT(first.records.size(), 10u) << "the round writes the option records";

    MakeCurrent(2, staffRecord);
    SaveDocumentOptions();
    const DocumentState whole = StateOfCurrentDocument();

    MakeCurrent(3, staffRecord);
    optionRecords.StoreIntoCurrentDocument();
    const DocumentState stored = StateOfCurrentDocument();

    ExpectSame(first, whole, "the first document");
    ExpectSame(stored, whole, "a later document");
}

TEST_F(NewDocumentOptionRecords, ARoundThatRemovesRecordsIsRunWholeForEveryDocument)
{
    // More incidents of the pitch colour table than the round keeps.
    const auto longTable = [] {
        std::vector<OTHERBLOCK> blocks(12);
        // The first words run from 1 to 12, so the blocks differ and the comparison can tell which
        // incidents were kept.
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i].words[0] = int16_t(i + 1);
        SaveOtherRecords(kPitchColorTableTag, kOptionRecordCmper, 0, int16_t(blocks.size()), blocks.data());
    };
    stv_fuzz::NewDocumentOptionRecords optionRecords;
    MakeCurrent(1, longTable);
    optionRecords.StoreIntoCurrentDocument();
    // Fewer than twelve incidents shows that the round really removed some; otherwise the test
    // would not reach the case it is about.
    EXPECT_LT(CountOtherIncidents(kPitchColorTableTag, kOptionRecordCmper), 12);

    MakeCurrent(2, longTable);
    SaveDocumentOptions();
    const DocumentState whole = StateOfCurrentDocument();

    MakeCurrent(3, longTable);
    optionRecords.StoreIntoCurrentDocument();
    // Document 3 began with all twelve incidents again, so it matches the reference only if its
    // surplus was removed too, not merely if the same records were written.
    ExpectSame(StateOfCurrentDocument(), whole, "a later document");
}

}  // namespace new_document_option_records_test
