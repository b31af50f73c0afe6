// The measure tool's handles, keys and clicks: barline and extra-space
// handles on the cells shown, arrow keys that nudge only a marked handle,
// a barline handle of another staff that starts nothing, a rubber band that
// keeps one class of handles, a barline dragged in scroll view moving the
// later barlines, and the margin windows closed by an undo.
#include <gtest/gtest.h>

#include "measure_tool_document.h"
#include "stv/measuretools/measure_tool.h"
#include "stv/measuretools/region_commands.h"
#include "velmar/view/selection_handles.h"

namespace measure_tool_test {

namespace {

using measure_tool_document::MeasureToolDocument;

MeasureTool& Tool()
{
    MeasureTool* tool = MeasureTool::Instance();
    EXPECT_NE(tool, nullptr);
    return *tool;
}

TM_KEYDOWN_DATA Key(uint32_t code, bool shift)
{
    TM_KEYDOWN_DATA key;
    key.keyCode = code;
    key.shift = shift ? 1 : 0;
    return key;
}

SELECTIONS* BarlineHandle(int16_t measure)
{
    const int32_t index = FindSelection(-1, uint16_t(measure), 0, kMeasureSpecHandle, 0, 0, nullptr, 2, 0x7FFF);
    return index >= 0 ? GetSelectionAt(index) : nullptr;
}

class MeasureToolHandles : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        ShowMeasures(3, true);
        Tool().RefreshHandles();
    }
    void TearDown() override
    {
        GetMeasureMarginWindow(0).open = false;
        GetMeasureMarginWindow(1).open = false;
        MeasureToolDocument::TearDown();
    }
};

}  // namespace

TEST_F(MeasureToolHandles, EveryMeasureShownGetsABarlineAndTwoExtraSpaceHandlesOnStaffZero)
{
    for (int16_t measure = 1; measure <= 3; ++measure) {
        SELECTIONS* barline = BarlineHandle(measure);
        ASSERT_NE(barline, nullptr) << measure;
        EXPECT_EQ(barline->staffWord, 0);
        EXPECT_EQ(barline->point.x, 100 + 300 * measure) << "at the measure's right end";
        EXPECT_TRUE(IsMeasureHandle(barline));
        EXPECT_GE(FindSelection(-1, uint16_t(measure), kExtraStartSpaceHandle, kMeasureSpecHandle, 0, 0, nullptr, 2,
                                0x7FFF),
                  0);
        EXPECT_GE(FindSelection(-1, uint16_t(measure), kExtraEndSpaceHandle, kMeasureSpecHandle, 0, 0, nullptr, 2,
                                0x7FFF),
                  0);
    }
    EXPECT_EQ(GetSelectionCount(), 9) << "one set per measure, not per staff";
    // A refresh keeps the marks of the handles still shown.
    BarlineHandle(2)->marked = true;
    Tool().RefreshHandles();
    EXPECT_TRUE(BarlineHandle(2)->marked);
    EXPECT_EQ(GetSelectionCount(), 9);
}

TEST_F(MeasureToolHandles, ArrowsNudgeOnlyAMarkedHandleAndPassOnWithShift)
{
    struct Case {
        bool mark;
        bool shift;
        uint32_t key;
        int16_t width;
    };
    const Case cases[] = {
        {false, false, 0x10027, 300},  // nothing marked: passed on
        {true, true, 0x10027, 300},    // Shift: passed on
        {true, false, 0x10027, 301},   // one pixel right is one VVPU wider
        {true, false, 0x10025, 299},
        {true, false, 0x10026, 300},   // up moves no barline
    };
    for (const Case& c : cases) {
        MSPEC spec = Spec(2);
        spec.record.measpace = 300;
        ASSERT_TRUE(spec.Save());
        UnmarkAllSelections();
        BarlineHandle(2)->marked = c.mark;
        Tool().OnKeyDown(Key(c.key, c.shift));
        EXPECT_EQ(Width(2), c.width) << c.mark << c.shift << c.key;
    }
}

TEST_F(MeasureToolHandles, ReturnKeepsOnlyTheFirstMarkedBarlineHandle)
{
    BarlineHandle(2)->marked = true;
    BarlineHandle(3)->marked = true;
    SelectMeasures(2, 3);
    Tool().OnKeyDown(Key(0x1000D, false));
    EXPECT_TRUE(BarlineHandle(2)->marked);
    EXPECT_FALSE(BarlineHandle(3)->marked);
}

TEST_F(MeasureToolHandles, DraggingABarlineWidensItsMeasureAndTheViewDecidesWhatMovesAfterIt)
{
    struct Case {
        int viewMode;
        int32_t dx;
        int16_t first, second;  // widths of measures 1 and 2 afterwards
        int32_t laterMove;      // of the barline handle of measure 3
    };
    const Case cases[] = {
        {kScrollViewMode, 30, 330, 300, 30},  // everything to the right moves
        {kStudioViewMode, -30, 270, 300, -30},
        {kPageViewMode, 30, 330, 270, 0},     // the next measure gives the width back
        {kScrollViewMode, -400, 10, 300, -290},  // never narrower than 10 VVPU
    };
    for (const Case& c : cases) {
        for (int16_t m = 1; m <= 3; ++m) {
            MSPEC spec = Spec(m);
            spec.record.measpace = 300;
            ASSERT_TRUE(spec.Save());
        }
        ClearSelections();
        Tool().RefreshHandles();
        SetWindowViewMode(frame, c.viewMode);
        SELECTIONS* barline = BarlineHandle(1);
        ASSERT_NE(barline, nullptr);
        const POINT grab = barline->point;
        const int32_t later = BarlineHandle(3)->point.x;
        Post(WM_MOUSEMOVE, MK_LBUTTON, grab.x + c.dx / 3, grab.y);
        Post(WM_MOUSEMOVE, MK_LBUTTON, grab.x + c.dx, grab.y);
        Post(WM_LBUTTONUP, 0, grab.x + c.dx, grab.y);
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = grab.x;
        click.y = grab.y;
        Tool().OnMouseDown(click);
        Pump();
        EXPECT_EQ(Width(1), c.first) << c.viewMode << " " << c.dx;
        EXPECT_EQ(Width(2), c.second) << c.viewMode << " " << c.dx;
        EXPECT_EQ(BarlineHandle(3)->point.x, later + c.laterMove) << c.viewMode << " " << c.dx;
    }
    SetWindowViewMode(frame, kPageViewMode);
}

TEST_F(MeasureToolHandles, ABarlineHandleOfAnotherStaffStartsNothing)
{
    SELECTIONS* barline = BarlineHandle(1);
    barline->staffWord = 1;
    const POINT grab = barline->point;
    Post(WM_MOUSEMOVE, MK_LBUTTON, grab.x + 30, grab.y);
    Post(WM_LBUTTONUP, 0, grab.x + 30, grab.y);
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = grab.x;
    click.y = grab.y;
    Tool().OnMouseDown(click);
    Pump();
    EXPECT_EQ(Width(1), 300);
}

TEST_F(MeasureToolHandles, ARubberBandKeepsOnlyTheClassOfTheHandleNearestItsCorner)
{
    // A number handle near the corner and two barline handles farther away.
    const int32_t at = NewSelection();
    SELECTIONS* number = GetSelectionAt(at);
    number->itemKind = kRegionMeasNumberHandle;
    number->keyHigh = 2;
    number->staffWord = 1;
    number->point = POINT{405, 990};
    RECT band{400, 980, 800, 1100};
    bool changed = false;
    ASSERT_TRUE(SelectHandlesInRect(band, true, &changed));
    ASSERT_GE(GetSelectionCount(0, true), 3);
    EXPECT_EQ(Tool().KeepNearestHandleClass(POINT{band.left, band.top}), 4);
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
        EXPECT_TRUE(IsMeasureNumberHandle(item));

    // The same band from the other corner is nearer a barline.
    MarkAllSelections();
    EXPECT_EQ(Tool().KeepNearestHandleClass(POINT{702, 1040}), 1);
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
        EXPECT_TRUE(IsMeasureHandle(item));
}

TEST_F(MeasureToolHandles, UndoingTheSecondMarginWindowsEditClosesItWithoutReactivating)
{
    struct Case {
        int window;
        int32_t undoId;
        bool reactivated;
    };
    const Case cases[] = {
        {1, kUndoSecondMarginEdit, false},
        {0, kUndoFirstMarginEdit, false},
        {0, 5956, false},
        {1, kUndoMeasureWidths, true},
        {0, kUndoMeasureWidths, true},
    };
    for (const Case& c : cases) {
        GetMeasureMarginWindow(c.window).open = true;
        Tool().itemEditActivation = true;
        Tool().CloseMarginWindowAfterUndo(c.undoId);
        EXPECT_FALSE(IsAnyMeasureMarginWindowOpen()) << c.undoId;
        // A reactivation activates with kind 1, which clears the item-edit flag.
        EXPECT_EQ(!Tool().itemEditActivation, c.reactivated) << c.window << " " << c.undoId;
    }
    // Without an open window nothing happens.
    Tool().itemEditActivation = true;
    Tool().CloseMarginWindowAfterUndo(kUndoMeasureWidths);
    EXPECT_TRUE(Tool().itemEditActivation);
}

TEST_F(MeasureToolHandles, DeleteWithAPartialRegionClearsAndWithWholeMeasuresDeletesThem)
{
    SelectMeasures(2, 2, 1, 1);
    Tool().OnKeyDown(Key(0x1002E, false));
    EXPECT_EQ(GetMeasSpecCount(), 6) << "one staff of a measure: its music is cleared";
    SelectMeasures(2, 3, 1, 2);
    Tool().OnKeyDown(Key(0x1002E, false));
    EXPECT_EQ(GetMeasSpecCount(), 4);
    EXPECT_TRUE(IsCurERegionEmpty());
}

}  // namespace measure_tool_test
