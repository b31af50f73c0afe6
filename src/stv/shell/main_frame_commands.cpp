/*
 * Turns command ids sent to the main window into actions and menu states, through two routers that
 * each take an id and a notification code. RouteMainFrameCommand covers diagnostics, Help, print
 * setup, measurement units and two control bars; RouteFrameCommandTable asks FrameCommand, one
 * switch that either reports an item's state or also performs its command. An update request only
 * sets the menu item, a command notification runs the action, and a non-null handlerInfo is a
 * query that must run nothing. Document commands depend on the shared CurrentDocumentNumber, which
 * Save all changes while it works and then puts back.
 */
#include "stv/shell/main_frame_commands.h"

#include <sys/stat.h>

#include <cstring>

#include "mfc/afxwin.h"
#include "stv/dialogs/launch_window.h"
#include "stv/markingtools/click_sound_dialog.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/mixer/playback_settings_dialog.h"
#include "stv/clip/repeat_paste_dialog.h"
#include "stv/dialogs/fit_music_dialogs.h"
#include "stv/dialogs/staff_attributes_dialog.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "velmar/layout/iulist.h"
#include "stv/dialogs/font_utilities_dialog.h"
#include "stv/dialogs/note_type_dialogs.h"
#include "stv/dialogs/perc_midi_map_editor.h"
#include "stv/dialogs/percussion_layout_designer.h"
#include "stv/dialogs/shortcut_dialogs.h"
#include "stv/dialogs/spacing_widths_dialog.h"
#include "stv/dialogs/selection_utilities.h"
#include "stv/dialogs/smart_find.h"
#include "stv/dialogs/line_style_grid.h"
#include "velmar/shapes/custom_line.h"
#include "stv/dialogs/stem_connection_grid.h"
#include "stv/library/library_open.h"
#include "stv/options/font_options_page.h"
#include "stv/library/library_save.h"
#include "stv/midifile/audio_file_export.h"
#include "stv/midifile/midi_file_export_command.h"
#include "stv/pagetools/page_picture_export.h"
#include "stv/measuretools/measure_number_styles.h"
#include "stv/measuretools/region_command_dialogs.h"
#include "stv/shell/debug_menu.h"
#include "stv/shell/document_commands.h"
#include "stv/shell/help_commands.h"
#include "stv/shell/main_frame.h"
#include "stv/tools/smart_shape_placement_dialog.h"
#include "stv/shell/midi_driver_start.h"
#include "stv/plugins/notexio_commands.h"
#include "stv/shell/printing.h"
#include "stv/shell/splash_window.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/tools/tool_bracket.h"
#include "stv/ui/file_dialogs.h"
#include "stv/wizards/config_files.h"
#include "stv/wizards/setup/new_document_command.h"
#include "stv/measuretools/staff_tool_staves.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/graphics/element_color.h"
#include "velmar/layout/layout_update.h"
#include "stv/percussion/percussion_input_maps_dialog.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/services/view_services.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/util/velmarfile.h"
#include "velmar/util/music_window.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/preferences_sheet.h"
#include "stv/options/tie_contour_dialog.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/version_names.h"
#include "win32/shellapi.h"
#include "win32/winreg.h"
#include "resources/resource_ids.h"

// Rises by one on each unit command that runs, also when the chosen unit was already the current
// one.
int32_t RulerRefreshCount = 0;

namespace {

// The step from the score's last staff down to a new one: the distance
// between its last two staves, or a standard one under a lone staff.
int32_t NewStaffDistanceStep()
{
    constexpr int32_t kLoneStaffStep = -300;  // VVPU, downwards
    const IULIST score(kScoreIUList);
    const int32_t count = score.CountSlots();
    // Two slots are needed to measure a gap; with one slot, count - 1 would ask for the distance
    // of slot 0.
    if (count < 2)
        return kLoneStaffStep;
    // Distances grow more negative down the page, so the later slot minus the earlier one gives a
    // negative step. With the last two staves at -320 and -680 the step is -360.
    const int32_t step = score.GetSlotDistance(count) - score.GetSlotDistance(count - 1);
    // Two staves at the same distance, or a last staff above its neighbour, give a step of zero or
    // more. The standard step then replaces it, so that the new staff still lands below the last
    // one.
    return step < 0 ? step : kLoneStaffStep;
}

// The unit ids are scattered over the number range, so they are paired with their units in a table
// and not calculated.
struct UnitCommand {
    UINT id;
    MeasurementUnit unit;
};
// Routing, menu state and execution all find units through this table, so an id absent from it is
// no unit command anywhere here. kUnitCurrent must stay out of it, because the lookup returns that
// value for "not found".
constexpr UnitCommand kUnitCommands[] = {
    {kCommandUnitVvpu, kUnitVvpu},     {kCommandUnitInches, kUnitInches}, {kCommandUnitCentimetres, kUnitCentimetres},
    {kCommandUnitPoints, kUnitPoints}, {kCommandUnitPicas, kUnitPicas},   {kCommandUnitSpaces, kUnitSpaces},
};

// Holds the two bars switched here (30015 and 35281) together with ids that RunControlBarCommand
// declines.
constexpr UINT kControlBarCommands[] = {30001, 30002, 30003, 30004, 30015, 34029, 35281, 35293, 35294,
                                        35305, 35307, 35308, 35310, 35311, 35319, 35320, 58576};

// Both kinds are compared with SaveAllDocument::fileKind, whose default of 0 matches neither, so a
// document of undetermined kind is still saved.
constexpr int32_t kFileKindUnsavable1 = 29;
constexpr int32_t kFileKindUnsavable2 = 31;

// Accepts a regular file only: an empty path, a failed stat or a folder of that name all give
// false.
bool ProgramFileExists(const char* path)
{
    struct stat info {};
    return path[0] && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// The kUnitCurrent result doubles as the test for "is this a unit command", which
// RunMeasurementUnitCommand and RouteMainFrameCommand both rely on.
MeasurementUnit MeasurementUnitOfCommand(UINT id)
{
    for (const UnitCommand& command : kUnitCommands)
        if (command.id == id)
            return command.unit;
    return kUnitCurrent;
}

bool RunMeasurementUnitCommand(UINT id)
{
    // The id is resolved before anything is stored, so a foreign id leaves both the current unit
    // and the refresh count untouched.
    const MeasurementUnit unit = MeasurementUnitOfCommand(id);
    if (unit == kUnitCurrent)
        return false;
    SetMeasurementUnit(unit);
    // The rulers of the current score window show the new unit.
    ++RulerRefreshCount;
    return true;
}

// Wider than what RunControlBarCommand handles: 30001 gives true here but false there. A true
// result therefore doesn't mean that the command will be carried out in this code.
bool IsControlBarCommand(UINT id)
{
    for (UINT command : kControlBarCommands)
        if (command == id)
            return true;
    return false;
}

// Toggles a bar from the visibility of its own window, so there is no separate flag to keep in
// step when the bar is shown or hidden by other means.
bool RunControlBarCommand(CMainFrame& frame, UINT id)
{
    CControlBar* bar = nullptr;
    if (id == kCommandMainToolbar)
        bar = &frame.MainToolbar();
    else if (id == kCommandPlaybackBar)
        bar = &frame.PlaybackBar();
    else
        return false;  // the palettes handle their own switches
    // A bar whose window has not been created is left alone, yet the command still counts as
    // handled. The final FALSE turns off MFC's delayed showing, so the change happens at once.
    if (bar->GetSafeHwnd())
        frame.ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return true;
}

// Works on plain entries and callbacks, without knowing the document classes. Entries of kinds 0,
// 29, 31 and 5, for example, lead to two saves, one message and the result 2.
int32_t SaveAllDocuments(const std::vector<SaveAllDocument>& documents)
{
    bool reported = false;
    int32_t saved = 0;
    for (const SaveAllDocument& document : documents) {
        if (document.fileKind == kFileKindUnsavable1 || document.fileKind == kFileKindUnsavable2) {
            // The flag is set at the first refused entry, so later ones are skipped silently while
            // the loop carries on with the remaining documents.
            if (!reported)
                StvMessageBox(MainWindowHandle, MB_OK | MB_ICONINFORMATION, 8235);
            reported = true;
            continue;
        }
        // Calling an empty std::function would throw, so an entry without a callback skips the
        // call; it is still included in the count.
        if (document.save)
            document.save();
        ++saved;
    }
    return saved;
}

// The checks run in a fixed order: program file, driver version, then the user's consent. The one
// setting this function changes is touched only after all of them, so an early return leaves the
// configuration as it was.
bool LaunchAssessmentProgram()
{
    // One byte more than the 260 offered to the registry query, which leaves room for a
    // terminator. Zeroed, so it stays an empty string when the key cannot be opened.
    char folder[261] = {};
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessitron\\QPA", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD size = 260;
        DWORD type = 0;
        // A failed query may leave the buffer in an undefined state, and another value type is not
        // plain text, so in both cases the folder is emptied.
        if (RegQueryValueExA(key, "InstallPath", nullptr, &type, reinterpret_cast<LPBYTE>(folder), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            folder[0] = '\0';
        // The registry doesn't guarantee a terminator on string data. A value that fills all 260
        // bytes occupies indexes 0 to 259, and this line ends it at 260.
        folder[260] = '\0';
        RegCloseKey(key);
    }
    char name[260] = {};
    LoadResString(IDS_PRINT_HELPER_PROGRAM, name, sizeof name);
    char path[600] = {};
    // No separator is put between the parts, so the stored folder has to end with its own. The
    // longest result is 260 + 259 = 519 characters, which fits the 600-byte buffer uncut.
    std::snprintf(path, sizeof path, "%s%s", folder, name);
    // Tested before the driver and the microphone input, so the user isn't asked to change a
    // setting for a program that cannot be started.
    if (!ProgramFileExists(path)) {
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONINFORMATION, 7888);
        return false;
    }
    char versionText[64] = {};
    const uint32_t version = StvMidiBinding::StvMIDIDriverVersion(nullptr, 0);
    // The version is one packed unsigned number, so a plain comparison orders it: 0x09000201 is
    // refused and 0x09000202 passes. The version found is formatted only for the message.
    if (version < kAssessmentOldestDriver) {
        FormatVersionNamePlain(version, kVersionFamilyCurrent, 0, versionText, sizeof versionText);
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONWARNING, 7065, versionText);
        return false;
    }
    // The question appears only while the input is in use. OK switches it off before the launch,
    // and this function doesn't switch it on again afterwards.
    if (StvMidiBinding::StvGetUseVocatrix()) {
        if (StvMessageBox(MainWindowHandle, MB_OKCANCEL | MB_ICONWARNING, 8223) != IDOK)
            return false;
        StvMidiBinding::StvSetUseVocatrix(false);
    }
    // ShellExecute reports success with a value above 32; values up to 32 are error codes, hence
    // the cast to an integer and the comparison.
    return reinterpret_cast<INT_PTR>(ShellExecuteA(MainWindowHandle, "open", path, "", "", SW_SHOWNORMAL)) > 32;
}

// MFC calls this kind of router for several purposes: CN_UPDATE_COMMAND_UI asks for the menu
// state, CN_COMMAND runs the command, and CN_COMMAND with a handlerInfo only asks whether a
// handler exists. A branch must tell them apart, or a mere query would open dialogs.
BOOL RouteMainFrameCommand(CMainFrame& frame, UINT id, int code, void* extra, void* handlerInfo)
{
    // The developer diagnostic commands.
    if (id >= 14001 && id <= 14011) {
        // Only a real run is answered for these ids; state requests and handler queries are passed
        // on with FALSE.
        if (code == CN_COMMAND && !handlerInfo)
            return DoDiagnosticCommand(id) ? TRUE : FALSE;
        return FALSE;
    }
    // The Help menu: help, web pages, the update check and the About box.
    if (RouteHelpMenuCommand(id, code, extra, handlerInfo))
        return TRUE;
    // The framework's Print Setup: the page set-up of the program's printer.
    constexpr UINT kPrintSetupCommand = ID_FILE_PRINT_SETUP;
    // Caught here so that the framework's id leads to the same DoPageSetup as kCommandPageSetup in
    // the frame table.
    if (id == kPrintSetupCommand) {
        if (code == CN_UPDATE_COMMAND_UI) {
            if (auto* ui = static_cast<CCmdUI*>(extra))
                ui->Enable(TRUE);
            return TRUE;
        }
        // A handler query skips the dialog but still gets TRUE from the return below, which tells
        // the framework that the command has a handler.
        if (code == CN_COMMAND && !handlerInfo)
            DoPageSetup();
        return code == CN_COMMAND ? TRUE : FALSE;
    }
    const bool unit = MeasurementUnitOfCommand(id) != kUnitCurrent;
    // Names the two bars directly instead of asking IsControlBarCommand, because the other ids in
    // that list have to travel on to the palettes.
    const bool bar = id == kCommandMainToolbar || id == kCommandPlaybackBar;
    if (!unit && !bar)
        return FALSE;
    if (code == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(extra);
        if (!ui)
            return FALSE;
        // A check mark is set for these two units only; the items of the other four units are just
        // enabled.
        if (id == kCommandUnitVvpu || id == kCommandUnitSpaces)
            ui->SetCheck(GetMeasurementUnit() == MeasurementUnitOfCommand(id) ? 1 : 0);
        if (bar) {
            // The casts give both arms of the conditional the same base type, so that one
            // reference can stand for either bar.
            CControlBar& control = id == kCommandMainToolbar ? static_cast<CControlBar&>(frame.MainToolbar())
                                                             : static_cast<CControlBar&>(frame.PlaybackBar());
            // The window handle is tested first, since visibility can only be asked of an existing
            // window. A bar without one shows as unchecked.
            ui->SetCheck(control.GetSafeHwnd() && control.IsWindowVisible() ? 1 : 0);
        }
        ui->Enable(TRUE);
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    // A handler query is answered with "handled" before anything runs.
    if (handlerInfo)
        return TRUE;
    if (unit)
        return RunMeasurementUnitCommand(id) ? TRUE : FALSE;
    return RunControlBarCommand(frame, id) ? TRUE : FALSE;
}

// ---- The frame's command table ------------------------------------------------------

namespace {

constexpr int32_t kThruToggledOn = 3;
constexpr int32_t kOptionShowFlag266 = 266;
constexpr int32_t kOptionAutoLayout221 = 221;

// The developer menu's commands.
bool IsDeveloperCommand(UINT id)
{
    // The ranges have gaps on purpose of the test: 49005, for instance, matches none of them and
    // is routed on as unknown.
    return (id >= 49000 && id <= 49004) || (id >= 49006 && id <= 49008) || (id >= 49011 && id <= 49018) ||
           (id >= 49020 && id <= 49023) || (id >= 49025 && id <= 49028) || id == 49030 || id == 49032 ||
           (id >= 49035 && id <= 49039) || (id >= 49050 && id <= 49052) || id == 49054;
}

// Ids the frame accepts and does nothing with, so that their items stay
// enabled when nothing earlier handles them.
bool IsCommandWithoutEffect(UINT id)
{
    // FrameCommand consults this list after its switch and the developer ids, so an id that gains
    // a case of its own there takes effect even while it is still listed here.
    static constexpr UINT kSingles[] = {11712, 34005, 34030, 35017, 35279, 35300, 35302, 35304, 35312, 35313,
                                        35314, 35317, 35318, 35321, 35404, 35409, 53102, 53103, 53109, 53192,
                                        58527, 58531, 58552, 58555, 58570, 58571, 58572, 58573, 60304, 65010};
    if ((id >= 11735 && id <= 11740) || (id >= 30100 && id <= 31999))
        return true;
    for (UINT single : kSingles)
        if (single == id)
            return true;
    return false;
}

// Items whose state the frame leaves alone.
bool KeepsItsState(UINT id)
{
    // Each of these ids also passes IsCommandWithoutEffect, so the frame claims it but doesn't
    // touch its item. Compare 11738, which keeps its present state, with 11739, which the table
    // enables.
    return (id >= 11735 && id <= 11738) || (id >= 30100 && id <= 31999) || id == 53102 || id == 53103 ||
           id == 65010;
}

// Without a document template the count is 0, which greys the items that need an open document.
size_t OpenDocumentCount()
{
    SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
    return documents ? documents->Documents().size() : 0;
}

// Save all over the open documents, the current engine document made
// current again afterwards.
void SaveAllOpenDocuments()
{
    SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
    if (!documents)
        return;
    // Remembered because each save makes its own document current, which would otherwise leave the
    // user's later commands aimed at the last one saved.
    const int16_t previous = CurrentDocumentNumber;
    std::vector<SaveAllDocument> list;
    for (CDocument* document : documents->Documents()) {
        // Documents of another class cannot be made current as scores, so they are left out of the
        // list.
        auto* score = dynamic_cast<CStavioDoc*>(document);
        if (!score)
            continue;
        SaveAllDocument entry;
        const std::string path = document->GetPathName();
        // A document never saved has no path and therefore no file to examine; it keeps kind 0 and
        // goes on to be saved. The same holds when the detection fails, since only a result of 0
        // stores a kind.
        if (!path.empty()) {
            VELMARFILE file(path.c_str());
            int32_t kind = 0;
            if (DetectDocumentFileType(file, &kind) == 0)
                entry.fileKind = kind;
        }
        // Captures a bare pointer, which is enough because the list is used up before this
        // function returns. The save depends on MakeCurrent succeeding: SaveCurrentDocument takes
        // no document, so it would otherwise act on whichever one is current.
        entry.save = [score] {
            if (score->MakeCurrent())
                SaveCurrentDocument(false);
        };
        list.push_back(std::move(entry));
    }
    SaveAllDocuments(list);
    // Zero or less means that no document was current, so there is nothing to restore.
    if (previous > 0)
        SetCurrentDocument(previous);
}

// Steers three things: which of the two new-document menu texts gets the extra text 6023, and
// whether kCommandNewFromDefaultUnlessTemplates does anything.
constexpr int32_t kOptionTemplatesFirst = 267;
constexpr int32_t kOpenFilesDialog = IDD_OPEN_FILES;
constexpr int32_t kDefaultFileFolder = 15;

std::string AppText(int id)
{
    char text[256] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

void OpenChosenFiles()
{
    VELMARFILE file;
    STVLIST<VELMARFILE> files;
    // A cancelled dialog or an empty choice returns before the tool bracket is made, so the active
    // tool isn't disturbed for nothing.
    if (!RunMultiFileDialog(MainWindowHandle, &file, &files, kOpenFilesDialog) || files.GetCount() == 0)
        return;
    SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
    if (!documents)
        return;
    // Declared outside the loop so that a single bracket spans the opening of all chosen files.
    ToolBracket deactivated(ToolBracket::kDeactivate);
    for (int32_t i = 0; i < files.GetCount(); ++i)
        documents->OpenDocumentFile(files[i].GetPath());
}

// The defaults describe a plain item, enabled and without a check mark rule, so a case in
// FrameCommand sets only what differs.
struct FrameCommandState {
    bool handled = false;
    bool enabled = true;
    int check = -1;  // -1: no check mark rule
};

// What the command does (when `run`) and its menu state; handled false for
// an id outside the table.
FrameCommandState FrameCommand(CMainFrame& frame, UINT id, bool run)
{
    // With `run` false nothing may be changed or shown, because menu updates and routing call this
    // just to ask. Running one command enters here three times: twice with false, then once with
    // true. The state is worked out before the action, so after a toggle it still describes the
    // old setting.
    FrameCommandState state;
    state.handled = true;
    switch (id) {
    case kCommandOpenFiles:
        if (run)
            OpenChosenFiles();
        return state;
    case kCommandNewFromFile:
        if (run)
            NewDocumentWithSetupWizard();
        return state;
    case kCommandNewFromDefaultUnlessTemplates:
        // With option 267 on the command does nothing, though its item stays enabled.
        if (run && GetProgramOptionValue(kOptionTemplatesFirst) == 0)
            NewDocumentFromDefaultFile();
        return state;
    case kCommandNewFromDefault:
        if (run)
            NewDocumentFromDefaultFile();
        return state;
    case kCommandNewFromTemplate:
        if (run)
            RunLaunchWindow();
        return state;
    case kCommandModalBracket:
        if (run) {
            // The bracket is destroyed at the closing brace right after its construction; entering
            // and leaving it is the whole command, so the variable must not be removed as unused.
            ToolBracket modal(ToolBracket::kModal);
        }
        return state;
    case kCommandPercussionInputMaps:
        if (run)
            ShowPercussionInputMapsDialog();
        return state;
    case kCommandPercMidiMapEditor:
        if (run)
            RunPercMidiMapEditor();
        return state;
    case kCommandDrumLibrary:
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            uint16_t picked = 0;
            SelectPercussionMap(MainWindowHandle, &picked, nullptr);
        }
        return state;
    case kCommandApplyArticulation:
    case kCommandResetSmartShapes:
        // The document test comes first, so the utility is only questioned while a document is
        // current. The id is passed on because both commands share this code.
        state.enabled = CurrentDocumentNumber > 0 && CanRunSelectionUtility(id);
        if (run && state.enabled)
            RunSelectionUtility(id);
        return state;
    case kCommandSmartFind:
        state.enabled = CurrentDocumentNumber > 0 && CanRunSmartFind();
        if (run && state.enabled)
            RunSmartFind();
        return state;
    case kCommandConvertNoteTypes:
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled)
            RunConvertNoteTypesCommand();
        return state;
    case kNotexioImportCommand:
        if (run)
            InvokeNotexioPlugin(nullptr);
        return state;
    case kNotexioExportCommand:
        // Here, as with Save all and Close all, the action itself doesn't test `enabled`;
        // RouteFrameCommandTable does so before it calls with `run` true.
        state.enabled = OpenDocumentCount() > 0;
        if (run)
            ExportNotexioDocument();
        return state;
    case kCommandSaveAll:
        state.enabled = OpenDocumentCount() > 0;
        if (run)
            SaveAllOpenDocuments();
        return state;
    case kCommandCloseAll:
        state.enabled = OpenDocumentCount() > 0;
        if (run)
            frame.CloseAllScoreDocuments(false);
        return state;
    case kCommandPageSetup:
        if (run)
            DoPageSetup();
        return state;
    case kCommandExit:
        // Posted, not sent, so the frame closes from the message loop after this command has
        // returned, not while its handler is still on the stack.
        if (run)
            frame.PostMessage(WM_CLOSE);
        return state;
    case kCommandMidiSetup:
        // The set-up dialogs are the driver's own: greyed without it.
        state.enabled = StvMidiBinding::IsLoaded();
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            ConfigureMidiDriver(MainWindowHandle, 0);
        }
        return state;
    case kCommandMidiInputSetup:
        state.enabled = StvMidiBinding::IsLoaded();
        if (run && state.enabled) {
            ToolBracket deactivated(ToolBracket::kDeactivate);
            ConfigureMidiDriver(MainWindowHandle, 1);
            StvMidiBinding::StvConfigMIDIDriverSilent(0, 1);
        }
        return state;
    case kCommandMidiThru:
        // Read before the toggle; the item shows the new mode at its next update.
        state.check = GetThruChannelMode() != kThruOff ? 1 : 0;
        if (run) {
            ToolBracket modal(ToolBracket::kModal);
            ToggleMidiThru();
        }
        return state;
    case kCommandMidiReset:
        state.enabled = StvMidiBinding::IsLoaded();
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            ResetMidiDriver();
        }
        return state;
    case kCommandMidiRestart:
        if (run)
            RestartMidiDriver();
        return state;
    case kCommandAssessmentProgram:
        if (run)
            LaunchAssessmentProgram();
        return state;
    case kCommandColourOutput:
        state.check = GetColorDisplay() ? 1 : 0;
        if (run) {
            SetPostScriptColorMode(!GetColorDisplay(), false);
            // The views are redrawn because the colour switch alone doesn't repaint scores already
            // on screen.
            UpdateDocumentViews(0);
        }
        return state;
    case kCommandOption266:
        state.check = GetProgramOptionValue(kOptionShowFlag266) != 0 ? 1 : 0;
        // Any non-zero value counts as on, so a stored 5 becomes 0 and the next run makes it 1.
        if (run)
            SetProgramOptionValue(kOptionShowFlag266, GetProgramOptionValue(kOptionShowFlag266) != 0 ? 0 : 1);
        return state;
    case kCommandOption221:
        state.check = GetProgramOptionValue(kOptionAutoLayout221) != 0 ? 1 : 0;
        if (run) {
            ToolBracket deactivated(ToolBracket::kDeactivate);
            SetProgramOptionValue(kOptionAutoLayout221, GetProgramOptionValue(kOptionAutoLayout221) != 0 ? 0 : 1);
            // Switched on with a score window current: the layout catches up.
            if (GetProgramOptionValue(kOptionAutoLayout221) != 0 && GetMusicWindowItem(kMusicWindowFrameItem))
                DoUpdateLayoutCommand(false, false, true);
        }
        return state;
    case kSmartShapePlacementCommand:
        // The dialog edits the options of the current document.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket deactivated(ToolBracket::kDeactivate);
            RunSmartShapePlacementDialog(MainWindowHandle);
        }
        return state;
    case kCommandInstrumentList:
        // The window shows the current document's playback set-up.
        state.enabled = CurrentDocumentNumber > 0 || IsInstrumentListShown();
        state.check = IsInstrumentListShown() ? 1 : 0;
        if (run)
            ToggleInstrumentList();
        return state;
    case kCommandPlaybackSettings:
        // The dialog edits the current document's playback settings.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            RunPlaybackSettingsDialog(MainWindowHandle);
        }
        return state;
    case kCommandDocumentOptions:
        // The sheet edits the current document's options.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            RunDocumentOptionsSheet();
        }
        return state;
    case kCommandStaffAttributes:
        // The selected staff of the current document, else its first staff.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            // A slot is a position in the score list, not a staff number, so it has to be
            // translated for the dialog. Without a selected slot the dialog receives 0.
            const int16_t slot = GetSelectedStaffScoreSlot();
            RunStaffAttributesDialog(MainWindowHandle, slot > 0 ? GetInstFromSlot(kScoreIUList, slot) : 0);
        }
        return state;
    case kCommandNewStaff:
        // One staff more under the score's last one, as far below it as the
        // last staff stands below the one above it.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            // The step is evaluated before the call begins, so it measures the existing last two
            // staves and not the new one.
            InsertStavesCommand(1, NewStaffDistanceStep(), 0, 0);
        }
        return state;
    case kCommandStringChannels:
        // Program preferences: no document needed.
        if (run) {
            ToolBracket modal(ToolBracket::kModal);
            RunStringChannelsDialog();
        }
        return state;
    case kCommandTieContours:
        // The dialog edits the current document's tie options.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            RunTieContourDialog(MainWindowHandle);
        }
        return state;
    case kCommandStemConnections:
        // The grid edits the current document's stem-connection table.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            SelectionDialogItem item{0, kStemConnectionItemKind};
            // Starts as false, so the views are redrawn only when the dialog reports a change.
            bool changed = false;
            DoStemConnectionSelectDialog(MainWindowHandle, &item, &changed, true);
            if (changed)
                UpdateDocumentViews(0);
        }
        return state;
    case kCommandSmartLineStyles:
        // The grid manages the current document's custom lines.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            SelectionDialogItem item{kNoSelectionItem, kCustomLineTag};
            bool changed = false;
            DoSmartLineStylesSelectDialog(MainWindowHandle, &item, &changed, false);
            if (changed)
                UpdateDocumentViews(0);
        }
        return state;
    case kCommandKeyboardShortcuts:
        if (run) {
            ToolBracket modal(ToolBracket::kModal);
            RunKeyboardShortcutsDialog();
        }
        return state;
    case kCommandSpacingWidths:
        // The dialog edits the current document's spacing options.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            RunSpacingWidthsDialog(MainWindowHandle);
        }
        return state;
    case kCommandMusicFont:
        // The font dialog changes the current document's music font.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            ChangeMusicFont();
        }
        return state;
    case kCommandFontUtilities:
        // Replaces or resizes fonts throughout the current document.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket modal(ToolBracket::kModal);
            RunFontUtilitiesDialog();
        }
        return state;
    case kCommandPreferences:
        // The program's preferences need no document.
        if (run) {
            ToolBracket modal(ToolBracket::kModal);
            RunPreferencesSheet();
        }
        return state;
    case kCommandClickSound:
        if (run) {
            ToolBracket modal(ToolBracket::kModal);
            RunClickDialog(MainWindowHandle);
        }
        return state;
    case kSaveLibraryCommand:
    case kOpenLibraryCommand:
        // Libraries are saved from and opened into the current document.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket deactivated(ToolBracket::kDeactivate);
            if (id == kSaveLibraryCommand)
                SaveLibraryFile(MainWindowHandle, 0);
            else
                OpenLibraryCommand(MainWindowHandle);
        }
        return state;
    case kExportMidiFileCommand:
        // The current score's performance.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket deactivated(ToolBracket::kDeactivate);
            RunExportMidiFileCommand(MainWindowHandle);
        }
        return state;
    case kExportAudioFileCommand:
        // The same performance, rendered to sound.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket deactivated(ToolBracket::kDeactivate);
            RunExportAudioFileCommand(MainWindowHandle);
        }
        return state;
    case kExportPagesCommand:
        // The current score's pages, as picture files.
        state.enabled = CurrentDocumentNumber > 0;
        if (run && state.enabled) {
            ToolBracket deactivated(ToolBracket::kDeactivate);
            RunExportPagesCommand(MainWindowHandle);
        }
        return state;
    case kNudgeOptionsCommand:
        // Program options: no score is needed.
        if (run) {
            ToolBracket deactivated(ToolBracket::kDeactivate);
            RunNudgeOptionsDialog(MainWindowHandle);
        }
        return state;
    case kRepeatPasteCommand:
        // Besides a current document this needs a selected region, and the region is only examined
        // once a document is known to be current.
        state.enabled = CurrentDocumentNumber > 0 && !IsCurERegionEmpty();
        if (run && state.enabled) {
            ToolBracket deactivated(ToolBracket::kDeactivate);
            RunRepeatPasteDialog(MainWindowHandle, 0);
        }
        return state;
    case kCommandItemSelectionSwitch:
        state.enabled = OpenDocumentCount() > 0;
        state.check = GetItemSelectionSwitch() ? 1 : 0;
        if (run)
            SetItemSelectionSwitch(!GetItemSelectionSwitch());
        return state;
    default:
        break;
    }
    // Comes after the switch, so a case there would take precedence. These commands need no
    // document.
    if (IsDeveloperCommand(id)) {
        if (run)
            DoDebugMenuCommand(id);
        return state;
    }
    if (IsCommandWithoutEffect(id))
        return state;
    // The one path that reports an id as unknown; every case above returns with `handled` still
    // true.
    state.handled = false;
    return state;
}

}  // namespace

BOOL RouteFrameCommandTable(CMainFrame& frame, UINT id, int code, void* extra, void* handlerInfo)
{
    // Asks without running, whatever the notification code, so that foreign ids leave at once and
    // the rest of the function deals only with ids from the table.
    if (!FrameCommand(frame, id, false).handled)
        return FALSE;
    if (code == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(extra);
        // TRUE ends the routing for an item whose state is to stay as it is, so nothing further
        // along the route changes it.
        if (!ui || KeepsItsState(id))
            return TRUE;
        if (IsDeveloperCommand(id)) {
            // Developer items get their state from the debug menu's own update and not from
            // FrameCommand.
            UpdateDebugMenu();
            return TRUE;
        }
        const FrameCommandState state = FrameCommand(frame, id, false);
        ui->Enable(state.enabled ? TRUE : FALSE);
        if (id == kCommandNewFromDefault)
            ui->SetText(NewFromDefaultMenuText().c_str());
        else if (id == kCommandNewFromTemplate)
            ui->SetText(NewFromTemplateMenuText().c_str());
        // A check of -1 leaves any existing mark alone, whereas 0 removes it.
        if (state.check >= 0)
            ui->SetCheck(state.check);
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    // Availability is worked out afresh here, so a command that arrives while its item should be
    // grey does nothing. The result is TRUE even then, as the id belongs to this table and must
    // not be routed on.
    if (!handlerInfo && FrameCommand(frame, id, false).enabled)
        FrameCommand(frame, id, true);
    return TRUE;
}

std::string NewFromDefaultMenuText()
{
    std::string text = AppText(6026);
    // NewFromTemplateMenuText makes the opposite test on the same option, so one of the two items
    // carries the extra text and never both. Change the two conditions together.
    if (GetProgramOptionValue(kOptionTemplatesFirst) == 0)
        text += AppText(6023);
    return text;
}

std::string NewFromTemplateMenuText()
{
    std::string text = AppText(6024);
    if (GetProgramOptionValue(kOptionTemplatesFirst) != 0)
        text += AppText(6023);
    return text;
}

bool NewDocumentFromDefaultFile()
{
    static bool folderEnsured = false;
    EnsureConfigFolderOnce(kDefaultFileFolder, folderEnsured);
    SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
    // Without a template no document can be made; this returns before the current tool is
    // deactivated.
    if (!documents)
        return false;
    ToolBracket deactivated(ToolBracket::kDeactivate);
    // Without a default file (none is installed with the program; the one
    // the options name may be gone) the new score is the one File > New
    // makes: one staff, measure, system and page. Refusing it would leave
    // the welcome window's New Document and a plug-in's new document with
    // nothing, behind a message naming a file the user never made.
    if (DefaultNewDocumentPath().empty())
        return documents->OpenDocumentFile(nullptr) != nullptr;
    // The temporary string lives until the end of this statement, so the pointer stays valid
    // throughout the call.
    return documents->NewDocumentFromFile(DefaultNewDocumentPath().c_str()) != nullptr;
}
