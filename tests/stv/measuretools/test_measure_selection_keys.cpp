// Shift with the arrow, Home/End and Page keys moves one edge of the
// measure selection as its anchors say; a selection of the whole piece
// shrinks from the right with Shift+Left and from the left with
// Shift+Right.
#include <gtest/gtest.h>

#include "../../velmar/entry/score_slots.h"
#include "stv/measuretools/measure_selection.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"

namespace measure_selection_keys_test {

namespace {

// Feeds key codes to ExtendRegionByKey on regions of a small document and compares the edges and
// the two anchors it leaves behind. An anchor is input as well as output: it decides which edge a
// key moves, and the call writes back the edge that moved. One test walks a table of ordinary
// regions, the other takes the region of the whole piece, where the anchor found is ignored.
class MeasureSelectionKeys : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        // The table cases start from slot 2 and measures 2-3, which leaves one slot and one
        // measure free on either side for a single step.
        MakeScoreSlots({1, 2, 3});
        AppendCommonTimeMeasures(4);
    }
    static EREGION Region(int16_t startSlot, int16_t startMeas, int16_t endSlot, int16_t endMeas)
    {
        EREGION r;
        r.SetIUList(0);
        r.SetStart(startSlot, startMeas, 0);
        r.SetEnd(endSlot, endMeas, kEndOfMeasure);
        return r;
    }
};

}  // namespace

// Anchor 1 means no edge is chosen yet, 0 the start edge and 2 the end edge. Left with anchor 1
// takes the start from 2 to 1 and leaves 0; Left with anchor 2 takes the end from 3 to 2 and keeps
// 2.
TEST_F(MeasureSelectionKeys, TheKeyTableMovesTheEdgeTheAnchorsName)
{
    struct Case {
        const char* name;
        uint32_t key;
        int32_t horz, vert;
        int16_t startSlot, startMeas, endSlot, endMeas;
        int32_t horzAfter, vertAfter;
    };
    // Every case starts from slot 2, measures 2-3.
    const Case cases[] = {
        {"Page Up", kSelectKeyPageUp, 1, 1, 1, 2, 2, 3, 1, 0},
        {"Page Down", kSelectKeyPageDown, 1, 1, 2, 2, 3, 3, 1, 2},
        {"End", kSelectKeyEnd, 1, 1, 2, 2, 2, 4, 2, 1},
        {"Home", kSelectKeyHome, 1, 1, 2, 1, 2, 3, 0, 1},
        {"Left, no anchor yet: the start moves", kSelectKeyLeft, 1, 1, 2, 1, 2, 3, 0, 1},
        {"Left, end anchor: the end shrinks", kSelectKeyLeft, 2, 1, 2, 2, 2, 2, 2, 1},
        {"Right, no anchor yet: the end moves", kSelectKeyRight, 1, 1, 2, 2, 2, 4, 2, 1},
        {"Right, start anchor: the start shrinks", kSelectKeyRight, 0, 1, 2, 3, 2, 3, 0, 1},
        {"Up: the start goes up a slot", kSelectKeyUp, 1, 1, 1, 2, 2, 3, 1, 0},
        {"Down: the end goes down a slot", kSelectKeyDown, 1, 1, 2, 2, 3, 3, 1, 2},
        {"Up with the bottom anchor shrinks nothing below the top", kSelectKeyUp, 1, 2, 2, 2, 2, 3, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EREGION r = Region(2, 2, 2, 3);
        r.horzAnchor = c.horz;
        r.vertAnchor = c.vert;
        ASSERT_TRUE(ExtendRegionByKey(r, c.key, true, true));
        EXPECT_EQ(r.GetStartSlot(), c.startSlot);
        EXPECT_EQ(r.GetStartMeas(), c.startMeas);
        EXPECT_EQ(r.GetEndSlot(), c.endSlot);
        EXPECT_EQ(r.GetEndMeas(), c.endMeas);
        EXPECT_EQ(r.horzAnchor, c.horzAfter);
        EXPECT_EQ(r.vertAnchor, c.vertAfter);
    }
    // False means the key is not handled, not that nothing moved: the last table case returns true
    // with its region unchanged.
    EREGION r = Region(2, 2, 2, 3);
    EXPECT_FALSE(ExtendRegionByKey(r, 65, true, true));
}

TEST_F(MeasureSelectionKeys, TheWholePieceShrinksFromTheRightWithShiftLeft)
{
    // Slots 1-3 and measures 1-4 are all there is, so Left has no measure to add at the start and
    // takes the end from 4 to 3 instead.
    EREGION r = Region(1, 1, 3, 4);
    ASSERT_TRUE(RegionCoversWholePiece(r));
    r.horzAnchor = kRegionAnchorStartEdge;  // the anchor does not matter for the whole piece
    ASSERT_TRUE(ExtendRegionByKey(r, kSelectKeyLeft, true, true));
    EXPECT_EQ(r.GetStartMeas(), 1);
    EXPECT_EQ(r.GetEndMeas(), 3);
    EXPECT_EQ(r.horzAnchor, kRegionAnchorEndEdge);

    EREGION s = Region(1, 1, 3, 4);
    s.horzAnchor = kRegionAnchorEndEdge;
    ASSERT_TRUE(ExtendRegionByKey(s, kSelectKeyRight, true, true));
    EXPECT_EQ(s.GetStartMeas(), 2);
    EXPECT_EQ(s.GetEndMeas(), 4);
    EXPECT_EQ(s.horzAnchor, kRegionAnchorStartEdge);
}

}  // namespace measure_selection_keys_test
