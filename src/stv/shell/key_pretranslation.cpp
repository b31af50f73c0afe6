/*
 * Decides whether a message is consumed, dispatched as it is or left to the framework. Keys of the
 * music view go to the current tool and then to the shortcuts; g_keyHandled carries a hit over to
 * the next message, so that the character made from the key is consumed as well. What remains goes
 * to the transport's space bar and then to the tool's message handling.
 */
#include "stv/shell/key_pretranslation.h"

#include <cctype>

#include "mfc/afxwin.h"
#include "stv/ui/keyboard_shortcuts.h"
#include "stv/shell/main_frame_transport.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

// Set by a key the tool or a shortcut took, until the next message: its
// character message then goes too.
bool g_keyHandled = false;

bool IsModifierKey(WPARAM key)
{
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU;
}

StavioTool* CurrentTool()
{
    return ToolTable::FindTool(GetCurrentToolID());
}

// Alt with the mnemonic letter of a title of the main window's menu bar
// opens that menu, whatever tool is current.
bool OpensMenuBar(const MSG& msg)
{
    if (msg.message != WM_SYSKEYDOWN || !(GetKeyState(VK_MENU) & 0x8000))
        return false;
    const WPARAM key = msg.wParam;
    // Virtual key codes of letters and digits equal their ASCII capitals, so key 0x46 matches the
    // F of "&File" below.
    if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')))
        return false;
    CWnd* main = AfxGetMainWnd();
    HMENU bar = main && main->GetSafeHwnd() ? GetMenu(main->GetSafeHwnd()) : nullptr;
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        char text[128] = {};
        GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
        for (const char* c = text; c[0] && c[1]; ++c) {
            if (c[0] != '&')
                continue;
            // A double ampersand is a literal one: in "A && &B" both are passed over and B is the
            // mnemonic.
            if (c[1] == '&') {
                ++c;
                continue;
            }
            if (std::toupper(static_cast<unsigned char>(c[1])) == int(key))
                return true;
            break;
        }
    }
    return false;
}

}  // namespace

KeyRoute PretranslateProgramMessage(MSG* msg)
{
    if (!msg)
        return KeyRoute::kFramework;
    bool taken = g_keyHandled && (msg->message == WM_CHAR || msg->message == WM_SYSCHAR);
    // Cleared after it is read and before the new key is judged, so that a hit lasts for one
    // message.
    g_keyHandled = false;
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (view && msg->hwnd == view && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
        !IsModifierKey(msg->wParam) && !OpensMenuBar(*msg)) {
        TM_KEYDOWN_DATA key;
        key.keyCode = uint32_t(uint16_t(int16_t(msg->wParam))) | kVirtualKeyCodeBit;
        key.control = (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : 0;
        key.shift = (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0;
        SCCommandShortcut shortcut = FromKeyEvent(key.keyCode, key.control != 0, key.shift != 0);
        // A tool that takes the key keeps the shortcut search from running; the command found is
        // not used here, the hit alone counts.
        if (CurrentTool()->SendPreTranslateKey(key) || FindKeyboardShortcut(GlobalShortcutTable(), &shortcut, 0))
            g_keyHandled = true;
    }
    // The space bar a tool leaves plays and stops.
    if (!taken && !g_keyHandled && TakeTransportSpaceBar(*msg))
        return KeyRoute::kTaken;
    if (!taken && !g_keyHandled && AfxGetMainWnd())
        taken = CurrentTool()->SendPreTranslateMessage(msg);
    if (taken)
        return KeyRoute::kTaken;
    return g_keyHandled ? KeyRoute::kDispatch : KeyRoute::kFramework;
}

void ResetKeyPretranslation()
{
    g_keyHandled = false;
}
