// The find of a manager the current document has made: it makes none, it
// answers what the list's own find answers, also for a manager an earlier
// access made and once the document current or its managers change.
#include <gtest/gtest.h>

#include <vector>

#include "fresh_documents.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

namespace made_manager_find_test {

namespace {

const std::vector<int16_t> kDocuments{1, 2};
constexpr uint16_t kLowTag = 20;
constexpr uint16_t kHighTag = 90;

int32_t Rows()
{
    const eDocRec* doc = GetDocumentList().GetCurrentDocRec();
    return doc ? doc->GetOtherTagList().GetCount() : -1;
}

class MadeManagerFind : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenFreshDocuments(kDocuments)); }
    void TearDown() override { CloseFreshDocuments(kDocuments); }
};

}  // namespace

TEST_F(MadeManagerFind, AnswersNothingAndMakesNothingWhereNoManagerIsMade)
{
    ASSERT_EQ(Rows(), 0);
    EXPECT_EQ(FindMadeOtherClassicMgr(kLowTag), nullptr);
    EXPECT_EQ(FindMadeOtherClassicMgr(kHighTag), nullptr);
    EXPECT_EQ(Rows(), 0) << "the find makes no row";
    ASSERT_NE(GetOtherClassicMgr(kLowTag), nullptr);
    EXPECT_EQ(FindMadeOtherClassicMgr(kHighTag), nullptr) << "a tag beyond the rows made";
    EXPECT_EQ(Rows(), int32_t(kLowTag) + 1);
}

TEST_F(MadeManagerFind, AnswersTheManagerOfTheRowAsTheListFindsIt)
{
    OtherRecClassicMgr* low = GetOtherClassicMgr(kLowTag);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(FindMadeOtherClassicMgr(kLowTag), low);
    // A row the making of a higher one made on the way: no access asked for
    // it, the list has it.
    OtherRecClassicMgr* high = GetOtherClassicMgr(kHighTag);
    ASSERT_NE(high, nullptr);
    for (uint16_t tag = 1; tag <= kHighTag; ++tag)
        EXPECT_EQ(FindMadeOtherClassicMgr(tag), GetDocumentList().FindOtherClassicMgr(int16_t(tag))) << tag;
    EXPECT_EQ(FindMadeOtherClassicMgr(kHighTag), high);
}

TEST_F(MadeManagerFind, FollowsTheDocumentCurrentAndManagersMadeAfresh)
{
    OtherRecClassicMgr* first = GetOtherClassicMgr(kLowTag);
    ASSERT_NE(first, nullptr);
    const OTHERBLOCK record{{1, 2, 3, 4, 5, 6}};
    ASSERT_TRUE(SaveOtherRecord(kLowTag, 1, 0, &record));

    // Another document: its own managers, none yet.
    CurrentDocumentNumber = 2;
    EXPECT_EQ(FindMadeOtherClassicMgr(kLowTag), nullptr);
    OtherRecClassicMgr* second = GetOtherClassicMgr(kLowTag);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(FindMadeOtherClassicMgr(kLowTag), second);

    CurrentDocumentNumber = 1;
    EXPECT_EQ(FindMadeOtherClassicMgr(kLowTag), first);

    // The document emptied: its managers go, and the find answers what the
    // list holds then.
    GetDocumentList().ClearDocument(1);
    EXPECT_EQ(FindMadeOtherClassicMgr(kLowTag), nullptr);
    OtherRecClassicMgr* again = GetOtherClassicMgr(kLowTag);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FindMadeOtherClassicMgr(kLowTag), again);
    EXPECT_FALSE(OtherRecordExists(kLowTag, 1, 0)) << "the record went with the document's managers";
}

}  // namespace made_manager_find_test
