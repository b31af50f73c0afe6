/*
 * Turns the music window's messages into records for the current tool and handles the keys that
 * the tool leaves alone. A mouse press first passes TrackActiveMouseButton, which refuses it while
 * another button is held. The middle button swaps in a temporary tool before its click is sent,
 * and releasing the right or middle button brings the earlier tool back. The button and both tool
 * ids are shared state, so the order in which they are set matters. Home, End and sideways
 * scrolling go through the callbacks in `navigation`.
 */
#include "stv/tools/music_window_input.h"

#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/util/main_window.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/page_tool_services.h"
#include "velmar/layout/view_mode.h"
#include "mfc/afxwin.h"
#include "win32/winuser.h"

namespace {

// The down message of the last press made with no other button held, or 0. Releasing the button
// does not clear it; ending a temporary tool does.
uint32_t activeButton = 0;
// 0 means that no temporary tool is active.
int32_t temporaryTool = 0;
int32_t toolBeforeTemporary = 0;
MusicViewNavigation navigation;

// Looked up afresh for each message, since a selection in between changes the answer. Callers use
// the result without a test, so the current id must be in the tool table.
StavioTool* CurrentTool()
{
    return ToolTable::FindTool(GetCurrentToolID());
}

bool ButtonDown(int virtualKey)
{
    // The high bit means down. GetKeyState reports the state as of the message being handled, not
    // of the hardware at this moment.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

TM_MOUSECLICK_DATA ClickRecord(HWND window, bool doubleClick, int32_t x, int32_t y)
{
    TM_MOUSECLICK_DATA click;
    click.window = window;
    click.doubleClick = doubleClick ? 1 : 0;
    click.x = x;
    click.y = y;
    click.heldKey = GetHeldMetaKey();
    click.FillModifiers();
    return click;
}

// The score window's vertical moves: a screen up or down (turning pages
// in page view) and a line up or down.
constexpr UINT kScreenUpCommand = 3;
constexpr UINT kScreenDownCommand = 4;
constexpr UINT kLineUpCommand = 8;
constexpr UINT kLineDownCommand = 9;

void SendFrameCommand(UINT command)
{
    if (CWnd* frame = GetMainWindow())
        if (frame->GetSafeHwnd())
            SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, command, 0);
}

TM_KEYDOWN_DATA KeyRecord(HWND window, WPARAM wParam)
{
    TM_KEYDOWN_DATA key;
    key.window = window;
    // The added bit separates virtual keys from characters, which share numbers: VK_LEFT and '%'
    // are both 0x25. Character records are sent without it.
    key.keyCode = uint32_t(int32_t(int16_t(uint16_t(wParam)))) | kVirtualKeyCodeBit;
    key.FillModifiers();
    return key;
}

// Shift and Ctrl go out as modifier messages and never as keys. For other keys the tool comes
// first, and the cases below apply only if it declines. False passes the key on to the default
// window procedure.
bool KeyDown(HWND window, WPARAM wParam)
{
    if (wParam == VK_SHIFT || wParam == VK_CONTROL) {
        TM_MODKEY_DATA modifier;
        modifier.window = window;
        modifier.which = wParam == VK_SHIFT ? 1 : 2;
        modifier.down = 1;
        return CurrentTool()->SendModifierKey(modifier);
    }
    const TM_KEYDOWN_DATA key = KeyRecord(window, wParam);
    if (CurrentTool()->SendKeyDown(key))
        return true;
    const bool alt = GetModifierKeyState(7);
    const bool control = key.control != 0;
    switch (wParam) {
    case VK_END: HandleEndKey(control, key.shift != 0, alt); return true;
    case VK_HOME: HandleHomeKey(control, key.shift != 0, alt); return true;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        // With Ctrl or Alt these keys are left to the default procedure; Shift makes no
        // difference.
        return !control && !alt && HandleScrollKey(int(wParam));
    // This key and the three below are taken even without Ctrl, but then no command is sent.
    case '4': if (control) SendFrameCommand(12106); return true;
    case '5': if (control) SendFrameCommand(53180); return true;
    case VK_OEM_PLUS: if (control) SendFrameCommand(10716); return true;
    case VK_OEM_MINUS: if (control) SendFrameCommand(10717); return true;
    default: return false;
    }
}

bool KeyUp(HWND window, WPARAM wParam)
{
    if (wParam == VK_SHIFT || wParam == VK_CONTROL) {
        TM_MODKEY_DATA modifier;
        modifier.window = window;
        modifier.which = wParam == VK_SHIFT ? 1 : 2;
        modifier.down = 0;
        return CurrentTool()->SendModifierKey(modifier);
    }
    return CurrentTool()->SendKeyUp(KeyRecord(window, wParam));
}

// Ctrl outranks Shift, and Shift outranks Alt. Outside page view the modifiers do not matter: the
// view moves to its edge. A callback that is not set means no movement, with no fallback to
// another one.
void HomeOrEnd(bool toEnd, bool control, bool shift, bool alt)
{
    if (GetCurrentViewMode() != kPageViewMode || control) {
        if (navigation.moveToEdge)
            navigation.moveToEdge(toEnd, false);
    } else if (shift) {
        if (navigation.moveToEdge)
            navigation.moveToEdge(toEnd, true);
    } else if (alt) {
        if (navigation.scrollPageBarLine)
            navigation.scrollPageBarLine(toEnd);
    } else if (navigation.scrollPageBarPage) {
        navigation.scrollPageBarPage(toEnd);
    }
}

}  // namespace

LRESULT MusicWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The signed macros keep coordinates left of or above the window negative, as they can be
    // while the mouse is captured.
    const int32_t x = GET_X_LPARAM(lParam);
    const int32_t y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SendMouseClickToTool(window, message == WM_LBUTTONDBLCLK, x, y);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        SendRightClickToTool(window, message == WM_RBUTTONDBLCLK, x, y, wParam);
        return 0;
    case WM_RBUTTONUP:
        // The default procedure turns this release into WM_CONTEXTMENU, so skipping it keeps a
        // menu from opening when the release only ended a temporary tool.
        if (!TemporaryToolEnd())
            DefWindowProcA(window, WM_RBUTTONUP, wParam, lParam);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        SendMiddleClickToTool(window, message == WM_MBUTTONDBLCLK, x, y);
        return 0;
    case WM_MBUTTONUP:
        TemporaryToolEnd();
        return 0;
    case WM_MOUSEMOVE:
        SendMouseMoveToTool(window, x, y);
        return 0;
    case WM_CONTEXTMENU:
        SendContextMenuToTool(window, x, y);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (KeyDown(window, wParam))
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (KeyUp(window, wParam))
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_CHAR:
    case WM_SYSCHAR: {
        TM_KEYDOWN_DATA key;
        key.window = window;
        key.keyCode = uint32_t(wParam & 0xFF);
        key.FillModifiers();
        CurrentTool()->SendKeyDown(key);
        return 0;
    }
    case WM_IME_CHAR: {
        TM_KEYDOWN_DATA key;
        key.window = window;
        const uint32_t c = uint32_t(wParam & 0xFFFF);
        // Swaps the two bytes, so that the lead byte ends up low: 0x82A0 becomes 0xA082.
        key.keyCode = ((c & 0xFF) << 8) | (c >> 8);
        key.FillModifiers();
        CurrentTool()->SendKeyDown(key);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

uint8_t SendMouseClickToTool(HWND window, bool doubleClick, int32_t x, int32_t y)
{
    GridAndGuides::Get().SetRulerHighlight(false);
    if (TrackActiveMouseButton(WM_LBUTTONDOWN) != WM_LBUTTONDOWN)
        return 0;  // a press while another button is down
    return CurrentTool()->SendMouseDown(ClickRecord(window, doubleClick, x, y)) ? 1 : 0;
}

uint8_t SendRightClickToTool(HWND window, bool doubleClick, int32_t x, int32_t y, WPARAM wParam)
{
    GridAndGuides::Get().SetRulerHighlight(false);
    if (TrackActiveMouseButton(WM_RBUTTONDOWN) != WM_RBUTTONDOWN)
        return 0;
    const bool handled = CurrentTool()->SendRightMouseDown(ClickRecord(window, doubleClick, x, y));
    if (handled)
        DefWindowProcA(window, doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN, wParam, MAKELPARAM(x, y));
    return handled ? 1 : 0;
}

uint8_t SendMiddleClickToTool(HWND window, bool doubleClick, int32_t x, int32_t y)
{
    GridAndGuides::Get().SetRulerHighlight(false);
    if (TrackActiveMouseButton(WM_MBUTTONDOWN) != WM_MBUTTONDOWN)
        return 0;
    // Must come before the click is sent, so that CurrentTool finds the temporary tool.
    TemporaryToolBegin(kMiddleButtonTemporaryTool);
    return CurrentTool()->SendMouseDown(ClickRecord(window, doubleClick, x, y)) ? 1 : 0;
}

uint8_t SendContextMenuToTool(HWND window, int32_t x, int32_t y)
{
    POINT point{x, y};
    // This message carries screen coordinates, unlike the button messages.
    ScreenToClient(window, &point);
    TM_MOUSECLICK_DATA click = ClickRecord(window, false, point.x, point.y);
    // Tests the original values, because -1, -1 marks a menu opened from the keyboard and the
    // conversion has changed the copy.
    click.fromKeyboard = x == -1 && y == -1 ? 1 : 0;
    return CurrentTool()->SendContextMenu(click) ? 1 : 0;
}

uint8_t SendMouseMoveToTool(HWND, int32_t x, int32_t y)
{
    return CurrentTool()->SendMouseMove(POINT{x, y}) ? 1 : 0;
}

// Callers compare the answer with their own message. If the left button is held and the right one
// goes down, two buttons count as down, the answer stays WM_LBUTTONDOWN and the right press is
// dropped.
uint32_t TrackActiveMouseButton(uint32_t message)
{
    const int down = (ButtonDown(VK_LBUTTON) ? 1 : 0) + (ButtonDown(VK_RBUTTON) ? 1 : 0) +
                     (ButtonDown(VK_MBUTTON) ? 1 : 0);
    if (down == 1) {
        // A left press keeps the temporary tool, so it can be clicked with. The ending clears
        // `activeButton`, so the new value has to be stored after it.
        if (message != WM_LBUTTONDOWN)
            TemporaryToolEnd();
        activeButton = message;
    }
    return activeButton;
}

// Does not nest: a second begin is ignored, which protects the remembered tool from being
// overwritten by the temporary one. The suspend goes to the old tool while it is still current.
void TemporaryToolBegin(int32_t toolId)
{
    if (temporaryTool != 0)
        return;
    CurrentTool()->SendSuspend();
    toolBeforeTemporary = GetCurrentToolID();
    temporaryTool = toolId;
    SelectToolByID(toolId);
}

bool TemporaryToolEnd()
{
    if (temporaryTool == 0)
        return false;
    activeButton = 0;
    SelectToolByID(toolBeforeTemporary);
    CurrentTool()->SendResume();
    // Cleared last, so GetTemporaryTool still names the tool while the old one is selected and
    // resumed.
    temporaryTool = 0;
    return true;
}

int32_t GetTemporaryTool()
{
    return temporaryTool;
}

// Keeps its value after the temporary tool has ended; check GetTemporaryTool to know whether one
// is active.
int32_t GetToolBeforeTemporaryTool()
{
    return toolBeforeTemporary;
}

uint32_t GetActiveMouseButton()
{
    return activeButton;
}

// Only forgets the state: no tool is selected or resumed, and the navigation callbacks stay.
void ResetMusicWindowInput()
{
    activeButton = 0;
    temporaryTool = 0;
    toolBeforeTemporary = 0;
}

void HandleHomeKey(bool control, bool shift, bool alt)
{
    HomeOrEnd(false, control, shift, alt);
}

void HandleEndKey(bool control, bool shift, bool alt)
{
    HomeOrEnd(true, control, shift, alt);
}

// The vertical keys count as handled even if there is no main window to receive the command.
bool HandleScrollKey(int virtualKey)
{
    switch (virtualKey) {
    case VK_PRIOR: SendFrameCommand(kScreenUpCommand); return true;
    case VK_NEXT: SendFrameCommand(kScreenDownCommand); return true;
    case VK_UP: SendFrameCommand(kLineUpCommand); return true;
    case VK_DOWN: SendFrameCommand(kLineDownCommand); return true;
    case VK_LEFT:
    case VK_RIGHT:
        // Across the desk in page view; the scroll views move by measures
        // through their measure bar.
        if (GetCurrentViewMode() != kPageViewMode || !navigation.scrollPageBarLine)
            return false;
        navigation.scrollPageBarLine(virtualKey == VK_RIGHT);
        return true;
    default:
        return false;
    }
}

// Replaces the whole set, so a member left empty in `n` switches that movement off.
void SetMusicViewNavigation(const MusicViewNavigation& n)
{
    navigation = n;
}
