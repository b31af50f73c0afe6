/*
 * Shows a prompt and ends at the first key press, leaving the key and the modifier states in `key`
 * for the caller. OnInitDialog replaces the window procedure of both buttons, because key messages
 * go to the focused control and not to the dialog. The shared procedure finds its object through a
 * map keyed by window handle and sends WM_KEYDOWN to the parent, where WindowProc passes it to
 * OnKey. OnKey records, releases the buttons and then closes the dialog.
 */
#include "stv/dialogs/wait_for_key_dialog.h"

#include <map>

#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace waitforkey {

// The subclassed buttons, each with the object that keeps its procedure.
std::map<HWND, SCWaitDlgButton*>& Buttons()
{
    static std::map<HWND, SCWaitDlgButton*> buttons;
    return buttons;
}
constexpr BYTE kKeyDown = 0x80;
constexpr BYTE kKeyToggled = 0x01;
constexpr int kPromptSize = 512;

}  // namespace waitforkey

bool SCWaitDlgButton::Subclass(HWND dialog, int item)
{
    button = GetDlgItem(dialog, item);
    if (!button)
        return false;
    // Entered before the procedure is swapped, so that ButtonProc finds its object from the first
    // message on.
    waitforkey::Buttons()[button] = this;
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SCWaitDlgButton::ButtonProc)));
    return previous != nullptr;
}

// May be called repeatedly, as OnKey and the destructor both do: the handles are cleared, so a
// second call does nothing.
void SCWaitDlgButton::Release()
{
    if (button && previous && IsWindow(button)) {
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
    if (button)
        waitforkey::Buttons().erase(button);
    button = nullptr;
    previous = nullptr;
}

LRESULT CALLBACK SCWaitDlgButton::ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = waitforkey::Buttons().find(window);
    SCWaitDlgButton* self = found == waitforkey::Buttons().end() ? nullptr : found->second;
    // The button itself never gets the key, so Space, for example, does not press it.
    if (message == WM_KEYDOWN)
        return SendMessageA(GetParent(window), WM_KEYDOWN, wParam, lParam);
    if (!self || !self->previous)
        return DefWindowProcA(window, message, wParam, lParam);
    return CallWindowProcA(self->previous, window, message, wParam, lParam);
}

SCSimpleWaitforKeyDlg::SCSimpleWaitforKeyDlg(int32_t promptString, CWnd* parent)
    : SCStavioDialog(kWaitForKeyTemplate, parent, true), prompt(promptString)
{
}

SCSimpleWaitforKeyDlg::~SCSimpleWaitforKeyDlg()
{
    okButton.Release();
    cancelButton.Release();
}

BOOL SCSimpleWaitforKeyDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    char text[waitforkey::kPromptSize] = {};
    LoadResString(prompt, text, int(sizeof text));
    SetItemText(kWaitForKeyPrompt, text);
    okButton.Subclass(GetSafeHwnd(), IDOK);
    cancelButton.Subclass(GetSafeHwnd(), IDCANCEL);
    return TRUE;
}

void SCSimpleWaitforKeyDlg::OnKey(UINT virtualKey)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    key.window = GetSafeHwnd();
    key.keyCode = uint32_t(virtualKey) | kVirtualKeyCodeBit;
    // GetKeyboardState puts "held down" in the high bit and "switched on" in the low bit, hence
    // different masks for Control and Shift and for the lock keys.
    key.control = (state[VK_CONTROL] & waitforkey::kKeyDown) ? 1 : 0;
    key.shift = (state[VK_SHIFT] & waitforkey::kKeyDown) ? 1 : 0;
    key.capsLock = (state[VK_CAPITAL] & waitforkey::kKeyToggled) ? 1 : 0;
    key.numLock = (state[VK_NUMLOCK] & waitforkey::kKeyToggled) ? 1 : 0;
    // Done while the button windows still exist, so they are destroyed with their own procedure
    // back in place.
    okButton.Release();
    cancelButton.Release();
    if (virtualKey == VK_ESCAPE)
        OnCancel();
    else
        OnOK();
}

LRESULT SCSimpleWaitforKeyDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN) {
        OnKey(UINT(wParam));
        return 0;
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}
