/*
 * Holds the program-wide controller pointer and the window's shown flag, and hands showing or
 * hiding to a hook when one is installed.
 */
#include "velmar/mixer/mixer_controller.h"

namespace {
MixerController* mixerController = nullptr;
bool mixerWindowShown = false;
MixerWindowShowFunction showHook = nullptr;
}  // namespace

MixerController* GetMixerController()
{
    return mixerController;
}

void SetMixerController(MixerController* controller)
{
    mixerController = controller;
}

void MixerController::AttachToFrame(HWND frame, int32_t first)
{
    // Read before hiding, since hiding can change the flag that decides whether the window is
    // shown again at the end.
    const bool shown = IsMixerWindowShown();
    if (shown)
        ShowMixerWindow(false);
    attachedFrame = frame;
    windowValue = frame ? 1 : 0;
    if (first >= 0)
        firstTrack = first;
    ++attachCount;
    AttachWindow(frame, first);
    if (shown)
        ShowMixerWindow(true);
}

void MixerController::SetWindowValue(int32_t value)
{
    windowValue = value;
    if (value == 0) {
        attachedFrame = nullptr;
        DetachWindow();
    }
}

bool ShowMixerWindow(bool show)
{
    // On this path the flag is left untouched, so the hook has to report the new state through
    // SetMixerWindowShownFlag.
    if (showHook)
        return showHook(show);
    mixerWindowShown = show;
    return true;
}

void SetMixerWindowShowHook(MixerWindowShowFunction hook)
{
    showHook = hook;
}

void SetMixerWindowShownFlag(bool shown)
{
    mixerWindowShown = shown;
}

bool IsMixerWindowShown()
{
    return mixerWindowShown;
}
