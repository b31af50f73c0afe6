/*
 * Break tests funnel into PeekUserBreak, which tries the click before the key, each through a
 * PeekMessageA call filtered to one message. PollUserBreak reaches it only with no callback
 * installed and outside real time. The callback pointer is the only state kept here.
 */
#include "velmar/util/user_break.h"

#include "velmar/util/music_window.h"
#include "velmar/util/playback_stop_switches.h"
#include "velmar/services/view_services.h"
#include "win32/winuser.h"

UserBreakCallbackProc UserBreakCallback = nullptr;

namespace {

// Virtual keys that break off: Escape, and Ctrl+Break.
constexpr WPARAM kBreakKeys[] = {VK_ESCAPE, VK_CANCEL};

bool PeekMusicViewClick(bool remove)
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    // A null filter would match every window of the thread.
    if (!view)
        return false;
    MSG msg{};
    return PeekMessageA(&msg, view, WM_LBUTTONDOWN, WM_LBUTTONDOWN, remove ? PM_REMOVE : PM_NOREMOVE) != FALSE;
}

bool PeekBreakKey(bool remove)
{
    MSG msg{};
    // Only the first key-down is seen: with A queued before Escape, a removing call drops A and
    // answers false, and the next finds Escape; without removal A keeps hiding it.
    if (!PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, remove ? PM_REMOVE : PM_NOREMOVE))
        return false;
    for (WPARAM key : kBreakKeys) {
        if (msg.wParam == key)
            return true;
    }
    return false;
}

}  // namespace

bool PeekUserBreak(int flags, bool remove)
{
    if (flags == 0)
        return false;
    // With flags 0x5 and both waiting, the click answers and the key stays queued.
    if ((flags & kBreakOnMouseClick) && PeekMusicViewClick(remove))
        return true;
    if ((flags & kBreakOnKey) && PeekBreakKey(remove))
        return true;
    return false;
}

bool IsUserBreak(int flags)
{
    return PeekUserBreak(flags, true);
}

bool PeekMouseBreak()
{
    return PeekUserBreak(kBreakOnMouseClick, true);
}

bool FlushMouseBreaks()
{
    bool any = false;
    // Ends because each true answer has removed one click.
    while (PeekMouseBreak())
        any = true;
    return any;
}

bool PollUserBreak(int /*context*/, bool realTime)
{
    if (GetViewServices().isPlaybackFollowRunning())
        GetViewServices().updatePlaybackFollow(false);
    if (UserBreakCallback)
        return UserBreakCallback();
    if (!realTime)
        return PeekUserBreak(kBreakOnMouseClick, false);
    return RenderStopSwitch && PlacementStopSwitch;
}
