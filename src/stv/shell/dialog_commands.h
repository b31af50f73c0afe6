// The menu commands that open the program's dialogs which no tool or other
// dialog opens: each id has a handler and a test of whether it can run now
// (a document, a selection, a staff, a tie ...). A command that cannot run
// is greyed in its menu and does nothing when it arrives anyway (a key or a
// stale menu). The frame routes these ids here after the active view, its
// document and its child frame. UI thread only.
#pragma once

#include "win32/wintypes.h"

// Command ids; the score window's menu (resource menu 129) names them.
enum : UINT {
    // File
    kCommandSetupWizard = 36290,
    kCommandExerciseWizard = 36291,
    kCommandPracticeFileWizard = 36292,
    kCommandDocumentStyle = 36296,
    // Help
    kCommandTipOfTheDay = 36293,
    kCommandPracticeAccompaniment = 36295,
    // Document
    kCommandDocumentCount = 36200,
    kCommandInsertPages = 36201,
    kCommandDeleteBlankPages = 36202,
    kCommandRedefinePages = 36203,
    kCommandInsertSystems = 36204,
    kCommandSpaceSystemsEvenly = 36205,
    kCommandSystemAttributes = 36206,
    kCommandFitMusic = 36207,
    kCommandCheckDocumentData = 36208,
    kCommandFileMaintenance = 36209,
    kCommandFitSystemsOnPages = 36294,
    kCommandResizePages = 36297,
    kCommandResizeSystems = 36298,
    kCommandResizeStaffSystems = 36299,
    // Staff
    kCommandReorderStaves = 36210,
    kCommandHideEmptyStaves = 36211,
    kCommandShowHiddenStaves = 36212,
    kCommandStaffNamePosition = 36213,
    kCommandGroupNamePosition = 36214,
    kCommandDefaultNamePosition = 36215,
    // Edit
    kCommandFrameInspector = 36220,
    kCommandTieAlterations = 36221,
    kCommandTieAlteration = 36222,
    kCommandCompositeTimeSig = 36223,
    kCommandMeasureNumberPosition = 36224,
    kCommandRegionDuration = 36225,
    kCommandExplodeMusic = 36227,
    // Window
    kCommandGuidePosition = 36226,
    // MIDI
    kCommandTempoChanges = 36230,
    kCommandContinuousData = 36231,
    kCommandTapTempo = 36232,
    kCommandInstrumentSetup = 36233,
    kCommandMidiMessage = 36234,
    kCommandKeyZones = 36235,
    kCommandClickMessages = 36236,
    kCommandMidiDataFilter = 36237,
    kCommandSplitKeys = 36238,
    kCommandSplitPoint = 36239,
    kCommandLastTempo = 36260,
    // Options
    kCommandKeyMap = 36240,
    kCommandChooseItems = 36241,
    kCommandFlagBits = 36242,
    kCommandDotAdjustment = 36243,
    kCommandSizeChoice = 36244,
    kCommandCharacterMarking = 36245,
    kCommandCharacterMarkingOptions = 36246,
    kCommandChromaticSpelling = 36247,
    kCommandChromaticSpellingOther = 36248,
    kCommandFontAnnotation = 36251,
    kCommandUpdateCheckSettings = 36252,
    kCommandPluginManager = 36253,
    kCommandSlurContours = 36254,
    kCommandTextEncodingOptions = 36255,
    kCommandExpressionSelection = 36261,
    kCommandClefShapes = 36262,
    kCommandFretboards = 36263,
    // Options: the value dialogs
    kCommandNumber = 36270,
    kCommandNumberList = 36271,
    kCommandLyricChoice = 36272,
    kCommandResizePercent = 36273,
    kCommandScalePercent = 36274,
    kCommandLayerFlags = 36275,
    kCommandDashedLine = 36276,
    kCommandLineWidth = 36277,
    kCommandArrowheads = 36278,
    kCommandShade = 36279,
    kCommandValueWithUnit = 36280,
};

// The engine's page-reduction dialog becomes dialog 255 (at start-up).
void InstallResizePagesDialog();

// Whether the id is one of the commands above.
bool IsDialogCommand(UINT id);
// Whether it can run now; false for an id that is none of them.
bool IsDialogCommandEnabled(UINT id);
// Runs it when it can; false when it is none of the commands or is greyed.
bool RunDialogCommand(UINT id);

// The frame's routing of the ids above: a command runs (CN_COMMAND) or its
// CCmdUI (`extra`) is enabled or greyed (CN_UPDATE_COMMAND_UI). TRUE when
// the id is one of them.
BOOL RouteDialogCommand(UINT id, int code, void* extra);
