// The combined data checks on small documents built in memory: the tempo
// order check, the silent structure check and the reset of a document
// before a MIDI file is read into it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../db/undo_edit_document.h"
#include "support/score_building.h"
#include "velmar/datacheck/combined_data_check.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/tempo_records.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace combined_data_check_test {

namespace {

// The staff that SetUp puts on the score's list. Tests that need a stray or second staff use other
// numbers, so this one also shows that a check leaves listed staves alone.
constexpr int16_t kStaff = 1;

// Gives each test a fresh score with one listed staff and measures 1 to 3. Append answers the new
// measure's number, hence the comparison with m + 1.
class CombinedCheckDocument : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(AddStaffToScore(kStaff, 0, 0));
        for (int m = 0; m < 3; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_EQ(spec.Append(), m + 1);
        }
    }

    // Appends a tempo change at the position, after those the measure has.
    static void AddTempo(int16_t measure, int32_t position)
    {
        const TempoDef change(position, 2048 * 65536 / 1000, 1000, 0);
        ASSERT_GE(SaveTempoRecord(change, measure, -1), 0);
    }

    // Reads the positions in incident order, so a comparison shows which changes survived as well
    // as the order they are stored in.
    static std::vector<int32_t> Positions(int16_t measure)
    {
        std::vector<int32_t> positions;
        for (int16_t i = 0; i < TempoDef::Count(measure); ++i)
            positions.push_back(TempoDef(measure, i).eldur);
        return positions;
    }

    // Writes one slot for each staff under the list's number, each 300 below the one before: 0,
    // then -300. The ASSERT inside leaves this helper, not the calling test, which is why the
    // caller checks InstListExists afterwards.
    static void SaveList(uint16_t listId, std::initializer_list<int16_t> staves)
    {
        int32_t distance = 0;
        for (int16_t staff : staves) {
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = distance;
            distance -= 300;
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, listId, 2, &slot), 0);
        }
    }
};

// What the results dialog showed, read when it comes up; OK then ends it.
std::map<int, std::string> shownResults;

// Runs in place of a user for each modal dialog. The texts have to be read before IDOK is sent,
// since that ends the dialog and its controls; a dialog with another template is closed without
// being read.
void ReadResultsAndClose(HWND dialog, int templateId, void*)
{
    if (templateId == kDataCheckResultsDialog) {
        for (const int item : {7, 8, 10, 11, 16, 17, 19, 20, 22, 23, 25, 26, 28, 29, 31, 32, 38, 39}) {
            // Starts empty, so an item that cannot be read is recorded as an empty string.
            char text[32] = "";
            GetDlgItemTextA(dialog, item, text, int(sizeof text));
            shownResults[item] = text;
        }
    }
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Adds a driver that answers modal dialogs, so that a check run with progress can finish without a
// user and its results can be examined.
class ResultsDialogDocument : public CombinedCheckDocument {
protected:
    void SetUp() override
    {
        CombinedCheckDocument::SetUp();
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // The map and the dialog log outlive a single test, so both are emptied here; otherwise a
        // test could pass on an earlier test's numbers.
        shownResults.clear();
        StvSetModalDialogDriver(ReadResultsAndClose, nullptr);
        StvClearModalDialogLog();
    }
    void TearDown() override
    {
        // The driver is a process-wide setting and is removed before the document closes, so that
        // it does not answer dialogs of later tests.
        StvSetModalDialogDriver(nullptr, nullptr);
        CombinedCheckDocument::TearDown();
    }

    // Counts log entries of the results template alone, because the log may hold other dialogs,
    // such as one for progress.
    static int ResultsDialogRuns()
    {
        int runs = 0;
        for (int i = 0; i < StvModalDialogLogCount(); ++i) {
            StvModalDialogRecord record{};
            if (StvGetModalDialogLog(i, &record) && record.templateId == kDataCheckResultsDialog)
                ++runs;
        }
        return runs;
    }
};

// A merger standing in for the program's: it records what it was asked and
// answers the counts and status set here.
struct MergerCall {
    bool keepConflicting = false;
    bool texts = false;
    bool shapes = false;
    bool artics = false;
};
// The calls and the answer live at namespace scope because the merger is installed as a plain
// function pointer, which has no object to keep them in.
std::vector<MergerCall> mergerCalls;
int32_t mergerAnswer = OD_STAT_CONTINUE;

int32_t RecordingMerger(DefinitionMergeState& state, bool keepConflicting, bool texts, bool shapes, bool artics)
{
    mergerCalls.push_back({keepConflicting, texts, shapes, artics});
    // The six counts all differ, so a count shown in the wrong dialog item is noticed. They are
    // set whatever kinds were asked for.
    state.textExprExamined = 6;
    state.textExprMerged = 2;
    state.shapeExprExamined = 5;
    state.shapeExprMerged = 1;
    state.articExamined = 4;
    state.articMerged = 3;
    return mergerAnswer;
}

// Holds the recording merger in place for one scope and puts the earlier one back in the
// destructor, which also runs when an ASSERT leaves the test early. Copying is deleted because a
// second destructor would restore the merger again.
class InstalledMerger {
public:
    InstalledMerger() : previous(SetDefinitionMerger(&RecordingMerger))
    {
        mergerCalls.clear();
        mergerAnswer = OD_STAT_CONTINUE;
    }
    ~InstalledMerger() { SetDefinitionMerger(previous); }
    InstalledMerger(const InstalledMerger&) = delete;
    InstalledMerger& operator=(const InstalledMerger&) = delete;

private:
    DefinitionMerger previous;
};

// One row of the tempo test. The outer vector of expectedPositions needs an entry for each of the
// three measures, empty where no change remains, as the test indexes it by measure - 1.
struct TempoCase {
    const char* name;
    std::vector<std::pair<int16_t, int32_t>> changes;  // (measure, position) in incident order
    int32_t expectedStatus;
    int32_t expectedRemoved;
    std::vector<std::vector<int32_t>> expectedPositions;  // measures 1 to 3
};

}  // namespace

TEST_F(CombinedCheckDocument, TempoChangesOutOfOrderGoWithTheRestOfTheirMeasure)
{
    // A change must lie later than the one before it in its measure; the first that does not is
    // removed with everything after it. Positions 0, 5, 1, 2 keep 0 and 5: 1 fails, and 2 goes
    // with it. In 0, 0, 9 the repeated 0 fails, and 9 goes too although it is later than 0. The
    // comparison starts again in each measure, so 700 in measure 1 does not affect 0 in measure 2.
    const std::vector<TempoCase> cases = {
        {"increasing", {{1, 0}, {1, 5}}, OD_STAT_CONTINUE, 0, {{0, 5}, {}, {}}},
        {"two after them earlier", {{1, 0}, {1, 5}, {1, 1}, {1, 2}}, OD_STAT_ERRORS_FOUND, 2, {{0, 5}, {}, {}}},
        {"same position", {{1, 0}, {1, 0}, {1, 9}}, OD_STAT_ERRORS_FOUND, 2, {{0}, {}, {}}},
        {"each measure starts afresh", {{1, 700}, {2, 0}, {2, 300}}, OD_STAT_CONTINUE, 0, {{700}, {0, 300}, {}}},
        {"a later measure keeps its order", {{1, 50}, {1, 10}, {3, 0}, {3, 4}}, OD_STAT_ERRORS_FOUND, 1,
         {{50}, {}, {0, 4}}},
        {"none", {}, OD_STAT_CONTINUE, 0, {{}, {}, {}}},
    };
    for (const TempoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one document, so the changes of the row before have to go first.
        DeleteAllTempoRecords();
        for (const auto& [measure, position] : c.changes)
            AddTempo(measure, position);
        // Starts at a value the check cannot answer, so an expected 0 proves that the count was
        // written.
        int32_t removed = -1;
        EXPECT_EQ(DoTempoDataCheck(nullptr, false, &removed), c.expectedStatus);
        EXPECT_EQ(removed, c.expectedRemoved);
        for (int16_t m = 1; m <= 3; ++m)
            EXPECT_EQ(Positions(m), c.expectedPositions[size_t(m - 1)]) << "measure " << m;
    }
}

TEST_F(CombinedCheckDocument, TheTempoCheckWithoutACountStillRepairs)
{
    AddTempo(2, 10);
    AddTempo(2, 3);
    // The count pointer may be null; the change at 3 after 10 is still removed and the status
    // still reports it.
    EXPECT_EQ(DoTempoDataCheck(nullptr, true, nullptr), OD_STAT_ERRORS_FOUND);
    EXPECT_EQ(Positions(2), std::vector<int32_t>{10});
}

TEST_F(CombinedCheckDocument, TheCombinedCheckRunsTheTempoPassAloneAndCountsItsRepairAsDone)
{
    AddTempo(1, 0);
    AddTempo(1, 5);
    AddTempo(1, 1);
    // The last flag chooses the tempo pass. DoTempoDataCheck by itself answers
    // OD_STAT_ERRORS_FOUND for such a repair, but the combined check answers OD_STAT_CONTINUE, so
    // its caller cannot tell from the status that something was removed.
    EXPECT_EQ(RunDataCheck(nullptr, false, false, false, false, false, false, false, true), OD_STAT_CONTINUE);
    EXPECT_EQ(Positions(1), (std::vector<int32_t>{0, 5}));
}

TEST_F(CombinedCheckDocument, TheCombinedCheckWithoutTheTempoPassLeavesTempoAlone)
{
    AddTempo(1, 5);
    AddTempo(1, 1);
    // The third argument runs the structure passes; with the last one false the out-of-order pair
    // stays as stored.
    EXPECT_EQ(RunDataCheck(nullptr, false, true, false, false, false, false, true, false), OD_STAT_CONTINUE);
    EXPECT_EQ(Positions(1), (std::vector<int32_t>{5, 1}));
}

TEST_F(CombinedCheckDocument, AStaffRecordNumberedZeroIsDeletedByTheCombinedCheck)
{
    // Only a damaged file stores one, so it goes in below the staff API.
    const StaffRecord record;
    SaveOtherArrayData(kStaffRecordTag, 0, 0, &record, int32_t(sizeof record), true);
    ASSERT_TRUE(StaffExists(0));
    // No pass is chosen by the flags, yet the record goes: this repair does not depend on them.
    RunDataCheck(nullptr, false, false, false, false, false, false, false, false);
    EXPECT_FALSE(StaffExists(0));
    EXPECT_TRUE(StaffExists(kStaff));
}

TEST_F(CombinedCheckDocument, TheSilentCheckDeletesAStaffNoListHoldsAndKeepsTheListedOne)
{
    // Save writes the staff record without entering it in a staff list, which is what makes it
    // stray. AddStaffToScore would have listed it.
    StaffRecord stray;
    ASSERT_TRUE(stray.Save(7));
    EXPECT_EQ(RunSilentDataCheck(false), OD_STAT_CONTINUE);
    EXPECT_FALSE(StaffExists(7));
    EXPECT_TRUE(StaffExists(kStaff));
}

TEST_F(CombinedCheckDocument, TheChecksRunOnTheScoreAndGiveThePartBack)
{
    SCPartDefinition score;
    ASSERT_TRUE(score.SaveAs(0));
    SCPartDefinition part;
    part.position = 1;
    ASSERT_TRUE(part.SaveAs(3));
    // Both checks have to switch to the score for their work and come back to this part.
    // Everything after this line is an EXPECT, so the reset to 0 at the end is reached even on
    // failure and the global does not carry over into the next test.
    CurrentPartID = 3;
    EXPECT_EQ(RunSilentDataCheck(true), OD_STAT_CONTINUE);
    EXPECT_EQ(CurrentPartID, 3);
    EXPECT_EQ(RunDataCheck(nullptr, false, true, false, false, false, false, false, true), OD_STAT_CONTINUE);
    EXPECT_EQ(CurrentPartID, 3);
    CurrentPartID = 0;
}

TEST_F(CombinedCheckDocument, TheResetForImportRemovesEveryPartAndTheScoreAndViewLists)
{
    ASSERT_TRUE(AddStaffToScore(2, 3, -300));
    SCPartDefinition score;
    ASSERT_TRUE(score.SaveAs(0));
    for (int16_t id = 1; id <= 2; ++id) {
        SCPartDefinition part;
        part.position = uint16_t(id);
        ASSERT_TRUE(part.SaveAs(id));
    }
    std::vector<uint16_t> lists = {kScoreIUList};
    for (uint16_t list = kFirstReservedIUList; list <= kLastReservedIUList; ++list)
        lists.push_back(list);
    for (uint16_t list = kFirstStaffSetIUList; list <= kLastStaffSetIUList; ++list)
        lists.push_back(list);
    for (const uint16_t list : lists) {
        // The score's own list already exists through AddStaffToScore, so it is not written a
        // second time.
        if (list != kScoreIUList)
            SaveList(list, {kStaff, 2});
    }
    // Confirms that every list is there beforehand; without this the checks after the reset would
    // also pass for lists that were not stored.
    for (const uint16_t list : lists)
        ASSERT_TRUE(InstListExists(list)) << list;
    AddTempo(2, 0);

    // The status is left to the merger tests below; here the state of the document afterwards is
    // what counts.
    ClearDocumentForImport();

    EXPECT_EQ(CountPartDefinitions(), 0);
    EXPECT_FALSE(PartDefinitionExists(1));
    EXPECT_FALSE(PartDefinitionExists(2));
    for (const uint16_t list : lists)
        EXPECT_FALSE(InstListExists(list)) << list;
    EXPECT_EQ(TempoDef::Count(2), 0);
    EXPECT_EQ(CurrentPartID, 0);
}

TEST_F(ResultsDialogDocument, TheStructurePassesUnderProgressEndWithTheirCountsShown)
{
    StaffRecord stray;
    ASSERT_TRUE(stray.Save(7));
    EXPECT_EQ(RunDataCheck(nullptr, true, true, false, false, false, false, false, false), OD_STAT_CONTINUE);
    ASSERT_EQ(ResultsDialogRuns(), 1);
    // Item 7 shows the staves examined and item 8 those deleted: staff 1 and staff 7 make 2, and
    // the unlisted staff 7 makes 1.
    EXPECT_EQ(shownResults[7], "2") << "the listed staff and the stray one";
    EXPECT_EQ(shownResults[8], "1");
    EXPECT_FALSE(StaffExists(7));
}

TEST_F(ResultsDialogDocument, TheTempoPassAloneShowsNoResults)
{
    AddTempo(1, 5);
    AddTempo(1, 1);
    // Progress is on, but the results dialog belongs to the structure and merge passes, so a tempo
    // repair alone does not bring it up.
    EXPECT_EQ(RunDataCheck(nullptr, true, false, false, false, false, false, false, true), OD_STAT_CONTINUE);
    EXPECT_EQ(ResultsDialogRuns(), 0);
    EXPECT_EQ(Positions(1), std::vector<int32_t>{5});
}

TEST_F(CombinedCheckDocument, AMergeAskedForWithoutAnInstalledMergerFailsAndStopsTheCheck)
{
    const DefinitionMerger previous = SetDefinitionMerger(nullptr);
    // The out-of-order pair serves as a probe: the tempo pass would remove the 1, so finding both
    // changes shows that the pass was not reached.
    AddTempo(1, 5);
    AddTempo(1, 1);
    EXPECT_EQ(RunDataCheck(nullptr, false, false, true, true, false, false, false, true), kDefinitionMergerMissing);
    EXPECT_EQ(Positions(1), (std::vector<int32_t>{5, 1})) << "the tempo pass after the failed merge did not run";
    DefinitionMergeState state(nullptr);
    // The missing merger is reported when at least one kind is asked for; with all three kinds
    // false the call answers before it needs a merger.
    EXPECT_EQ(state.MergeDuplicates(false, false, true, false), kDefinitionMergerMissing);
    EXPECT_EQ(state.MergeDuplicates(false, false, false, false), OD_STAT_CONTINUE) << "nothing chosen, nothing to do";
    EXPECT_EQ(ClearDocumentForImport(), kDefinitionMergerMissing);
    SetDefinitionMerger(previous);
}

TEST_F(CombinedCheckDocument, TheCombinedCheckHandsTheMergeFlagsToTheInstalledMergerAndGoesOn)
{
    const InstalledMerger merger;
    AddTempo(1, 5);
    AddTempo(1, 1);
    // The mixed flags tell the arguments apart: keepConflicting, shapes and artics are true and
    // texts is false, so two neighbours swapped on the way to the merger would show. The tempo
    // pass comes after the merge and still removes the 1.
    EXPECT_EQ(RunDataCheck(nullptr, false, false, true, false, true, true, false, true), OD_STAT_CONTINUE);
    ASSERT_EQ(mergerCalls.size(), 1u);
    EXPECT_TRUE(mergerCalls[0].keepConflicting);
    EXPECT_FALSE(mergerCalls[0].texts);
    EXPECT_TRUE(mergerCalls[0].shapes);
    EXPECT_TRUE(mergerCalls[0].artics);
    EXPECT_EQ(Positions(1), std::vector<int32_t>{5});

    mergerCalls.clear();
    EXPECT_EQ(RunDataCheck(nullptr, false, false, false, false, false, false, false, false), OD_STAT_CONTINUE);
    EXPECT_TRUE(mergerCalls.empty()) << "no kind chosen";

    // The reset asks for all three kinds with keepConflicting set, in a single call.
    EXPECT_EQ(ClearDocumentForImport(), OD_STAT_CONTINUE);
    ASSERT_EQ(mergerCalls.size(), 1u);
    EXPECT_TRUE(mergerCalls[0].keepConflicting && mergerCalls[0].texts && mergerCalls[0].shapes &&
                mergerCalls[0].artics);
}

TEST_F(CombinedCheckDocument, AMergeThatStopsSkipsThePassesAfterIt)
{
    const InstalledMerger merger;
    // Has to follow the declaration of merger, whose constructor sets the answer back to
    // OD_STAT_CONTINUE.
    mergerAnswer = OD_STAT_CANCELLED;
    AddTempo(1, 5);
    AddTempo(1, 1);
    EXPECT_EQ(RunDataCheck(nullptr, false, false, false, true, false, false, false, true), OD_STAT_CANCELLED);
    EXPECT_EQ(Positions(1), (std::vector<int32_t>{5, 1}));
}

TEST_F(ResultsDialogDocument, TheMergeCountsAreShownBesideTheStructureCounts)
{
    const InstalledMerger merger;
    EXPECT_EQ(RunDataCheck(nullptr, true, true, false, true, true, true, false, false), OD_STAT_CONTINUE);
    ASSERT_EQ(ResultsDialogRuns(), 1);
    // The pairs follow the merger's counts: texts 6 and 2, shapes 5 and 1, articulations 4 and 3,
    // each as examined and merged. Item 7 is the one listed staff from the structure passes.
    const std::pair<int, const char*> expected[] = {{28, "6"}, {29, "2"}, {38, "5"}, {39, "1"}, {25, "4"}, {26, "3"},
                                                    {7, "1"}};
    for (const auto& [item, text] : expected)
        EXPECT_EQ(shownResults[item], text) << "item " << item;
}

TEST_F(ResultsDialogDocument, AMergeAloneShowsItsResults)
{
    const InstalledMerger merger;
    // The articulation merge is the one pass chosen, and it is enough to bring up the results.
    EXPECT_EQ(RunDataCheck(nullptr, true, false, false, false, false, true, false, false), OD_STAT_CONTINUE);
    ASSERT_EQ(ResultsDialogRuns(), 1);
    EXPECT_EQ(shownResults[25], "4");
    EXPECT_EQ(shownResults[7], "0") << "the structure passes did not run";
}

TEST_F(ResultsDialogDocument, AMergeThatCouldNotRunShowsNoResults)
{
    const DefinitionMerger previous = SetDefinitionMerger(nullptr);
    // The structure passes are chosen too, but a failing merge status keeps the whole results
    // dialog from coming up, not just the merge counts.
    EXPECT_EQ(RunDataCheck(nullptr, true, true, false, true, false, false, false, false), kDefinitionMergerMissing);
    EXPECT_EQ(ResultsDialogRuns(), 0);
    SetDefinitionMerger(previous);
}

}  // namespace combined_data_check_test
