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
    kCommandSaveAll = 58530,
    kCommandAssessmentProgram = 58525,
    kCommandMidiThru = 11802,
    kCommandPageSetup = 10027,
    kCommandExit = 10031,
    kCommandCloseAll = 58524,
    kCommandMidiSetup = 11801,
    kCommandMidiInputSetup = 35289,
    kCommandMidiReset = 11807,
    kCommandMidiRestart = 53132,
    kCommandColourOutput = 10606,
    kCommandOption266 = 34019,
    kCommandOption221 = 35020,
    kCommandItemSelectionSwitch = 53155,
    kCommandOpenFiles = 10003,
    kCommandNewFromFile = 10002,
    kCommandNewFromDefault = 32771,
    kCommandNewFromDefaultUnlessTemplates = 32615,
    kCommandNewFromTemplate = 32921,
    kCommandModalBracket = 58561,
    kCommandClickSound = 11743,
    kCommandInstrumentList = 35290,
    kCommandPlaybackSettings = 35291,
    kCommandDocumentOptions = 36130,
    kCommandTieContours = 36131,
    kCommandStemConnections = 36132,
    kCommandKeyboardShortcuts = 36133,
    kCommandSpacingWidths = 36134,
    kCommandMusicFont = 36135,
    kCommandFontUtilities = 36137,
    kCommandPreferences = 36140,
    kCommandSmartLineStyles = 36136,
    kCommandStaffAttributes = 36150,
    kCommandNewStaff = 36170,
};

// New documents: the default file's text of the menu (6026, followed by
// 6023 when option 267 is off) and the template item's (6024, followed by
// 6023 when it is on).
std::string NewFromDefaultMenuText();
std::string NewFromTemplateMenuText();
// A new untitled score window from the program's default file; message
// 9501 names the file when it is missing. Whether a window was made.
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
