// A drag of selected measures offers insertion only on the target side with
// Alt held, while the switch is on and the tool allows it; a release is a
// drop only after a move to a real cell elsewhere; a drop fills as many
// whole measures as the source for a column drop, else the source's
// duration; the insert cursor leaves the display count at 0.
#include <gtest/gtest.h>

#include "stv/measuretools/measure_drag_rules.h"
#include "stv/pagetools/page_tool_modes.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_point.h"
#include "win32/winuser.h"

namespace measure_drag_rules_test {

namespace {

// The insertion switch, the two tool modes and the current tool outlive a single test, so TearDown
// puts them back. The switch and the modes go back to fixed values, the ones the test of the
// starting modes expects to find; the tool is read in SetUp and restored from there.
class MeasureDragRules : public ::testing::Test {
protected:
    void SetUp() override { keptTool = GetToolManager().GetCurrentToolID(); }
    void TearDown() override
    {
        SetDragInsertEnabled(true);
        SetMirrorToolMode(kMirrorToolModeFirst);
        SetMidiToolMode(kMIDIToolModeSecond);
        GetToolManager().SetCurrentToolID(keptTool);
    }
    int32_t keptTool = 0;
};

}  // namespace

TEST_F(MeasureDragRules, InsertionIsAllowedOnlyOnTheTargetWithAltWhileTheSwitchIsOn)
{
    EXPECT_TRUE(IsInsertAllowed(DMODE_TARGET, true, false));
    EXPECT_FALSE(IsInsertAllowed(DMODE_TARGET, false, false));
    EXPECT_FALSE(IsInsertAllowed(DMODE_SOURCE, true, false));
    // The setter answers the previous state: true here, since the switch was on, and false below
    // when it is turned on again.
    EXPECT_TRUE(SetDragInsertEnabled(false));
    // With the switch off, neither Alt nor a true third argument helps in these four modes.
    for (int32_t mode : {DMODE_SOURCE, 1, DMODE_TARGET, 3})
        EXPECT_FALSE(IsInsertAllowed(mode, true, true));
    EXPECT_FALSE(SetDragInsertEnabled(true));
    EXPECT_TRUE(IsInsertAllowed(DMODE_TARGET, true, true));
}

TEST_F(MeasureDragRules, TheMirrorAndMIDIToolModesForbidInsertion)
{
    struct Case {
        int32_t tool;
        int32_t mirrorMode;
        int32_t midiMode;
        bool allowed;
    };
    // Both modes are set in each row, but only the one belonging to the current tool counts. In
    // the second row the MIDI mode is the forbidding one, yet the mirror tool is current, so
    // insertion is allowed.
    const Case cases[] = {
        {kMirrorToolId, kMirrorToolModeSecond, kMIDIToolModeSecond, false},
        {kMirrorToolId, kMirrorToolModeFirst, kMIDIToolModeFirst, true},
        {kMIDIToolId, kMirrorToolModeSecond, kMIDIToolModeFirst, false},
        {kMIDIToolId, kMirrorToolModeSecond, kMIDIToolModeSecond, true},
        {33001, kMirrorToolModeSecond, kMIDIToolModeFirst, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        GetToolManager().SetCurrentToolID(c.tool);
        SetMirrorToolMode(c.mirrorMode);
        SetMidiToolMode(c.midiMode);
        EXPECT_EQ(DragInsertToolAllows(), c.allowed);
        // Target side, Alt and switch are all granted here, so the answer hangs on the tool alone.
        EXPECT_EQ(IsInsertAllowed(DMODE_TARGET, true, false), c.allowed);
    }
}

TEST_F(MeasureDragRules, TheToolModesStartInCopyAndSecondMidiModeAndSettingAnswersThePrevious)
{
    // These first two reads hold only if no earlier test leaves another mode behind.
    EXPECT_EQ(GetMirrorToolMode(), kMirrorToolModeFirst);
    EXPECT_EQ(GetMidiToolMode(), kMIDIToolModeSecond);
    EXPECT_EQ(SetMirrorToolMode(kMirrorToolModeSecond), kMirrorToolModeFirst);
    EXPECT_EQ(SetMirrorToolMode(kMirrorToolModeFirst), kMirrorToolModeSecond);
    EXPECT_EQ(SetMidiToolMode(kMIDIToolModeFirst), kMIDIToolModeSecond);
    EXPECT_EQ(GetMidiToolMode(), kMIDIToolModeFirst);
}

TEST_F(MeasureDragRules, OnlyAMoveBeyondFivePixelsCounts)
{
    // Left and top hold the start, right and bottom the present point, so the rectangle may be
    // inverted. Each axis is measured by itself and without sign: 10 to 15 is exactly 5 and does
    // not count, while 10 to 16 or 10 to 4 is 6 and does. The last case moves 5 on both axes and
    // still does not count, though the diagonal is about 7.
    EXPECT_FALSE(RectMovedBeyondThreshold(RECT{10, 10, 15, 15}));
    EXPECT_TRUE(RectMovedBeyondThreshold(RECT{10, 10, 16, 10}));
    EXPECT_TRUE(RectMovedBeyondThreshold(RECT{10, 10, 10, 4}));
    EXPECT_FALSE(RectMovedBeyondThreshold(RECT{10, 10, 5, 5}));
}

TEST_F(MeasureDragRules, AReleaseIsADropOnlyAfterAMoveToAnotherCellWindowOrWithAlt)
{
    struct Case {
        const char* name;
        bool moved, hit, rest, same, otherWindow, alt;
        bool drop;
    };
    // The start cell alone is no drop; another window or Alt is enough to make it one.
    const Case cases[] = {
        {"moved elsewhere", true, true, false, false, false, false, true},
        {"not moved", false, true, false, false, false, false, false},
        {"no cell", true, false, false, false, false, false, false},
        {"into a multimeasure rest", true, true, true, false, false, false, false},
        {"back on the own start cell", true, true, false, true, false, false, false},
        {"the own start cell with Alt", true, true, false, true, false, true, true},
        {"the same point in another window", true, true, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsMeasureDrop(c.moved, c.hit, c.rest, c.same, c.otherWindow, c.alt), c.drop);
    }
}

TEST_F(MeasureDragRules, AColumnDropTargetsWholeMeasuresAnyOtherTheSourcesDuration)
{
    // The source covers measures 1 to 2, two whole measures, so a column drop at measure 3 ends at
    // 3 + 2 - 1 = 4.
    EREGION source(0, 1, 1, 0, 2, 2, kEndOfMeasure);
    source.SetStart(1, 1, 0);
    source.SetEnd(2, 2, kEndOfMeasure);
    STVMUSICPOINT hit{0, 1, 3, 0};
    EREGION target;
    DropTargetRegion(&target, source, &hit, false, true);
    EXPECT_EQ(target.GetStartMeas(), 3);
    EXPECT_EQ(target.GetEndMeas(), 4);
    EXPECT_EQ(target.GetEndVDU(), kEndOfMeasure);
    EXPECT_EQ(target.GetStartSlot(), 1);
    EXPECT_EQ(target.GetEndSlot(), 2);  // the source's two slots
    // The target still holds the region of the call before, so an empty result shows that it was
    // cleared and not just left alone.
    DropTargetRegion(&target, source, &hit, true, true);
    EXPECT_TRUE(target.IsVelmarRegionEmpty());
    DropTargetRegion(&target, source, nullptr, false, false);
    EXPECT_TRUE(target.IsVelmarRegionEmpty());
}

TEST_F(MeasureDragRules, TheCursorDisplayCountIsBroughtBackToZero)
{
    for (int shows : {3, 0, -2}) {
        SCOPED_TRACE(shows);
        // For 3 only this loop runs, for -2 only the next one, and for 0 neither.
        for (int i = 0; i < shows; ++i)
            ShowCursor(TRUE);
        for (int i = 0; i > shows; --i)
            ShowCursor(FALSE);
        RestoreCursorDisplayCount();
        // ShowCursor answers the new count, so 1 means that it stood at 0. The hide after it takes
        // the count back to 0 for the next round.
        EXPECT_EQ(ShowCursor(TRUE), 1);
        ShowCursor(FALSE);
    }
}

}  // namespace measure_drag_rules_test
