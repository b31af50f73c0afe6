#include "velmar/playback/midi_driver_errors.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <strings.h>

#include "velmar/plugins/library_load_text.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/module_load_failure.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

int MidiDriverErrorStringId(int16_t code)
{
    switch (code) {
    case 32: return 7043;
    case 33: return 7042;
    case 34: return 7005;
    case 36: return 7060;
    case 39: return 7065;
    default: return 0;
    }
}

// Whether two paths end in the same file name, in any case.
bool SameFileName(const std::string& a, const char* b)
{
    const auto base = [](const std::string& path) {
        const size_t slash = path.find_last_of("/\\");
        return slash == std::string::npos ? path : path.substr(slash + 1);
    };
    return strcasecmp(base(a).c_str(), base(b).c_str()) == 0;
}

}  // namespace

bool ReportMidiDriverError(const char* driverName, int16_t code, DWORD systemError)
{
    if (code == -1 || code == 37)
        return false;
    const char* name = driverName ? driverName : "";
    const int stringId = MidiDriverErrorStringId(code);
    const UINT type = MB_OK | MB_ICONWARNING;
    if (stringId != 0)
        return StvMessageBox(MainWindowHandle, type, stringId, name) != 0;
    if (code == 41) {
        // The library did not load: the system's words for its error, or the
        // number where the system has none.
        // The module layer knows why the file it found did not load, when
        // its last failure was of this library.
        const StvModuleLoadFailure failure = StvLastModuleLoadFailure();
        if (failure.kind != StvModuleFailure::kNone && SameFileName(failure.path, name)) {
            const std::string why = DescribeLibraryLoadFailure(failure);
            return StvMessageBox(MainWindowHandle, type, 7044, name, why.c_str()) != 0;
        }
        char system[256] = {};
        if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, systemError, 0,
                           system, sizeof system, nullptr) == 0)
            std::snprintf(system, sizeof system, "%lu", static_cast<unsigned long>(systemError));
        // The system's text ends its line (and its sentence); the message
        // goes on after it.
        for (size_t end = std::strlen(system);
             end > 0 && (system[end - 1] == '\n' || system[end - 1] == '\r' || system[end - 1] == '.');)
            system[--end] = 0;
        return StvMessageBox(MainWindowHandle, type, 7044, name, system) != 0;
    }
    return StvMessageBox(MainWindowHandle, type, 7000, int(code), name) != 0;
}
