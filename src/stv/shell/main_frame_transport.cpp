#include "stv/shell/main_frame_transport.h"

#include "stv/mixer/sc_playback_controls.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_window_access.h"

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

}  // namespace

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
