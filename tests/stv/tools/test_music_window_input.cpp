// The music window's mouse and keys as tool messages: the click, move and
// key records, the active button, the middle button's temporary tool, the
// held digit or letter of a click, the keys the window handles itself when
// the tool declines them (Home, End, the page and arrow keys among them),
// and the keyboard-state functions.
#include <gtest/gtest.h>

#include "tool_test_frame.h"
#include "velmar/layout/view_mode.h"
#include "velmar/view/page_tool_services.h"
#include "win32/keyboard_layout.h"

namespace music_window_input_test {

namespace {

using tool_test_frame::Calls;
using tool_test_frame::DeclinedMessages;
using tool_test_frame::SetKey;
using tool_test_frame::ToolTestFrame;

// The main frame's window that gets the WM_COMMAND of the Ctrl shortcuts.
std::vector<WPARAM>& FrameCommands()
{
    // Lives in a function-local static because FrameProc is a plain callback with no pointer to
    // the fixture. It outlasts a single test, so SetUp clears it.
    static std::vector<WPARAM> commands;
    return commands;
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Keeps just the wParam, which holds the command number in its low word, and still passes the
    // message on to the default procedure.
    if (message == WM_COMMAND)
        FrameCommands().push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Adds a real window to the base frame and attaches it to mainFrame, so that commands sent to the
// main frame can be read back from FrameCommands. The base part is set up first and torn down
// last.
class MusicWindowInput : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        WNDCLASSA record{};
        record.lpfnWndProc = FrameProc;
        record.lpszClassName = "StvToolTestFrame";
        // The result is not checked: SetUp runs for each test, and from the second one on the
        // class name is already registered, with the same procedure.
        RegisterClassA(&record);
        frameWindow = CreateWindowExA(0, "StvToolTestFrame", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
        mainFrame.Attach(frameWindow);
        // Comes after the window is made, so nothing from an earlier test or from the creation is
        // left in the list.
        FrameCommands().clear();
    }
    void TearDown() override
    {
        // mainFrame lets go of the handle before the window is destroyed, so it does not go on
        // naming a dead window.
        mainFrame.Detach();
        DestroyWindow(frameWindow);
        // An empty navigation replaces the callbacks that the view-moving tests install; without
        // this they would stay in force for the tests that follow.
        SetMusicViewNavigation(MusicViewNavigation());
        ToolTestFrame::TearDown();
    }
    HWND frameWindow = nullptr;
};

TEST_F(MusicWindowInput, ALeftPressWhileTheRightButtonIsHeldIsIgnored)
{
    Post(WM_RBUTTONDOWN, MK_RBUTTON, 10, 10);
    Pump();
    EXPECT_EQ(GetActiveMouseButton(), uint32_t(WM_RBUTTONDOWN));
    // Drops what the right press itself produced, so the emptiness check below speaks of the left
    // press alone.
    Calls().clear();
    Post(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 12, 12);
    Pump();
    EXPECT_TRUE(Calls().empty()) << "the second button of a chord is not dispatched";
    EXPECT_EQ(GetActiveMouseButton(), uint32_t(WM_RBUTTONDOWN));
}

TEST_F(MusicWindowInput, APressGivesTheToolAClickRecord)
{
    // Starts from a non-zero value, since otherwise the zero expected at the end would prove
    // nothing.
    GridAndGuides::Get().rulerHighlight = 1;
    SetKey(VK_SHIFT, true);
    // A double click arrives as an ordinary press with a flag. The wParam carries no MK_SHIFT, so
    // the shift field must come from the key state set above. The -4 travels as the word 0xFFFC,
    // which would read as 65532 if taken unsigned.
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, 30, -4);
    Pump();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].message, kToolMsgMouseDown);
    EXPECT_EQ(Calls()[0].x, 30);
    EXPECT_EQ(Calls()[0].y, -4) << "the signed words of lParam";
    EXPECT_EQ(Calls()[0].doubleClick, 1);
    EXPECT_EQ(Calls()[0].shift, 1);
    EXPECT_EQ(GridAndGuides::Get().rulerHighlight, 0) << "every press clears the rulers' highlight";
}

TEST_F(MusicWindowInput, TheMiddleButtonGivesTheZoomToolThePressAndResumesTheToolAfterwards)
{
    // All three messages are queued before the pump, so the trace covers the whole gesture from
    // press to release.
    Post(WM_MBUTTONDOWN, MK_MBUTTON, 50, 60);
    Post(WM_MOUSEMOVE, MK_MBUTTON, 55, 62);
    Post(WM_MBUTTONUP, 0, 55, 62);
    Pump();
    std::vector<std::pair<int32_t, int32_t>> trace;
    for (const auto& c : Calls())
        trace.emplace_back(c.tool, c.message);
    // The text tool is suspended before it is deactivated, and activated before it is resumed. The
    // zoom tool sees the press and the move, but the release reaches it as its deactivation, not
    // as a mouse message.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {STID_Text, kToolMsgSuspend}, {STID_Text, kToolMsgDeactivate}, {STID_Zoom, kToolMsgActivate},
        {STID_Zoom, kToolMsgMouseDown}, {STID_Zoom, kToolMsgMouseMove}, {STID_Zoom, kToolMsgDeactivate},
        {STID_Text, kToolMsgActivate}, {STID_Text, kToolMsgResume}};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(manager->GetCurrentToolID(), STID_Text) << "the former tool is current again";
    EXPECT_EQ(GetTemporaryTool(), 0);
    EXPECT_EQ(GetToolBeforeTemporaryTool(), STID_Text) << "kept after the end";
    EXPECT_FALSE(manager->IsSuspended());
}

TEST_F(MusicWindowInput, ARightReleaseDuringTheTemporaryToolOpensNoContextMenu)
{
    Post(WM_MBUTTONDOWN, MK_MBUTTON, 50, 60);
    Pump();
    ASSERT_EQ(GetTemporaryTool(), STID_Zoom);
    Calls().clear();
    // The release of the right button ends the temporary tool although the middle button began it.
    // That release is used up by the ending, which is why no menu may follow.
    Post(WM_RBUTTONUP, 0, 50, 60);
    Pump();
    EXPECT_EQ(GetTemporaryTool(), 0);
    for (const auto& c : Calls())
        EXPECT_NE(c.message, kToolMsgContextMenu);
    // Without a temporary tool the release asks for the context menu.
    Calls().clear();
    // In Win32 a right release leads to WM_CONTEXTMENU, whose position is in screen coordinates,
    // so getting 20 and 21 back shows a conversion on the way to the tool.
    Post(WM_RBUTTONUP, 0, 20, 21);
    Pump();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].message, kToolMsgContextMenu);
    EXPECT_EQ(Calls()[0].x, 20);
    EXPECT_EQ(Calls()[0].y, 21) << "back in client coordinates";
    EXPECT_EQ(Calls()[0].fromKeyboard, 0);
}

TEST_F(MusicWindowInput, AContextMenuFromTheKeyboardSetsTheFlag)
{
    // A position of -1, -1 is how Win32 marks a context menu asked for by the keyboard.
    PostMessageA(view, WM_CONTEXTMENU, WPARAM(view), MAKELPARAM(-1, -1));
    Pump();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].fromKeyboard, 1);
}

TEST_F(MusicWindowInput, TheHeldDigitOrLetterOfAClick)
{
    // A digit wins over a letter held with it: '3' and 'K' give 51, the code of '3'. A keypad
    // digit counts as the digit itself, so VK_NUMPAD7 gives 55, the code of '7'. With nothing held
    // the answer is 0.
    const struct {
        std::vector<int> held;
        uint32_t expected;
    } cases[] = {{{'3', 'K'}, 51}, {{VK_NUMPAD7}, 55}, {{'K'}, 'K'}, {{}, 0}};
    for (const auto& c : cases) {
        for (int vk : c.held)
            SetKey(vk, true);
        EXPECT_EQ(GetHeldMetaKey(), c.expected);
        Calls().clear();
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 1, 1);
        // Ends the press before the next row begins. The size check below also shows that this
        // release gives the tool no call of its own.
        Post(WM_LBUTTONUP, 0, 1, 1);
        Pump();
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].heldKey, c.expected);
        // Without letting go, the '3' of the first row would still be held in the 'K' row and win
        // there.
        for (int vk : c.held)
            SetKey(vk, false);
    }
}

TEST_F(MusicWindowInput, AKeyGivesItsVirtualCodeAndItsCharacterThePlainCode)
{
    Post(WM_KEYDOWN, 'A', 0, 0);
    Pump();  // the translation posts the character
    ASSERT_EQ(Calls().size(), 2u);
    // A virtual code has bit 16 set: 65536 + 65 for the A key. The character that follows has the
    // bit clear, so the tool can tell the two apart in one field.
    EXPECT_EQ(Calls()[0].key, 65601);
    EXPECT_EQ(Calls()[1].key, 97) << "'a', bit 16 clear";
    EXPECT_EQ(Calls()[1].message, kToolMsgKeyDown);
    Calls().clear();
    Post(WM_KEYDOWN, VK_LEFT, 0, 0);
    Post(WM_KEYUP, VK_LEFT, 0, 0);
    Pump();
    ASSERT_EQ(Calls().size(), 2u);
    // 65536 + 37, the code of VK_LEFT. An arrow key types no character, so the two calls are the
    // press and the release.
    EXPECT_EQ(Calls()[0].key, 65573);
    EXPECT_EQ(Calls()[1].message, kToolMsgKeyUp);
    EXPECT_EQ(Calls()[1].key, 65573);
}

TEST_F(MusicWindowInput, ShiftAndCtrlAreModifierMessages)
{
    Post(WM_KEYDOWN, VK_SHIFT, 0, 0);
    Post(WM_KEYUP, VK_CONTROL, 0, 0);
    Pump();
    ASSERT_EQ(Calls().size(), 2u);
    // Shift is 1 and Ctrl is 2 in the which field, and down tells press from release; neither
    // arrives as an ordinary key message.
    EXPECT_EQ(Calls()[0].message, kToolMsgModifierKey);
    EXPECT_EQ(Calls()[0].which, 1);
    EXPECT_EQ(Calls()[0].down, 1);
    EXPECT_EQ(Calls()[1].which, 2);
    EXPECT_EQ(Calls()[1].down, 0);
}

TEST_F(MusicWindowInput, AnInputMethodCharacterHasItsBytesExchanged)
{
    PostMessageA(view, WM_IME_CHAR, 0x1234, 0);
    Pump();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].key, 0x3412);
}

TEST_F(MusicWindowInput, CtrlShortcutsTheToolDeclinesBecomeFrameCommands)
{
    // Makes the test tool decline key presses, which is what lets the window's own handling run.
    DeclinedMessages().push_back(kToolMsgKeyDown);
    SetKey(VK_CONTROL, true);
    // The window procedure is called directly, not through the queue, because its return value is
    // part of what is checked.
    EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, '5', 0), 0);
    EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, '4', 0), 0);
    EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, VK_OEM_PLUS, 0), 0);
    EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, VK_OEM_MINUS, 0), 0);
    SetKey(VK_CONTROL, false);
    // One command for each key in the order pressed: 5, 4, plus, minus.
    EXPECT_EQ(FrameCommands(), (std::vector<WPARAM>{53180, 12106, 10716, 10717}));
    FrameCommands().clear();
    EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, '5', 0), 0) << "handled: no default procedure";
    EXPECT_TRUE(FrameCommands().empty()) << "a plain 5 goes nowhere";
    // A key that is none of these goes to the default procedure.
    EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, 'Q', 0), DefWindowProcA(view, WM_KEYDOWN, 'Q', 0));
}

TEST_F(MusicWindowInput, HomeAndEndMoveTheView)
{
    // Static, so that the lambdas below can write to it without capturing anything; it is emptied
    // by hand for that reason.
    static std::vector<std::string> moves;
    moves.clear();
    MusicViewNavigation navigation;
    navigation.moveToEdge = [](bool toEnd, bool withinPage) {
        moves.push_back(std::string(toEnd ? "end" : "start") + (withinPage ? "-page" : "-score"));
    };
    navigation.scrollPageBarLine = [](bool toEnd) { moves.push_back(toEnd ? "line+" : "line-"); };
    navigation.scrollPageBarPage = [](bool toEnd) { moves.push_back(toEnd ? "page+" : "page-"); };
    SetMusicViewNavigation(navigation);
    SetWindowViewMode(frame, kPageViewMode);
    // In page view the plain key scrolls by a page, the second argument goes to the edge of the
    // page, the third scrolls by a line, and the first goes to the edge of the score. The expected
    // list follows these calls in order.
    HandleHomeKey(false, false, false);
    HandleHomeKey(false, true, false);
    HandleHomeKey(false, false, true);
    HandleHomeKey(true, false, false);
    HandleEndKey(false, false, false);
    SetWindowViewMode(frame, 1);
    HandleHomeKey(false, true, true);
    EXPECT_EQ(moves, (std::vector<std::string>{"page-", "start-page", "line-", "start-score", "page+",
                                               "start-score"}))
        << "in scroll view Home goes to the start whatever the modifiers";
    SetWindowViewMode(frame, kPageViewMode);
}

TEST_F(MusicWindowInput, PageAndArrowKeysTheToolDeclinesMoveTheView)
{
    static std::vector<std::string> moves;
    moves.clear();
    MusicViewNavigation navigation;
    // Sets the line callback alone; the page, up and down keys are expected as frame commands
    // instead.
    navigation.scrollPageBarLine = [](bool toEnd) { moves.push_back(toEnd ? "line+" : "line-"); };
    SetMusicViewNavigation(navigation);
    SetWindowViewMode(frame, kPageViewMode);
    // The tool takes the keys: nothing moves.
    for (const WPARAM key : {VK_NEXT, VK_DOWN, VK_RIGHT})
        EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, key, 0), 0);
    EXPECT_TRUE(FrameCommands().empty());
    EXPECT_TRUE(moves.empty());
    // Declined: a screen or a line up and down as the score window's
    // commands, a line across the desk to either side.
    DeclinedMessages().push_back(kToolMsgKeyDown);
    for (const WPARAM key : {VK_NEXT, VK_PRIOR, VK_DOWN, VK_UP, VK_RIGHT, VK_LEFT})
        EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, key, 0), 0);
    // Next gives 4, Prior 3, Down 9 and Up 8. Right and Left send no command and show up in moves
    // instead.
    EXPECT_EQ(FrameCommands(), (std::vector<WPARAM>{4, 3, 9, 8}));
    EXPECT_EQ(moves, (std::vector<std::string>{"line+", "line-"}));
    FrameCommands().clear();
    // With Ctrl the keys are someone else's; in scroll view Left and Right
    // are the measure bar's.
    SetKey(VK_CONTROL, true);
    EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, VK_NEXT, 0), DefWindowProcA(view, WM_KEYDOWN, VK_NEXT, 0));
    SetKey(VK_CONTROL, false);
    SetWindowViewMode(frame, 1);
    EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, VK_LEFT, 0), DefWindowProcA(view, WM_KEYDOWN, VK_LEFT, 0));
    EXPECT_EQ(MusicWindowProc(view, WM_KEYDOWN, VK_DOWN, 0), 0) << "up and down scroll every view";
    // The list was cleared before Ctrl+Next, so the lone 9 of Down shows that neither Ctrl+Next
    // nor Left in scroll view sent a command.
    EXPECT_EQ(FrameCommands(), (std::vector<WPARAM>{9}));
    EXPECT_EQ(moves.size(), 2u);
    SetWindowViewMode(frame, kPageViewMode);
}

TEST_F(MusicWindowInput, TheModifierStatesReadTheirKeys)
{
    StvSetAsyncKeyState(VK_MENU, TRUE);
    StvSetAsyncKeyState(VK_SHIFT, TRUE);
    // Alt, control and shift start as the opposite of what is expected, so an output that is never
    // written fails its check.
    bool alt = false, control = true, shift = false, caps = true;
    ReadModifierKeys(&alt, &control, &shift, &caps);
    EXPECT_TRUE(alt);
    EXPECT_FALSE(control);
    EXPECT_TRUE(shift);
    EXPECT_EQ(caps, GetModifierKeyState(3));
    EXPECT_FALSE(GetModifierKeyState(8)) << "no such state";
    // Shift goes up before the character checks, so 'A' is found down without it: upper and lower
    // case stand for the same key.
    StvSetAsyncKeyState(VK_MENU, FALSE);
    StvSetAsyncKeyState(VK_SHIFT, FALSE);
    StvSetAsyncKeyState('A', TRUE);
    EXPECT_TRUE(IsCharKeyDown('a'));
    EXPECT_TRUE(IsCharKeyDown('A'));
    EXPECT_FALSE(IsCharKeyDown('b'));
    EXPECT_FALSE(IsCharKeyDown(char(0xE9))) << "no key types it";
    StvSetAsyncKeyState('A', FALSE);
    // The high byte is the shift state, where 1 means Shift, and the low byte is the virtual key.
    EXPECT_EQ(VkKeyScanA('?'), SHORT(0x100 | VK_OEM_2));
}

}  // namespace

}  // namespace music_window_input_test
