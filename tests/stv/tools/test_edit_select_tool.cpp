// The behaviour the selection-based tools share: the region highlight
// drawn and taken off around activations (not for an item edit), around
// paints and on request, and the family's shortcut table, loaded at the
// first pre-translated message and never again.
#include <gtest/gtest.h>

#include <vector>

#include "stv/tools/tool_classes.h"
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

}  // namespace edit_select_tool_test
