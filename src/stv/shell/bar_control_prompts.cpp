#include "stv/shell/bar_control_prompts.h"

#include "mfc/afxwin.h"
#include "stv/shell/status_bar.h"

namespace {

constexpr UINT kPromptSetMessageString = 0x0362;  // WM_SETMESSAGESTRING

void SendPrompt(unsigned id)
{
    if (CWnd* main = AfxGetMainWnd())
        if (HWND frame = main->GetSafeHwnd())
            ::SendMessageA(frame, kPromptSetMessageString, WPARAM(id), 0);
}

}  // namespace

void SCBarControlPrompts::Follow(const MSG& msg, HWND dialog)
{
    if (!dialog)
        return;
    if (msg.message == WM_MOUSEMOVE) {
        if (msg.hwnd == dialog) {
            Show(nullptr);
            return;
        }
        if (msg.hwnd == m_shown || !::IsChild(dialog, msg.hwnd))
            return;
        Show(msg.hwnd);
        // The control is told when the pointer goes elsewhere, even to a
        // window outside the bar.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, msg.hwnd, 0};
        ::TrackMouseEvent(&track);
        return;
    }
    if (msg.message == WM_MOUSELEAVE && msg.hwnd && msg.hwnd == m_shown)
        Show(nullptr);
}

void SCBarControlPrompts::Show(HWND control)
{
    if (control == m_shown)
        return;
    m_shown = control;
    const int id = control ? ::GetDlgCtrlID(control) : 0;
    // A control without a prompt of its own leaves the tool's prompt.
    const bool ownPrompt = id > 0 && !GetStatusPrompt(unsigned(id)).empty();
    SendPrompt(ownPrompt ? unsigned(id) : kIdleMessageId);
}
