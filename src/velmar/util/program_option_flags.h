// The program options array: 470 signed 32-bit preferences, the live values
// the preference pages change and the program settings file keeps between
// runs. Layout and drawing read their switches as bytes through
// GetProgramOption; the settings code reads and writes whole values.
#pragma once

#include <cstdint>

// Indices in the program options array.
enum : int32_t {
    // A document saved over its own file keeps a backup of the old one.
    kOptionBackupOnSave = 193,
    kOptionShowSystemFrames = 198,
    kOptionShowPitchNames = 210,       // MIDI keys shown as pitch names (1) or numbers (0)
    kOptionMiddleCOctaveOffset = 211,  // 0, 12 or -12: the octave number middle C carries
    kOptionMidiExportMarkers = 213,
    kOptionShowDefaultStaffNames = 215,
    kOptionReflowSystemsOverPages = 217,
    kOptionRefillSystems = 218,
    kOptionKeepMeasureLocks = 219,
    kOptionRebreakAllSystems = 220,
    kOptionAutoUpdateLayout = 221,
    kOptionLayoutWithPrinter = 245,
    kOptionResizeAlsoPageFormat = 246,
    kOptionMidiExportConfirm = 260,
    kOptionMidiExportFormat = 261,
    kOptionShowPageLayoutIcons = 265,
    kOptionInterpretationStyle = 371,  // new interpretation settings start with a style
    kOptionCaptureContDataFlags = 376,  // which continuous data real-time transcription keeps
    kOptionCaptureControllers = 377,    // 377-380: its four chosen controllers, 255 none
    kOptionNoPostScriptPageFill = 381,
    // Tablature staves shown in standard notation, in their fret instrument's clef.
    kOptionTablatureAsStandard = 383,
    kOptionSaveOptionsSwitch = 423,    // kept with the options; nothing else reads it
    kOptionShowPaperSizeWarning = 424,  // the paper-size warning is shown (on by default)
    kOptionPitchedExitMode = 451,      // notes pasted from a percussion staff onto a pitched one
    kOptionPercussionEntryMode = 452,  // notes pasted onto a percussion staff
    kProgramOptionCount = 470,
};

// The byte at `index`; 0 outside the array.
uint8_t GetProgramOption(int32_t index);
// Nothing outside the array.
void SetProgramOption(int32_t index, uint8_t value);
// The whole 32-bit value at `index`; 0 outside the array.
int32_t GetProgramOptionValue(int32_t index);
void SetProgramOptionValue(int32_t index, int32_t value);
// Every byte back to the defaults of a new installation.
void ResetProgramOptions();

// General preference: staff groups without a name show a placeholder while
// hidden items are shown.
extern bool showDefaultGroupNames;
// General preference: redraw only the active score window after a change
// (off by default). Held for the general preferences plug-ins exchange; the
// views redraw every window of the document whatever it says.
extern bool redrawActiveWindowOnly;
