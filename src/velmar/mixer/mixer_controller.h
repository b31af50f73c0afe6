// The mixer window's controller as the model and the host side reach it:
// the master fader it shows, the strips it refreshes, whether its window is
// shown, and the notices of the model's changes, which it turns into
// updates of its strips' controls. One program-wide controller, none until
// the mixer is first opened.
//
// The program's window controller overrides the notices and the hooks.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class MixerController {
public:
    virtual ~MixerController() = default;

    // Moves the window's master fader (0..127 in use).
    void SetMasterFader(uint16_t value)
    {
        masterFader = value;
        ShowMasterFader(value);
    }
    // What a window controller's master fader shows of it.
    virtual void ShowMasterFader(uint16_t /*value*/) {}
    uint16_t GetMasterFader() const { return masterFader; }
    // Refreshes every strip (their plug-in names and values).
    void RefreshAll() { ++refreshCount; }
    int32_t GetRefreshCount() const { return refreshCount; }

    // Notices of the model, by row (-1 for master-wide ones).
    virtual void OnModelRebuilt(int32_t /*flag*/) {}
    virtual void NotifyChannel(int16_t /*row*/) {}
    virtual void NotifyPatch(int16_t /*row*/) {}
    virtual void NotifyLevel(int16_t /*row*/, int16_t /*controller*/) {}
    virtual void NotifyPan(int16_t /*row*/) {}
    virtual void NotifyMute(int16_t /*row*/) {}
    virtual void NotifySolo(int16_t /*row*/) {}
    virtual void NotifyRecord(int16_t /*row*/) {}
    virtual void NotifyAllRecord() {}
    virtual void NotifyEntryRecord(int16_t /*row*/, int16_t /*entry*/) {}
    virtual void NotifyPatchKind(int16_t /*row*/) {}
    virtual void NotifyRow(int16_t /*row*/) {}
    virtual void NotifyAllMute() {}
    virtual void NotifyAllSolo() {}
    virtual void NotifyMasterVolume() {}
    virtual void NotifyMasterReverb() {}
    // Playback started or stopped (the second value is 0 from the run's
    // notice).
    virtual void NotifyPlaybackRunning(bool /*running*/, int32_t /*value*/) {}
    // Binds the mixer to a score frame (its window) showing rows from the
    // first track (-1 keeps the first track it has); a shown window is
    // hidden and shown again around the change.
    void AttachToFrame(HWND frame, int32_t firstTrack);
    // What a window controller does while its window is bound anew (the
    // window is hidden meanwhile); -1 keeps the frame's own first track.
    virtual void AttachWindow(HWND /*frame*/, int32_t /*firstTrack*/) {}
    // The bound score frame went.
    virtual void DetachWindow() {}
    HWND GetAttachedFrame() const { return attachedFrame; }
    int32_t GetFirstTrack() const { return firstTrack; }
    int32_t GetAttachCount() const { return attachCount; }
    // A score frame went: 0 forgets the frame the mixer was bound to.
    void SetWindowValue(int32_t value);
    int32_t GetWindowValue() const { return windowValue; }

private:
    uint16_t masterFader = 0;
    int32_t refreshCount = 0;
    HWND attachedFrame = nullptr;
    int32_t firstTrack = 0;
    int32_t attachCount = 0;
    int32_t windowValue = 0;
};

// The program's controller; null while the mixer was never opened. The
// caller keeps the object it installs.
MixerController* GetMixerController();
void SetMixerController(MixerController* controller);

// The mixer window (frame command 35440) shown or hidden. With a window
// hook installed the program's window is made, shown or hidden through it
// and the shown flag follows what it answers; false only when the window
// could not be made.
bool ShowMixerWindow(bool show);
bool IsMixerWindowShown();
// What shows or hides the program's mixer window; null keeps only the flag.
using MixerWindowShowFunction = bool (*)(bool show);
void SetMixerWindowShowHook(MixerWindowShowFunction hook);
// Sets the shown flag alone (for the window hook).
void SetMixerWindowShownFlag(bool shown);
