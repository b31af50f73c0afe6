// The mixer window's controller as the document's changes reach it: it
// hears the instrument list model's notices, and when the model rebuilds
// its rows (staves came or went, another document became current) the
// mixer shows its channel strips again; no editing command has to tell it.
// The mixer window registers its controller while it is open; with no mixer
// window open there is nothing to refresh. UI thread only.
#pragma once

#include <memory>

#include "velmar/mixer/mixer_controller.h"

class MixerDlg;

class MixerWindowController : public MixerController {
public:
    // Rebuilds the strips from the document's staves.
    virtual void RefreshFromStaves() = 0;
    void OnModelRebuilt(int32_t) override { RefreshFromStaves(); }
};

// The open mixer window's controller; null when none is open.
MixerWindowController* GetMixerWindowController();
// The mixer window registers itself when it opens and null when it closes;
// it becomes (and stops being) the mixer the model's notices go to.
void SetMixerWindowController(MixerWindowController* controller);

// The controller of the program's floating mixer: it owns the window, binds
// it to the score window in front and turns each notice of the model into
// the value its control shows, read from the model at that moment.
class MixerDlgController : public MixerWindowController {
public:
    MixerDlgController();
    ~MixerDlgController() override;
    MixerDlgController(const MixerDlgController&) = delete;
    MixerDlgController& operator=(const MixerDlgController&) = delete;

    // Makes the window anew (an existing one goes first); false, with no
    // window left, when it could not be made or did not initialise.
    bool CreateMixerWindow();
    // Destroys the window and the mixer's fonts.
    void DestroyMixerWindow();
    MixerDlg* Window() const { return window.get(); }
    HWND GetWindow() const;

    // Update codes: 2 channel, 3 patch, 4 volume, 6 pan, 12 mute, 14 solo,
    // 16-19 record, 21 master volume, 22 master reverb; 1 binds the window
    // to its frame again. A notice about an entry (not -1) changes nothing.
    void SendUpdate(int32_t code, int16_t row, int16_t entry);
    // The master fader shows the model's master volume while the mixer is
    // shown (not re-entered).
    void SyncMasterFader();
    // The meters of the shown strips take `level`.
    void RefreshMeters(int32_t level);
    void InvalidateMixerWindow();
    // The program came to the front (the master fader catches up) or went
    // behind (a drag in the mixer ends: it gets the button-up it will not
    // see). The keyboard goes to the main window either way.
    void OnAppActivate(bool active);

    void RefreshFromStaves() override;
    void AttachWindow(HWND frame, int32_t firstTrack) override;
    void DetachWindow() override;
    void ShowMasterFader(uint16_t value) override;
    void NotifyChannel(int16_t row) override { SendUpdate(2, row, -1); }
    void NotifyPatch(int16_t row) override { SendUpdate(3, row, -1); }
    void NotifyLevel(int16_t row, int16_t controller) override { SendUpdate(controller == 7 ? 4 : 6, row, -1); }
    void NotifyPan(int16_t row) override { SendUpdate(6, row, -1); }
    void NotifyMute(int16_t row) override { SendUpdate(12, row, -1); }
    void NotifySolo(int16_t row) override { SendUpdate(14, row, -1); }
    void NotifyRecord(int16_t row) override { SendUpdate(16, row, -1); }
    void NotifyAllRecord() override;
    void NotifyEntryRecord(int16_t row, int16_t entry) override { SendUpdate(18, row, entry); }
    void NotifyPatchKind(int16_t row) override { SendUpdate(20, row, -1); }
    void NotifyRow(int16_t row) override;
    void NotifyAllMute() override;
    void NotifyAllSolo() override;
    void NotifyMasterVolume() override { SendUpdate(21, -1, -1); }
    void NotifyMasterReverb() override { SendUpdate(22, -1, -1); }
    void NotifyPlaybackRunning(bool running, int32_t value) override;

private:
    std::unique_ptr<MixerDlg> window;
    bool syncing = false;
};

// The program's mixer controller; null until the mixer is first shown.
MixerDlgController* GetMixerDlgController();
// Makes the controller and its window (the mixer's fonts first). On
// failure nothing is left, a message box says so and the answer is false.
bool CreateMixerController();
void DestroyMixerController();
// Shows (making the controller when there is none) or hides the mixer;
// false only when it could not be made. Installed as the model's way of
// showing the mixer by InstallMixerWindow.
bool ShowFloatingMixer(bool show);
void InstallMixerWindow();
// The scroll arrows' hook: 11 moves the strips one row left (not before the
// first row), 12 one row right (not past the last strip's row).
void MixerScrollHook(int32_t controlType);
