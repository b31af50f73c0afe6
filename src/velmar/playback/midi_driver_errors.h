// Telling the user why the MIDI driver could not start or gave up.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Shows the message for a driver error code (32, 33, 34, 36 and 39 have
// their own texts; 41, a library that did not load, shows the system's
// words for the system error or its number; any other code names itself and
// the driver). -1 (started) and 37 are not reported. Answers whether a
// message was shown.
bool ReportMidiDriverError(const char* driverName, int16_t code, DWORD systemError);
