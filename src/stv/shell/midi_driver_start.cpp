/*
 * Builds the driver module's path from the settings and the program's folder, loads it, and
 * records success in MidiDriverStarted. That flag makes a second start return at once and a stop
 * without a start do nothing, so a restart has to clear it first. Messages from the driver take a
 * separate path: they wait in a list until start-up is declared done, and are shown directly after
 * that.
 */
#include "stv/shell/midi_driver_start.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/playback/midi_driver_errors.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/services/progress_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

bool MidiDriverStarted = false;
int32_t MidiTranscriptionSyncMode = 0;

namespace {

MidiDriverLoader driverLoader = nullptr;

// The driver's words kept for the end of the start-up, and whether it came.
std::vector<std::string> driverWordsToTell;
bool startUpDone = false;

void TellDriverWords(HWND owner, const std::string& text)
{
    MessageBoxA(owner, text.c_str(), "MIDI Setup", MB_OK | MB_ICONWARNING);
}

// Both load attempts of StartMidiDriver pass through here, so a replacement loader sees the retry
// too.
int16_t LoadDriver(const char* path, bool reinit, DWORD* lastError)
{
    return driverLoader ? driverLoader(path, reinit, lastError) : StvMidiBinding::Load(path, reinit, lastError);
}

INT_PTR CALLBACK NoMidiWarningProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND) {
        const UINT id = LOWORD(wParam);
        if (id == IDOK) {
            // The setting means "show the warning" while the box means the opposite, so a ticked
            // box stores false. Cancel stores nothing.
            SetSettingBool(kSettingNoMidiWarning, IsDlgButtonChecked(dialog, kNoMidiWarningCheckBox) == 0);
            EndDialog(dialog, TRUE);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, FALSE);
            return TRUE;
        }
    }
    return FALSE;
}

constexpr SettingID kSettingMIDISendSyncKey = MakeSettingID(kSettingsSectionMIDI, 102);
constexpr SettingID kSettingMIDIEchoMode = MakeSettingID(kSettingsSectionMIDI, 101);

}  // namespace

void SetMidiDriverLoader(MidiDriverLoader loader)
{
    driverLoader = loader;
}

bool ShowNoMidiWarning()
{
    if (!GetSettingBool(kSettingNoMidiWarning, true))
        return false;
    // DialogBoxParamA answers -1 when the dialog cannot be made; comparing with TRUE keeps that
    // from counting as OK.
    return DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kNoMidiWarningDialog), MainWindowHandle,
                           NoMidiWarningProc, 0) == TRUE;
}

bool StartMidiDriver()
{
    if (MidiDriverStarted)
        return true;
    char root[260] = {};
    char defaultRoot[64] = "STVMIDI";
    LoadStringA(GetModuleHandleA(nullptr), 2136, defaultRoot, sizeof defaultRoot);
    // Keeps the default from being empty when the string resource is missing.
    if (!defaultRoot[0])
        std::snprintf(defaultRoot, sizeof defaultRoot, "STVMIDI");
    GetSettingString(kSettingMIDIRoot, defaultRoot, root, sizeof root);
    if (!root[0]) {
        ShowNoMidiWarning();
        return false;
    }
    SetSettingString(kSettingMIDIRoot, root);
    char subfolder[64] = {};
    LoadResString(7843, subfolder, sizeof subfolder);
    const std::string name = std::string(subfolder) + "\\" + root;

    const bool sendSync = GetSettingBool(kSettingMIDISendSyncKey, false);
    // Switching the setting off undoes only mode 1: a mode of 2 stays 2, while 1 goes back to 0.
    if (sendSync)
        MidiTranscriptionSyncMode = 1;
    else if (MidiTranscriptionSyncMode == 1)
        MidiTranscriptionSyncMode = 0;
    SetThruChannelMode(GetSettingInt(kSettingMIDIEchoMode, 0));

    char program[260] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string path(program);
    const size_t slash = path.find_last_of("/\\");
    // The slash is kept, so a program at C:\App\stv.exe with the name Sub\STVMIDI gives
    // C:/App/Sub/STVMIDI once the separators are turned. Without any slash the path is the bare
    // name.
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.size() > 259)
        path.resize(259);

    DWORD systemError = 0;
    int16_t answer = LoadDriver(path.c_str(), false, &systemError);
    // Only a Yes loads again, with reinit set. After a No the first answer stands and is reported
    // below.
    if (answer == kMidiLoadAlreadyStarted &&
        StvMessageBox(MainWindowHandle, MB_YESNO | MB_ICONQUESTION, 7080, name.c_str()) == IDYES)
        answer = LoadDriver(path.c_str(), true, &systemError);
    if (answer == kMidiLoadStarted) {
        StvMidiBinding::StvEchoMIDI(GetThruChannelMode() != kThruOff);
        MidiDriverStarted = true;
        return true;
    }
    // The message names the library file as it lies on this platform.
    ReportMidiDriverError((path + ".so").c_str(), answer, systemError);
    return false;
}

bool StopMidiDriver()
{
    // The restore call goes into the driver, so it has to come before the unload.
    if (MidiDriverStarted) {
        StvMidiBinding::StvRestoreMIDI();
        StvMidiBinding::Unload();
        MidiDriverStarted = false;
    }
    return true;
}

void ConfigureMidiDriver(HWND parent, int16_t index)
{
    StvMidiBinding::StvConfigMIDIDriver(parent ? parent : MainWindowHandle, index);
}

bool ResetMidiDriver()
{
    if (!StvMidiBinding::StvStartMIDI(true)) {
        ReportMidiDriverError("", kMidiXmitEmptyGaveUp, 0);
        return false;
    }
    // The stop comes last because the driver must keep running until its queue has emptied.
    // MidiDriverStarted is left alone, as the module stays loaded.
    StvMidiBinding::StvKillMIDI(false);
    StvMidiBinding::StvXmitEmpty(true);
    StvMidiBinding::StvStopMIDI();
    return true;
}

bool RestartMidiDriver()
{
    HCURSOR previous = SetCursor(WaitCursor);
    // Asks the binding, not the flag, so a module that loaded without a successful start is
    // unloaded as well.
    if (StvMidiBinding::IsLoaded())
        StvMidiBinding::Unload();
    MidiDriverStarted = false;
    const bool started = StartMidiDriver();
    SetCursor(previous);
    return started;
}

void TellWhatTheDriverSaidAtStartUp(HWND owner)
{
    // The flag is set and the list emptied before the first box opens. A message box runs its own
    // message loop, and words arriving meanwhile are shown at once instead of changing the list
    // being walked.
    startUpDone = true;
    const std::vector<std::string> words = std::move(driverWordsToTell);
    driverWordsToTell.clear();
    for (const std::string& text : words)
        TellDriverWords(owner, text);
}

bool QMCB_TellOnceStarted(const char* text)
{
    if (!text)
        return true;
    if (startUpDone)
        TellDriverWords(MainWindowHandle, text);
    else
        driverWordsToTell.push_back(text);
    return true;
}
