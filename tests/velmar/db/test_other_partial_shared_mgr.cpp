/*
 * Exercises the partially shared record manager and the mask functions beneath it. A cmper has a
 * score list at part 0 plus elements for single parts, and an element pairs the part's own records
 * with masks: set bits show the part's value, clear bits the score's. A save through a part sends
 * its clear bits on into the score, so masks must be stored before the save they are to affect.
 * The fixture reads back both the composed view and the raw lists, which lets a test tell stored
 * state from what a reader sees.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_inci_list.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"
#include "velmar/db/unlink_masks.h"

namespace other_partial_shared_mgr_test {

namespace {

constexpr uint16_t kTag = 177;  // one of the partially shared tags
// Just the sign bit set, -32768. The tests pass it as a part id that names no part: reads turn to
// the score, saves and inserts store nothing.
constexpr int16_t kNoPart = int16_t(0x8000);
constexpr int16_t kAll = int16_t(0xFFFF);

OTHERBLOCK Words6(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f)
{
    return OTHERBLOCK{{a, b, c, d, e, f}};
}

// TestHighestPartId takes no arguments, so its answer lives in a global. SetUp puts it back to 0,
// and tests change it between calls to move the range of parts a score comparison asks.
int16_t g_highestPartId = 0;
int16_t TestHighestPartId()
{
    return g_highestPartId;
}

class PartialSharedMgr : public OtherManagerTest<OtherCmperMapPartialSharedMgr> {
protected:
    void SetUp() override
    {
        OtherManagerTest::SetUp();
        g_highestPartId = 0;
    }
    void TearDown() override
    {
        OtherManagerTest::TearDown();
        // The query is set through a free function and not on the manager, so one left installed
        // would reach into later tests.
        SetHighestPartIdQuery(nullptr);
    }

    void Save(uint16_t cmper, int16_t partId, int16_t incident, const OTHERBLOCK& r)
    {
        mgr.Save(OtherRecKey(kTag, cmper, partId, incident), &r, &history);
    }
    // Stores a mask without touching records. Stored before a part's save, it holds its bits back
    // from the score; stored afterwards, it changes the part's view but no longer undoes the
    // merge.
    void Unlink(uint16_t cmper, int16_t partId, int16_t incident, const OTHERBLOCK& mask)
    {
        mgr.SaveUnlinkMask(OtherRecKey(kTag, cmper, partId, incident), &mask, &history);
    }
    // The buffer starts as -1, so a load that wrote nothing could not pass for a zero record.
    OTHERBLOCK View(uint16_t cmper, int16_t partId, int16_t incident)
    {
        OTHERBLOCK out = Rec(-1);
        mgr.Load(cmper, partId, incident, &out, nullptr);
        return out;
    }
    // The first word of every record (or mask) of one part element.
    std::vector<int16_t> Own(uint16_t cmper, int16_t partId, bool masks = false)
    {
        std::vector<int16_t> out;
        const OtherPartialSharedList* parts = mgr.FindPartialSharedList(cmper);
        const OtherPartialSharedPair* element = parts ? parts->Part(partId) : nullptr;
        if (!element)
            return out;
        const OtherInciList& list = masks ? element->masks : element->records;
        for (int16_t i = 0; i < list.CountIncidents(); ++i)
            out.push_back(reinterpret_cast<const int16_t*>(list.GetRecordPointer(i))[0]);
        return out;
    }
};

}  // namespace

// The view is (part & mask) | (score & ~mask) and the merge is (score & mask) | (part & ~mask). At
// byte 4 the mask is 0xFF: the view takes the part's 0xF0, the merge keeps the score's 0x0F. At
// byte 6 the mask is 0: the view takes the score's 9, the merge the part's 1.
TEST(UnlinkMaskRules, ViewAndMergeWorkBitByBitOnAnyRecordSize)
{
    const uint8_t part[10] = {0xFF, 0xFF, 0x00, 0x00, 0xF0, 0x0F, 1, 2, 3, 4};
    const uint8_t mask[10] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0, 0, 0, 0};
    const uint8_t score[10] = {0x00, 0x00, 0xFF, 0xFF, 0x0F, 0xF0, 9, 9, 9, 9};
    uint8_t view[10];
    ComposePartView(view, part, mask, score, 10);
    const uint8_t expectedView[10] = {0xFF, 0x00, 0x00, 0xFF, 0xF0, 0x0F, 9, 9, 9, 9};
    EXPECT_EQ(0, std::memcmp(view, expectedView, 10));
    uint8_t merged[10];
    MergePartIntoScore(merged, score, part, mask, 10);
    const uint8_t expectedMerge[10] = {0x00, 0xFF, 0xFF, 0x00, 0x0F, 0xF0, 1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(merged, expectedMerge, 10));
    // In place over the score.
    uint8_t inPlace[10];
    std::memcpy(inPlace, score, 10);
    // Output and score are the same buffer, so the score's bits must be read before they are
    // overwritten. Clearing the output first would lose them.
    ComposePartView(inPlace, part, mask, inPlace, 10);
    EXPECT_EQ(0, std::memcmp(inPlace, expectedView, 10));
}

TEST(UnlinkMaskRules, MaskComparisonStepsFollowTheRunningState)
{
    // State 3 is nothing compared, 2 agreement so far, 0 difference so far and 1 both. From 3,
    // mask 0xFF00 against pattern 0xFFFF agrees in the high byte and differs in the low one,
    // giving 1; with 0x00FF ignored, the low byte drops out and the result is 2.
    struct Case {
        int32_t state;
        uint16_t mask, pattern, ignore;
        int32_t expected;
    };
    const Case cases[] = {
        {3, 0xFFFF, 0xFFFF, 0x0000, 2}, {2, 0x00FF, 0x00FF, 0x0000, 2}, {0, 0x1234, 0x1234, 0x0000, 1},
        {3, 0xFFFF, 0x0000, 0x0000, 0}, {0, 0xFF00, 0x00FF, 0x0000, 0}, {2, 0xFFFF, 0x0000, 0x0000, 1},
        {3, 0xFF00, 0xFFFF, 0x0000, 1}, {3, 0xFF00, 0xFFFF, 0x00FF, 2}, {3, 0xFF00, 0x0000, 0xFFFF, 3},
        {2, 0xFF00, 0x0000, 0xFFFF, 2}, {1, 0xFFFF, 0xFFFF, 0x0000, 1},
    };
    for (const Case& c : cases) {
        // The same bits as one word of a 12-byte record or of a 10-byte one.
        uint16_t mask[6] = {c.mask}, pattern[6] = {c.pattern}, ignore[6] = {c.ignore, 0xFFFF, 0xFFFF, 0xFFFF,
                                                                              0xFFFF, 0xFFFF};
        // The trailing words of mask and pattern are zero and would count as agreement, so ignore
        // covers them. Without that, 0xFFFF against 0 from state 3 would give 1 instead of 0.
        EXPECT_EQ(FoldMaskComparison(c.state, mask, pattern, ignore, 12), c.expected)
            << c.state << " " << c.mask << " " << c.pattern << " " << c.ignore;
        EXPECT_EQ(FoldMaskComparison(c.state, mask, pattern, ignore, 10), c.expected);
    }
    EXPECT_EQ(FoldAllAgree(kMasksNothingCompared), kMasksAllAgree);
    EXPECT_EQ(FoldAllAgree(kMasksAllDiffer), kMasksMixed);
    struct Fold {
        int32_t running, answer, expected;
    };
    // An answer of 3 leaves the running state alone, and a running 3 takes over the answer.
    // Otherwise unlike states meet in 1, as in {2, 0, 1}.
    const Fold folds[] = {{3, 0, 0}, {2, 0, 1}, {0, 0, 0}, {3, 2, 2}, {0, 2, 1}, {2, 2, 2},
                          {3, 3, 3}, {0, 3, 0}, {2, 1, 1}, {3, 1, 1}};
    for (const Fold& f : folds)
        EXPECT_EQ(FoldIncidentComparison(f.running, f.answer), f.expected) << f.running << " " << f.answer;
}

// With no mask stored, part 1's bits are all linked: the merge replaces the score's 1 with 5,
// which part 2 reads too because it has no element. The save also gives part 1 a zero mask to
// match its new record.
TEST_F(PartialSharedMgr, APartSaveWithAZeroMaskBecomesTheScoreRecord)
{
    Save(2, 0, 0, Rec(1));
    Save(2, 1, 0, Rec(5));
    EXPECT_EQ(Words(View(2, 0, 0)), Words(Rec(5)));
    EXPECT_EQ(Words(View(2, 1, 0)), Words(Rec(5)));
    EXPECT_EQ(Words(View(2, 2, 0)), Words(Rec(5)));
    EXPECT_EQ(Own(2, 1, true), (std::vector<int16_t>{0}));
}

TEST_F(PartialSharedMgr, AnUnlinkedFieldKeepsThePartsValueAndTheScoreTakesTheRest)
{
    const OTHERBLOCK score = Words6(1, 2, 3, 4, 5, 6);
    const OTHERBLOCK edit = Words6(10, 20, 30, 40, 50, 60);
    Save(2, 0, 0, score);
    // Holds back word 1 before the save: the score keeps its 2 there and takes the other five
    // words, while 20 stays in part 1's own record.
    Unlink(2, 1, 0, Words6(0, kAll, 0, 0, 0, 0));
    Save(2, 1, 0, edit);
    EXPECT_EQ(Words(View(2, 0, 0)), Words(Words6(10, 2, 30, 40, 50, 60)));
    EXPECT_EQ(Words(View(2, 1, 0)), Words(edit));
    EXPECT_EQ(Words(View(2, 2, 0)), Words(Words6(10, 2, 30, 40, 50, 60)));

    // The score changes the field part 1 unlinked: part 1 keeps its own.
    Save(2, 0, 0, Words6(10, 99, 30, 40, 50, 61));
    EXPECT_EQ(Words(View(2, 1, 0)), Words(Words6(10, 20, 30, 40, 50, 61)));
    // Relinked, the score's value shows at once.
    Unlink(2, 1, 0, Rec(0));
    EXPECT_EQ(Words(View(2, 1, 0)), Words(Words6(10, 99, 30, 40, 50, 61)));
}

TEST_F(PartialSharedMgr, APartWithAMaskButNoRecordSeesTheScore)
{
    Save(2, 0, 0, Rec(4));
    Save(2, 0, 1, Rec(5));
    // The full mask would select part 1's bits, but part 1 has no record at incident 1, so the
    // view falls back on the score's 5 instead of showing zeros.
    Unlink(2, 1, 1, Rec(kAll));
    EXPECT_EQ(Words(View(2, 1, 1)), Words(Rec(5)));
    // Once the part's records reach the incident, its own bits show.
    Save(2, 1, 0, Rec(4));
    EXPECT_EQ(Words(View(2, 1, 1)), Words(Rec(5)));
    const OTHERBLOCK own = Rec(7);
    // Part 1's list now reaches incident 1, so the mask stored earlier has bits to select and the
    // view turns from 5 to 7. The return value is the number of records stored.
    EXPECT_EQ(mgr.SavePartRecords(OtherRecKey(kTag, 2, 1, 1), 1, &own, &history), 1);
    EXPECT_EQ(Words(View(2, 1, 1)), Words(Rec(7)));
    EXPECT_EQ(Words(View(2, 0, 1)), Words(Rec(5)));
}

TEST_F(PartialSharedMgr, APartIdThatNamesNoPartReadsTheScoreAndStoresNothing)
{
    Save(2, 0, 0, Rec(4));
    // The full mask keeps the later 6 out of the score, so a 4 read through kNoPart must come from
    // the score and not from part 1.
    Unlink(2, 1, 0, Rec(kAll));
    Save(2, 1, 0, Rec(6));
    RestartEdit(history);
    EXPECT_EQ(Words(View(2, kNoPart, 0)), Words(Rec(4)));
    Save(2, kNoPart, 0, Rec(9));
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 2, kNoPart, 0), nullptr, &history), -1);
    EXPECT_EQ(Words(View(2, 0, 0)), Words(Rec(4)));
    EXPECT_EQ(mgr.CountIncidents(2, 0), 1);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(mgr.GetRecordPointer(2, kNoPart, 0), nullptr);
}

TEST_F(PartialSharedMgr, ASaveFromAPartGrowsTheScoreAndTheMasksAndRecordsEveryStep)
{
    Save(2, 0, 0, Rec(1));
    RestartEdit(history);
    // Three lists grow: the score gains incidents 1 to 3, part 2's records and masks 0 to 3. The
    // zero masks matter, because they keep the part's zero padding from covering the score's
    // values.
    Save(2, 2, 3, Rec(8));
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{1, 0, 0, 8}));
    EXPECT_EQ(Own(2, 2), (std::vector<int16_t>{0, 0, 0, 8}));
    EXPECT_EQ(Own(2, 2, true), (std::vector<int16_t>{0, 0, 0, 0}));
    // Part 1 was never written but counts, since it lies between the score and part 2.
    EXPECT_EQ(mgr.FindPartialSharedList(2)->CountParts(), 3);
    // Part 2's four records, the score's three new incidents, part 2's four
    // masks: one image each, in incident, part and mask-flag order.
    struct Expected {
        int16_t part;
        uint8_t maskFlag;
        int16_t incident;
        bool withImage;
    };
    // Just the two records that hold the 8 carry an image; zero fillers and zero masks are logged
    // as created without one.
    const Expected expected[] = {{2, 0, 0, false}, {2, 1, 0, false}, {0, 0, 1, false}, {2, 0, 1, false},
                                 {2, 1, 1, false}, {0, 0, 2, false}, {2, 0, 2, false}, {2, 1, 2, false},
                                 {0, 0, 3, true},  {2, 0, 3, true},  {2, 1, 3, false}};
    ASSERT_EQ(Recorded().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(Recorded()[i].kind, kUndoChangeCreated) << i;
        EXPECT_EQ(Recorded()[i].key.partId, expected[i].part) << i;
        EXPECT_EQ(Recorded()[i].maskFlag, expected[i].maskFlag) << i;
        EXPECT_EQ(Recorded()[i].key.incident, expected[i].incident) << i;
        EXPECT_EQ(!Recorded()[i].firstImage.empty(), expected[i].withImage) << i;
    }
}

TEST_F(PartialSharedMgr, SaveMultipleFromAPartMergesEachIncident)
{
    Save(2, 0, 0, Words6(1, 1, 1, 1, 1, 1));
    Unlink(2, 1, 0, Words6(kAll, 0, 0, 0, 0, 0));
    const OTHERBLOCK records[3] = {Rec(5), Rec(6), Rec(7)};
    // Incident 0 merges under its mask, so word 0 keeps the score's 1 and the rest becomes 5.
    // Incidents 1 and 2 have no mask, count as linked and extend the score with 6 and 7.
    mgr.SaveMultiple(OtherRecKey(kTag, 2, 1, 0), 3, records, &history);
    EXPECT_EQ(Words(View(2, 0, 0)), Words(Words6(1, 5, 5, 5, 5, 5)));
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{1, 6, 7}));
    EXPECT_EQ(Own(2, 1, true), (std::vector<int16_t>{kAll, 0, 0}));
    EXPECT_EQ(Words(View(2, 1, 0)), Words(Rec(5)));
}

TEST_F(PartialSharedMgr, DeletingInAPartRemovesTheIncidentEverywhere)
{
    for (int16_t i = 0; i < 4; ++i)
        Save(2, 0, i, Rec(int16_t(i + 1)));
    Save(2, 1, 3, Rec(40));
    Save(2, 2, 2, Rec(30));
    // Before this, part 1 holds {0, 0, 0, 40} and part 2 {0, 0, 30}. The key names part 1, yet
    // incident 2 leaves the score and both parts together. That keeps incident numbers aligned: 40
    // moves to incident 2 in the score and in part 1, and part 2 loses its last record.
    EXPECT_TRUE(mgr.Delete(OtherRecKey(kTag, 2, 1, 2), &history));
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{1, 2, 40}));
    EXPECT_EQ(Own(2, 1), (std::vector<int16_t>{0, 0, 40}));
    EXPECT_EQ(Own(2, 1, true), (std::vector<int16_t>{0, 0, 0}));
    EXPECT_EQ(Own(2, 2), (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(Own(2, 2, true), (std::vector<int16_t>{0, 0}));

    // After every incident goes, the cmper still counts.
    EXPECT_TRUE(mgr.DeleteMultiple(OtherRecKey(kTag, 2, 0, 0), kIncidentAfterLast, &history));
    EXPECT_EQ(mgr.CountIncidents(2, 0), 0);
    // An emptied cmper keeps its entry here, so HasRecords can be true with no incident left.
    // Deleting again finds nothing and returns false.
    EXPECT_EQ(mgr.CountCmpers(), 1);
    EXPECT_TRUE(mgr.HasRecords());
    EXPECT_FALSE(mgr.Delete(OtherRecKey(kTag, 2, 0, 0), &history));
    EXPECT_FALSE(mgr.Delete(OtherRecKey(kTag, 3, 0, 0), &history));
}

TEST_F(PartialSharedMgr, InsertFromAPartPadsThePartFullyLinked)
{
    for (int16_t i = 0; i < 3; ++i)
        Save(2, 0, i, Rec(int16_t(i + 1)));
    const OTHERBLOCK n = Rec(9);
    // Part 1 is padded with two zero records before its 9. Their masks are zero too, so the view
    // at incident 0 is still the score's 1.
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 2, 1, 2), &n, &history), 2);
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{1, 2, 9, 3}));
    EXPECT_EQ(Own(2, 1), (std::vector<int16_t>{0, 0, 9}));
    EXPECT_EQ(Own(2, 1, true), (std::vector<int16_t>{0, 0, 0}));
    EXPECT_EQ(Words(View(2, 1, 0)), Words(Rec(1)));
    // Appending follows the score.
    const OTHERBLOCK r = Rec(4);
    // An incident of -1 means the end of the score, here 4. Part 1 has three records, none at or
    // past that point, so its list does not move.
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 2, 0, -1), &r, &history), 4);
    EXPECT_EQ(Own(2, 1), (std::vector<int16_t>{0, 0, 9}));
    const OTHERBLOCK two[2] = {Rec(5), Rec(6)};
    EXPECT_EQ(mgr.InsertMultiple(OtherRecKey(kTag, 2, 0, -1), 2, two, &history), 5);
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{1, 2, 9, 3, 4, 5, 6}));
}

TEST_F(PartialSharedMgr, LoadsStopWhereThePartsOwnRecordsEnd)
{
    for (int16_t i = 0; i < 4; ++i)
        Save(2, 0, i, Rec(int16_t(i + 1)));
    Unlink(2, 1, 0, Rec(kAll));
    Unlink(2, 1, 1, Rec(kAll));
    Save(2, 1, 0, Rec(10));
    Save(2, 1, 1, Rec(20));
    OTHERBLOCK out[4];
    int16_t total = 0;
    // Four records are asked for and total reports four, but the load stops at 2, where part 1's
    // own list ends. The caller must ask again from incident 2, and that load is served by the
    // score. From 4 there is nothing, and the buffer is zeroed.
    EXPECT_EQ(mgr.LoadMultiple(2, 1, 0, 4, out, &total), 2);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(out[1].words[0], 20);
    EXPECT_EQ(mgr.LoadMultiple(2, 1, 2, 4, out, &total), 2);
    EXPECT_EQ(out[0].words[0], 3);
    EXPECT_EQ(mgr.LoadMultiple(2, 1, 4, 4, out, &total), 0);
    EXPECT_EQ(out[3].words[0], 0);

    STVLIST<OTHERBLOCK> all;
    // Unlike LoadMultiple, LoadAll runs past the end of the part's own records and finishes with
    // the score's.
    mgr.LoadAll(2, 1, all);
    ASSERT_EQ(all.GetCount(), 4);
    EXPECT_EQ(all.GetItems()[0].words[0], 10);
    EXPECT_EQ(all.GetItems()[3].words[0], 4);
    mgr.LoadAll(2, 2, all);
    EXPECT_EQ(all.GetItems()[0].words[0], 1);

    int16_t count = 0;
    OTHERBLOCK one;
    EXPECT_TRUE(mgr.Load(2, 1, 1, &one, &count));
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(mgr.Load(2, 1, 4, &one, nullptr));
    EXPECT_EQ(Words(one), Words(Rec(0)));
    EXPECT_FALSE(mgr.Load(9, 0, 0, &one, nullptr));
    EXPECT_TRUE(mgr.Exists(2, 5, 3));
    EXPECT_EQ(mgr.CountIncidents(2, 7), 4);
}

TEST_F(PartialSharedMgr, CompareWithPartsAnswersHowTheStoredMasksMeetThePattern)
{
    const OTHERBLOCK mask = Words6(kAll, 0, 0, 0, 0, 0);
    Save(2, 0, 0, Rec(1));
    Save(2, 0, 1, Rec(1));
    Unlink(2, 1, 0, mask);
    const OTHERBLOCK none = Rec(0);
    // An unheld cmper leaves nothing to compare. Under a held one, a part without an element and
    // an id that names no part count as agreeing.
    EXPECT_EQ(mgr.CompareWithParts(9, 1, 0, &mask, &none), kMasksNothingCompared);
    EXPECT_EQ(mgr.CompareWithParts(2, 5, 0, &mask, &none), kMasksAllAgree);
    EXPECT_EQ(mgr.CompareWithParts(2, kNoPart, 0, &mask, &none), kMasksAllAgree);

    struct Case {
        OTHERBLOCK pattern, ignore;
        int32_t expected;
    };
    // The stored mask is full in word 0 and zero elsewhere. The third pattern differs from it just
    // in word 1, hence mixed. Ignoring words 1 to 5 leaves word 0, which differs from a zero
    // pattern; ignoring word 0 leaves the zeros, which agree.
    const Case cases[] = {
        {mask, none, kMasksAllAgree},
        {Words6(0, kAll, kAll, kAll, kAll, kAll), none, kMasksAllDiffer},
        {Words6(kAll, kAll, 0, 0, 0, 0), none, kMasksMixed},
        {Words6(0, 0, 0, 0, 0, 0), Words6(0, kAll, kAll, kAll, kAll, kAll), kMasksAllDiffer},
        {Words6(0, 0, 0, 0, 0, 0), Words6(kAll, 0, 0, 0, 0, 0), kMasksAllAgree},
        {Rec(3), Rec(kAll), kMasksNothingCompared},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mgr.CompareWithParts(2, 1, 0, &c.pattern, &c.ignore), c.expected);
    // No mask stored there: nothing to disagree.
    EXPECT_EQ(mgr.CompareWithParts(2, 1, 1, &cases[1].pattern, &none), kMasksAllAgree);

    // The score asks every part; without parts defined, nothing disagrees.
    EXPECT_EQ(mgr.CompareWithParts(2, 0, 0, &cases[1].pattern, &none), kMasksAllAgree);
    SetHighestPartIdQuery(TestHighestPartId);
    g_highestPartId = 1;
    // The range ends at part 1, so its difference is the whole answer. Ending at 3 adds the
    // agreement of parts 2 and 3.
    EXPECT_EQ(mgr.CompareWithParts(2, 0, 0, &cases[1].pattern, &none), kMasksAllDiffer);
    // A defined part without an element counts as agreeing.
    g_highestPartId = 3;
    EXPECT_EQ(mgr.CompareWithParts(2, 0, 0, &cases[1].pattern, &none), kMasksMixed);
    g_highestPartId = 1;

    const OTHERBLOCK patterns[2] = {mask, mask};
    const OTHERBLOCK ignores[2] = {none, none};
    EXPECT_EQ(mgr.CompareWithPartsMultiple(2, 1, 0, 2, patterns, ignores), kMasksAllAgree);
    const OTHERBLOCK mixedPatterns[2] = {cases[1].pattern, mask};
    Unlink(2, 1, 1, mask);
    // Incident 0 differs from its pattern, incident 1 matches the mask just stored, and folding
    // the two gives mixed.
    EXPECT_EQ(mgr.CompareWithPartsMultiple(2, 1, 0, 2, mixedPatterns, ignores), kMasksMixed);
    EXPECT_EQ(mgr.CompareWithPartsMultiple(9, 1, 0, 2, patterns, ignores), kMasksNothingCompared);
}

TEST_F(PartialSharedMgr, AnIncidentThatSixteenBitsCannotCountAddsNoCmper)
{
    const OTHERBLOCK r = Rec(1);
    // These calls must refuse the incident before creating an entry for the cmper: in this manager
    // even an empty entry makes HasRecords true.
    mgr.Save(OtherRecKey(kTag, 2, 1, kIncidentAfterLast), &r, &history);
    mgr.SaveMultiple(OtherRecKey(kTag, 2, 1, kIncidentAfterLast), 1, &r, &history);
    mgr.SaveUnlinkMask(OtherRecKey(kTag, 2, 1, kIncidentAfterLast), &r, &history);
    mgr.SaveNoUndo(OtherRecKey(kTag, 2, 1, kIncidentAfterLast), 0, UndoBuffer(&r, 12));
    EXPECT_EQ(mgr.Insert(OtherRecKey(kTag, 2, 1, kIncidentAfterLast), &r, &history), -1);
    EXPECT_EQ(mgr.SavePartRecords(OtherRecKey(kTag, 2, 1, kIncidentAfterLast), 1, &r, &history), 0);
    EXPECT_FALSE(mgr.HasRecords());
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(PartialSharedMgr, ReplaysReachExactlyTheListTheyCameFrom)
{
    Save(2, 0, 0, Rec(1));
    Save(2, 1, 0, Rec(1));
    RestartEdit(history);
    const OTHERBLOCK r = Rec(6);
    // Score, part records and masks have separate entries in the undo log, so a replay changes
    // just the list its part id and flag name. Merging into the score again would apply a change
    // twice.
    mgr.SaveNoUndo(OtherRecKey(kTag, 2, 1, 0), kMaskListFlag, UndoBuffer(&r, 12));
    EXPECT_EQ(Own(2, 1, true), (std::vector<int16_t>{6}));
    EXPECT_EQ(Own(2, 1), (std::vector<int16_t>{1}));
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{1}));
    mgr.SaveNoUndo(OtherRecKey(kTag, 2, 1, 0), kRecordListFlag, UndoBuffer(&r, 12));
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{1}));
    mgr.CreateNoUndo(OtherRecKey(kTag, 2, 0, 0), kRecordListFlag, UndoBuffer(&r, 12));
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{6, 1}));
    EXPECT_EQ(Own(2, 1), (std::vector<int16_t>{6}));
    mgr.DeleteNoUndo(OtherRecKey(kTag, 2, 1, 0), kMaskListFlag);
    EXPECT_TRUE(Own(2, 1, true).empty());
    EXPECT_EQ(Own(2, 1), (std::vector<int16_t>{6}));
    mgr.CreateNoUndo(OtherRecKey(kTag, 2, kNoPart, 0), 0, UndoBuffer(&r, 12));
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{6, 1}));
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(PartialSharedMgr, NextRecordGivesTheScoreThenEachPartWithItsMasks)
{
    Save(2, 0, 0, Rec(1));
    Save(2, 0, 1, Rec(2));
    Unlink(2, 2, 0, Rec(kAll));
    Save(2, 2, 0, Rec(7));
    Save(5, 0, 0, Rec(3));
    OtherCmperImage image;
    image.key = OtherRecKey(kTag, 0, -1, 0);
    std::vector<std::pair<int, int>> seen;
    while (mgr.NextRecord(image)) {
        seen.emplace_back(image.key.cmp1, image.key.partId);
        EXPECT_EQ(image.HasMasks(), image.key.partId > 0);
        if (image.key.partId == 2) {
            // Part 2's single own record comes out, not a view filled up to the score's two
            // incidents. Part 1 has nothing stored and is skipped.
            EXPECT_EQ(image.byteCount, 12);
            EXPECT_EQ(image.masks[0], 0xFF);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 0}, {2, 2}, {5, 0}}));
}

TEST_F(PartialSharedMgr, ImagesGoInAsThePartsOwnRecordsAndComeOutAsItsView)
{
    Save(2, 0, 0, Rec(1));
    Save(2, 0, 1, Rec(2));
    Unlink(2, 1, 0, Rec(kAll));
    RestartEdit(history);
    const OTHERBLOCK own[1] = {Rec(9)};
    OtherCmperImage image;
    image.key = OtherRecKey(kTag, 2, 1, 0);
    image.SetContents(own, nullptr, 12);
    mgr.SaveByKey(image);
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{1, 2}));
    EXPECT_TRUE(Recorded().empty());

    OtherCmperImage back;
    back.key = OtherRecKey(kTag, 2, 1, 0);
    EXPECT_TRUE(mgr.LoadByKey(back));
    // Two 12-byte records come back although part 1 owns one; the score supplies incident 1. Word
    // 6 is the start of that second record.
    ASSERT_EQ(back.byteCount, 24);
    EXPECT_EQ(reinterpret_cast<const int16_t*>(back.records.data())[0], 9);
    EXPECT_EQ(reinterpret_cast<const int16_t*>(back.records.data())[6], 2);
    EXPECT_FALSE(back.HasMasks());
    back.key.cmp1 = 3;
    EXPECT_FALSE(mgr.LoadByKey(back));
}

TEST_F(PartialSharedMgr, MaskLoadsReadThePartOrFallBackOnTheScoresElement)
{
    Save(2, 0, 0, Rec(1));
    // The score's element can hold masks as well, and they answer for part 5 and kNoPart. Part 1
    // has an element, so past its end the load fails instead of turning to the score.
    Unlink(2, 0, 0, Rec(3));
    Unlink(2, 1, 0, Rec(4));
    OTHERBLOCK mask;
    int16_t count = 0;
    EXPECT_TRUE(mgr.LoadUnlinkMask(2, 1, 0, &mask, &count));
    EXPECT_EQ(mask.words[0], 4);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(mgr.LoadUnlinkMask(2, 5, 0, &mask, nullptr));
    EXPECT_EQ(mask.words[0], 3);
    EXPECT_TRUE(mgr.LoadUnlinkMask(2, kNoPart, 0, &mask, nullptr));
    EXPECT_EQ(mask.words[0], 3);
    EXPECT_FALSE(mgr.LoadUnlinkMask(2, 1, 1, &mask, nullptr));
    EXPECT_EQ(Words(mask), Words(Rec(0)));
    OTHERBLOCK masks[2] = {Rec(-1), Rec(-1)};
    EXPECT_EQ(mgr.LoadUnlinkMasks(9, 1, 0, 2, masks, nullptr), 0);
    EXPECT_EQ(masks[1].words[0], 0);
    STVLIST<OTHERBLOCK> all;
    mgr.LoadAllUnlinkMasks(2, 1, all);
    EXPECT_EQ(all.GetCount(), 1);
    // The failed load above zeroed mask, so this appends a zero behind the 4.
    EXPECT_EQ(mgr.InsertUnlinkMask(OtherRecKey(kTag, 2, 1, -1), &mask, &history), 1);
    EXPECT_EQ(Own(2, 1, true), (std::vector<int16_t>{4, 0}));
}

TEST_F(PartialSharedMgr, CopyCmperCarriesEveryPartsRecordsAndMasks)
{
    Save(2, 0, 0, Rec(1));
    Save(2, 0, 1, Rec(2));
    Unlink(2, 1, 1, Rec(kAll));
    Save(2, 1, 1, Rec(8));
    Unlink(2, 0, 0, Rec(5));  // the score's masks stay behind
    Save(6, 0, 0, Rec(9));
    Save(6, 0, 1, Rec(9));
    Save(6, 0, 2, Rec(9));
    // Cmper 6 has three incidents and the source two, so the copy must also drop the surplus one.
    EXPECT_TRUE(mgr.CopyCmper(kTag, 2, 6, 0, &history));
    EXPECT_EQ(Own(6, 0), Own(2, 0));
    EXPECT_EQ(Own(6, 1), Own(2, 1));
    EXPECT_EQ(Own(6, 1, true), Own(2, 1, true));
    EXPECT_TRUE(Own(6, 0, true).empty());
    EXPECT_EQ(Words(View(6, 1, 1)), Words(Rec(8)));

    // From a cmper not held: the target is emptied but keeps its entry.
    EXPECT_TRUE(mgr.CopyCmper(kTag, 30, 6, 0, &history));
    EXPECT_EQ(mgr.CountIncidents(6, 0), 0);
    EXPECT_NE(mgr.FindPartialSharedList(6), nullptr);
    EXPECT_FALSE(mgr.CopyCmper(kTag, 30, 31, 0, &history));
    EXPECT_FALSE(mgr.CopyCmper(kTag, 2, 2, 0, &history));
}

TEST_F(PartialSharedMgr, CopyIncidentAppendsToTheScoreAndCarriesThePartsCopies)
{
    Save(2, 0, 0, Rec(1));
    Save(2, 0, 1, Rec(2));
    Unlink(2, 1, 1, Rec(kAll));
    Save(2, 1, 1, Rec(8));
    Save(6, 0, 0, Rec(9));
    EXPECT_EQ(mgr.CopyIncident(kTag, 2, 1, 6, 0, &history), 1);
    EXPECT_EQ(Own(6, 0), (std::vector<int16_t>{9, 2}));
    // Both record and mask of part 1 must arrive for this: without either, the view would be the
    // score's 2.
    EXPECT_EQ(Words(View(6, 1, 1)), Words(Rec(8)));
    EXPECT_EQ(mgr.CopyIncident(kTag, 2, 1, 2, 0, &history), 1);
    EXPECT_EQ(mgr.CopyIncident(kTag, 2, 7, 6, 0, &history), -1);
    EXPECT_EQ(mgr.CopyIncident(kTag, 30, 0, 6, 0, &history), -1);

    // Incident 0 lands at the end of cmper 6 and leaves cmper 2, where incident 1 moves down in
    // the score and in part 1, mask included.
    EXPECT_EQ(mgr.MoveIncident(kTag, 2, 0, 6, 1, &history), 2);
    EXPECT_EQ(Own(2, 0), (std::vector<int16_t>{2}));
    EXPECT_EQ(Words(View(2, 1, 0)), Words(Rec(8)));
}

TEST_F(PartialSharedMgr, SaveMaskedChangesNothing)
{
    Save(2, 0, 0, Rec(1));
    RestartEdit(history);
    const OTHERBLOCK values = Rec(5), mask = Rec(kAll);
    mgr.SaveMasked(OtherRecKey(kTag, 2, 1, 0), &values, &mask, &history);
    EXPECT_EQ(Words(View(2, 1, 0)), Words(Rec(1)));
    EXPECT_EQ(mgr.FindPartialSharedList(2)->CountParts(), 1);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(PartialSharedMgr, StatisticsCountMasksAsRecords)
{
    Save(2, 0, 0, Rec(1));
    Save(2, 1, 0, Rec(2));
    // Score: one record; part 1: one record and one mask.
    EXPECT_EQ(mgr.CountRecords(), 3);
    // Manager, one list, four incident lists, three records.
    EXPECT_EQ(mgr.CountObjects(), 1 + 1 + 4 + 3);
}

// The element algorithms serve detail records (10 bytes) as they serve other records.
TEST(PartialSharedDetailLists, TheSameRulesHoldForTenByteRecords)
{
    PartialSharedLists<DetailInciList> lists;
    const DETAILBLOCK score{{1, 2, 3, 4, 5}};
    const DETAILBLOCK mask{{0, -1, 0, 0, 0}};
    const DETAILBLOCK edit{{10, 20, 30, 40, 50}};
    SavePartialShared(lists, DetailRecKey(1050, 1, 2, 0, 0), &score, nullptr);
    // No manager stands in between here, so part 1's element has to be made before Part(1) can be
    // used to store its mask.
    ASSERT_NE(lists.ReachPart(1), nullptr);
    lists.Part(1)->masks.SaveRecord(DetailRecKey(1050, 1, 2, 1, 0), kMaskListFlag, &mask, nullptr);
    SavePartialShared(lists, DetailRecKey(1050, 1, 2, 1, 0), &edit, nullptr);
    DETAILBLOCK view{};
    int16_t count = 0;
    ASSERT_TRUE(LoadPartialView(lists, 0, 0, &view, &count));
    EXPECT_EQ(view.words[0], 10);
    EXPECT_EQ(view.words[1], 2);
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(LoadPartialView(lists, 1, 0, &view, nullptr));
    EXPECT_EQ(view.words[1], 20);
    EXPECT_EQ(InsertPartialShared(lists, DetailRecKey(1050, 1, 2, 1, -1), &edit, nullptr), 1);
    EXPECT_EQ(lists.Part(1)->records.CountIncidents(), 2);
    // Part 2 has no element, yet the score and part 1 are cleared: the part in the key does not
    // narrow a delete.
    EXPECT_TRUE(DeletePartialShared(lists, DetailRecKey(1050, 1, 2, 2, 0), kIncidentAfterLast, nullptr));
    EXPECT_EQ(lists.Part(0)->records.CountIncidents(), 0);
    EXPECT_EQ(lists.Part(1)->masks.CountIncidents(), 0);
}

}  // namespace other_partial_shared_mgr_test
