/*
 * Checks a list that keeps one manager per tag: rows are indexed by tag, row 0 has no manager, and
 * tag 176 gets a measure-spec manager where the other tags get a classic one. The Get calls grow
 * the rows up to the tag asked for, while the Find calls answer only from rows that exist. The
 * fixture gives each test an empty list and one undo list that the managers share. Many expected
 * numbers rest on one rule: reaching tag n in an empty list leaves n + 1 rows.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace other_tag_list_test {

namespace {

class OtherTags : public DocumentOneTest {
protected:
    // Stores one record of a classic tag in the score.
    void Store(int16_t tag, uint16_t cmper, int16_t incident, int16_t firstWord)
    {
        const OTHERBLOCK record{{firstWord, 0, 0, 0, 0, 0}};
        // The classic manager is used unchecked, so the tag must be one that has it: not 176, and
        // nothing outside 1 to 321. Saving also reaches the tag, so a store at tag 30 in an empty
        // list leaves 31 rows.
        tags.GetClassicMgr(tag, &history)->Save(OtherRecKey(uint16_t(tag), cmper, 0, incident), &record, nullptr);
    }

    // Declared before the list so that it is destroyed after it: the managers keep a pointer to
    // this undo list.
    UndoTransactionList history;
    OtherTagList tags;
};

// The kind a created manager has, read back from its class.
int32_t KindOf(OtherRecMgr* mgr)
{
    if (dynamic_cast<MeasSpecListMgr*>(mgr))
        return kOtherMgrKindMeasureSpec;
    if (dynamic_cast<OtherCmperMapUnsharedMgr*>(mgr))
        return kOtherMgrKindUnshared;
    if (dynamic_cast<OtherCmperMapPartialSharedMgr*>(mgr))
        return kOtherMgrKindPartiallyShared;
    if (dynamic_cast<OtherCmperMapSharedMgr*>(mgr))
        return kOtherMgrKindShared;
    return -1;
}

}  // namespace

TEST(OtherTagKinds, EachTagHasTheKindOfTheTable)
{
    struct Case {
        uint16_t tag;
        int32_t kind;
    };
    // Several cases sit where the kind changes from one tag to the next: 121 is shared and 122
    // unshared, 176, 177 and 178 are three different kinds, 289 is unshared and 290 shared. Tags 1
    // and 321 are the two ends of the range.
    const Case cases[] = {
        {1, kOtherMgrKindShared},         {121, kOtherMgrKindShared},          {122, kOtherMgrKindUnshared},
        {147, kOtherMgrKindUnshared},     {176, kOtherMgrKindMeasureSpec},     {177, kOtherMgrKindPartiallyShared},
        {178, kOtherMgrKindShared},       {187, kOtherMgrKindUnshared},        {189, kOtherMgrKindPartiallyShared},
        {217, kOtherMgrKindPartiallyShared}, {233, kOtherMgrKindUnshared},     {243, kOtherMgrKindPartiallyShared},
        {289, kOtherMgrKindUnshared},     {290, kOtherMgrKindShared},          {321, kOtherMgrKindShared},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetOtherTagMgrKind(c.tag), c.kind) << c.tag;
}

TEST_F(OtherTags, AFirstUseCreatesTheManagersOfEveryTagUpToIt)
{
    OtherRecMgr* mgr200 = tags.GetMgr(200, &history);
    ASSERT_NE(mgr200, nullptr);
    ASSERT_GE(tags.GetCount(), 201);
    EXPECT_EQ(tags.FindMgr(0), nullptr);
    std::vector<OtherRecMgr*> made;
    for (int16_t tag = 1; tag <= 200; ++tag) {
        OtherRecMgr* mgr = tags.FindMgr(tag);
        ASSERT_NE(mgr, nullptr) << tag;
        EXPECT_EQ(KindOf(mgr), GetOtherTagMgrKind(uint16_t(tag))) << tag;
        EXPECT_EQ(mgr->undoList, &history) << tag;
        EXPECT_EQ(tags.GetItems()[tag].tag, tag);
        made.push_back(mgr);
    }
    const int32_t objects = tags.CountObjects();
    EXPECT_EQ(tags.GetMgr(200, &history), mgr200);
    // The vector starts at tag 1, so the manager of tag 17 is at index 16.
    EXPECT_EQ(tags.GetMgr(17, &history), made[16]);
    EXPECT_EQ(tags.CountObjects(), objects);
    for (int16_t tag = 1; tag <= 200; ++tag)
        EXPECT_EQ(tags.FindMgr(tag), made[size_t(tag - 1)]) << tag;
}

TEST_F(OtherTags, ATagBelowTheRowsMadeIsAnsweredWithoutGrowing)
{
    OtherRecClassicMgr* mgr40 = tags.GetClassicMgr(40, &history);
    ASSERT_NE(mgr40, nullptr);
    const int32_t rows = tags.GetCount();
    const int32_t objects = tags.CountObjects();
    for (int16_t tag = 1; tag <= 40; ++tag) {
        EXPECT_EQ(tags.GetClassicMgr(tag, &history), tags.FindClassicMgr(tag)) << tag;
        EXPECT_EQ(tags.GetMgr(tag, &history), tags.FindMgr(tag)) << tag;
    }
    EXPECT_EQ(tags.GetCount(), rows);
    EXPECT_EQ(tags.CountObjects(), objects);
    // Out of range a lookup still makes nothing.
    EXPECT_EQ(tags.GetMgr(0, &history), nullptr);
    EXPECT_EQ(tags.GetClassicMgr(-5, &history), nullptr);
    EXPECT_EQ(tags.GetMgr(int16_t(kLastOtherTag + 1), &history), nullptr);
    EXPECT_EQ(tags.GetCount(), rows);

    // Past the measure-spec tag the rows made answer its manager, which has no
    // classic interface, and that of the tags beyond.
    MeasSpecListMgr* specs = tags.GetMeasSpecListMgr(&history);
    ASSERT_NE(specs, nullptr);
    const int32_t grown = tags.GetCount();
    EXPECT_EQ(tags.GetMeasSpecListMgr(&history), specs);
    EXPECT_EQ(tags.GetMgr(int16_t(kMeasureSpecTag), &history), specs);
    EXPECT_EQ(tags.GetClassicMgr(int16_t(kMeasureSpecTag), &history), nullptr);
    EXPECT_EQ(tags.GetCount(), grown);
}

TEST_F(OtherTags, AnEmptiedListMakesItsManagersAgain)
{
    Store(30, 4, 0, 7);
    ASSERT_TRUE(tags.FindClassicMgr(30)->HasRecords());
    tags.SetCount(0);
    EXPECT_EQ(tags.FindMgr(30), nullptr);
    OtherRecClassicMgr* after = tags.GetClassicMgr(30, &history);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(tags.GetCount(), 31);
    // The new manager may land at the address of the old one, so comparing pointers would prove
    // nothing; the record saved above is what tells them apart.
    EXPECT_FALSE(after->HasRecords()) << "a new manager holds nothing of the old one";
    EXPECT_EQ(tags.FindClassicMgr(30), after);
}

TEST_F(OtherTags, TheMeasureSpecTagHasNoClassicManager)
{
    OtherRecMgr* mgr = tags.GetMgr(176, &history);
    auto* measures = dynamic_cast<MeasSpecListMgr*>(mgr);
    ASSERT_NE(measures, nullptr);
    EXPECT_EQ(tags.GetClassicMgr(176, &history), nullptr);
    EXPECT_EQ(tags.FindClassicMgr(176), nullptr);
    EXPECT_EQ(tags.GetMeasSpecListMgr(&history), measures);
    EXPECT_EQ(tags.FindMeasSpecListMgr(), measures);
    EXPECT_EQ(measures->recordLayoutVersion, kCurrentRecordLayoutVersion);
    EXPECT_EQ(measures->CountMeasureSpecs(), 0);
    EXPECT_EQ(tags.FindClassicMgr(175), tags.FindMgr(175));
    EXPECT_NE(tags.FindClassicMgr(175), nullptr);
}

TEST_F(OtherTags, TagsOutsideTheOtherRangeAreRefusedWithoutGrowing)
{
    // Zero and a negative tag, the first tag past the end, one well past it, and the largest
    // int16_t. A refused tag must leave the list at 0 rows.
    for (const int16_t tag : {int16_t(0), int16_t(-1), int16_t(322), int16_t(1000), int16_t(0x7FFF)}) {
        EXPECT_EQ(tags.GetMgr(tag, &history), nullptr) << tag;
        EXPECT_EQ(tags.GetClassicMgr(tag, &history), nullptr) << tag;
        EXPECT_EQ(tags.FindMgr(tag), nullptr) << tag;
    }
    EXPECT_EQ(tags.GetCount(), 0);
    EXPECT_NE(tags.GetMgr(321, &history), nullptr);
    EXPECT_EQ(tags.GetCount(), 322);
    EXPECT_EQ(tags.GetMgr(322, &history), nullptr);
    EXPECT_EQ(tags.GetCount(), 322);
}

TEST_F(OtherTags, LookupsThatFindNeverCreate)
{
    EXPECT_EQ(tags.FindMgr(5), nullptr);
    EXPECT_EQ(tags.FindClassicMgr(5), nullptr);
    EXPECT_EQ(tags.FindMeasSpecListMgr(), nullptr);
    EXPECT_EQ(tags.GetCount(), 0);
    tags.GetMgr(176, &history);
    // Reaching 176 made rows 0 to 176, 177 in all, so tag 177 is the first without a row and the
    // find must not add it.
    EXPECT_EQ(tags.FindMgr(177), nullptr);
    EXPECT_EQ(tags.GetCount(), 177);
    // Used means holding records. There are managers here but no records, so both directions
    // answer 0, which can mean none because row 0 has no manager.
    EXPECT_EQ(tags.NextUsedTag(0), 0);
    EXPECT_EQ(tags.PreviousUsedTag(0x7FFF), 0);
}

TEST_F(OtherTags, UsedTagsAreFoundInBothDirections)
{
    Store(5, 1, 0, 11);
    Store(200, 3, 0, 22);
    tags.GetMeasSpecListMgr(&history)->AppendMeasure(MeasSpecData(), false);
    // Adds rows up to 250 with no records above 200, so a backward search from the end has empty
    // rows to pass before it answers 200.
    tags.GetMgr(250, &history);

    struct Case {
        bool forward;
        int16_t from;
        int16_t expected;
    };
    // The start tag itself does not count: from 5 forward the answer is 176, from 5 backward it is
    // 0 for none. The start may lie outside the rows, as -3 and 0x7FFF do.
    const Case cases[] = {
        {true, 0, 5},       {true, 5, 176},      {true, 176, 200},  {true, 200, 0},   {true, -3, 5},
        {false, 0x7FFF, 200}, {false, 200, 176}, {false, 176, 5},  {false, 5, 0},    {false, 0, 0},
    };
    for (const Case& c : cases) {
        const int16_t found = c.forward ? tags.NextUsedTag(c.from) : tags.PreviousUsedTag(c.from);
        EXPECT_EQ(found, c.expected) << (c.forward ? "next after " : "previous before ") << c.from;
    }
}

TEST_F(OtherTags, TheSearchAndTheWalkCrossTags)
{
    Store(3, 2, 0, 31);
    Store(3, 2, 1, 32);
    MeasSpecData spec;
    spec.measpace = 777;
    tags.GetMeasSpecListMgr(&history)->AppendMeasure(spec, false);
    Store(177, 1, 0, 51);
    Store(190, 9, 0, 41);

    OtherSearchRecord search{};
    std::vector<std::tuple<uint16_t, uint16_t, int16_t>> found;
    // The search record carries the position between calls and the answered incident is passed
    // back in. Starting at -1 lets incident 0 be found, and a negative answer ends the loop.
    int16_t incident = -1;
    while ((incident = tags.FindRecordFrom(search, incident)) >= 0)
        found.emplace_back(search.tag, search.cmper, incident);
    // A classic record is six words, 12 bytes. The one measure takes 26 bytes in the walk below,
    // more than two such records, so the search meets it as incidents 0, 1 and 2.
    const std::vector<std::tuple<uint16_t, uint16_t, int16_t>> expectedSearch = {
        {3, 2, 0}, {3, 2, 1}, {176, 1, 0}, {176, 1, 1}, {176, 1, 2}, {177, 1, 0}, {190, 9, 0},
    };
    EXPECT_EQ(found, expectedSearch);

    OtherCmperImage image;
    // The walk goes on from the key in the image, so tag 0 starts it before the first record. It
    // answers one image per cmper: both incidents of tag 3 come together as 2 * 12 = 24 bytes.
    image.key = OtherRecKey(0, 0, 0, 0);
    std::vector<std::tuple<uint16_t, uint16_t, int32_t>> walked;
    while (tags.NextRecord(image))
        walked.emplace_back(image.key.tag, image.key.cmp1, image.byteCount);
    const std::vector<std::tuple<uint16_t, uint16_t, int32_t>> expectedWalk = {
        {3, 2, 24}, {176, 1, 26}, {177, 1, 12}, {190, 9, 12},
    };
    EXPECT_EQ(walked, expectedWalk);

    OtherSearchRecord beyond{};
    beyond.tag = 400;
    EXPECT_EQ(tags.FindRecordFrom(beyond, -1), -1);
    image.key.tag = 400;
    EXPECT_FALSE(tags.NextRecord(image));
}

TEST_F(OtherTags, ACopiedRowHasANewEmptyManagerOfTheSameKind)
{
    Store(177, 4, 0, 5);
    const OtherTagRecord& row = tags.GetItems()[177];
    const OtherTagRecord copy(row);
    EXPECT_EQ(copy.tag, 177);
    ASSERT_NE(copy.mgr, nullptr);
    EXPECT_NE(copy.mgr, row.mgr);
    EXPECT_EQ(KindOf(copy.mgr), kOtherMgrKindPartiallyShared);
    EXPECT_EQ(copy.mgr->undoList, &history);
    // The copy takes over the tag, kind and undo list but none of the records; the source keeps
    // its own.
    EXPECT_FALSE(copy.mgr->HasRecords());
    EXPECT_TRUE(row.mgr->HasRecords());

    const OtherTagRecord measures(tags.GetItems()[176]);
    EXPECT_NE(measures.measSpecMgr, nullptr);
    EXPECT_EQ(measures.classicMgr, nullptr);
    const OtherTagRecord empty(tags.GetItems()[0]);
    EXPECT_EQ(empty.mgr, nullptr);
    EXPECT_EQ(empty.tag, 0);
}

TEST_F(OtherTags, StatisticsSumTheRowsAndSkipRowZero)
{
    Store(7, 1, 0, 1);
    Store(7, 1, 1, 2);
    Store(9, 3, 0, 1);
    EXPECT_EQ(tags.CountRecords(), 3);
    // The sum starts at 1 before any row is counted; each row from 1 on adds 1 plus the count of
    // its manager.
    int32_t objects = 1;
    for (int16_t tag = 1; tag < tags.GetCount(); ++tag)
        objects += 1 + tags.FindMgr(tag)->CountObjects();
    EXPECT_EQ(tags.CountObjects(), objects);
    EXPECT_GT(tags.GetMemorySize(), int32_t(sizeof(OtherTagList)));
    EXPECT_GE(tags.GetUnusedMemory(), 0);
    EXPECT_NE(tags.GetItems()[7].GetRecordPointer(1, 1), nullptr);
    EXPECT_EQ(tags.GetItems()[7].GetRecordPointer(1, 2), nullptr);
}

}  // namespace other_tag_list_test
