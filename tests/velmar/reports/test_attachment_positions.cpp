// The positions an item can attach to in a staff measure on screen: the
// drawn entries, the beats and the measure's end.
#include <gtest/gtest.h>

#include <vector>

#include "support/tracker_cells.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/layout/layout_document.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/entry_report_queries.h"
#include "velmar/reports/staff_tracker.h"

namespace attachment_positions_test {

// Each test starts from the same two measures, numbered 1 and 2, and an empty report list that is
// already the current one. A measure counts as drawn once a test puts a cell for it into the list.
class AttachmentPositions : public LayoutDocument {
protected:
    void SetUp() override
    {
        // The base class builds the document that the measures below are appended to, so it has to
        // run first.
        LayoutDocument::SetUp();
        AppendMeasure(4, 1024);  // 4/4
        AppendMeasure(4, 0);     // a beat duration of 0, as a damaged file may hold
        StoreSlot(kScoreIUList, 1, 0);
        SetCurrentTrackerList(&list);
    }
    void TearDown() override
    {
        // The list is a member of this fixture, so the global pointer to it is cleared before the
        // fixture goes away.
        SetCurrentTrackerList(nullptr);
        LayoutDocument::TearDown();
    }
    static void AppendMeasure(int16_t beats, int16_t beatDuration)
    {
        MeasSpecData record;
        record.beats = beats;
        record.divBeat = beatDuration;
        record.measpace = 400;
        // A failing ASSERT leaves just this helper; SetUp would carry on with too few measures.
        ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
    }
    static std::vector<int32_t> Values(const STVLIST<int32_t>& list)
    {
        // Copies the items in list order with duplicates kept, so a test compares the exact
        // sequence.
        return std::vector<int32_t>(list.GetItems(), list.GetItems() + list.GetCount());
    }
    static STVMUSICPOINT Point(int16_t measure)
    {
        STVMUSICPOINT point;
        point.iuList = 0;
        point.slot = 1;
        point.measure = measure;
        return point;
    }

    IMTREPORTLIST list;
};

}  // namespace attachment_positions_test

using namespace attachment_positions_test;

TEST_F(AttachmentPositions, AnEmptyMeasureOnScreenGivesItsBeatsAndWithAddEndItsEnd)
{
    EnsureTrackerCell(list, 1, 1, 1);
    STVLIST<int32_t> withEnd;
    CollectAttachmentVDUs(Point(1), withEnd, -1, true);
    // Four beats of 1024 start at 0, 1024, 2048 and 3072. Without entries the end is the full
    // measure, 4 * 1024 = 4096.
    EXPECT_EQ(Values(withEnd), (std::vector<int32_t>{0, 1024, 2048, 3072, 4096}));
    STVLIST<int32_t> withoutEnd;
    CollectAttachmentVDUs(Point(1), withoutEnd, -1, false);
    EXPECT_EQ(Values(withoutEnd), (std::vector<int32_t>{0, 1024, 2048, 3072}));
}

TEST_F(AttachmentPositions, DrawnEntriesJoinTheBeatsAndTheEndFollowsTheLastEntry)
{
    ENTREPORT first;
    first.entryNumber = 1;
    first.elapsed = 0;
    first.duration = 1536;
    ENTREPORT second;
    second.entryNumber = 2;
    second.elapsed = 1536;
    second.duration = 512;
    second.layer = 1;
    AddCellEntryReport(list, 1, 1, 1, first);
    AddCellEntryReport(list, 1, 1, 1, second);
    STVLIST<int32_t> positions;
    CollectAttachmentVDUs(Point(1), positions, -1, true);
    // The entries give 0 and 1536, the beats 0, 1024, 2048 and 3072, and the end is 1536 + 512 =
    // 2048, not 4096. The merged list is sorted and keeps both pairs of equal positions.
    EXPECT_EQ(Values(positions), (std::vector<int32_t>{0, 0, 1024, 1536, 2048, 2048, 3072}));
    STVLIST<int32_t> layerOne;
    EXPECT_TRUE(GetEntryVDUsInMeasure(Point(1), layerOne, 1));
    EXPECT_EQ(Values(layerOne), (std::vector<int32_t>{1536}));
    STVLIST<int32_t> none;
    EXPECT_FALSE(GetEntryVDUsInMeasure(Point(2), none, -1)) << "no cell for measure 2";
}

TEST_F(AttachmentPositions, ABeatDurationOfZeroAddsNoBeatsInsteadOfNeverEnding)
{
    EnsureTrackerCell(list, 1, 1, 2);
    STVLIST<int32_t> positions;
    // The cell for measure 2 exists, so the empty result comes from the beat duration and not from
    // a missing cell.
    CollectAttachmentVDUs(Point(2), positions, -1, false);
    EXPECT_EQ(positions.GetCount(), 0);
}
