/*
 * Exercises a detail manager in which the score (part 0) and the linked parts each keep their own
 * records, and linked parts also keep unlink masks. A part's save goes two ways: the whole payload
 * into the part's own list, and the bits whose mask is clear into the score, where the other parts
 * see them. A load merges the two again, taking set mask bits from the part and clear ones from
 * the score. View reads that merged result and Stored reads the raw lists, and most checks compare
 * one with the other. Some tests work below the manager, directly on the per-part list.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "velmar/parts/part_definitions.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace detail_partial_shared_mgr_test {

namespace {

constexpr uint16_t kTag = 1009;
constexpr int16_t kAll = -1;  // every bit of a word

// Words left out are zero, which means linked in an unlink mask and compared in an ignore pattern.
// Words(kAll) as a mask therefore unlinks word 0 alone and leaves words 1 to 4 with the score.
DETAILBLOCK Words(int16_t a, int16_t b = 0, int16_t c = 0, int16_t d = 0, int16_t e = 0)
{
    return DETAILBLOCK{{a, b, c, d, e}};
}

// A vector lets EXPECT_EQ compare by value and print the words on failure. The 5 has to match the
// length of the words array.
std::vector<int16_t> AsVector(const DETAILBLOCK& b)
{
    return std::vector<int16_t>(b.words, b.words + 5);
}

class PartialDetails : public ManagerTest<DetailCmperMapPartialSharedMgr> {
protected:
    static DetailRecKey Key(int16_t part, int16_t incident, uint16_t cmp2 = 1)
    {
        return DetailRecKey(kTag, 1, cmp2, part, incident);
    }
    // Reads what a part sees once masks are applied. The result of Load is dropped, so an absent
    // record and a stored zero record look alike here.
    DETAILBLOCK View(int16_t part, int16_t incident, uint16_t cmp2 = 1)
    {
        DETAILBLOCK out{};
        mgr.Load(1, cmp2, part, incident, &out, nullptr);
        return out;
    }
    // What one element stores, records or masks.
    std::vector<int16_t> Stored(int16_t part, uint8_t maskFlag, uint16_t cmp2 = 1) const
    {
        std::vector<int16_t> firsts;
        const DetailPartialSharedList* list = mgr.FindPartialSharedList(1, cmp2);
        const DetailPartialSharedPair* element = list ? list->Part(part) : nullptr;
        // A missing pair or element gives an empty vector, the same as an element whose list is
        // empty. Since just word 0 is collected below, differences in words 1 to 4 go unnoticed.
        if (!element)
            return firsts;
        const DetailInciList& stored = element->ListFor(maskFlag);
        for (int16_t i = 0; i < stored.CountIncidents(); ++i) {
            DETAILBLOCK b{};
            stored.LoadIncident(i, &b, nullptr);
            firsts.push_back(b.words[0]);
        }
        return firsts;
    }
};

// Undoes recorded changes newest first, as the undo history replays them.
void Undo(DetailRecMgr& mgr, std::vector<RecordedDetailChange> changes)
{
    // An incident index is valid for the list as it stood right after its change, so the replay
    // must run backwards. With incidents 1, 2 and 3 created in that order, 3 is deleted first and
    // the others keep their index.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        // Each case applies the inverse of the change, and maskFlag sends it to the payload list
        // or the mask list. The payload in first is written back by the two cases that need one.
        switch (it->kind) {
        case kUndoChangeCreated:
            mgr.DeleteNoUndo(it->key, it->maskFlag);
            break;
        case kUndoChangeDeleted:
            mgr.CreateNoUndo(it->key, it->maskFlag, &it->first);
            break;
        default:
            mgr.SaveNoUndo(it->key, it->maskFlag, &it->first);
            break;
        }
    }
}

}  // namespace

// Part 2 saves at incident 3 while the score holds incident 0 alone. Indices must mean the same
// incident in both lists, so the score gets zero fillers at 1 and 2 before 9 lands at 3, and part
// 2 gets fillers at 0 to 2. Its four zero masks keep the incidents linked, which is why the score
// takes the whole payload.
TEST_F(PartialDetails, APartSaveExtendsTheScoreAndRecordsEveryStep)
{
    const DETAILBLOCK s = Words(5, 5, 5, 5, 5);
    // Passing nullptr keeps this setup save out of history, so the undo below ends at one score
    // incident and not at an empty list.
    mgr.Save(Key(0, 0), &s, nullptr);
    const DETAILBLOCK r = Words(9, 8, 7, 6, 5);
    mgr.Save(Key(2, 3), &r, &history);

    EXPECT_EQ(Stored(0, 0), (std::vector<int16_t>{5, 0, 0, 9}));
    EXPECT_EQ(Stored(2, 0), (std::vector<int16_t>{0, 0, 0, 9}));
    EXPECT_EQ(Stored(2, 1), (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(AsVector(View(0, 3)), AsVector(r));
    EXPECT_EQ(AsVector(View(1, 3)), AsVector(r)) << "a part without data sees the score";

    // Linked part 2 records four payloads and four masks; the score two fillers and the record.
    int records = 0, scoreChanges = 0, masks = 0;
    for (const auto& change : RecordedDetailChanges(history)) {
        if (change.maskFlag == 1) {
            EXPECT_EQ(change.key.partId, 2);
            ++masks;
        } else if (change.key.partId == 2) {
            ++records;
        } else {
            EXPECT_EQ(change.key.partId, 0);
            ++scoreChanges;
        }
    }
    EXPECT_EQ(records, 4);
    EXPECT_EQ(scoreChanges, 3);
    EXPECT_EQ(masks, 4);

    // The undo has to take back fillers and masks as well as the record: the score shrinks from
    // four incidents to one, and both lists of part 2 end empty.
    Undo(mgr, RecordedDetailChanges(history));
    EXPECT_EQ(Stored(0, 0), (std::vector<int16_t>{5}));
    EXPECT_TRUE(Stored(2, 0).empty());
    EXPECT_TRUE(Stored(2, 1).empty());
}

// A part's save leaves (score & mask) | (saved & ~mask) in the score. In the third case word 4 has
// mask 0x00FF, score 1 and saved 2: the low byte stays 1 and the high byte comes from saved as 0,
// giving 1. Word 0 is unlinked and stays 1, while words 1 to 3 are linked and become 2.
TEST_F(PartialDetails, TheMaskDecidesWhatAPartSaveGivesTheScore)
{
    struct Case {
        DETAILBLOCK mask;
        DETAILBLOCK scoreAfter;
        DETAILBLOCK part2Sees;
    };
    const DETAILBLOCK score = Words(1, 1, 1, 1, 1);
    const DETAILBLOCK saved = Words(2, 2, 2, 2, 2);
    const Case cases[] = {
        {Words(0), saved, saved},
        {Words(kAll, kAll, kAll, kAll, kAll), score, score},
        {Words(kAll, 0, 0, 0, 0x00FF), Words(1, 2, 2, 2, 1), Words(1, 2, 2, 2, 1)},
    };
    for (const Case& c : cases) {
        // A new manager for each case keeps the score and masks of one case out of the next.
        DetailCmperMapPartialSharedMgr fresh(nullptr);
        fresh.Save(Key(0, 0), &score, nullptr);
        // The mask must be stored before the part's save, because that save uses it to choose
        // which bits reach the score.
        fresh.SaveUnlinkMask(Key(1, 0), &c.mask, nullptr);
        fresh.Save(Key(1, 0), &saved, nullptr);
        DETAILBLOCK out{};
        ASSERT_TRUE(fresh.Load(1, 1, 0, 0, &out, nullptr));
        EXPECT_EQ(AsVector(out), AsVector(c.scoreAfter));
        // Part 1 reads its unlinked bits from its own record and the linked ones from the score,
        // which has just received them from the same payload, so the two halves make up the saved
        // record again.
        ASSERT_TRUE(fresh.Load(1, 1, 1, 0, &out, nullptr));
        EXPECT_EQ(AsVector(out), AsVector(saved)) << "the saving part sees its whole record";
        ASSERT_TRUE(fresh.Load(1, 1, 2, 0, &out, nullptr));
        EXPECT_EQ(AsVector(out), AsVector(c.part2Sees));
    }
}

// Part 1's save leaves the score's word 0 at 1, since that word is unlinked. The score's later
// save of 3, 3 changes the score's record alone. The merge happens on reading, so part 1 sees its
// own 7 in word 0 and the score's 3 in word 1.
TEST_F(PartialDetails, AScoreSaveKeepsThePartsUnlinkedBits)
{
    const DETAILBLOCK score = Words(1, 1);
    mgr.Save(Key(0, 0), &score, nullptr);
    const DETAILBLOCK mask = Words(kAll);
    mgr.SaveUnlinkMask(Key(1, 0), &mask, nullptr);
    const DETAILBLOCK own = Words(7, 1);
    mgr.Save(Key(1, 0), &own, nullptr);

    const DETAILBLOCK changed = Words(3, 3);
    mgr.Save(Key(0, 0), &changed, nullptr);
    EXPECT_EQ(Stored(1, 0), (std::vector<int16_t>{7})) << "the part's stored record is untouched";
    EXPECT_EQ(AsVector(View(1, 0)), AsVector(Words(7, 3)));

    // Relinking shows the score's value again without another save.
    const DETAILBLOCK linked = Words(0);
    mgr.SaveUnlinkMask(Key(1, 0), &linked, nullptr);
    EXPECT_EQ(AsVector(View(1, 0)), AsVector(changed));
}

// Unlinked bits fall back to the score as long as the part's record list ends before the incident
// asked for. The length of that list decides, not whether the stored payload is zero.
TEST_F(PartialDetails, AMaskWithoutAPartRecordLeavesTheScoresView)
{
    const DETAILBLOCK score = Words(4, 4);
    mgr.Save(Key(0, 0), &score, nullptr);
    mgr.Save(Key(0, 1), &score, nullptr);
    const DETAILBLOCK mask = Words(kAll, kAll);
    mgr.SaveUnlinkMask(Key(1, 1), &mask, nullptr);
    EXPECT_EQ(AsVector(View(1, 1)), AsVector(score));

    // Once the part's record list reaches the incident (zero record), the
    // unlinked bits show the part's own zeros.
    const DETAILBLOCK own = Words(6, 6);
    // This fills incident 0, so part 1's list has length 1 and still ends before incident 1. The
    // save at incident 1 raises it to 2, and from then on the set mask bits read the part's zeros.
    mgr.SavePartDataMultiple(Key(1, 0), 1, &own, nullptr);
    DETAILBLOCK zero{};
    mgr.SavePartDataMultiple(Key(1, 1), 1, &zero, nullptr);
    EXPECT_EQ(AsVector(View(1, 1)), AsVector(Words(0, 0)));
    EXPECT_EQ(AsVector(View(0, 1)), AsVector(score)) << "raw part data never reaches the score";
}

// A delete made through part 3 takes the incident out of the score, part 1 and part 3, masks
// included. Otherwise the remaining indices would name different incidents in different lists.
// Part 1 goes from 20, 21, 22 to 21, 22.
TEST_F(PartialDetails, DeletesRemoveTheIncidentEverywhere)
{
    for (int16_t i = 0; i < 3; ++i) {
        const DETAILBLOCK p = Words(int16_t(10 + i));
        mgr.Save(Key(0, i), &p, nullptr);
        const DETAILBLOCK q = Words(int16_t(20 + i));
        mgr.Save(Key(1, i), &q, nullptr);
        mgr.Save(Key(3, i), &q, nullptr);
    }
    EXPECT_TRUE(mgr.Delete(Key(3, 0), &history));
    for (int16_t part : {0, 1, 3}) {
        EXPECT_EQ(Stored(part, 0).size(), 2u) << part;
        // The score stores no masks, so its mask list is empty from the start, while the linked
        // parts lose one mask along with each deleted record.
        EXPECT_EQ(Stored(part, 1).size(), part == 0 ? 0u : 2u) << part;
    }
    EXPECT_EQ(Stored(1, 0), (std::vector<int16_t>{21, 22}));

    // The count 0x7FFF is larger than what is stored; the delete simply ends with the list.
    EXPECT_TRUE(mgr.DeleteMultiple(Key(0, 0), 0x7FFF, &history));
    EXPECT_EQ(mgr.CountIncidents(1, 1, 0), 0);
    EXPECT_EQ(mgr.CountCmperPairs(), 1) << "the emptied pair stays";
    // The non-zero start value shows that a failed Load clears the payload.
    DETAILBLOCK out = Words(9);
    EXPECT_FALSE(mgr.Load(1, 1, 1, 0, &out, nullptr));
    EXPECT_EQ(out.words[0], 0);
}

// The answers follow the score's two incidents, although part 2 stores one and part 1 none.
// int16_t(0x8000) is -32768, a part number that can have no element, and it gets the same answers.
TEST_F(PartialDetails, ExistenceCountsAndWalksIgnoreThePart)
{
    const DETAILBLOCK p = Words(1);
    mgr.Save(Key(0, 0), &p, nullptr);
    mgr.Save(Key(0, 1), &p, nullptr);
    mgr.Save(Key(2, 0), &p, nullptr);
    for (int16_t part : {int16_t(0), int16_t(1), int16_t(2), int16_t(0x8000)}) {
        EXPECT_TRUE(mgr.Exists(1, 1, part, 1)) << part;
        EXPECT_EQ(mgr.CountIncidents(1, 1, part), 2) << part;
        // Incident -1 puts the key just before the first record, and a zero cmp1 or cmp2 matches
        // any value, so the loop visits incidents 0 and 1 and then ends.
        DetailRecKey key(kTag, 0, 0, part, -1);
        int steps = 0;
        while (mgr.NextFor(0, 0, part, key))
            ++steps;
        EXPECT_EQ(steps, 2) << part;
    }
}

// The insert at incident 2 moves the score's old incident 2 to 3. Part 1 had nothing stored, so it
// gets zero records at 0 and 1 to bring 9 to the same index, and three zero masks that leave it
// linked.
TEST_F(PartialDetails, InsertingFromAPartPadsThePartFullyLinked)
{
    const DETAILBLOCK s = Words(1);
    for (int16_t i = 0; i < 3; ++i)
        mgr.Save(Key(0, i), &s, nullptr);
    const DETAILBLOCK x = Words(9);
    EXPECT_EQ(mgr.Insert(Key(1, 2), &x, &history), 2);
    EXPECT_EQ(Stored(0, 0), (std::vector<int16_t>{1, 1, 9, 1}));
    EXPECT_EQ(Stored(1, 0), (std::vector<int16_t>{0, 0, 9}));
    EXPECT_EQ(Stored(1, 1), (std::vector<int16_t>{0, 0, 0}));

    // A negative part is refused with -1, and the score's list checked at the end shows that
    // nothing was added for it.
    EXPECT_EQ(mgr.Insert(Key(int16_t(0x8000), -1), &x, &history), -1);
    const DETAILBLOCK several[2] = {Words(5), Words(6)};
    // Incident -1 appends. The score holds four incidents by now, so the new ones take 4 and 5,
    // and the index of the first is returned.
    EXPECT_EQ(mgr.InsertMultiple(Key(0, -1), 2, several, &history), 4);
    EXPECT_EQ(Stored(0, 0), (std::vector<int16_t>{1, 1, 9, 1, 5, 6}));
}

// The result sums up the bits that the ignore pattern leaves in play: 0 if they differ throughout,
// 1 if some agree and some differ, 2 if they all agree, 3 if nothing was compared. Pattern 0x00FF
// against part 1's all-ones mask word agrees in the low byte and differs in the high byte, hence
// 1. A part without a mask counts as agreeing, but an absent pair counts as nothing compared.
TEST_F(PartialDetails, CompareWithParts)
{
    const DETAILBLOCK s = Words(1);
    mgr.Save(Key(0, 0), &s, nullptr);
    const DETAILBLOCK mask = Words(kAll, 0, 0, 0, 0);
    mgr.SaveUnlinkMask(Key(1, 0), &mask, nullptr);
    mgr.Save(Key(3, 0), &s, nullptr);  // part 3: a record and a zero mask

    const DETAILBLOCK ignoreNone = Words(0);
    const DETAILBLOCK ignoreAll = Words(kAll, kAll, kAll, kAll, kAll);
    const DETAILBLOCK ignoreTail = Words(0, kAll, kAll, kAll, kAll);
    struct Case {
        int16_t part;
        DETAILBLOCK pattern;
        const DETAILBLOCK* ignore;
        int32_t expected;
    };
    const Case cases[] = {
        {1, Words(kAll), &ignoreTail, 2},   // the stored mask agrees
        {1, Words(0), &ignoreTail, 0},      // every compared bit differs
        {1, Words(0x00FF), &ignoreTail, 1}, // some agree, some differ
        {1, mask, &ignoreNone, 2},
        {1, mask, &ignoreAll, 3},           // nothing compared
        {2, Words(0x1234), &ignoreNone, 2}, // no element: all agree
        {3, Words(kAll), &ignoreNone, 1},   // the zero mask differs in word 0, agrees elsewhere
        {int16_t(0x8000), Words(0), &ignoreNone, 2},
        {0, Words(0), &ignoreNone, 2},      // no part is defined
    };
    // The part 0 case depends on this: with a highest part of 0 there are no parts to fold, and
    // the answer is 2.
    EXPECT_EQ(GetHighestPartID(), 0);
    for (const Case& c : cases)
        EXPECT_EQ(mgr.CompareWithParts(1, 1, c.part, 0, &c.pattern, c.ignore), c.expected) << c.part;
    EXPECT_EQ(mgr.CompareWithParts(1, 9, 1, 0, &mask, &ignoreNone), 3) << "absent pair";

    const DETAILBLOCK patterns[2] = {Words(kAll), Words(kAll)};
    const DETAILBLOCK ignores[2] = {ignoreTail, ignoreTail};
    EXPECT_EQ(mgr.CompareWithPartsMultiple(1, 1, 1, 0, 2, patterns, ignores), 2) << "incident 1: nothing stored";
    const DETAILBLOCK mixed[2] = {Words(kAll), Words(0)};
    mgr.Save(Key(0, 1), &s, nullptr);
    mgr.SaveUnlinkMask(Key(1, 1), &mask, nullptr);
    // Incident 0 agrees with its pattern and incident 1 differs from its own, so the two fold to
    // 1.
    EXPECT_EQ(mgr.CompareWithPartsMultiple(1, 1, 1, 0, 2, mixed, ignores), 1);
}

// CompareWithPartsAt takes the highest part as an argument, so different numbers of parts can be
// tried without defining them. With pattern 0 and highest part 2, part 1's all-ones mask differs
// and part 2, having no mask, agrees, which makes 1.
TEST_F(PartialDetails, TheScoresComparisonFoldsEveryPart)
{
    // With parts defined, the score's question walks every element.
    DetailPartialSharedList list;
    // Reaching part 2 creates the elements before it too, so Part(1) can be used below without a
    // call of its own.
    ASSERT_NE(list.ReachPart(2), nullptr);
    const DETAILBLOCK ones = Words(kAll, kAll, kAll, kAll, kAll);
    const DetailRecKey key = Key(1, 0);
    list.Part(1)->masks.SaveIncident(key, 1, &ones, nullptr);
    const DETAILBLOCK ignoreNone{};
    struct Case {
        int16_t highest;
        DETAILBLOCK pattern;
        int32_t expected;
    };
    const Case cases[] = {
        {0, ones, 2},          // no part defined
        {2, ones, 2},          // part 1 agrees, part 2 has no mask (agrees)
        {2, Words(0), 1},      // part 1 differs, part 2 agrees
        {5, Words(0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareWithPartsAt(list, 0, 0, &c.pattern, &ignoreNone, c.highest), c.expected) << c.highest;

    DetailPartialSharedList onlyOne;
    ASSERT_NE(onlyOne.ReachPart(1), nullptr);
    onlyOne.Part(1)->masks.SaveIncident(key, 1, &ones, nullptr);
    const DETAILBLOCK zero{};
    EXPECT_EQ(CompareWithPartsAt(onlyOne, 0, 0, &zero, &ignoreNone, 1), 0) << "every defined part differs";
    // Raising the highest part from 1 to 3 brings in parts 2 and 3, and their agreement turns the
    // 0 above into 1.
    EXPECT_EQ(CompareWithPartsAt(onlyOne, 0, 0, &zero, &ignoreNone, 3), 1) << "parts without an element agree";
}

// The call takes two payloads with masks and has no effect: no record is stored and no change is
// recorded.
TEST_F(PartialDetails, SaveMaskedMultipleChangesNothing)
{
    const DETAILBLOCK p[2] = {Words(1), Words(2)};
    mgr.SaveMaskedMultiple(Key(1, 0), 2, p, p, &history);
    EXPECT_FALSE(mgr.HasRecords());
    EXPECT_TRUE(RecordedDetailChanges(history).empty());
}

// Each list is appended to the end of the matching list in the destination. The score's incident
// lands at index 2 there, while part 1 has nothing stored in the destination, so its record and
// mask land at index 0 without fillers.
TEST_F(PartialDetails, CopyPairAppendsElementByElement)
{
    const DETAILBLOCK a = Words(1), b = Words(2), c = Words(3);
    mgr.Save(Key(0, 0, 2), &a, nullptr);
    mgr.Save(Key(0, 1, 2), &b, nullptr);  // destination: two incidents
    mgr.Save(Key(0, 0, 1), &c, nullptr);  // source: the score's incident
    const DETAILBLOCK mask = Words(kAll);
    mgr.SaveUnlinkMask(Key(1, 0, 1), &mask, nullptr);
    // The mask stored just before unlinks word 0, so this save leaves the score's 3 in place, and
    // that 3 is what the copy appends.
    mgr.Save(Key(1, 0, 1), &a, nullptr);  // and part 1's own copy

    EXPECT_TRUE(mgr.CopyPair(kTag, 1, 1, 1, 2, 0, &history));
    EXPECT_EQ(Stored(0, 0, 2), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(Stored(1, 0, 2), (std::vector<int16_t>{1}));
    EXPECT_EQ(Stored(1, 1, 2), (std::vector<int16_t>{kAll}));
    // Copying a pair onto itself and copying from an absent pair both return false.
    EXPECT_FALSE(mgr.CopyPair(kTag, 1, 1, 1, 1, 0, &history));
    EXPECT_FALSE(mgr.CopyPair(kTag, 1, 7, 1, 2, 0, &history));
}

// Copying one incident takes the parts' records and masks along, so at the new place part 2 still
// sees 8 in word 0 while the score has 2.
TEST_F(PartialDetails, ReplaceAndCopyIncidentCarryPartsAndMasks)
{
    const DETAILBLOCK a = Words(1), b = Words(2);
    mgr.Save(Key(0, 0, 1), &a, nullptr);
    mgr.Save(Key(0, 1, 1), &b, nullptr);
    const DETAILBLOCK mask = Words(kAll);
    mgr.SaveUnlinkMask(Key(2, 1, 1), &mask, nullptr);
    const DETAILBLOCK own = Words(8);
    mgr.Save(Key(2, 1, 1), &own, nullptr);
    mgr.Save(Key(0, 0, 5), &b, nullptr);

    // Pair 5 already holds one incident, so the copy gets index 1, which is the return value.
    EXPECT_EQ(mgr.CopyIncident(kTag, 1, 1, 1, 1, 5, 0, &history), 1);
    EXPECT_EQ(AsVector(View(2, 1, 5)), AsVector(own));
    EXPECT_EQ(AsVector(View(0, 1, 5)), AsVector(b));
    EXPECT_EQ(mgr.CopyIncident(kTag, 1, 1, 4, 1, 5, 0, &history), -1);
    // Source and destination are the same pair. The incident's own index comes back and nothing is
    // appended, as the two incidents found in pair 6 after the ReplacePair show.
    EXPECT_EQ(mgr.CopyIncident(kTag, 1, 1, 1, 1, 1, 0, &history), 1);

    EXPECT_TRUE(mgr.ReplacePair(kTag, 1, 1, 1, 6, 0, &history));
    EXPECT_EQ(Stored(0, 0, 6), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(AsVector(View(2, 1, 6)), AsVector(own));
    // With an absent source, replacing means emptying the destination. Pair 6 had incidents to
    // lose, so the result is true; pair 8 has none, so it is false further down.
    EXPECT_TRUE(mgr.ReplacePair(kTag, 1, 9, 1, 6, 0, &history)) << "removing counts";
    EXPECT_EQ(mgr.CountIncidents(1, 6, 0), 0);
    EXPECT_FALSE(mgr.ReplacePair(kTag, 1, 9, 1, 8, 0, &history));

    EXPECT_TRUE(mgr.MovePair(kTag, 1, 5, 1, 7, 0, &history));
    EXPECT_EQ(mgr.CountIncidents(1, 7, 0), 2);
    EXPECT_EQ(mgr.CountIncidents(1, 5, 0), 0);
}

// The walk goes through the parts of a pair before moving to the next pair and passes over
// elements with nothing stored. Part 1 of pair 1 was created when part 2 was reached, yet it gives
// no block.
TEST_F(PartialDetails, PairExportGivesEachElementWithItsMasks)
{
    const DETAILBLOCK a = Words(1);
    mgr.Save(Key(0, 0, 1), &a, nullptr);
    mgr.Save(Key(2, 0, 1), &a, nullptr);
    mgr.SavePartDataMultiple(Key(3, 0, 1), 1, &a, nullptr);  // a record without a mask
    mgr.Save(Key(0, 0, 2), &a, nullptr);
    DetailIncidentBlock block;
    // Part -1 places the walk before the score of the first pair. The key returns to -1 when the
    // walk runs out.
    block.key = DetailRecKey(kTag, 0, 0, -1, 0);
    std::vector<std::tuple<int, int, bool>> blocks;
    while (mgr.ExportNextPair(block))
        blocks.push_back({block.key.cmp2, block.key.partId, block.HasMasks()});
    EXPECT_EQ(blocks, (std::vector<std::tuple<int, int, bool>>{{1, 0, false}, {1, 2, true}, {1, 3, false}, {2, 0, false}}));
    EXPECT_EQ(block.key.partId, -1);

    // The import stores a part's own records only; the export of a pair gives the view.
    DetailIncidentBlock view;
    view.key = DetailRecKey(kTag, 1, 1, 2, 0);
    ASSERT_TRUE(mgr.ExportIncidents(view));
    EXPECT_FALSE(view.HasMasks());
    const DETAILBLOCK b = Words(4);
    // Ten bytes are one payload of five 16-bit words, so the import writes a single incident.
    view.SetContents(&b, nullptr, 10);
    view.key = DetailRecKey(kTag, 1, 2, 1, 0);
    mgr.ImportIncidents(view);
    EXPECT_EQ(Stored(1, 0, 2), (std::vector<int16_t>{4}));
    EXPECT_EQ(Stored(0, 0, 2), (std::vector<int16_t>{1}));
}

// These operations act on the one list named by part and mask flag: no score update and no
// matching record or mask. Undo relies on this, because the changes to the other lists were
// recorded as steps of their own and would otherwise be applied twice.
TEST_F(PartialDetails, NoUndoOperationsTouchExactlyOneList)
{
    const DETAILBLOCK p = Words(3);
    EXPECT_EQ(mgr.CreateNoUndo(Key(2, 0), 1, &p), 0);
    EXPECT_EQ(Stored(2, 1), (std::vector<int16_t>{3}));
    EXPECT_TRUE(Stored(2, 0).empty());
    EXPECT_TRUE(Stored(0, 0).empty());
    mgr.SaveNoUndo(Key(2, 0), 0, &p);
    EXPECT_EQ(Stored(2, 0), (std::vector<int16_t>{3}));
    EXPECT_TRUE(mgr.DeleteNoUndo(Key(2, 0), 1));
    EXPECT_TRUE(Stored(2, 1).empty());
    EXPECT_EQ(mgr.CreateNoUndo(Key(int16_t(0x8000), 0), 0, &p), -1);
    EXPECT_FALSE(mgr.DeleteNoUndo(Key(5, 0), 0));
    EXPECT_TRUE(RecordedDetailChanges(history).empty());
}

// Saving a mask at incident 1 puts a zero mask at incident 0, hence the count of 2. A read that
// finds no mask returns false or 0 and clears the output.
TEST_F(PartialDetails, UnlinkMaskReads)
{
    const DETAILBLOCK mask = Words(kAll);
    mgr.SaveUnlinkMask(Key(2, 1), &mask, nullptr);
    DETAILBLOCK out = Words(5);
    int16_t count = 0;
    EXPECT_TRUE(mgr.LoadUnlinkMask(1, 1, 2, 1, &out, &count));
    EXPECT_EQ(out.words[0], kAll);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(mgr.LoadUnlinkMask(1, 1, 7, 1, &out, &count)) << "a part without an element reads the score's masks";
    EXPECT_EQ(out.words[0], 0);
    DETAILBLOCK several[3] = {Words(5), Words(5), Words(5)};
    // Three masks are asked for and two exist, so 2 is returned. The read below starts at incident
    // 2, past the last mask, and gets 0.
    EXPECT_EQ(mgr.LoadUnlinkMasks(1, 1, 2, 0, 3, several, &count), 2);
    EXPECT_EQ(several[1].words[0], kAll);
    EXPECT_EQ(mgr.LoadUnlinkMasks(1, 1, 2, 2, 3, several, &count), 0);
    EXPECT_EQ(several[0].words[0], 0);
}

// A single save from part 1 makes a score record, a part record and a zero mask. The objects add
// up to 1 + 1 + 3 + 4 = 9, because the score has two lists and one record, and part 1 has two
// lists, a record and a mask.
TEST_F(PartialDetails, StatisticsCountMasksAsRecords)
{
    const DETAILBLOCK p = Words(1);
    mgr.Save(Key(1, 0), &p, nullptr);  // score record, part record, part mask
    EXPECT_EQ(mgr.CountRecords(), 3);
    // manager + list + (records + masks) of two elements, each list 1 + incidents
    EXPECT_EQ(mgr.CountObjects(), 1 + 1 + (2 + 1) + (2 + 2));
}

// A caller may hold the score's element while more parts are reached, so growing the list must not
// move it. CountParts includes the score, which is why reaching part 3 gives 4.
TEST_F(PartialDetails, TheScoresElementStaysPutWhileLinkedPartsAreReached)
{
    DetailPartialSharedList list;
    EXPECT_EQ(list.CountParts(), 0);
    EXPECT_EQ(list.Score(), nullptr);
    EXPECT_EQ(list.ReachPart(-1), nullptr);
    EXPECT_EQ(list.CountParts(), 0) << "a negative part reaches nothing";

    DetailPartialSharedPair* score = list.ReachPart(0);
    ASSERT_NE(score, nullptr);
    const DETAILBLOCK s = Words(7);
    score->records.SaveIncident(Key(0, 0), 0, &s, nullptr);
    EXPECT_EQ(list.CountParts(), 1);
    EXPECT_FALSE(list.HasPart(1));

    const DETAILBLOCK p = Words(9);
    ASSERT_NE(list.ReachPart(3), nullptr);
    list.Part(3)->records.SaveIncident(Key(3, 0), 0, &p, nullptr);
    EXPECT_EQ(list.CountParts(), 4);
    EXPECT_EQ(list.Score(), score);
    ASSERT_NE(list.Part(2), nullptr);
    EXPECT_EQ(list.Part(2)->records.CountIncidents(), 0) << "parts between are empty";
    EXPECT_EQ(list.ReachPart(1), list.Part(1)) << "reaching a part the list holds grows nothing";
    EXPECT_EQ(list.CountParts(), 4);
    // GetIncidentPointer gives access to the stored payload, whose first 16 bits are word 0.
    EXPECT_EQ(*reinterpret_cast<const int16_t*>(list.Score()->records.GetIncidentPointer(0)), 7);
    EXPECT_EQ(*reinterpret_cast<const int16_t*>(list.Part(3)->records.GetIncidentPointer(0)), 9);
    // The score list, and the record and mask lists of each of the four elements.
    EXPECT_EQ(list.CountObjects(), 1 + 4 * 2 + 2);
    EXPECT_EQ(list.CountRecords(), 2);
}

// Copying must duplicate the linked parts' elements. If the lists shared them, the 3 written into
// the copy would show up in the original, which has to keep 2 and 1.
TEST_F(PartialDetails, CopiesOfPerPartListsOwnTheirLinkedParts)
{
    DetailPartialSharedList original;
    const DETAILBLOCK s = Words(1), p = Words(2), changed = Words(3);
    original.ReachPart(0)->records.SaveIncident(Key(0, 0), 0, &s, nullptr);
    original.ReachPart(2)->records.SaveIncident(Key(2, 0), 0, &p, nullptr);

    DetailPartialSharedList copy(original);
    ASSERT_EQ(copy.CountParts(), 3);
    copy.Part(2)->records.SaveIncident(Key(2, 0), 0, &changed, nullptr);
    copy.Score()->records.SaveIncident(Key(0, 0), 0, &changed, nullptr);
    EXPECT_EQ(*reinterpret_cast<const int16_t*>(original.Part(2)->records.GetIncidentPointer(0)), 2);
    EXPECT_EQ(*reinterpret_cast<const int16_t*>(original.Score()->records.GetIncidentPointer(0)), 1);

    DetailPartialSharedList scoreOnly;
    scoreOnly.ReachPart(0);
    // Assignment has to fit the number of parts in both directions: copy drops from three elements
    // to one, then scoreOnly grows from one to three and finally shrinks to none.
    copy = scoreOnly;
    EXPECT_EQ(copy.CountParts(), 1);
    EXPECT_EQ(copy.Score()->records.CountIncidents(), 0);
    scoreOnly = original;
    EXPECT_EQ(scoreOnly.CountParts(), 3);
    EXPECT_EQ(*reinterpret_cast<const int16_t*>(scoreOnly.Part(2)->records.GetIncidentPointer(0)), 2);
    DetailPartialSharedList empty;
    scoreOnly = empty;
    EXPECT_EQ(scoreOnly.CountParts(), 0);
}

}  // namespace detail_partial_shared_mgr_test
