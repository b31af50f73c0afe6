#include "stv/shell/main_frame_commands.h"

#include <sys/stat.h>

#include <cstring>

#include "stv/shell/help_commands.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/printing.h"
#include "stv/shell/splash_window.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/version_names.h"
#include "win32/shellapi.h"
#include "win32/winreg.h"

int32_t RulerRefreshCount = 0;

namespace {

struct UnitCommand {
    UINT id;
    MeasurementUnit unit;
};
constexpr UnitCommand kUnitCommands[] = {
    {kCommandUnitVvpu, kUnitVvpu},     {kCommandUnitInches, kUnitInches}, {kCommandUnitCentimetres, kUnitCentimetres},
    {kCommandUnitPoints, kUnitPoints}, {kCommandUnitPicas, kUnitPicas},   {kCommandUnitSpaces, kUnitSpaces},
};

constexpr UINT kControlBarCommands[] = {30001, 30002, 30003, 30004, 30015, 34029, 35281, 35293, 35294,
                                        35305, 35307, 35308, 35310, 35311, 35319, 35320, 58576};

constexpr int32_t kFileKindUnsavable1 = 29;
constexpr int32_t kFileKindUnsavable2 = 31;

bool ProgramFileExists(const char* path)
{
    struct stat info {};
    return path[0] && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

MeasurementUnit MeasurementUnitOfCommand(UINT id)
{
    for (const UnitCommand& command : kUnitCommands)
        if (command.id == id)
            return command.unit;
    return kUnitCurrent;
}

bool RunMeasurementUnitCommand(UINT id)
{
    const MeasurementUnit unit = MeasurementUnitOfCommand(id);
    if (unit == kUnitCurrent)
        return false;
    SetMeasurementUnit(unit);
    // The rulers of the current score window show the new unit.
    ++RulerRefreshCount;
    return true;
}

bool IsControlBarCommand(UINT id)
{
    for (UINT command : kControlBarCommands)
        if (command == id)
            return true;
    return false;
}

bool RunControlBarCommand(CMainFrame& frame, UINT id)
{
    CControlBar* bar = nullptr;
    if (id == kCommandMainToolbar)
        bar = &frame.MainToolbar();
    else if (id == kCommandPlaybackBar)
        bar = &frame.PlaybackBar();
    else
        return false;  // the palettes handle their own switches
    if (bar->GetSafeHwnd())
        frame.ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return true;
}

int32_t SaveAllDocuments(const std::vector<SaveAllDocument>& documents)
{
    bool reported = false;
    int32_t saved = 0;
    for (const SaveAllDocument& document : documents) {
        if (document.fileKind == kFileKindUnsavable1 || document.fileKind == kFileKindUnsavable2) {
            if (!reported)
                StvMessageBox(MainWindowHandle, MB_OK | MB_ICONINFORMATION, 8235);
            reported = true;
            continue;
        }
        if (document.save)
            document.save();
        ++saved;
    }
    return saved;
}

bool LaunchAssessmentProgram()
{
    char folder[261] = {};
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessitron\\QPA", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD size = 260;
        DWORD type = 0;
        if (RegQueryValueExA(key, "InstallPath", nullptr, &type, reinterpret_cast<LPBYTE>(folder), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            folder[0] = '\0';
        folder[260] = '\0';
        RegCloseKey(key);
    }
    char name[260] = {};
    LoadResString(8224, name, sizeof name);
    char path[600] = {};
    std::snprintf(path, sizeof path, "%s%s", folder, name);
    if (!ProgramFileExists(path)) {
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONINFORMATION, 7888);
        return false;
    }
    char versionText[64] = {};
    const uint32_t version = StvMidiBinding::StvMIDIDriverVersion(nullptr, 0);
    if (version < kAssessmentOldestDriver) {
        FormatVersionNamePlain(version, kVersionFamilyCurrent, 0, versionText, sizeof versionText);
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONWARNING, 7065, versionText);
        return false;
    }
    if (StvMidiBinding::StvGetUseVocatrix()) {
        if (StvMessageBox(MainWindowHandle, MB_OKCANCEL | MB_ICONWARNING, 8223) != IDOK)
            return false;
        StvMidiBinding::StvSetUseVocatrix(false);
    }
    return reinterpret_cast<INT_PTR>(ShellExecuteA(MainWindowHandle, "open", path, "", "", SW_SHOWNORMAL)) > 32;
}

BOOL RouteMainFrameCommand(CMainFrame& frame, UINT id, int code, void* extra, void* handlerInfo)
{
    // The developer diagnostic commands.
    if (id >= 14001 && id <= 14011) {
        if (code == CN_COMMAND && !handlerInfo)
            return DoDiagnosticCommand(id) ? TRUE : FALSE;
        return FALSE;
    }
    // The Help menu: help, web pages, the update check and the About box.
    if (RouteHelpMenuCommand(id, code, extra, handlerInfo))
        return TRUE;
    // The framework's Print Setup: the page set-up of the program's printer.
    constexpr UINT kPrintSetupCommand = 57606;
    if (id == kPrintSetupCommand) {
        if (code == CN_UPDATE_COMMAND_UI) {
            if (auto* ui = static_cast<CCmdUI*>(extra))
                ui->Enable(TRUE);
            return TRUE;
        }
        if (code == CN_COMMAND && !handlerInfo)
            DoPageSetup();
        return code == CN_COMMAND ? TRUE : FALSE;
    }
    const bool unit = MeasurementUnitOfCommand(id) != kUnitCurrent;
    const bool bar = id == kCommandMainToolbar || id == kCommandPlaybackBar;
    if (!unit && !bar)
        return FALSE;
    if (code == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(extra);
        if (!ui)
            return FALSE;
        if (id == kCommandUnitVvpu || id == kCommandUnitSpaces)
            ui->SetCheck(GetMeasurementUnit() == MeasurementUnitOfCommand(id) ? 1 : 0);
        if (bar) {
            CControlBar& control = id == kCommandMainToolbar ? static_cast<CControlBar&>(frame.MainToolbar())
                                                             : static_cast<CControlBar&>(frame.PlaybackBar());
            ui->SetCheck(control.GetSafeHwnd() && control.IsWindowVisible() ? 1 : 0);
        }
        ui->Enable(TRUE);
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    if (handlerInfo)
        return TRUE;
    if (unit)
        return RunMeasurementUnitCommand(id) ? TRUE : FALSE;
    return RunControlBarCommand(frame, id) ? TRUE : FALSE;
}
