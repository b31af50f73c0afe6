// Starting and stopping the MIDI driver module: which file is loaded (the
// "MIDIRoot" setting in the driver subfolder beside the program), the
// warning when none is set up, and the driver's own set-up dialogs.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"
#include "velmar/settings/settings_access.h"
#include "win32/wintypes.h"

constexpr SettingID kSettingMIDIRoot = MakeSettingID(kSettingsSectionMIDI, 103);
constexpr SettingID kSettingNoMidiWarning = MakeSettingID(kSettingsSectionSettings, 323);
// The no-driver warning's dialog and its "do not show again" box.
constexpr int kNoMidiWarningDialog = 430;
constexpr int kNoMidiWarningCheckBox = 4;

// True between a successful start and the stop.
extern bool MidiDriverStarted;
// The MIDI sync mode of real-time transcription: 1 while "MIDISendSync"
// is on; other modes stay when it is off.
extern int32_t MidiTranscriptionSyncMode;

// How the driver file is loaded: the binding's loader, or a test's.
typedef int16_t (*MidiDriverLoader)(const char* path, bool reinit, DWORD* lastError);
void SetMidiDriverLoader(MidiDriverLoader loader);  // null: the binding's

// True when the driver runs (also when it already ran).
bool StartMidiDriver();
// Restores, stops and unloads a running driver; always true.
bool StopMidiDriver();
// The driver's set-up dialog of sub-driver `index` (0 the MIDI ports),
// owned by `parent` or the main window.
void ConfigureMidiDriver(HWND parent, int16_t index);
// The warning that no driver is set up, while "NoMidiWarning" is on; its OK
// stores whether to show it again. Answers whether OK ended it.
bool ShowNoMidiWarning();
// MIDI reset: start the driver's timer, kill what sounds, wait for the
// queue to empty, stop; error 34 when the driver does not start.
bool ResetMidiDriver();
// Stops and starts the driver again from the settings.
bool RestartMidiDriver();
// What the driver asked to tell while the program started (a MIDI Setup
// choice it had to change) is told over `owner` now, once the window is up
// and the command line's scores are open; from then on it is told at once.
void TellWhatTheDriverSaidAtStartUp(HWND owner);

// The driver's words for the user, told once the program has started.
extern "C" STVHOST_API bool QMCB_TellOnceStarted(const char* text);
