// The main window's own commands: those that belong to no score window
// (measurement units, the control bars, save all, the assessment program).
// The frame reaches them after the active view, its document and its child
// frame had their turn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "velmar/util/format_measurement.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class CMainFrame;

// Command ids.
enum : UINT {
    kCommandUnitVvpu = 64623,
    kCommandUnitInches = 11702,
    kCommandUnitCentimetres = 11703,
    kCommandUnitPoints = 58520,
    kCommandUnitPicas = 58519,
    kCommandUnitSpaces = 64624,
    kCommandMainToolbar = 30015,
    kCommandPlaybackBar = 35281,
    kCommandSaveAll = ID_FILE_SAVE_ALL,
    kCommandAssessmentProgram = 58525,
    kCommandMidiThru = ID_MIDI_THRU,
    kCommandPageSetup = 10027,
    kCommandExit = 10031,
    kCommandCloseAll = ID_FILE_CLOSE_ALL,
    kCommandMidiSetup = ID_MIDI_SETUP,
    kCommandMidiInputSetup = ID_MIDI_INPUT_SETUP,
    kCommandMidiReset = ID_MIDI_RESET_MIDI_DRIVER,
    kCommandMidiRestart = ID_MIDI_RESTART_MIDI_DRIVER,
    kCommandColourOutput = 10606,
    kCommandOption266 = 34019,
    kCommandOption221 = 35020,
    kCommandItemSelectionSwitch = 53155,
    kCommandOpenFiles = ID_FILE_OPEN_FILES,
    kCommandNewFromFile = 10002,
    kCommandNewFromDefault = ID_FILE_NEW_FROM_DEFAULT,
    kCommandNewFromDefaultUnlessTemplates = 32615,
    kCommandNewFromTemplate = 32921,
    kCommandModalBracket = 58561,
    kCommandClickSound = ID_MIDI_CLICK_AND_COUNTOFF,
    kCommandInstrumentList = ID_WINDOW_INSTRUMENT_LIST,
    kCommandPlaybackSettings = ID_WINDOW_PLAYBACK_SETTINGS,
    kCommandDocumentOptions = ID_OPTIONS_DOCUMENT_OPTIONS,
    kCommandTieContours = ID_OPTIONS_TIE_CONTOURS,
    kCommandStemConnections = ID_OPTIONS_STEM_CONNECTIONS,
    kCommandKeyboardShortcuts = ID_OPTIONS_KEYBOARD_SHORTCUTS,
    kCommandSpacingWidths = ID_OPTIONS_SPACING_WIDTHS,
    kCommandMusicFont = ID_OPTIONS_MUSIC_FONT,
    kCommandFontUtilities = ID_DOCUMENT_FONT_UTILITIES,
    kCommandPreferences = ID_OPTIONS_PREFERENCES,
    kCommandSmartLineStyles = ID_OPTIONS_SMART_LINE_STYLES,
    kCommandStaffAttributes = ID_STAFF_ATTRIBUTES,
    kCommandNewStaff = ID_STAFF_NEW_STAFF,
};

// New documents: the default file's text of the menu (6026, followed by
// 6023 when option 267 is off) and the template item's (6024, followed by
// 6023 when it is on).
std::string NewFromDefaultMenuText();
std::string NewFromTemplateMenuText();
// A new untitled score window from the program's default file, or the
// score File > New makes when there is none. Whether a window was made.
bool NewDocumentFromDefaultFile();

// The table of the frame's own commands (files, MIDI set-up, display
// switches, the developer menu and the ids accepted without effect), asked
// after the active view, its document and its child frame: TRUE when the id
// is one of them and was run or had its state set.
BOOL RouteFrameCommandTable(CMainFrame& frame, UINT id, int code, void* extra, void* handlerInfo);

// The unit a unit command chooses; kUnitCurrent for any other command.
MeasurementUnit MeasurementUnitOfCommand(UINT id);
// Stores the unit as the current one and refreshes the rulers of the
// current score window; false for a command that is no unit command.
bool RunMeasurementUnitCommand(UINT id);
// How often the rulers were asked to follow a unit change.
extern int32_t RulerRefreshCount;

// The control-bar commands: only the main toolbar and the playback control
// bar are switched here (immediately) and count as handled; the palette
// commands of the same handler route on to the palettes.
bool IsControlBarCommand(UINT id);
bool RunControlBarCommand(CMainFrame& frame, UINT id);

// Save all over the open documents: a document whose file is of kind 29 or
// 31 cannot be saved and is reported once per command (text 8235); every
// other one is saved. Answers the number saved.
struct SaveAllDocument {
    int32_t fileKind = 0;
    std::function<void()> save;
};
int32_t SaveAllDocuments(const std::vector<SaveAllDocument>& documents);

// The oldest driver the assessment program works with.
constexpr uint32_t kAssessmentOldestDriver = 0x09000202;
// The assessment program, from its install folder in the registry: not
// started when its file is missing (7888), when the driver is older than it
// needs (7065) or when the user cancels switching the microphone input off
// (8223). Answers whether it was started.
bool LaunchAssessmentProgram();

// The frame's routing of the commands above and their menu states: TRUE when
// handled here, FALSE to route on.
BOOL RouteMainFrameCommand(CMainFrame& frame, UINT id, int code, void* extra, void* handlerInfo);
