// The behaviour the selection-based tools share: the region highlight
// drawn and taken off around activations (not for an item edit), around
// paints and on request, the family's shortcut table, loaded at the first
// pre-translated message and never again, and which commands a selection
// enables.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/tools/tool_classes.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/util/current_selection.h"
#include "velmar/util/eregion.h"
#include "velmar/util/measure_position.h"
#include "stv/measuretools/measure_selection.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/view_mode.h"
#include "tool_test_frame.h"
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

}  // namespace edit_select_tool_test
