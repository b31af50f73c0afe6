// Page and measure text assignments: saving in a linked part unlinks only
// the groups that changed there (offsets, right-page offsets, hidden bit),
// shared fields stay with the score; assignments are found, moved, copied
// and deleted by pair; the page test and measure-text alignments.
#include <gtest/gtest.h>

#include <cstring>

#include "../records/records_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"

namespace text_assignments_test {

constexpr uint16_t kAssignPart = 1;

// Mask words lie over the words of the stored record: a set bit means that the part has its own
// value for that bit, a clear one that it follows the score.
struct PageTextMaskWords {
    uint16_t w[12];
};

// One assignment takes two blocks, so assignment n begins at block 2n. If the manager has another
// type or no mask is stored, the result is all zero, and only the stored flag tells that apart
// from a mask with nothing unlinked. Passing null for the flag is allowed.
PageTextMaskWords LoadPageTextMask(uint16_t cmper, int16_t index, bool* stored)
{
    PageTextMaskWords mask{};
    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherClassicMgr(kPageTextAssignTag));
    OTHERBLOCK blocks[2] = {};
    const int16_t n = mgr ? mgr->LoadUnlinkMasks(cmper, int16_t(kAssignPart), int16_t(index * 2), 2, blocks, nullptr)
                          : int16_t(0);
    if (stored)
        *stored = n > 0;
    std::memcpy(mask.w, blocks, sizeof mask.w);
    return mask;
}

// The right-page offsets differ from zero and from the normal ones, and the end page keeps its
// default.
PageTextAssign MakePageText(int16_t block, int16_t x, int16_t y)
{
    PageTextAssign assign;
    assign.block = block;
    assign.xdisp = x;
    assign.ydisp = y;
    assign.startPage = 1;
    assign.rightpgXdisp = 5;
    assign.rightpgYdisp = 6;
    return assign;
}

class TextAssignmentsTest : public records_fixture::HookedDocumentTest {
protected:
    void TearDown() override
    {
        // The current part is global state. Resetting it here also covers a test that an ASSERT
        // ended while the part was still selected.
        CurrentPartID = 0;
        HookedDocumentTest::TearDown();
    }
};

}  // namespace text_assignments_test

using namespace text_assignments_test;

TEST_F(TextAssignmentsTest, MovingAPageTextInAPartUnlinksOnlyItsOffsets)
{
    ASSERT_TRUE(GetOtherClassicMgr(kPageTextAssignTag));
    // Index 0x4000 asks for a new entry, and Save returns the index it got, 0 for the first. The
    // score must have the record before the part can differ from it.
    ASSERT_EQ(MakePageText(7, 10, 20).Save(0, 0x4000), 0);
    CurrentPartID = kAssignPart;
    PageTextAssign inPart(0, 0);
    // Only x changes, but x and y form one group, so the words of both are expected to be
    // unlinked.
    inPart.xdisp = 99;
    ASSERT_EQ(inPart.Save(0, 0), 0);
    bool stored = false;
    const PageTextMaskWords mask = LoadPageTextMask(0, 0, &stored);
    ASSERT_TRUE(stored);
    EXPECT_EQ(mask.w[1], 0xFFFF);
    EXPECT_EQ(mask.w[2], 0xFFFF);
    EXPECT_EQ(mask.w[6], 0);  // the right-page offsets stay linked
    EXPECT_EQ(mask.w[7], 0);
    EXPECT_EQ(mask.w[5], 0);
    EXPECT_EQ(mask.w[3], 0);  // the page range stays shared

    // The right-page switch unlinks the right-page group and the hidden bit its own.
    inPart.SetUsesRightPagePosition(true);
    inPart.SetHidden(true);
    ASSERT_EQ(inPart.Save(0, 0), 0);
    const PageTextMaskWords after = LoadPageTextMask(0, 0, nullptr);
    EXPECT_EQ(after.w[6], 0xFFFF);
    EXPECT_EQ(after.w[7], 0xFFFF);
    EXPECT_EQ(after.w[5], kPageTextRightPos | kPageTextHidden);

    CurrentPartID = 0;
    // Loaded as the score again: neither the 99 nor the hidden bit from the part has reached it.
    const PageTextAssign score(0, 0);
    EXPECT_EQ(score.xdisp, 10);
    EXPECT_FALSE(score.IsHidden());
}

TEST_F(TextAssignmentsTest, PageTextsAreFoundMovedCopiedAndDeletedByPair)
{
    ASSERT_EQ(MakePageText(1, 0, 0).Save(3, 0x4000), 0);
    ASSERT_EQ(MakePageText(2, 0, 0).Save(3, 0x4000), 1);
    ASSERT_EQ(MakePageText(3, 0, 0).Save(5, 0x4000), 0);
    uint16_t cmper = 3;
    // Starting at -1 makes the first step land on index 0. Page and index are both input and
    // output, so the same variables carry the search on from page 3 to page 5.
    int16_t index = -1;
    PageTextAssign found;
    ASSERT_TRUE(found.FindNext(&cmper, &index));
    EXPECT_EQ(found.block, 1);
    ASSERT_TRUE(found.FindNext(&cmper, &index));
    EXPECT_EQ(found.block, 2);
    ASSERT_TRUE(found.FindNext(&cmper, &index));
    EXPECT_EQ(cmper, 5);
    EXPECT_EQ(found.block, 3);
    EXPECT_FALSE(found.FindNext(&cmper, &index));

    EXPECT_EQ(CopyPageTextIncident(3, 1, 8), 0);
    EXPECT_EQ(PageTextAssign(8, 0).block, 2);
    // The copy already took index 0 on page 8, so the moved text gets 1. On page 3 the remaining
    // text moves down from index 1 to 0.
    EXPECT_EQ(MovePageTextIncident(3, 0, 8), 1);
    int16_t count = 0;
    ASSERT_TRUE(PageTextAssign().Load(3, 0, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(PageTextAssign(3, 0).block, 2);

    ASSERT_TRUE(CopyPageTexts(8, 9));
    const PageTextAssign copied(9, 1);
    // Copying to a page also rewrites the page range to that page alone; the source started at
    // page 1.
    EXPECT_EQ(copied.startPage, 9);
    EXPECT_EQ(copied.endPage, 9);

    // Index 0x8000 stands for all texts of the page, not for one entry.
    EXPECT_TRUE(DeletePageTextAssign(8, int16_t(0x8000)));
    EXPECT_FALSE(PageTextAssign().Load(8, 0));
    // The result is the next page that still has texts, here 9, and 0 once none is left.
    EXPECT_EQ(DeletePageTextsOfPages(3, 5), 9);
    EXPECT_FALSE(PageTextAssign().Load(5, 0));
    EXPECT_EQ(DeletePageTextsOfPages(9, 9), 0);
}

TEST(PageTextRecord, PageRangeAndSidesDecideWhereItShows)
{
    PageTextAssign assign;
    assign.startPage = 3;
    EXPECT_FALSE(assign.IsOnPage(2, 0));
    // Without an end page set, the range is open upwards.
    EXPECT_TRUE(assign.IsOnPage(300, 0));
    assign.SetPagesShown(kPageTextRightPages);
    EXPECT_TRUE(assign.IsOnPage(5, 1));
    EXPECT_FALSE(assign.IsOnPage(6, 0));
    assign.SetPageRange(3, 4);
    // Range and side must both fit: page 5 is a right page but lies past the end page 4.
    EXPECT_FALSE(assign.IsOnPage(5, 1));

    assign.SetUsesRightPagePosition(true);
    assign.SetPosition(7, 8, true);
    int16_t x = 0;
    int16_t y = 0;
    assign.GetPosition(&x, &y, true);
    EXPECT_EQ(x, 7);
    // With the switch on, the right-page position is kept in fields of its own, so the normal
    // offset is still 0.
    EXPECT_EQ(assign.xdisp, 0);
    assign.GetPosition(&x, &y, false);
    EXPECT_EQ(x, 0);
}

TEST_F(TextAssignmentsTest, MeasureTextsInAPartKeepTheirOwnPositionAndAreWalkedInOrder)
{
    MeasTextAssign text;
    text.block = 4;
    text.xdisp = 100;
    text.SetVerticalAlignment(2);
    text.SetHorizontalAlignment(1);
    // Vertical alignment sits from bit 3 and horizontal from bit 1: 2 << 3 is 16, 1 << 1 is 2,
    // together 18.
    EXPECT_EQ(text.flag, (2 << 3) | (1 << 1));
    // For saving measure texts, 0x8000 asks for a new entry, while the delete call at the end uses
    // the same value for all entries.
    ASSERT_EQ(text.Save(1, 2, int16_t(0x8000)), 0);
    ASSERT_EQ(text.Save(1, 2, int16_t(0x8000)), 1);
    ASSERT_EQ(text.Save(3, 1, int16_t(0x8000)), 0);
    EXPECT_EQ(CountMeasTextAssigns(1, 2), 2);

    int16_t incident = 0;
    EXPECT_TRUE(FindNextMeasTextIncident(1, 2, &incident));
    EXPECT_EQ(incident, 1);
    EXPECT_FALSE(FindNextMeasTextIncident(1, 2, &incident));
    uint16_t staff = 1;
    uint16_t measure = 2;
    incident = 1;
    // Entry 1 is the last one of staff 1, measure 2, so the search goes on to the next stored pair
    // and changes all three variables.
    ASSERT_TRUE(FindMeasTextAssign(&staff, &measure, &incident));
    EXPECT_EQ(staff, 3);
    EXPECT_EQ(measure, 1);

    CurrentPartID = kAssignPart;
    MeasTextAssign inPart(1, 2, 0);
    inPart.SetPosition(-20, 5);
    ASSERT_EQ(inPart.Save(1, 2, 0), 0);
    // The part reads its own -20, while the score below still reads 100.
    EXPECT_EQ(MeasTextAssign(1, 2, 0).xdisp, -20);
    CurrentPartID = 0;
    EXPECT_EQ(MeasTextAssign(1, 2, 0).xdisp, 100);

    EXPECT_TRUE(DeleteMeasTextAssigns(1, 2, 0));
    EXPECT_EQ(CountMeasTextAssigns(1, 2), 1);
    // The range 0 to INT32_MAX takes in the whole measure, whatever the position of the text.
    EXPECT_TRUE(DeleteMeasTextsInRange(1, 2, 0, INT32_MAX));
    EXPECT_EQ(CountMeasTextAssigns(1, 2), 0);
    EXPECT_TRUE(DeleteMeasTextAssigns(3, 1, int16_t(0x8000)));
    EXPECT_EQ(CountMeasTextAssigns(3, 1), 0);
}
