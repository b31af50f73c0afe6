// A run of records saved at once leaves the list, the edit's images and the
// document's changed state exactly as saving its records one by one does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/other_inci_list.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace incident_runs_test {

namespace {

constexpr uint16_t kTag = 40;
constexpr uint16_t kRunCmper = 3;   // saved as one run
constexpr uint16_t kEachCmper = 4;  // saved one record at a time

struct Outcome {
    std::string bytes;
    int32_t allocated = 0;
    std::vector<std::string> images;  // kind, incident, mask and both images of each
    int32_t dirty = 0;
};

std::string Describe(const RecordedOtherChange& c)
{
    std::string s = std::to_string(c.kind) + " " + std::to_string(c.key.incident) + " " +
                    std::to_string(c.maskFlag) + " ";
    s.append(c.firstImage.begin(), c.firstImage.end());
    s += "|";
    s.append(c.secondImage.begin(), c.secondImage.end());
    return s;
}

OTHERBLOCK Block(int16_t first)
{
    OTHERBLOCK b{};
    b.words[0] = first;
    b.words[3] = int16_t(first * 3);
    return b;
}

// The list, with the exact reserve a run makes for a list without a block.
class RunList : public OtherInciList {
public:
    using OtherInciList::ReserveExactBytes;
};

class IncidentRuns : public OpenEditTest {
protected:
    // The list of `cmper` as it stands, with the images the edit holds for it.
    Outcome Read(const OtherInciList& list, uint16_t cmper) const
    {
        Outcome out;
        out.bytes.assign(reinterpret_cast<const char*>(list.GetItems()), size_t(list.GetCount()));
        out.allocated = list.GetAllocated();
        for (const RecordedOtherChange& c : RecordedOtherChanges(history))
            if (c.key.cmp1 == cmper)
                out.images.push_back(Describe(c));
        out.dirty = CurrentDocumentDirtyState;
        return out;
    }

    // Both lists start as `before` (in a block of exactly its size, or, when
    // `grownBefore`, one grown by doubling as records were saved one by one),
    // the document in `dirty`; one takes the run at once, the other record by
    // record. `fromOwnBlock` takes the run from the list's own incidents,
    // starting at incident 0.
    void ExpectSameAsOneByOne(const std::vector<OTHERBLOCK>& before, int16_t first,
                              const std::vector<OTHERBLOCK>& run, bool withRecords = true, int32_t dirty = 0,
                              bool grownBefore = false, bool withUndo = true, bool fromOwnBlock = false)
    {
        for (OtherInciList* l : {&runList, &eachList}) {
            if (grownBefore)
                for (size_t i = 0; i < before.size(); ++i)
                    l->Save(OtherRecKey(kTag, 1, 0, int16_t(i)), 0, &before[i], nullptr);
            else if (!before.empty())
                l->AssignBytes(before.data(), int32_t(before.size()) * kOtherRecordSize);
        }
        ASSERT_EQ(runList.GetAllocated(), eachList.GetAllocated());
        const int32_t n = int32_t(run.size());
        UndoTransactionList* undo = withUndo ? &history : nullptr;
        auto records = [&](RunList& l) -> const OTHERBLOCK* {
            if (fromOwnBlock)
                return reinterpret_cast<const OTHERBLOCK*>(l.GetItems());
            return withRecords ? run.data() : nullptr;
        };

        SetCurrentDocumentDirty(dirty);
        runList.SaveMultiple(OtherRecKey(kTag, kRunCmper, 0, first), 0, n, records(runList), undo);
        const Outcome atOnce = Read(runList, kRunCmper);

        SetCurrentDocumentDirty(dirty);
        const OTHERBLOCK* each = records(eachList);
        // A run sizes a list without a block from its end before it saves.
        if (n > 0 && first >= 0 && first + n <= kMaxIncidents)
            eachList.ReserveExactBytes((first + n) * kOtherRecordSize);
        for (int32_t i = 0; i < n && first + i < kMaxIncidents; ++i)
            eachList.Save(OtherRecKey(kTag, kEachCmper, 0, int16_t(first + i)), 0, each ? each + i : nullptr, undo);
        const Outcome oneByOne = Read(eachList, kEachCmper);

        EXPECT_EQ(atOnce.bytes, oneByOne.bytes);
        EXPECT_EQ(atOnce.allocated, oneByOne.allocated);
        EXPECT_EQ(atOnce.images, oneByOne.images);
        EXPECT_EQ(atOnce.dirty, oneByOne.dirty);
    }

    RunList runList;
    RunList eachList;
};

int16_t FirstWordOf(const OtherInciList& list, int incident)
{
    OTHERBLOCK b{};
    list.Load(incident, &b, nullptr);
    return b.words[0];
}

std::vector<OTHERBLOCK> Blocks(int16_t from, int n)
{
    std::vector<OTHERBLOCK> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Block(int16_t(from + i)));
    return out;
}

}  // namespace

TEST_F(IncidentRuns, ARunIntoAnEmptyList)
{
    ExpectSameAsOneByOne({}, 0, Blocks(1, 7));
    EXPECT_EQ(runList.CountIncidents(), 7);
    EXPECT_EQ(runList.GetAllocated(), 7 * kOtherRecordSize);
}

TEST_F(IncidentRuns, ARunOverTheEndOfAList)
{
    // Incidents 1 and 2 change (2 to the bytes it holds), 3 to 5 are made.
    std::vector<OTHERBLOCK> run = Blocks(20, 5);
    run[1] = Block(3);
    ExpectSameAsOneByOne(Blocks(1, 3), 1, run);
    EXPECT_EQ(runList.CountIncidents(), 6);
}

TEST_F(IncidentRuns, ARunPastTheEndMakesTheIncidentsBetween)
{
    ExpectSameAsOneByOne(Blocks(1, 2), 6, Blocks(30, 3));
    EXPECT_EQ(runList.CountIncidents(), 9);
}

TEST_F(IncidentRuns, ARunInsideTheList)
{
    ExpectSameAsOneByOne(Blocks(1, 8), 2, Blocks(50, 4));
    EXPECT_EQ(runList.CountIncidents(), 8);
}

TEST_F(IncidentRuns, ARunIntoAListGrownByDoubling)
{
    ExpectSameAsOneByOne(Blocks(1, 5), 3, Blocks(9, 9), true, 0, true);
    EXPECT_GT(runList.GetAllocated(), runList.GetCount());  // the block keeps its spare room
}

TEST_F(IncidentRuns, ARunWithoutRecordsClearsAndMakesZeroIncidents)
{
    ExpectSameAsOneByOne(Blocks(1, 3), 1, Blocks(0, 4), false);
}

TEST_F(IncidentRuns, ARunOfZeroRecordsIntoACleanDocument)
{
    // Made incidents that receive zero bytes leave a clean document clean,
    // as each one saved alone does.
    ExpectSameAsOneByOne(Blocks(1, 2), 2, std::vector<OTHERBLOCK>(3, OTHERBLOCK{}), true, kDocumentUnchanged);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    ExpectSameAsOneByOne({}, 1, std::vector<OTHERBLOCK>(2, OTHERBLOCK{}), false, kDocumentUnchanged);
}

TEST_F(IncidentRuns, ARunIntoAChangedDocument)
{
    ExpectSameAsOneByOne(Blocks(1, 3), 1, Blocks(1, 4), true, kDocumentChanged);
}

TEST_F(IncidentRuns, ARunWithoutAnUndoHistory)
{
    ExpectSameAsOneByOne(Blocks(1, 3), 2, Blocks(7, 4), true, kDocumentUnchanged, false, false);
}

TEST_F(IncidentRuns, ARunTakenFromTheListsOwnIncidents)
{
    // Incidents 0 to 3 copied to 2 to 5: each copy reads what the one
    // before it wrote.
    ExpectSameAsOneByOne(Blocks(1, 8), 2, Blocks(0, 4), true, 0, false, true, true);
    EXPECT_EQ(FirstWordOf(runList, 4), 1);
    EXPECT_EQ(FirstWordOf(runList, 5), 2);
}

TEST_F(IncidentRuns, ARunThatStartsBeforeTheFirstIncident)
{
    ExpectSameAsOneByOne(Blocks(1, 2), -2, Blocks(5, 4));
}

TEST_F(IncidentRuns, ARunUpToAndPastTheIncidentLimit)
{
    ExpectSameAsOneByOne({}, int16_t(kMaxIncidents - 3), Blocks(1, 3), true, 0, false, false);
    EXPECT_EQ(runList.CountIncidents(), kMaxIncidents);
    runList.SetCount(0, true);
    eachList.SetCount(0, true);
    ExpectSameAsOneByOne({}, int16_t(kMaxIncidents - 2), Blocks(1, 4), true, 0, false, false);
    EXPECT_EQ(runList.CountIncidents(), kMaxIncidents);
}

TEST_F(IncidentRuns, AnEmptyRunChangesNothing)
{
    ExpectSameAsOneByOne(Blocks(1, 2), 1, {});
    EXPECT_EQ(runList.CountIncidents(), 2);
}

}  // namespace incident_runs_test
