// The mixer window's controller as the host side reaches it: the master
// fader it shows, the strips it refreshes and whether its window is shown.
// One program-wide controller, none until the mixer is first opened.
#pragma once

#include <cstdint>

class MixerController {
public:
    // Moves the window's master fader (0..127 in use).
    void SetMasterFader(uint16_t value) { masterFader = value; }
    uint16_t GetMasterFader() const { return masterFader; }
    // Refreshes every strip (their plug-in names and values).
    void RefreshAll() { ++refreshCount; }
    int32_t GetRefreshCount() const { return refreshCount; }

private:
    uint16_t masterFader = 0;
    int32_t refreshCount = 0;
};

// The program's controller; null while the mixer was never opened. The
// caller keeps the object it installs.
MixerController* GetMixerController();
void SetMixerController(MixerController* controller);

// The mixer window (frame command 35440) shown or hidden.
void ShowMixerWindow(bool show);
bool IsMixerWindowShown();
