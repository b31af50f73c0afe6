// The behaviour the selection-based tools share: the region highlight
// drawn and taken off around activations (not for an item edit), around
// paints and on request, the family's shortcut table, loaded at the first
// pre-translated message and never again, and which commands a selection
// enables.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/measuretools/region_commands.h"
#include "stv/measuretools/staff_tool.h"
#include "stv/tools/edit_select_tool.h"
#include "stv/tools/tool_classes.h"
#include "stv/tools/tool_messages.h"
#include "velmar/layout/mspec.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/util/current_selection.h"
#include "velmar/util/eregion.h"
#include "velmar/util/measure_position.h"
#include "stv/measuretools/measure_selection.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/view_mode.h"
#include "tool_test_frame.h"
#include "velmar/layout/mspec.h"
#include "velmar/services/region_highlight_services.h"
#include "win32/winuser.h"

namespace edit_select_tool_test {

namespace {

using tool_test_frame::SetKey;
using tool_test_frame::ToolTestFrame;

std::vector<char>& Highlights()
{
    static std::vector<char> calls;
    return calls;
}

void NoteDraw()
{
    Highlights().push_back('D');
}

void NoteErase()
{
    Highlights().push_back('E');
}

std::vector<WPARAM>& Commands()
{
    static std::vector<WPARAM> commands;
    return commands;
}

LRESULT CALLBACK CommandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        Commands().push_back(LOWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

class EditSelectToolTest : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        static const RegionHighlightServices services{&NoteDraw, &NoteErase};
        SetRegionHighlightServices(&services);
        Highlights().clear();
        Commands().clear();
        TheToolDispatchState = ToolDispatchState();
    }
    void TearDown() override
    {
        SetRegionHighlightServices(nullptr);
        ToolTestFrame::TearDown();
    }
    std::vector<char> Take()
    {
        std::vector<char> taken = Highlights();
        Highlights().clear();
        return taken;
    }

    ClefTool tool{33004, 0};
};

}  // namespace

TEST_F(EditSelectToolTest, AnItemEditNeitherDrawsNorErasesTheHighlight)
{
    ASSERT_TRUE(tool.SendActivate(kActivateItemEdit));
    EXPECT_TRUE(Take().empty());
    ASSERT_TRUE(tool.SendDeactivate(kActivateItemEdit));
    EXPECT_TRUE(Take().empty());

    TheToolDispatchState = ToolDispatchState();
    ASSERT_TRUE(tool.SendActivate(kActivateToolChange));
    EXPECT_EQ(Take(), (std::vector<char>{'D'}));
    ASSERT_TRUE(tool.SendDeactivate(kActivateToolChange));
    EXPECT_EQ(Take(), (std::vector<char>{'E'}));
}

TEST_F(EditSelectToolTest, ThePaintTakesTheHighlightAlongAndAfterwardsItComesBack)
{
    TheToolDispatchState.activatedToolId = 33004;
    EXPECT_TRUE(tool.SendHideFeedback(1));
    EXPECT_TRUE(Take().empty()) << "the paint's copy covers it";
    EXPECT_TRUE(tool.SendShowFeedback());
    EXPECT_TRUE(tool.SendAfterPaint());
    EXPECT_EQ(Take(), (std::vector<char>{'D', 'D'})) << "another window's paint shows it again too";
    EXPECT_TRUE(tool.SendHideSelection());
    EXPECT_TRUE(tool.SendShowSelection());
    EXPECT_TRUE(tool.RedrawSelection());
    EXPECT_EQ(Take(), (std::vector<char>{'E', 'D', 'E'}));
}

TEST_F(EditSelectToolTest, TheShortcutTableIsLoadedAtTheFirstMessageAndNeverAgain)
{
    WNDCLASSA commands{};
    commands.lpfnWndProc = CommandProc;
    commands.lpszClassName = "StvEditSelectCommands";
    RegisterClassA(&commands);
    HWND main = CreateWindowExA(0, "StvEditSelectCommands", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    mainFrame.m_hWnd = main;
    TheToolDispatchState.activatedToolId = 33004;
    StvRegisterAccelerator(50443, FVIRTKEY | FCONTROL, 'K', 4101);
    SetKey(VK_CONTROL, true);
    MSG key{view, WM_KEYDOWN, 'K', 0, 0, {0, 0}};
    EXPECT_TRUE(tool.SendPreTranslateMessage(&key));
    // A shortcut added to the resource later is not seen: the table stays.
    StvRegisterAccelerator(50443, FVIRTKEY | FCONTROL, 'J', 4102);
    MSG later{view, WM_KEYDOWN, 'J', 0, 0, {0, 0}};
    EXPECT_FALSE(tool.SendPreTranslateMessage(&later));
    // Another tool of the family shares the loaded table.
    StaffTool staff(33001, 28000);
    EXPECT_TRUE(staff.SendPreTranslateMessage(&key));
    SetKey(VK_CONTROL, false);
    MSG plain{view, WM_KEYDOWN, 'K', 0, 0, {0, 0}};
    EXPECT_FALSE(tool.SendPreTranslateMessage(&plain)) << "without Control no shortcut";
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{4101, 4101}));
    mainFrame.m_hWnd = nullptr;
    DestroyWindow(main);
}

namespace {

// A document of four measures; the selection is set per case.
class EditSelectCommands : public EditSelectToolTest {
protected:
    void SetUp() override
    {
        EditSelectToolTest::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({1}));
        InstallRecordAccessHooks();
        for (int m = 0; m < 4; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        ClearCurERegion();
    }
    void TearDown() override
    {
        ClearCurERegion();
        SetWindowViewMode(frame, kPageViewMode);
        CloseFreshDocuments({1});
        EditSelectToolTest::TearDown();
    }
    // Part of measure 2 in staff 1, or measures 2-3 of every staff.
    static void SelectPart() { SetCurERegion(0, 1, 2, 0, 1, 2, 512); }
};

}  // namespace

TEST_F(EditSelectCommands, TheToolCommandsFollowTheSelectionTheViewAndTheRests)
{
    struct Case {
        const char* name;
        int32_t command;
        bool select;
        bool pageView;
        bool restAtStart;
        bool enabled;
    };
    const Case cases[] = {
        {"usable selection", 62001, true, true, false, true},
        {"no selection", 62001, false, true, false, false},
        {"partial measure", 35429, true, true, false, false},
        {"page view only", 62053, true, false, false, false},
        {"page view", 62053, true, true, false, true},
        {"a rest at the first measure", 62068, true, true, true, true},
        {"no rest at the first measure", 62068, true, true, false, false},
        {"a rest in page view", 62066, true, true, true, true},
        {"a rest outside page view", 62066, true, false, true, false},
        {"no selection for 62060", 62060, false, true, false, false},
        {"the score shown", 64611, true, true, false, true},
        {"never", 53196, true, true, false, false},
        {"never 64612", 64612, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCurERegion();
        if (c.select)
            SelectPart();
        SetWindowViewMode(frame, c.pageView ? kPageViewMode : kScrollViewMode);
        if (c.restAtStart) {
            MultiMeasRest rest;
            rest.endMeasure = 4;
            ASSERT_TRUE(rest.Save(2));
        } else {
            DeleteMultiMeasRest(2);
        }
        EXPECT_EQ(tool.IsToolCommandEnabled(c.command), c.enabled);
    }
}

TEST_F(EditSelectCommands, TheEditCommandsFollowTheSelectionAndControl)
{
    EXPECT_FALSE(tool.IsEditCommandEnabled(10504)) << "nothing selected";
    EXPECT_TRUE(tool.IsEditCommandEnabled(10515));
    EXPECT_TRUE(tool.IsEditCommandEnabled(10519));
    SelectPart();
    EXPECT_TRUE(tool.IsEditCommandEnabled(10504));
    EXPECT_TRUE(tool.IsEditCommandEnabled(10505));
    EXPECT_TRUE(tool.IsEditCommandEnabled(58515));
    EXPECT_FALSE(tool.IsEditCommandEnabled(10506)) << "the clip holds nothing";
    EXPECT_FALSE(tool.IsEditCommandEnabled(35424));
    EXPECT_FALSE(tool.IsEditCommandEnabled(10510));
    SetKey(VK_CONTROL, true);
    EXPECT_TRUE(tool.IsEditCommandEnabled(10506)) << "Control pastes anyway";
    EXPECT_TRUE(tool.IsEditCommandEnabled(10507));
    SetKey(VK_CONTROL, false);
    // Whole measures of every staff.
    ClearCurERegion();
    SelectAllCurERegion(false);
    EXPECT_TRUE(tool.IsToolCommandEnabled(35429));
}

TEST_F(EditSelectCommands, ArrowKeysExtendTheSelectionOnlyWithShift)
{
    SetCurERegion(0, 1, 2, 0, 1, 2, kEndOfMeasure);
    TheToolDispatchState.activatedToolId = 33004;
    TM_KEYDOWN_DATA key;
    key.keyCode = kSelectKeyRight;
    EXPECT_FALSE(tool.SendKeyDown(key)) << "left to the program's shortcuts";
    EREGION region;
    GetCurERegion(&region, false);
    EXPECT_EQ(region.GetEndMeas(), 2);
    key.shift = 1;
    key.control = 1;
    EXPECT_TRUE(tool.SendKeyDown(key));
    GetCurERegion(&region, false);
    EXPECT_EQ(region.GetEndMeas(), 3) << "Control with Shift moves the edge by a measure";
    TM_KEYDOWN_DATA other;
    other.keyCode = 0x10000 | 'Q';
    other.shift = 1;
    EXPECT_FALSE(tool.SendKeyDown(other));
}

namespace {

struct MetatoolRun {
    int digit;
    int16_t style;
    bool isDefault;
};

std::vector<MetatoolRun>& MetatoolRuns()
{
    static std::vector<MetatoolRun> runs;
    return runs;
}

bool RecordMetatool(int digit, const NotationStyleMetatool& metatool, bool isDefault)
{
    MetatoolRuns().push_back(MetatoolRun{digit, metatool.style, isDefault});
    return true;
}

TM_KEYDOWN_DATA CtrlShift(uint32_t keyCode)
{
    TM_KEYDOWN_DATA key;
    key.keyCode = keyCode;
    key.control = 1;
    key.shift = 1;
    return key;
}

uint32_t LastUndoStep()
{
    const UndoTransactionList* list = GetDocumentList().GetCurrentUndoList();
    return list ? list->GetLastNumber() : 0;
}

int g_massEdits = 0;

bool CountMassEdit(const EREGION&, const RegionCommandPlan&)
{
    ++g_massEdits;
    return true;
}

bool g_refusePartial = false;

void AnswerPartialMeasures(HWND dialog, int templateId, void*)
{
    if (templateId == kPartialMeasuresDialog)
        SendMessageA(dialog, WM_COMMAND, WPARAM(g_refusePartial ? IDCANCEL : IDOK), 0);
}

}  // namespace

TEST_F(EditSelectToolTest, ControlShiftDigitsRunTheNotationStyleMetatoolsUnlessThePartRestrictsEditing)
{
    TheToolDispatchState.activatedToolId = 33004;
    SetNotationStyleMetatoolRunner(&RecordMetatool);
    MetatoolRuns().clear();
    NotationStyleMetatool* stored = GetNotationStyleMetatools();
    const NotationStyleMetatool keptEight = stored[8];

    EXPECT_TRUE(tool.SendKeyDown(CtrlShift(0x10000 | '7')));
    ASSERT_EQ(MetatoolRuns().size(), 1u);
    EXPECT_EQ(MetatoolRuns()[0].digit, 7);
    EXPECT_TRUE(MetatoolRuns()[0].isDefault) << "none stored: the built-in one";
    EXPECT_EQ(MetatoolRuns()[0].style, GetDefaultNotationStyleMetatool(7).style);
    EXPECT_NE(MetatoolRuns()[0].style, 0);

    // A stored metatool wins; the keypad digit counts as the digit.
    stored[8].style = 3;
    EXPECT_TRUE(tool.SendKeyDown(CtrlShift(0x10000 | VK_NUMPAD8)));
    ASSERT_EQ(MetatoolRuns().size(), 2u);
    EXPECT_EQ(MetatoolRuns()[1].digit, 8);
    EXPECT_FALSE(MetatoolRuns()[1].isDefault);
    EXPECT_EQ(MetatoolRuns()[1].style, 3);

    // Digits outside 6-9 and the digit without both modifiers are not taken.
    EXPECT_FALSE(tool.SendKeyDown(CtrlShift(0x10000 | '5')));
    TM_KEYDOWN_DATA shiftOnly = CtrlShift(0x10000 | '7');
    shiftOnly.control = 0;
    EXPECT_FALSE(tool.SendKeyDown(shiftOnly));

    SetLinkedPartEditRestricted(true);
    EXPECT_FALSE(tool.SendKeyDown(CtrlShift(0x10000 | '7'))) << "the linked part restricts editing";
    SetLinkedPartEditRestricted(false);
    EXPECT_EQ(MetatoolRuns().size(), 2u);

    stored[8] = keptEight;
    SetNotationStyleMetatoolRunner(nullptr);
}

TEST_F(EditSelectCommands, DeleteRemovesWholeMeasuresOfAllStavesAndOnlyClearsAPartialSelection)
{
    TheToolDispatchState.activatedToolId = 33004;
    TM_KEYDOWN_DATA del;
    del.keyCode = 0x1002E;

    SelectPart();
    EXPECT_TRUE(tool.SendKeyDown(del));
    EXPECT_EQ(GetMeasureCount(), 4) << "part of a measure: the music is cleared, the measures stay";
    EXPECT_FALSE(IsCurERegionEmpty());

    for (int16_t staff = 1; staff <= 2; ++staff) {
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = -200 * (staff - 1);
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
    }
    SelectAllCurERegion(false);
    EREGION region;
    GetCurERegion(&region, false);
    ASSERT_EQ(region.GetEndSlot(), 2);
    region.SetStartMeas(2);
    region.SetStartVDU(0);
    region.SetEndMeas(3);
    region.SetEndVDU(kEndOfMeasure);
    region.MakeCurERegion();
    ASSERT_TRUE(region.IsWholeMeasuresAllSlots());
    EXPECT_TRUE(tool.SendKeyDown(del));
    EXPECT_EQ(GetMeasureCount(), 2);
    EXPECT_TRUE(IsCurERegionEmpty()) << "no selection is left";

    // Backspace is always a clear, and an empty selection records nothing.
    const uint32_t before = LastUndoStep();
    TM_KEYDOWN_DATA backspace;
    backspace.keyCode = 0x10008;
    EXPECT_TRUE(tool.SendKeyDown(backspace));
    EXPECT_EQ(LastUndoStep(), before);
    EXPECT_EQ(GetMeasureCount(), 2);
}

TEST_F(EditSelectCommands, CutEmptiesTheSelectionAndTheSelectionCommandsWaitForOne)
{
    TheToolDispatchState.activatedToolId = 33004;
    const uint32_t before = LastUndoStep();
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(34026, false)));
    EXPECT_TRUE(IsCurERegionEmpty());
    EXPECT_EQ(GetMeasureCount(), 4);
    EXPECT_EQ(LastUndoStep(), before) << "cut with nothing selected does nothing";

    SelectPart();
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(10504, false)));
    EXPECT_TRUE(IsCurERegionEmpty()) << "10504 copies, then empties the selection";
    EXPECT_EQ(GetMeasureCount(), 4);

    SelectPart();
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(10505, false)));
    EXPECT_FALSE(IsCurERegionEmpty()) << "a copy keeps the selection";
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(53197, false))) << "handled, nothing behind it";
    EXPECT_FALSE(tool.SendMenuCommand(TM_MENU_DATA(4242, false))) << "not a command of the family";
}

TEST_F(EditSelectCommands, ARefusedPartialMeasureConfirmationLeavesTheDocumentAloneButTakesTheCommand)
{
    TheToolDispatchState.activatedToolId = 33004;
    const bool keptWarning = GetFullMeasWarning();
    SetFullMeasWarning(true);
    SetRegionTransform(&CountMassEdit);
    StvSetModalDialogDriver(AnswerPartialMeasures, nullptr);
    g_massEdits = 0;
    SelectPart();
    const uint32_t before = LastUndoStep();

    g_refusePartial = true;
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(12106, false)));
    EXPECT_EQ(g_massEdits, 0);
    EXPECT_EQ(LastUndoStep(), before);

    g_refusePartial = false;
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(12106, false)));
    EXPECT_EQ(g_massEdits, 1) << "confirmed: the mass edit runs";
    // A mass edit without the question runs at once.
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(35458, false)));
    EXPECT_EQ(g_massEdits, 2);

    StvSetModalDialogDriver(nullptr, nullptr);
    SetRegionTransform(nullptr);
    SetFullMeasWarning(keptWarning);
    g_refusePartial = false;
}

TEST_F(EditSelectCommands, TheEditMenuFollowsTheSelectionAndTheClip)
{
    HMENU menu = CreatePopupMenu();
    for (UINT id : {10504u, 10505u, 10506u, 10507u, 10515u, 10519u, 35424u})
        AppendMenuA(menu, MF_STRING, id, "item");
    const auto enabled = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) == 0; };
    TheToolDispatchState.activatedToolId = 33004;
    EXPECT_TRUE(tool.SendAdjustMenus(menu));
    EXPECT_FALSE(enabled(10504));
    EXPECT_FALSE(enabled(10505));
    EXPECT_TRUE(enabled(10515));
    EXPECT_TRUE(enabled(10519));
    SelectPart();
    EXPECT_TRUE(tool.SendAdjustMenus(menu));
    EXPECT_TRUE(enabled(10504));
    EXPECT_TRUE(enabled(10505));
    EXPECT_FALSE(enabled(10506)) << "the clip holds nothing";
    EXPECT_FALSE(enabled(10507));
    EXPECT_FALSE(enabled(35424));
    DestroyMenu(menu);
}

namespace {

int g_insertCount = 0;

void AnswerMeasureCount(HWND dialog, int templateId, void*)
{
    if (templateId != kInsertMeasureCountDialog)
        return;
    SetDlgItemInt(dialog, 5, UINT(g_insertCount), FALSE);
    SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
}

}  // namespace

TEST_F(EditSelectCommands, InsertingMeasuresAsksForTheCountAndZeroInsertsNothing)
{
    TheToolDispatchState.activatedToolId = 33004;
    StvSetModalDialogDriver(AnswerMeasureCount, nullptr);
    SelectPart();
    g_insertCount = 0;
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(35428, false)));
    EXPECT_EQ(GetMeasureCount(), 4);
    g_insertCount = 3;
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(35428, false)));
    EXPECT_EQ(GetMeasureCount(), 7);
    StvSetModalDialogDriver(nullptr, nullptr);
}

TEST_F(EditSelectCommands, TheRestCommandsRemoveTheRestsTheRegionTouchesAndTheSettingsStepChangesNothing)
{
    TheToolDispatchState.activatedToolId = 33004;
    SetWindowViewMode(frame, kPageViewMode);
    MultiMeasRest rest;
    rest.endMeasure = 4;
    ASSERT_TRUE(rest.Save(2));
    SetCurERegion(0, 1, 3, 0, 1, 3, kEndOfMeasure);

    // 62068 looks at the first measure of the region only.
    const uint32_t before = LastUndoStep();
    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(62068, false)));
    EXPECT_EQ(LastUndoStep(), before);
    EXPECT_TRUE(MultiMeasRestExists(2));

    EXPECT_TRUE(tool.SendMenuCommand(TM_MENU_DATA(62066, false)));
    EXPECT_FALSE(MultiMeasRestExists(2));
    EREGION region;
    GetCurERegion(&region, false);
    EXPECT_EQ(region.GetStartMeas(), 2) << "the region becomes the measures the rest covered";
    EXPECT_EQ(region.GetEndMeas(), 3);
}

}  // namespace edit_select_tool_test
