// The menu commands that open the program's dialogs which no tool or other
// dialog opens: each id has a handler and a test of whether it can run now
// (a document, a selection, a staff, a tie ...). A command that cannot run
// is greyed in its menu and does nothing when it arrives anyway (a key or a
// stale menu). The frame routes these ids here after the active view, its
// document and its child frame. UI thread only.
#pragma once

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// Command ids; the score window's menu (resource menu 129) names them.
enum : UINT {
    // File
    kCommandSetupWizard = ID_FILE_SCORE_SET_UP_WIZARD,
    kCommandExerciseWizard = ID_FILE_EXERCISE_WIZARD,
    kCommandPracticeFileWizard = ID_FILE_PRACTICE_FILE_WIZARD,
    kCommandDocumentStyle = ID_FILE_DOCUMENT_STYLE,
    // Help
    kCommandTipOfTheDay = ID_HELP_TIP_OF_THE_DAY,
    kCommandPracticeAccompaniment = ID_HELP_PRACTICE_ACCOMPANIMENT,
    // Document
    kCommandDocumentCount = ID_DOCUMENT_COUNT,
    kCommandInsertPages = ID_DOCUMENT_INSERT_PAGES,
    kCommandDeleteBlankPages = ID_DOCUMENT_DELETE_BLANK_PAGES,
    kCommandRedefinePages = ID_DOCUMENT_REDEFINE_PAGES,
    kCommandInsertSystems = ID_DOCUMENT_INSERT_SYSTEMS,
    kCommandSpaceSystemsEvenly = ID_DOCUMENT_SPACE_SYSTEMS_EVENLY,
    kCommandSystemAttributes = ID_DOCUMENT_SYSTEM_ATTRIBUTES,
    kCommandFitMusic = ID_DOCUMENT_FIT_MUSIC,
    kCommandCheckDocumentData = ID_DOCUMENT_CHECK_DOCUMENT_DATA,
    kCommandFileMaintenance = ID_DOCUMENT_FILE_MAINTENANCE,
    kCommandFitSystemsOnPages = ID_DOCUMENT_FIT_SYSTEMS_ON_PAGES,
    kCommandResizePages = ID_DOCUMENT_RESIZE_PAGES,
    kCommandResizeSystems = ID_DOCUMENT_RESIZE_SYSTEMS,
    kCommandResizeStaffSystems = ID_DOCUMENT_RESIZE_STAFF_SYSTEMS,
    // Staff
    kCommandReorderStaves = ID_STAFF_REORDER_STAVES,
    kCommandHideEmptyStaves = ID_STAFF_HIDE_EMPTY_STAVES,
    kCommandShowHiddenStaves = ID_STAFF_SHOW_HIDDEN_STAVES,
    kCommandStaffNamePosition = ID_STAFF_NAME_POSITION,
    kCommandGroupNamePosition = ID_STAFF_GROUP_NAME_POSITION,
    kCommandDefaultNamePosition = ID_STAFF_DEFAULT_STAFF_NAME_POSITION,
    // Edit
    kCommandFrameInspector = ID_EDIT_FRAME_INSPECTOR,
    kCommandTieAlterations = ID_EDIT_TIE_ALTERATIONS,
    kCommandTieAlteration = ID_EDIT_TIE_ALTERATION,
    kCommandCompositeTimeSig = ID_EDIT_COMPOSITE_TIME_SIGNATURE,
    kCommandMeasureNumberPosition = ID_EDIT_MEASURE_NUMBER_POSITION,
    kCommandRegionDuration = ID_EDIT_REGION_DURATION,
    kCommandExplodeMusic = ID_EDIT_EXPLODE_MUSIC,
    kCommandTextFrame = ID_EDIT_TEXT_FRAME,
    // Window
    kCommandGuidePosition = ID_WINDOW_GUIDE_POSITION,
    // MIDI
    kCommandTempoChanges = ID_MIDI_TEMPO_CHANGES,
    kCommandContinuousData = ID_MIDI_TRANSCRIPTION_CONTINUOUS_DATA,
    kCommandTapTempo = ID_MIDI_TAP_TEMPO,
    kCommandInstrumentSetup = ID_MIDI_INSTRUMENT_SETUP,
    kCommandMidiMessage = ID_MIDI_MESSAGE,
    kCommandKeyZones = ID_MIDI_KEY_ZONES,
    kCommandClickMessages = ID_MIDI_CLICK_MESSAGES,
    kCommandMidiDataFilter = ID_MIDI_DATA_FILTER,
    kCommandSplitKeys = ID_MIDI_SPLIT_KEYS,
    kCommandSplitPoint = ID_MIDI_SPLIT_POINT,
    kCommandLastTempo = ID_MIDI_LAST_TEMPO,
    kCommandListenForPatch = ID_MIDI_LISTEN_FOR_A_PLAYED_PATCH,
    // Options
    kCommandKeyMap = ID_OPTIONS_KEY_MAP,
    kCommandChooseItems = ID_OPTIONS_CHOOSE_ITEMS,
    kCommandFlagBits = ID_OPTIONS_FLAGS,
    kCommandDotAdjustment = ID_OPTIONS_DOT_ADJUSTMENT,
    kCommandSizeChoice = ID_OPTIONS_SIZE,
    kCommandCharacterMarking = ID_OPTIONS_CHARACTER_MARKING,
    kCommandCharacterMarkingOptions = ID_OPTIONS_CHARACTER_MARKING_OPTIONS,
    kCommandChromaticSpelling = ID_OPTIONS_CHROMATIC_SPELLING,
    kCommandChromaticSpellingOther = ID_OPTIONS_CHROMATIC_SPELLING_OTHER_KEYS,
    kCommandFontAnnotation = ID_OPTIONS_FONT_ANNOTATION,
    kCommandUpdateCheckSettings = ID_OPTIONS_UPDATE_CHECK_SETTINGS,
    kCommandPluginManager = ID_OPTIONS_PLUG_IN_MANAGER,
    kCommandSlurContours = ID_OPTIONS_SLUR_CONTOURS,
    kCommandTextEncodingOptions = ID_DOCUMENT_TEXT_CONVERSION_RESULTS,
    kCommandExpressionSelection = ID_OPTIONS_EXPRESSION_SELECTION,
    kCommandClefShapes = ID_OPTIONS_SELECT_A_SHAPE,
    kCommandFretboards = ID_OPTIONS_FRETBOARDS,
    kCommandArticulationDefinition = ID_OPTIONS_ARTICULATION_DEFINITION,
    // Options: the value dialogs
    kCommandNumber = ID_OPTIONS_NUMBER,
    kCommandNumberList = ID_OPTIONS_NUMBERS_OF_ITEM,
    kCommandLyricChoice = ID_OPTIONS_LYRICS,
    kCommandResizePercent = ID_OPTIONS_RESIZE,
    kCommandScalePercent = ID_OPTIONS_SCALE,
    kCommandLayerFlags = ID_OPTIONS_LAYER_FLAGS,
    kCommandDashedLine = ID_OPTIONS_DASHED_LINE,
    kCommandLineWidth = ID_OPTIONS_LINE_WIDTH,
    kCommandArrowheads = ID_OPTIONS_ARROWHEADS,
    kCommandShade = ID_OPTIONS_SHADE,
    kCommandValueWithUnit = ID_OPTIONS_VALUE,
};

// The engine's page-reduction dialog becomes dialog 255 (at start-up).
void InstallResizePagesDialog();
// The staff tool's double-click on a staff, Enter on its handle and its
// context menu's Staff Attributes open the Staff Attributes dialog on that
// staff (at start-up).
void InstallStaffAttributesEditor();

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
