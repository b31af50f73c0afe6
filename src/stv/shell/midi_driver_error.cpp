/*
 * Turns a MIDI driver's answer code into a text id and shows that text in a warning box, with the
 * arguments the text needs. The two codes that call for no message return false before any box.
 */
#include "stv/shell/midi_driver_error.h"

#include <cstdio>

#include "stv/shell/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr UINT kMidiDriverErrorBoxType = MB_OK | MB_ICONWARNING;

int MidiDriverErrorTextId(int32_t code)
{
    switch (code) {
    case kMidiDriverIncomplete:
        return 7043;
    case kMidiDriverAlreadyStarted:
        return 7042;
    case kMidiDriverInputFailed:
        return 7005;
    case kMidiDriverSubDriverFailed:
        return 7060;
    case kMidiDriverTooOld:
        return 7065;
    case kMidiDriverNotLoaded:
        return 7044;
    default:
        return 7000;
    }
}

}  // namespace

bool ReportMidiDriverError(const char* driverName, int32_t code, uint32_t systemError)
{
    if (code == kMidiDriverOk || code == kMidiDriverQuiet)
        return false;
    // A null name becomes an empty string, as the message calls below pass it on as text.
    const char* name = driverName ? driverName : "";
    const int textId = MidiDriverErrorTextId(code);
    if (code == kMidiDriverInputFailed)
        return StvMessageBox(MainWindowHandle, kMidiDriverErrorBoxType, textId) != 0;
    if (code == kMidiDriverNotLoaded) {
        char system[256] = {};
        // When the system has no text for the error, its number is shown instead: 126 becomes
        // "126".
        if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, systemError, 0, system,
                           DWORD(sizeof system), nullptr) == 0)
            std::snprintf(system, sizeof system, "%lu", static_cast<unsigned long>(systemError));
        return StvMessageBox(MainWindowHandle, kMidiDriverErrorBoxType, textId, name, system) != 0;
    }
    // Tests the text, not the code, so every code without a case comes here. This call puts the
    // number before the name.
    if (textId == 7000)
        return StvMessageBox(MainWindowHandle, kMidiDriverErrorBoxType, textId, int(code), name) != 0;
    return StvMessageBox(MainWindowHandle, kMidiDriverErrorBoxType, textId, name) != 0;
}
