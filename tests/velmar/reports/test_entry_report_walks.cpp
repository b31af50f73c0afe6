// Walking the entry reports of a staff and layer over a range of measures:
// drawn reports from the current tracker list with their system, scales and
// staff origin, reports built from the stored layer for measures not on the
// page, the voice, hidden-entry and rest rules, and one entry's report
// wherever it can be had.
#include <gtest/gtest.h>

#include <vector>

#include "velmar/reports/entry_report_queries.h"
#include "velmar/reports/staff_tracker.h"
#include "support/frame_ranges.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/entry/entryrec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/layer_frame.h"
#include "velmar/records/records_fixture.h"
#include "support/tracker_cells.h"

namespace entry_report_walks_test {

struct WalkStep {
    int32_t entry;
    int16_t system;
    int16_t measure;
    float scaleY;
    bool fromPage;
    int32_t origin;
};

struct WalkLog {
    std::vector<WalkStep> steps;
    int32_t stopAfter = 0;  // the entry after which the callback answers false
};

bool WalkRecord(const ENTREPORT& report, int16_t system, int16_t measure, const float scales[2], bool fromPage,
                int32_t origin, void* context)
{
    auto& log = *static_cast<WalkLog*>(context);
    log.steps.push_back({report.entryNumber, system, measure, scales[1], fromPage, origin});
    return report.entryNumber != log.stopAfter;
}

std::vector<int32_t> WalkEntries(const WalkLog& log)
{
    std::vector<int32_t> out;
    for (const WalkStep& step : log.steps)
        out.push_back(step.entry);
    return out;
}

ENTREPORT WalkDrawn(int32_t entry, uint32_t flags, uint16_t reportFlags = 0)
{
    ENTREPORT report;
    report.entryNumber = entry;
    report.entryFlags = flags | kEntryReportNoteEntry;
    report.reportFlags = reportFlags;
    return report;
}

// Measure 1 of staff 1 drawn in system 3; measure 2 only stored: a note, a
// rest and a note in layer 0.
class EntryReportWalks : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        records_fixture::AddMeasures(3);
        for (int32_t n = 21; n <= 23; ++n) {
            ENTRYREC e;
            e.entryNumber = n;
            e.prevEntry = n == 21 ? 0 : n - 1;
            e.nextEntry = n == 23 ? 0 : n + 1;
            e.notatedDuration = 1024;
            e.flags = kEntryValid | (n == 22 ? 0u : kEntryIsNote);
            if (n != 22) {
                e.notes[0].pitchWord = 0x10;
                e.notes[0].noteWord = kNoteInUse | (1u << 16);
                e.noteCount = 1;
            }
            ASSERT_EQ(StoreEntry(n, &e), n);
        }
        StoreRange(6, 21, 23);
        GFHOLD holder;
        holder.frames[0] = 6;
        ASSERT_TRUE(holder.Save(1, 2));

        IMTRACKER tracker;
        tracker.system = 3;
        tracker.staff = 1;
        tracker.slot = 1;
        tracker.measure = 1;
        tracker.staffScale = 80.0f;
        tracker.staffY = -240;
        trackers.AddTracker(tracker);
        AddCellEntryReport(trackers, 3, 1, 1, WalkDrawn(11, 0));
        AddCellEntryReport(trackers, 3, 1, 1, WalkDrawn(12, kEntryReportVoiceTwo));
        AddCellEntryReport(trackers, 3, 1, 1, WalkDrawn(13, 0, kEntryReportHidden));
        AddCellEntryReport(trackers, 3, 1, 1, WalkDrawn(14, 0));
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        HookedDocumentTest::TearDown();
    }

    IMTREPORTLIST trackers;
};

}  // namespace entry_report_walks_test

using namespace entry_report_walks_test;

TEST_F(EntryReportWalks, DrawnMeasuresComeFromThePageOthersAreBuilt)
{
    WalkLog log;
    EXPECT_TRUE(ForEachEntryReportInRange(1, 1, 2, 0, false, false, true, WalkRecord, &log));
    EXPECT_EQ(WalkEntries(log), (std::vector<int32_t>{11, 14, 21, 22, 23}));
    ASSERT_EQ(log.steps.size(), 5u);
    EXPECT_TRUE(log.steps[0].fromPage);
    EXPECT_EQ(log.steps[0].system, 3);
    EXPECT_FLOAT_EQ(log.steps[0].scaleY, 80.0f);
    EXPECT_EQ(log.steps[0].origin, -240);
    EXPECT_FALSE(log.steps[2].fromPage);
    EXPECT_EQ(log.steps[2].measure, 2);
    EXPECT_FLOAT_EQ(log.steps[2].scaleY, 100.0f);
    EXPECT_EQ(log.steps[2].origin, 0);
}

TEST_F(EntryReportWalks, VoiceHiddenAndRestRulesChooseTheEntries)
{
    const struct {
        bool voice2;
        bool hidden;
        bool rests;
        std::vector<int32_t> entries;
    } cases[] = {
        {true, false, true, {12}},
        {false, true, true, {11, 13, 14, 21, 22, 23}},
        {false, false, false, {11, 14, 21}},
    };
    for (const auto& c : cases) {
        WalkLog log;
        ForEachEntryReportInRange(1, 1, 2, 0, c.voice2, c.hidden, c.rests, WalkRecord, &log);
        EXPECT_EQ(WalkEntries(log), c.entries) << c.voice2 << c.hidden << c.rests;
    }
}

TEST_F(EntryReportWalks, TheCallbackEndsTheWalk)
{
    WalkLog log;
    log.stopAfter = 14;
    EXPECT_FALSE(ForEachEntryReportInRange(1, 1, 3, 0, false, false, true, WalkRecord, &log));
    EXPECT_EQ(WalkEntries(log), (std::vector<int32_t>{11, 14}));
}

TEST_F(EntryReportWalks, AnEntrysReportIsOnThePageBuiltOrNone)
{
    ENTREPORT report;
    EXPECT_EQ(GetEntryReportAnywhere(1, 1, 14, &report), 1);
    EXPECT_EQ(report.entryNumber, 14);
    EXPECT_EQ(GetEntryReportAnywhere(1, 2, 23, &report), 2);
    EXPECT_EQ(report.entryNumber, 23);
    EXPECT_TRUE(report.IsNoteEntry());
    EXPECT_EQ(report.measure, 2);
    EXPECT_EQ(GetEntryReportAnywhere(1, 2, 99, &report), 0);
    EXPECT_EQ(GetEntryReportAnywhere(1, 3, 21, nullptr), 0) << "measure 3 holds no layer";
}
