// The application's dialogs that the engine opens: choosing a chord suffix
// when typed chord text names none the engine knows, the box that asks
// whether to retry a failed operation, and closing the main window when the
// program cannot go on, and the staff setup table of a MIDI file import.
// The application installs them at start-up; with
// nothing installed the engine answers as a program without windows: the
// suffix choice is cancelled, the retry box answers from the platform's
// message box (a scripted answer, else its default button, Retry), and
// there is no main window to close, and the staff setup table counts as
// cancelled.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class MidiFile;

struct DialogServices {
    // The chord suffix dialog with one suffix to choose; false when
    // cancelled, else the chosen suffix id in `suffixId`.
    bool (*chooseChordSuffix)(HWND owner, int16_t* suffixId);
    // IDRETRY or IDCONTINUE.
    int (*showContinueRetryBox)(int stringId);
    // Closes the main window as at program exit; `forced` when the program
    // must end.
    void (*closeMainWindow)(bool forced);
    // The staff setup table over the import's setups; false when cancelled.
    bool (*runTrackSetupDialog)(MidiFile& midi, int32_t trackCount);
    // The MIDI data options asked before a region import of a MIDI file;
    // false when cancelled. Without windows the options are taken as they
    // stand.
    bool (*runMidiDataOptionsDialog)(HWND owner);
};
// Null restores the headless services.
void SetDialogServices(const DialogServices* services);
const DialogServices& GetDialogServices();

// The continue/retry box showing string `stringId`: IDRETRY (4) or
// IDCONTINUE (11).
int ShowContinueRetryBox(int stringId);
