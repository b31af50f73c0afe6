// The byte switches of the program options array that layout and drawing
// read, and the general preferences beside them.
//
// Least form: the array itself, with the defaults of a new installation, for
// the drawing code; loading and saving it with the program settings waits
// for the preferences pages.
#pragma once

#include <cstdint>

// Indices in the program options array.
enum : int32_t {
    kOptionShowSystemFrames = 198,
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
    kOptionNoPostScriptPageFill = 381,
    kProgramOptionCount = 400,
};

// The byte at `index`; 0 outside the array.
uint8_t GetProgramOption(int32_t index);
// Nothing outside the array.
void SetProgramOption(int32_t index, uint8_t value);
// Every byte back to the defaults of a new installation.
void ResetProgramOptions();

// General preference: staff groups without a name show a placeholder while
// hidden items are shown.
extern bool showDefaultGroupNames;
