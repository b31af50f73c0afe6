#include "stv/shell/main_frame_transport.h"

#include "stv/mixer/sc_playback_controls.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_window_access.h"
#include "win32/winuser.h"

#include <cwchar>

namespace {

constexpr UINT kTransportEmptyCommands[] = {9904, 9907};

bool IsTransportId(UINT id)
{
    return (id >= 9900 && id <= 9913) || id == kTransportTempoButtonClassic;
}

void UpdateTransportCommand(const SCPlaybackControls& bar, UINT id, CCmdUI* ui)
{
    const bool document = GetActiveMDIChild() != nullptr;
    switch (id) {
    case kTransportGoToStart:
    case kTransportRewind:
    case kTransportFastForward:
        ui->Enable(document && bar.IsTransportEnabled());
        break;
    case kTransportPause:
        ui->Enable(document && bar.GetPlayState() != kTransportStopped);
        break;
    case 9904:
    case kTransportTempo:
    case kTransportTempoSpin:
    case kTransportTempoButton:
        ui->Enable(document);
        break;
    case kTransportCounter:
    case kTransportCounterSpin:
        if (!document)
            ui->Enable(FALSE);
        else
            ui->m_bHandled = TRUE;
        break;
    default:
        ui->m_bHandled = TRUE;
        break;
    }
}

// A window that takes typed text itself: an edit field, a combo box's.
bool TakesTypedText(HWND window)
{
    WCHAR name[64] = {};
    if (!window || !::GetClassNameW(window, name, int(std::size(name))))
        return false;
    const std::u16string cls(name);
    for (const char16_t* typing : {u"EDIT", u"COMBOBOX", u"RichEdit20W", u"RichEdit20A", u"RICHEDIT50W"})
        if (cls == typing)
            return true;
    return false;
}

}  // namespace

BOOL TakeTransportSpaceBar(const MSG& msg)
{
    constexpr LPARAM kRepeatBit = LPARAM(1) << 30;
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_SPACE || (msg.lParam & kRepeatBit))
        return FALSE;
    if ((::GetKeyState(VK_CONTROL) & 0x8000) || (::GetKeyState(VK_MENU) & 0x8000) || (::GetKeyState(VK_SHIFT) & 0x8000))
        return FALSE;
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    HWND main = frame ? frame->GetSafeHwnd() : nullptr;
    if (!main || !msg.hwnd || ::GetAncestor(msg.hwnd, GA_ROOT) != main || !GetActiveMDIChild())
        return FALSE;
    // Typing keeps its spaces: an edit field has the key, or a text, lyric
    // or chord being typed into the score shows its caret.
    if (TakesTypedText(msg.hwnd) || TakesTypedText(::GetFocus()) || (StvIsCaretShown() && StvGetCaretWindow(nullptr, nullptr)))
        return FALSE;
    const bool playing = frame->PlaybackBar().IsPlaying();
    ::PostMessageA(main, WM_COMMAND, WPARAM(playing ? kTransportStop : kTransportPlay), 0);
    return TRUE;
}

BOOL RouteTransportCommand(CMainFrame& frame, UINT id, int code, void* extra, void* handlerInfo)
{
    if (!IsTransportId(id))
        return FALSE;
    SCPlaybackControls& bar = frame.PlaybackBar();
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra))
            UpdateTransportCommand(bar, id, ui);
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    if (handlerInfo)
        return TRUE;
    for (const UINT empty : kTransportEmptyCommands)
        if (id == empty)
            return TRUE;
    switch (id) {
    case kTransportPlay:
        // The frame's playing flag stands around the whole play loop; a
        // close asked for meanwhile comes again once it has returned.
        frame.SetPlaybackRunning(true);
        bar.Play();
        frame.PlaybackReturned();
        frame.SetFocus();
        break;
    case kTransportStop: bar.Stop(); break;
    case kTransportPause: bar.Pause(); break;
    case kTransportGoToStart: bar.GoToStart(); break;
    case kTransportGoToEnd: bar.GoToEnd(); break;
    case kTransportTempoButton:
    case kTransportTempoButtonClassic: bar.ShowTempoMenu(); break;
    default:
        // Rewind and fast forward act on the mouse and keys of their
        // buttons; the rest are no commands.
        break;
    }
    return TRUE;
}
