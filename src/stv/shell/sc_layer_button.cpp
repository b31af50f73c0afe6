/*
 * Binds four dialog buttons by consecutive control ids and, when a bar reports a click on a bound
 * one, gives the main window the focus and its status line the idle message.
 */
#include "stv/shell/sc_layer_button.h"

#include "mfc/afxwin.h"
#include "stv/shell/status_bar.h"
#include "win32/winuser.h"

namespace {

constexpr UINT kLayerSetMessageString = 0x0362;  // WM_SETMESSAGESTRING

}  // namespace

bool SCLayerButton::Attach(HWND dialog, int id)
{
    m_hWnd = dialog ? ::GetDlgItem(dialog, id) : nullptr;
    return m_hWnd != nullptr;
}

void SCLayerButton::OnClicked()
{
    if (CWnd* main = AfxGetMainWnd()) {
        ::SetFocus(main->GetSafeHwnd());
        ::SendMessageA(main->GetSafeHwnd(), kLayerSetMessageString, kIdleMessageId, 0);
    }
}

void AttachLayerButtons(SCLayerButtons& buttons, HWND dialog)
{
    for (int i = 0; i < kLayerButtonCount; ++i)
        buttons[size_t(i)].Attach(dialog, kLayerButtonFirst + i);
}

bool ReflectLayerButtonClick(SCLayerButtons& buttons, WPARAM wParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return false;
    const int id = LOWORD(wParam);
    if (id < kLayerButtonFirst || id >= kLayerButtonFirst + kLayerButtonCount)
        return false;
    // The range test above keeps the index within 0 to 3: command 10635 is two past the first id
    // and gives index 2.
    SCLayerButton& button = buttons[size_t(id - kLayerButtonFirst)];
    if (!button.GetSafeHwnd())
        return false;
    button.OnClicked();
    return true;
}
