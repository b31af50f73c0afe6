// Telling the user why the MIDI driver failed: a warning box over the main
// window with the resource library's text for the driver's code.
#pragma once

#include <cstdint>

// The driver's answers that mean something to the user.
enum : int32_t {
    kMidiDriverOk = -1,
    kMidiDriverIncomplete = 32,
    kMidiDriverAlreadyStarted = 33,
    kMidiDriverInputFailed = 34,
    kMidiDriverSubDriverFailed = 36,
    kMidiDriverQuiet = 37,
    kMidiDriverTooOld = 39,
    kMidiDriverNotLoaded = 41,
};

// Nothing for -1 and 37; `driverName` and `systemError` fill the texts that
// name them. Answers whether a box was shown.
bool ReportMidiDriverError(const char* driverName, int32_t code, uint32_t systemError);
