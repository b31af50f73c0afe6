// The measure tool's extra-space drags and its commands: the space handles
// kept apart and inside their measure, one pixel worth at least one VVPU,
// the menu of the selected measures, deleting an earlier
// measure renumbering the later handles, barlines over a multimeasure rest,
// a barline already set, and measures appended out of view.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "measure_tool_document.h"
#include "stv/measuretools/measure_tool.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/reports/item_ref.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/view/handle_size.h"

namespace measure_tool_commands_test {

namespace {

using measure_tool_document::MeasureToolDocument;

std::vector<uint32_t>& Hints()
{
    static std::vector<uint32_t> hints;
    return hints;
}

MeasureTool& Tool()
{
    return *MeasureTool::Instance();
}

SELECTIONS* Handle(int16_t measure, uint16_t subKind)
{
    const int32_t index =
        FindSelection(-1, uint16_t(measure), subKind, kMeasureSpecHandle, 0, 0, nullptr, 2, 0x7FFF);
    return index >= 0 ? GetSelectionAt(index) : nullptr;
}

class MeasureCommands : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        ShowMeasures(3);
        Tool().RefreshHandles();
        // The services are kept by address.
        static ViewServices services;
        foundViews = &GetViewServices();
        services = *foundViews;
        services.updateDocumentViews = [](uint32_t hint) { Hints().push_back(hint); };
        SetViewServices(&services);
        Hints().clear();
    }
    void TearDown() override
    {
        SetViewServices(foundViews);
        Hints().clear();
        MeasureToolDocument::TearDown();
    }
    const ViewServices* foundViews = nullptr;
    // A press on the handle, the moves, the release.
    void Drag(SELECTIONS* handle, std::vector<int32_t> xs)
    {
        const POINT grab = handle->point;
        for (const int32_t x : xs)
            Post(WM_MOUSEMOVE, MK_LBUTTON, x, grab.y);
        Post(WM_LBUTTONUP, 0, xs.back(), grab.y);
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = grab.x;
        click.y = grab.y;
        Tool().OnMouseDown(click);
        Pump();
    }
};

}  // namespace

TEST_F(MeasureCommands, ExtraSpaceHandlesNeverCrossNorLeaveTheirMeasure)
{
    const int32_t w = GetHandleWidth();
    // The start space dragged far right stops one handle width before the
    // end-space handle.
    Drag(Handle(1, kExtraStartSpaceHandle), {1500});
    EXPECT_EQ(Spec(1).record.frontSpaceExtra, 300 - w);
    EXPECT_EQ(Spec(1).record.backSpaceExtra, 0);
    EXPECT_LE(Handle(1, kExtraStartSpaceHandle)->point.x, 400);

    // The end space dragged far left stops two handle widths after the
    // start space.
    ClearSelections();
    Tool().RefreshHandles();
    Drag(Handle(3, kExtraEndSpaceHandle), {-900});
    EXPECT_EQ(Spec(3).record.backSpaceExtra, 300 - 2 * w);

    // Dragged out of the measure to the left, the start space stays at 0.
    ClearSelections();
    Tool().RefreshHandles();
    Drag(Handle(1, kExtraStartSpaceHandle), {-2000});
    EXPECT_EQ(Spec(1).record.frontSpaceExtra, 0);
}

TEST_F(MeasureCommands, OnePixelMovesAnExtraSpaceHandleByAtLeastOneUnit)
{
    Handle(2, kExtraStartSpaceHandle)->marked = true;
    Handle(3, kExtraEndSpaceHandle)->marked = true;
    TM_KEYDOWN_DATA key;
    key.keyCode = 0x10027;
    EXPECT_TRUE(Tool().OnKeyDown(key));
    EXPECT_EQ(Spec(2).record.frontSpaceExtra, 1);
    EXPECT_EQ(Spec(3).record.backSpaceExtra, 0) << "at the measure's end already";
    key.keyCode = 0x10025;
    EXPECT_TRUE(Tool().OnKeyDown(key));
    EXPECT_EQ(Spec(2).record.frontSpaceExtra, 0);
    EXPECT_EQ(Spec(3).record.backSpaceExtra, 1) << "a move to the left grows the end space";
    ASSERT_FALSE(Hints().empty());
    EXPECT_EQ(Hints().back(), 4096u) << "the spacing changed";
}

TEST_F(MeasureCommands, TheMenuOfTheSelectedMeasuresOffersTheirCommands)
{
    StvClearPopupMenuScript();
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA empty;
    EXPECT_TRUE(Tool().OnItemContextMenuDisplay(empty));
    EXPECT_EQ(empty.chosenCommand, kItemContextMenuNone);

    // Nothing selected: a cell of music has no menu.
    ClearCurERegion();
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA cell;
    cell.item = ITEMREF(measure_tool_document::ToolCell(1, 2));
    EXPECT_TRUE(Tool().OnItemContextMenuDisplay(cell));
    EXPECT_EQ(cell.chosenCommand, kItemContextMenuNone);
    EXPECT_EQ(StvPopupMenuLogCount(), 0);

    // Measure 2 selected: its menu shows, and the choice comes back.
    EREGION region;
    region.SetIUList(0);
    region.SetStart(1, 2, 0);
    region.SetEnd(1, 2, kEndOfMeasure);
    region.MakeCurERegion();
    StvPushPopupMenuAnswer(15067);
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA selected;
    selected.item = ITEMREF(measure_tool_document::ToolCell(1, 2));
    EXPECT_TRUE(Tool().OnItemContextMenuDisplay(selected));
    EXPECT_EQ(selected.chosenCommand, 15067);
    EXPECT_EQ(selected.dropSelectionFirst, 0);
    ASSERT_EQ(StvPopupMenuLogCount(), 1);
    StvPopupMenuRecord shown{};
    ASSERT_TRUE(StvGetPopupMenuLog(0, &shown));
    std::vector<UINT> commands;
    for (int i = 0; i < shown.itemCount; ++i) {
        StvPopupMenuLogItem item{};
        if (StvGetPopupMenuLogItem(0, i, &item) && item.command)
            commands.push_back(item.command);
    }
    for (const UINT expected : {10504u, 10505u, 35426u, 35332u, 35333u, 35356u, 35357u, 15067u, 35405u})
        EXPECT_NE(std::find(commands.begin(), commands.end(), expected), commands.end()) << expected;
    StvClearPopupMenuScript();
}

TEST_F(MeasureCommands, DeletingAnEarlierMeasureRenumbersTheLaterHandles)
{
    SELECTIONS* second = Handle(2, 0);
    ASSERT_NE(second, nullptr);
    const int32_t thirdIndex = GetSelectionIndex(Handle(3, 0));
    second->marked = true;
    EXPECT_TRUE(Tool().DoMeasureHandleCommand(35332, second, -1, nullptr));
    EXPECT_EQ(GetMeasSpecCount(), 5);
    const SELECTIONS* third = GetSelectionAt(thirdIndex);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->keyHigh, 2) << "measure 3 is measure 2 now";
    // Deleting the last measure removes its handle.
    ClearSelections();
    trackers.ClearTrackers();
    trackers.AddTracker(measure_tool_document::ToolCell(1, 5));
    Tool().RefreshHandles();
    SELECTIONS* last = Handle(5, 0);
    ASSERT_NE(last, nullptr);
    last->marked = true;
    Tool().DoMeasureHandleCommand(35332, last, -1, nullptr);
    EXPECT_EQ(GetMeasSpecCount(), 4);
    EXPECT_EQ(Handle(5, 0), nullptr);
}

TEST_F(MeasureCommands, BarlinesOverAMultimeasureRestInPageViewGoToTheRestsLastMeasure)
{
    MultiMeasRest rest;
    rest.endMeasure = 5;  // measures 2 to 4
    ASSERT_TRUE(rest.Save(2));
    SelectMeasures(1, 5);
    SetWindowViewMode(frame, kPageViewMode);
    EXPECT_TRUE(Tool().DoRegionCommand(15067, POINT{0, 0}));
    for (const int16_t m : {1, 4, 5})
        EXPECT_EQ(Spec(m).GetBarlineKind(), 2) << m;
    for (const int16_t m : {2, 3})
        EXPECT_NE(Spec(m).GetBarlineKind(), 2) << m;
}

TEST_F(MeasureCommands, MultimeasureRestsOverASelectionToTheLastMeasureAScoreCanHaveEnd)
{
    // Measure numbers are 16 bits: a selection "to the end" runs to the last
    // measure a score can have, past this score's six.
    constexpr int16_t kLastMeasure = 0x7FFF;
    MultiMeasRest rest;
    rest.endMeasure = 4;  // measures 2 and 3
    ASSERT_TRUE(rest.Save(2));
    SelectMeasures(2, kLastMeasure);
    EXPECT_TRUE(Tool().DoRegionCommand(35405, POINT{0, 0}));
    MultiMeasRest made;
    ASSERT_TRUE(made.Load(2));
    EXPECT_EQ(made.endMeasure, 7) << "one rest over the empty measures 2 to 6";
    EXPECT_FALSE(MultiMeasRestExists(4));
}

TEST_F(MeasureCommands, ABarlineAlreadySetSavesAndRedrawsNothing)
{
    EXPECT_EQ(BarlineKindForCommand(15066), 16);
    EXPECT_EQ(BarlineKindForCommand(15067), 32);
    EXPECT_EQ(BarlineKindForCommand(15068), 80);
    EXPECT_EQ(BarlineKindForCommand(15069), 64);
    EXPECT_EQ(BarlineKindForCommand(15071), 0);
    EXPECT_EQ(BarlineKindForCommand(1), 16);
    EXPECT_TRUE(Tool().SetBarline(2, 15069, 0));
    EXPECT_EQ(Hints().size(), 1u);
    EXPECT_FALSE(Tool().SetBarline(2, 15069, 0));
    EXPECT_EQ(Hints().size(), 1u);
    EXPECT_EQ(Spec(2).GetBarlineKind(), 4);
}

TEST_F(MeasureCommands, AHeavyBarlineEndsMultimeasureRestsAndRunsThroughTheGroups)
{
    struct Case {
        int32_t command;
        bool heavy;
    };
    const Case cases[] = {{15067, true}, {15066, false}, {15068, true}, {15071, false}, {15069, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Tool().SetBarline(2, c.command, 0));
        const MSPEC spec = Spec(2);
        EXPECT_EQ((spec.record.meflag & kMeflagMultiRestBreak) != 0, c.heavy);
        EXPECT_EQ((spec.record.auxflag & kAuxflagBarlineOverridesGroups) != 0, c.heavy);
        EXPECT_EQ((spec.record.auxflag & kAuxflagBackwardRepeat) != 0, c.heavy);
        // The new system and the numbering are none of the barline's business.
        EXPECT_EQ(spec.record.meflag & kMeflagNewSystem, 0);
        EXPECT_FALSE(spec.HasBackwardRepeat());
    }
    // A backward repeat keeps its bit under a single barline.
    MSPEC repeat = Spec(3);
    repeat.SetBackwardRepeat(true);
    ASSERT_TRUE(repeat.Save());
    ASSERT_TRUE(Tool().SetBarline(3, 15068, 0));
    ASSERT_TRUE(Tool().SetBarline(3, 15066, 0));
    EXPECT_NE(Spec(3).record.auxflag & kAuxflagBackwardRepeat, 0);
    EXPECT_EQ(Spec(3).record.meflag & kMeflagMultiRestBreak, 0);
}

TEST_F(MeasureCommands, NothingChosenInTheNumberMenuChangesNothing)
{
    MeasNumbIndivPos record;
    Tool().DoMeasureNumberCommand(kItemContextMenuNone);
    EXPECT_FALSE(MeasureHasIndivPos(2));
    EXPECT_TRUE(Hints().empty());
}

TEST_F(MeasureCommands, MeasuresAppendedWhileTheEndIsOutOfViewRefreshNothing)
{
    Tool().InsertMeasures(false);
    EXPECT_EQ(GetMeasSpecCount(), 7);
    EXPECT_TRUE(Hints().empty()) << "measure 6 is not on screen";
    // With the end on screen the views are told.
    trackers.AddTracker(measure_tool_document::ToolCell(1, 7));
    Tool().InsertMeasures(false);
    EXPECT_EQ(GetMeasSpecCount(), 8);
    ASSERT_EQ(Hints().size(), 1u);
    EXPECT_EQ(Hints().front(), 0u);
}

}  // namespace measure_tool_commands_test
