// The managers keep a running count of their records. After every kind of
// change (stores and deletes in the score and in parts, unlink masks,
// copies and moves, images from files, the replays of undo and redo) the
// count must equal the sum over the manager's cmpers that a walk gives.
#include <gtest/gtest.h>

#include "fresh_documents.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_cmper_map_shared_mgr.h"
#include "velmar/db/detail_cmper_map_unshared_mgr.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "velmar/db/undo_records.h"
#include "manager_test_support.h"

namespace record_counts_test {

namespace {

// Both tags are plain key values in the first suite: it constructs its managers directly, so one
// other tag and one detail tag serve all three kinds of manager. In the document suite the tag
// picks the manager.
constexpr uint16_t kOtherTag = 40;
constexpr uint16_t kDetailTag = 1020;

// Collects the cmpers from 0 to 0xFFFF, the whole 16-bit range, and adds up what each one counts.
// This sum does not read the manager's running count, which is what makes it usable as the
// expected value. The result of Find is dereferenced directly, so every collected cmper must be
// one that Find can return.
template <typename Manager>
int32_t WalkedOtherRecords(Manager& mgr)
{
    STVLIST<uint16_t> cmpers;
    mgr.CollectCmpers(0, 0xFFFF, cmpers);
    int32_t total = 0;
    for (int32_t i = 0; i < cmpers.GetCount(); ++i)
        total += mgr.Find(cmpers.GetItems()[i])->CountRecords();
    return total;
}

// Detail managers expose their map, so the walk reads it directly instead of collecting keys
// first. It needs the concrete manager type for GetMap, which is why the document test casts
// before calling it.
template <typename Manager>
int32_t WalkedDetailRecords(const Manager& mgr)
{
    int32_t total = 0;
    for (const auto& [pair, value] : mgr.GetMap())
        total += value.CountRecords();
    return total;
}

// The replay calls of the other managers take the record as an UndoBuffer, while those of the
// detail managers take a pointer to the block. This wraps one whole record with its byte size.
UndoBuffer BufferOf(const OTHERBLOCK& record)
{
    return UndoBuffer(&record, int32_t(sizeof(record)));
}

// The order is cmper, part, incident. Part 0 is the score, and higher numbers are parts.
OtherRecKey OKey(uint16_t cmper, int16_t part, int16_t incident)
{
    return OtherRecKey(kOtherTag, cmper, part, incident);
}

DetailRecKey DKey(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t incident)
{
    return DetailRecKey(kDetailTag, cmp1, cmp2, part, incident);
}

// One step of a scenario. The name appears in the failure message, so a broken count can be traced
// to the step that caused it.
struct Change {
    std::string name;
    // Holds a reference to the manager it was built for, so it must not run after that manager is
    // gone.
    std::function<void()> apply;
};

// The changes every other-record manager offers, in the score and in parts,
// recorded into `undo` (which may be null).
template <typename Manager>
std::vector<Change> OtherChanges(Manager& m, UndoTransactionList* undo)
{
    // Static because the lambdas run after this function has returned and still read these
    // records. A plain local array would be gone by then.
    static const OTHERBLOCK r[4] = {Rec(1), Rec(2), Rec(3), Rec(4)};
    // The order matters, since later steps work on what earlier ones left. Cmper 5 gets its three
    // records before it is saved over, copied from and cut short. Cmper 11 receives the copy of 5,
    // is then the held target for the copy of 3, and is finally moved to 12. The replayed steps
    // take no undo list, as they stand for what undo and redo themselves do. When adding a step,
    // use a free cmper or check which later steps read the one you change.
    std::vector<Change> changes = {
        {"insert in the score", [&m, undo] { m.Insert(OKey(3, 0, -1), &r[0], undo); }},
        {"insert in part 2", [&m, undo] { m.Insert(OKey(3, 2, -1), &r[1], undo); }},
        {"insert several", [&m, undo] { m.InsertMultiple(OKey(5, 0, 0), 3, r, undo); }},
        {"save past the end", [&m, undo] { m.Save(OKey(7, 0, 4), &r[2], undo); }},
        {"save several in part 1", [&m, undo] { m.SaveMultiple(OKey(5, 1, 1), 3, r, undo); }},
        {"save over a record", [&m, undo] { m.Save(OKey(5, 0, 0), &r[3], undo); }},
        {"delete one", [&m, undo] { m.Delete(OKey(7, 0, 0), undo); }},
        {"replayed creation", [&m] { m.CreateNoUndo(OKey(9, 0, 0), 0, BufferOf(r[0])); }},
        {"replayed creation in part 1", [&m] { m.CreateNoUndo(OKey(9, 1, 0), 0, BufferOf(r[1])); }},
        {"replayed save", [&m] { m.SaveNoUndo(OKey(9, 0, 2), 0, BufferOf(r[1])); }},
        {"replayed deletion", [&m] { m.DeleteNoUndo(OKey(9, 0, 0), 0); }},
        {"copy a cmper", [&m, undo] { m.CopyCmper(kOtherTag, 5, 11, 0, undo); }},
        {"copy onto a held cmper", [&m, undo] { m.CopyCmper(kOtherTag, 3, 11, 0, undo); }},
        {"move a cmper", [&m, undo] { m.MoveCmper(kOtherTag, 11, 12, 0, undo); }},
        {"copy an incident", [&m, undo] { m.CopyIncident(kOtherTag, 5, 1, 13, 0, undo); }},
        {"move an incident", [&m, undo] { m.MoveIncident(kOtherTag, 5, 0, 13, 0, undo); }},
        {"image of a file", [&m] {
             // Three records in one block for cmper 20, which no earlier step touches. The size is
             // given in bytes, hence the multiplication by the record size.
             OtherCmperImage image;
             image.key = OKey(20, 0, 0);
             image.SetContents(r, nullptr, 3 * kOtherRecordSize);
             m.SaveByKey(image);
         }},
        {"image of a part", [&m] {
             // The same cmper again, now for part 2 and with incident 1 in the key, so the import
             // meets a cmper that already holds records. The later step that deletes a cmper works
             // on 20 as these two images leave it.
             OtherCmperImage image;
             image.key = OKey(20, 2, 1);
             image.SetContents(r, nullptr, 2 * kOtherRecordSize);
             m.SaveByKey(image);
         }},
        {"delete to the end", [&m, undo] { m.DeleteMultiple(OKey(5, 0, 1), kIncidentAfterLast, undo); }},
        {"delete in part 2", [&m, undo] { m.DeleteMultiple(OKey(3, 2, 0), kIncidentAfterLast, undo); }},
        {"delete a cmper", [&m, undo] { m.DeleteMultiple(OKey(20, 0, 0), kIncidentAfterLast, undo); }},
    };
    // Only the partially shared manager goes through this branch. It has to be a compile-time
    // test: with an ordinary if, the calls to the mask methods would have to compile for the other
    // two manager types as well. The replay calls here pass 1 as their second argument where the
    // common steps pass 0.
    if constexpr (std::is_same_v<Manager, OtherCmperMapPartialSharedMgr>) {
        const std::vector<Change> masks = {
            {"save a mask", [&m, undo] { m.SaveUnlinkMask(OKey(3, 1, 0), &r[0], undo); }},
            {"save masks past the records", [&m, undo] { m.SaveUnlinkMasks(OKey(30, 2, 2), 2, r, undo); }},
            {"insert masks", [&m, undo] { m.InsertUnlinkMasks(OKey(3, 3, -1), 2, r, undo); }},
            {"save a part's own records", [&m, undo] { m.SavePartRecords(OKey(31, 2, 0), 3, r, undo); }},
            {"replayed mask creation", [&m] { m.CreateNoUndo(OKey(32, 1, 0), 1, BufferOf(r[0])); }},
            {"replayed mask deletion", [&m] { m.DeleteNoUndo(OKey(32, 1, 0), 1); }},
            {"delete through every part", [&m, undo] { m.DeleteMultiple(OKey(3, 0, 0), 1, undo); }},
        };
        // Appended at the end, so the mask steps run on the state the common steps leave behind,
        // such as what is left of cmper 3.
        changes.insert(changes.end(), masks.begin(), masks.end());
    }
    return changes;
}

// The detail counterpart of OtherChanges, with a pair of cmpers in place of one. It too returns
// steps that depend on their order and on the manager staying alive.
template <typename Manager>
std::vector<Change> DetailChanges(Manager& m, UndoTransactionList* undo)
{
    // Static for the same reason as the records in OtherChanges: the steps read the blocks after
    // the function has returned. The first words are 1, 2 and 3, so the 9 used by the two
    // first-word steps matches none of these blocks.
    static const DETAILBLOCK p[3] = {{{1, 1, 1, 1, 1}}, {{2, 2, 2, 2, 2}}, {{3, 3, 3, 3, 3}}};
    // Pairs are handed on from step to step. Pair (8, 8) is filled from (4, 1), replaced from (1,
    // 2) and moved to (9, 9), which then replaces (4, 2), a pair that was saved to earlier. Taking
    // out one of these steps changes what the following ones exercise.
    std::vector<Change> changes = {
        {"insert in the score", [&m, undo] { m.Insert(DKey(1, 2, 0, -1), &p[0], undo); }},
        {"insert in part 2", [&m, undo] { m.Insert(DKey(1, 2, 2, -1), &p[1], undo); }},
        {"insert several", [&m, undo] { m.InsertMultiple(DKey(4, 1, 0, 0), 3, p, undo); }},
        {"save past the end", [&m, undo] { m.Save(DKey(4, 2, 0, 3), &p[2], undo); }},
        {"save several in part 1", [&m, undo] { m.SaveMultiple(DKey(4, 1, 1, 1), 3, p, undo); }},
        {"save by first word", [&m, undo] { m.SaveByFirstWord(DKey(4, 1, 0, 0), 9, &p[0], undo); }},
        {"delete by first word", [&m, undo] { m.DeleteByFirstWord(DKey(4, 1, 0, 0), 9, undo); }},
        {"delete one", [&m, undo] { m.Delete(DKey(4, 2, 0, 0), undo); }},
        {"replayed creation", [&m] { m.CreateNoUndo(DKey(6, 6, 0, 0), 0, &p[0]); }},
        {"replayed creation in part 1", [&m] { m.CreateNoUndo(DKey(6, 6, 1, 0), 0, &p[1]); }},
        {"replayed save", [&m] { m.SaveNoUndo(DKey(6, 6, 0, 2), 0, &p[1]); }},
        {"replayed deletion", [&m] { m.DeleteNoUndo(DKey(6, 6, 0, 0), 0); }},
        {"copy a pair", [&m, undo] { m.CopyPair(kDetailTag, 4, 1, 8, 8, 0, undo); }},
        {"replace a pair", [&m, undo] { m.ReplacePair(kDetailTag, 1, 2, 8, 8, 0, undo); }},
        {"move a pair", [&m, undo] { m.MovePair(kDetailTag, 8, 8, 9, 9, 0, undo); }},
        {"move a pair replacing", [&m, undo] { m.MovePairReplacing(kDetailTag, 9, 9, 4, 2, 0, undo); }},
        {"copy an incident", [&m, undo] { m.CopyIncident(kDetailTag, 4, 1, 1, 10, 1, 0, undo); }},
        {"move an incident", [&m, undo] { m.MoveIncident(kDetailTag, 4, 1, 0, 10, 1, 0, undo); }},
        {"block of a file", [&m] {
             // A block of three incidents for the unused pair (12, 1), sized in bytes. The step
             // that deletes a pair later removes it again.
             DetailIncidentBlock block;
             block.key = DKey(12, 1, 0, 0);
             block.SetContents(p, nullptr, 3 * kDetailRecordSize);
             m.ImportIncidents(block);
         }},
        {"delete to the end", [&m, undo] { m.DeleteMultiple(DKey(4, 1, 0, 1), kIncidentAfterLast, undo); }},
        {"delete in part 2", [&m, undo] { m.DeleteMultiple(DKey(1, 2, 2, 0), kIncidentAfterLast, undo); }},
        {"delete a pair", [&m, undo] { m.DeleteMultiple(DKey(12, 1, 0, 0), kIncidentAfterLast, undo); }},
    };
    if constexpr (std::is_same_v<Manager, DetailCmperMapPartialSharedMgr>) {
        const std::vector<Change> masks = {
            {"save a mask", [&m, undo] { m.SaveUnlinkMask(DKey(1, 2, 1, 0), &p[0], undo); }},
            {"save masks past the records", [&m, undo] { m.SaveUnlinkMasks(DKey(14, 1, 2, 2), 2, p, undo); }},
            {"save a part's own records", [&m, undo] { m.SavePartDataMultiple(DKey(15, 1, 2, 0), 3, p, undo); }},
            {"replayed mask creation", [&m] { m.CreateNoUndo(DKey(16, 1, 1, 0), 1, &p[0]); }},
            {"replayed mask deletion", [&m] { m.DeleteNoUndo(DKey(16, 1, 1, 0), 1); }},
        };
        changes.insert(changes.end(), masks.begin(), masks.end());
    }
    return changes;
}

// Runs a whole scenario against one manager type and compares the running count with the walk
// after every step, not just at the end, because two errors could cancel out later.
class RunningRecordCount : public OpenEditTest {
protected:
    template <typename Manager>
    void CheckOther(const char* kind)
    {
        // Two passes: one without an undo list and one recording into the fixture's history, since
        // a manager may take different paths when it records. The cast is needed because all
        // elements of the braced list must have the same type, and a bare nullptr has its own.
        for (UndoTransactionList* undo : {static_cast<UndoTransactionList*>(nullptr), &history}) {
            Manager m(undo);
            // The manager is created anew for each pass and outlives the list of steps, which
            // refer to it.
            for (const Change& change : OtherChanges(m, undo)) {
                change.apply();
                // An ASSERT leaves this function at the first mismatch. Later steps build on the
                // same count, so their failures would only repeat the first one.
                ASSERT_EQ(m.CountRecords(), WalkedOtherRecords(m)) << kind << ": " << change.name;
            }
            // Guards against an empty success: if no step stored anything, both sums would be 0
            // and each comparison above would still pass.
            EXPECT_GT(m.CountRecords(), 0) << kind;
            Manager copy(nullptr);
            // Assignment has to carry the running count along with the records. The target is
            // built without an undo list, so it starts out different from a source that records.
            copy = m;
            EXPECT_EQ(copy.CountRecords(), m.CountRecords()) << kind;
        }
    }
    template <typename Manager>
    void CheckDetail(const char* kind)
    {
        for (UndoTransactionList* undo : {static_cast<UndoTransactionList*>(nullptr), &history}) {
            Manager m(undo);
            for (const Change& change : DetailChanges(m, undo)) {
                change.apply();
                ASSERT_EQ(m.CountRecords(), WalkedDetailRecords(m)) << kind << ": " << change.name;
            }
            EXPECT_GT(m.CountRecords(), 0) << kind;
        }
    }
};

// Each of these six tests runs one scenario for one manager type. The shared and unshared types
// get the common steps alone; the partially shared ones also run the mask steps.
TEST_F(RunningRecordCount, SharedOtherManagerCountsEveryChange)
{
    CheckOther<OtherCmperMapSharedMgr>("shared");
}

TEST_F(RunningRecordCount, UnsharedOtherManagerCountsEveryChange)
{
    CheckOther<OtherCmperMapUnsharedMgr>("unshared");
}

TEST_F(RunningRecordCount, PartiallySharedOtherManagerCountsEveryChange)
{
    CheckOther<OtherCmperMapPartialSharedMgr>("partially shared");
}

TEST_F(RunningRecordCount, SharedDetailManagerCountsEveryChange)
{
    CheckDetail<DetailCmperMapSharedMgr>("shared");
}

TEST_F(RunningRecordCount, UnsharedDetailManagerCountsEveryChange)
{
    CheckDetail<DetailCmperMapUnsharedMgr>("unshared");
}

TEST_F(RunningRecordCount, PartiallySharedDetailManagerCountsEveryChange)
{
    CheckDetail<DetailCmperMapPartialSharedMgr>("partially shared");
}

// Edits of a document in the score and in a part, undone and redone one by
// one through the document's history: the document's count follows.
class DocumentRecordCount : public ::testing::Test {
protected:
    // The test works on document 1, opened fresh for it and closed afterwards. The zero that
    // starts the list of expected counts relies on this document holding no records.
    void SetUp() override { ASSERT_TRUE(OpenFreshDocuments({1})); }
    void TearDown() override { CloseFreshDocuments({1}); }
    static eDocList& list() { return GetDocumentList(); }
    // Wraps one change in its own transaction, so that one undo or redo call moves by exactly one
    // edit. Without the pair of calls the levels in the test below would not line up with the
    // edits.
    static void Edit(const std::function<void()>& change)
    {
        list().BeginUndoTransaction(10, 0, nullptr, 0, "edit");
        change();
        list().EndUndoTransaction(0, 0);
    }
};

TEST_F(DocumentRecordCount, UndoAndRedoInScoreAndPartsKeepTheCountsRight)
{
    // A shared, an unshared and a partially shared tag.
    constexpr uint16_t kShared = 40, kUnshared = 122, kPartial = 177;
    const OTHERBLOCK r[3] = {Rec(1), Rec(2), Rec(3)};
    const DETAILBLOCK p[2] = {{{1, 1, 1, 1, 1}}, {{2, 2, 2, 2, 2}}};
    // This lambda and the next look up the manager and undo list when an edit runs, not when the
    // list of edits is built. The undo list is thus fetched between the begin and the end of that
    // edit's transaction. They can call list() without a capture because it is static.
    auto mgr = [](uint16_t tag) { return list().GetOtherClassicMgr(tag); };
    auto undo = [] { return list().GetCurrentUndoList(); };
    const std::vector<std::function<void()>> edits = {
        [&] { mgr(kShared)->InsertMultiple(OtherRecKey(kShared, 1, 0, -1), 3, r, undo()); },
        [&] { mgr(kUnshared)->SaveMultiple(OtherRecKey(kUnshared, 2, 2, 0), 2, r, undo()); },
        [&] { mgr(kPartial)->Insert(OtherRecKey(kPartial, 3, 1, -1), &r[1], undo()); },
        [&] {
            // The mask call goes through the concrete type, so this relies on the tag kPartial
            // having a partially shared manager.
            auto* partial = dynamic_cast<OtherCmperMapPartialSharedMgr*>(mgr(kPartial));
            partial->SaveUnlinkMask(OtherRecKey(kPartial, 3, 1, 0), &r[2], undo());
        },
        [&] { list().CurrentDetailRecMgr(kDetailTag)->InsertMultiple(DKey(1, 1, 0, -1), 2, p, undo()); },
        [&] { mgr(kShared)->DeleteMultiple(OtherRecKey(kShared, 1, 0, 1), kIncidentAfterLast, undo()); },
        [&] { mgr(kPartial)->Delete(OtherRecKey(kPartial, 3, 0, 0), undo()); },
    };
    // What a walk over the managers' maps finds.
    auto walked = [&] {
        // The sum takes in the managers of the three other tags and the one detail tag that the
        // edits use. An edit that stores into another manager needs a term here, or the comparison
        // with the document's total fails. The casts are dereferenced at once, so each tag
        // constant must go with the manager type named beside it.
        int32_t sum = WalkedOtherRecords(*dynamic_cast<OtherCmperMapSharedMgr*>(mgr(kShared))) +
                      WalkedOtherRecords(*dynamic_cast<OtherCmperMapUnsharedMgr*>(mgr(kUnshared))) +
                      WalkedOtherRecords(*dynamic_cast<OtherCmperMapPartialSharedMgr*>(mgr(kPartial)));
        DetailRecMgr* details = list().CurrentDetailRecMgr(kDetailTag);
        // The kind of manager behind the detail tag is not fixed by this test, so each of the
        // three types is tried in turn to reach its map.
        if (auto* shared = dynamic_cast<DetailCmperMapSharedMgr*>(details))
            sum += WalkedDetailRecords(*shared);
        else if (auto* unshared = dynamic_cast<DetailCmperMapUnsharedMgr*>(details))
            sum += WalkedDetailRecords(*unshared);
        else if (auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(details))
            sum += WalkedDetailRecords(*partial);
        return sum;
    };
    auto total = [] { return list().CountOtherRecords() + list().CurrentCountDetailRecords(); };
    // Entry n is the total after n edits, entry 0 being the fresh document. Edit e therefore fills
    // entry e + 1, and seven edits give eight entries.
    std::vector<int32_t> counts = {0};
    for (size_t e = 0; e < edits.size(); ++e) {
        Edit(edits[e]);
        counts.push_back(total());
        ASSERT_EQ(counts.back(), walked()) << "after edit " << e;
    }
    // The terms follow the edits: 3 records in the shared tag, 2 in the unshared one, 3 for the
    // single insert into part 1 of the partially shared tag, and 0 for the mask saved over
    // incident 0. A fixed number catches an error that the count and the walk might share.
    EXPECT_EQ(counts[4], 3 + 2 + 3 + 0) << "score, part and mask records of the first four edits";
    // Undoing from level 7 must give entry 6, and so on down to entry 0. The loop stops at level
    // 0, before the unsigned index could wrap.
    for (size_t level = edits.size(); level > 0; --level) {
        ASSERT_TRUE(list().UndoLastTransaction());
        EXPECT_EQ(total(), counts[level - 1]) << "undone to level " << level - 1;
        EXPECT_EQ(total(), walked()) << "undone to level " << level - 1;
    }
    // Redo climbs the same list: the first call must bring back entry 1, the last one entry 7.
    for (size_t level = 1; level <= edits.size(); ++level) {
        ASSERT_TRUE(list().RedoNextTransaction());
        EXPECT_EQ(total(), counts[level]) << "redone to level " << level;
        EXPECT_EQ(total(), walked()) << "redone to level " << level;
    }
}

}  // namespace

}  // namespace record_counts_test
