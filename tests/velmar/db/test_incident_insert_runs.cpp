// A run of records inserted at once leaves the list, the edit's images and
// the document's changed state exactly as inserting its records one by one
// does, whether the run is appended at the end or goes in among the held
// incidents.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/other_inci_list.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace incident_insert_runs_test {

namespace {

constexpr uint16_t kTag = 40;          // a stored tag
constexpr uint16_t kWorkingTag = 157;  // a working tag: inserts leave the document as it is
constexpr uint16_t kRunCmper = 3;      // inserted as one run
constexpr uint16_t kEachCmper = 4;     // inserted one record at a time

struct Outcome {
    std::string bytes;
    std::vector<std::string> images;  // kind, incident, mask and both images of each
    int32_t dirty = 0;
    int16_t first = 0;
};

// Joins a recorded change into one string so that whole histories compare as vectors. The key's
// cmp1 stays out: the run and the single records go in under different cmpers and could otherwise
// never compare equal.
std::string Describe(const RecordedOtherChange& c)
{
    std::string s = std::to_string(c.kind) + " " + std::to_string(c.key.incident) + " " +
                    std::to_string(c.maskFlag) + " " + std::to_string(c.key.tag) + " ";
    s.append(c.firstImage.begin(), c.firstImage.end());
    s += "|";
    s.append(c.secondImage.begin(), c.secondImage.end());
    return s;
}

// Sets the first and the last of the six words, so that bytes taken from a wrong offset show at
// either end: Block(40) holds 40 and 280.
OTHERBLOCK Block(int16_t first)
{
    OTHERBLOCK b{};
    b.words[0] = first;
    b.words[5] = int16_t(first * 7);
    return b;
}

std::vector<OTHERBLOCK> Blocks(int16_t from, int n)
{
    std::vector<OTHERBLOCK> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Block(int16_t(from + i)));
    return out;
}

class IncidentInsertRuns : public OpenEditTest {
protected:
    // Takes the result right after one way has run. GetCount is a length in bytes here, unlike
    // CountIncidents. Both lists file into the one history, so the images are picked out by cmper.
    Outcome Read(const OtherInciList& list, uint16_t cmper, int16_t first) const
    {
        Outcome out;
        out.bytes.assign(reinterpret_cast<const char*>(list.GetItems()), size_t(list.GetCount()));
        for (const RecordedOtherChange& c : RecordedOtherChanges(history))
            if (c.key.cmp1 == cmper)
                out.images.push_back(Describe(c));
        out.dirty = CurrentDocumentDirtyState;
        out.first = first;
        return out;
    }

    // Both lists start as `before`, the document in `dirty`; one takes the
    // run in one insert, the other record by record at the incidents the run
    // takes.
    void ExpectSameAsOneByOne(const std::vector<OTHERBLOCK>& before, int16_t at, const std::vector<OTHERBLOCK>& run,
                              bool withRecords = true, int32_t dirty = kDocumentUnchanged, bool withUndo = true,
                              uint16_t tag = kTag)
    {
        // Loaded without a history, so the starting records leave no images. An empty `before`
        // leaves the lists as they are instead of emptying them, so a second call in one test goes
        // on from the first call's result.
        for (OtherInciList* l : {&runList, &eachList})
            if (!before.empty())
                l->AssignBytes(before.data(), int32_t(before.size()) * kOtherRecordSize);
        const int32_t n = int32_t(run.size());
        UndoTransactionList* undo = withUndo ? &history : nullptr;
        const OTHERBLOCK* records = withRecords ? run.data() : nullptr;

        // The changed state is one global, so it is put back before each way; otherwise the second
        // would start from what the first left.
        SetCurrentDocumentDirty(dirty);
        const int16_t runFirst = runList.InsertMultiple(OtherRecKey(tag, kRunCmper, 0, at), 0, n, records, undo);
        const Outcome atOnce = Read(runList, kRunCmper, runFirst);

        SetCurrentDocumentDirty(dirty);
        int16_t eachFirst = -1;
        // A negative `at` appends. The first single insert answers the incident it took and the
        // rest follow from there: with four held, -1 gives 4, then 5, 6 and on. Without the step
        // up after each insert, a run among held incidents would come out reversed.
        int16_t incident = at;
        for (int32_t i = 0; i < n; ++i) {
            const int16_t got =
                eachList.Insert(OtherRecKey(tag, kEachCmper, 0, incident), 0, records ? records + i : nullptr, undo);
            if (i == 0) {
                eachFirst = got;
                if (incident < 0)
                    incident = got;
            }
            ++incident;
        }
        const Outcome oneByOne = Read(eachList, kEachCmper, eachFirst);

        EXPECT_EQ(atOnce.bytes, oneByOne.bytes);
        EXPECT_EQ(atOnce.images, oneByOne.images);
        EXPECT_EQ(atOnce.dirty, oneByOne.dirty);
        EXPECT_EQ(atOnce.first, oneByOne.first);
    }

    OtherInciList runList;
    OtherInciList eachList;
};

// The block starts as zeros, so a 0 alone does not prove that the incident exists; check the count
// beside it.
int16_t FirstWordOf(const OtherInciList& list, int incident)
{
    OTHERBLOCK b{};
    list.Load(incident, &b, nullptr);
    return b.words[0];
}

}  // namespace

TEST_F(IncidentInsertRuns, ARunAppendedToAnEmptyList)
{
    ExpectSameAsOneByOne({}, -1, Blocks(1, 13));
    EXPECT_EQ(runList.CountIncidents(), 13);
    EXPECT_EQ(FirstWordOf(runList, 12), 13);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(IncidentInsertRuns, ARunAppendedAfterHeldIncidents)
{
    ExpectSameAsOneByOne(Blocks(1, 4), -1, Blocks(40, 6));
    EXPECT_EQ(runList.CountIncidents(), 10);
    EXPECT_EQ(FirstWordOf(runList, 3), 4);
    EXPECT_EQ(FirstWordOf(runList, 4), 40);
}

TEST_F(IncidentInsertRuns, ARunAtTheIncidentAfterTheLastIsAnAppend)
{
    ExpectSameAsOneByOne(Blocks(1, 3), 3, Blocks(20, 5));
    EXPECT_EQ(runList.CountIncidents(), 8);
}

TEST_F(IncidentInsertRuns, ARunAmongTheHeldIncidentsMovesTheLaterOnesUp)
{
    // Words 1 to 5 stand at incidents 0 to 4. The run takes incidents 2 to 4, so the record with
    // word 3 moves from 2 to 5.
    ExpectSameAsOneByOne(Blocks(1, 5), 2, Blocks(60, 3));
    EXPECT_EQ(FirstWordOf(runList, 2), 60);
    EXPECT_EQ(FirstWordOf(runList, 5), 3);
}

TEST_F(IncidentInsertRuns, ARunPastTheEndMakesTheIncidentsBetween)
{
    // Two are held and the run starts at 5, so incidents 2, 3 and 4 are made first: 5 + 2 = 7.
    ExpectSameAsOneByOne(Blocks(1, 2), 5, Blocks(70, 2));
    EXPECT_EQ(runList.CountIncidents(), 7);
}

TEST_F(IncidentInsertRuns, ARunWithoutRecordsAppendsZeroIncidents)
{
    ExpectSameAsOneByOne(Blocks(1, 2), -1, Blocks(0, 3), false);
    EXPECT_EQ(runList.CountIncidents(), 5);
    EXPECT_EQ(FirstWordOf(runList, 4), 0);
}

TEST_F(IncidentInsertRuns, ARunWithoutAnUndoHistoryOrIntoAChangedDocument)
{
    ExpectSameAsOneByOne(Blocks(1, 3), -1, Blocks(9, 4), true, kDocumentUnchanged, false);
    // Starts from the 3 + 4 = 7 records the call above left, as `before` is empty.
    ExpectSameAsOneByOne({}, -1, Blocks(9, 2), true, kDocumentChanged);
}

TEST_F(IncidentInsertRuns, ARunOfAWorkingTagLeavesACleanDocumentClean)
{
    ExpectSameAsOneByOne(Blocks(1, 2), -1, Blocks(5, 3), true, kDocumentUnchanged, true, kWorkingTag);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

TEST_F(IncidentInsertRuns, ARunThatWouldPassTheInsertLimitStopsWhereOneByOneStops)
{
    // Two places are left below the limit, so two of the five records go in and the other three
    // must leave no trace that differs between the two ways.
    ExpectSameAsOneByOne(std::vector<OTHERBLOCK>(size_t(kInsertLimit - 2), OTHERBLOCK{}), -1, Blocks(1, 5));
    EXPECT_EQ(runList.CountIncidents(), kInsertLimit);
}

}  // namespace incident_insert_runs_test
