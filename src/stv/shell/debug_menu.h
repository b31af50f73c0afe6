// The developer menu: switches for drawing and logging diagnostics, the
// assertion settings, record and entry browsers, timing runs for drawing,
// copying and measure insertion, and text dumps. The main window's menu
// carries a placeholder command (kDebugMenuAnchor); on first use every item
// is inserted in front of it, in the order of the menu table, in whichever
// popup holds it.
//
// Of the settings the menu changes it saves only "Run Unit Tests On Launch
// (Sticky)", to the program INI file. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The placeholder command that the menu resource carries.
constexpr UINT kDebugMenuAnchor = ID_DEVELOPER_MENU;

// Command ids of the menu, in table order.
enum : UINT {
    kDebugRunUnitTests = 49036,
    kDebugRunUnitTestsAtLaunch = 49039,
    kDebugDebugger = 49004,
    kDebugShowBoundingRects = 49000,
    kDebugDatabaseReport = 49006,
    kDebugRedrawClipping = 49007,
    kDebugAssertsMenu = 49010,
    kDebugShowAllAsserts = 49011,
    kDebugShowMildAsserts = 49012,
    kDebugShowModerateAsserts = 49013,
    kDebugShowSevereAsserts = 49014,
    kDebugShowFatalAsserts = 49015,
    kDebugShowNoAsserts = 49016,
    kDebugAssertAlwaysBreak = 49017,
    kDebugRestoreHiddenAsserts = 49018,
    kDebugKeepUndoLog = 49019,
    kDebugDumpClipfileLog = 49030,
    kDebugLogDisplist = 49038,
    kDebugDumpDisplist = 49035,
    kDebugDumpMeasureDurations = 49031,
    kDebugOthersDatabase = 49001,
    kDebugEntryLinks = 49002,
    kDebugShapeDatabase = 49003,
    kDebugBeatChart = 49008,
    kDebugTextEncodings = 49056,
    kDebugSetupWizard = 49060,
    kDebugFitSystems = 49061,
    kDebugTempoMarking = 49073,
    kDebugPracticeFileWizard = 49070,
    kDebugAccompSplash = 49071,
    kDebugExerciseWizard = 49072,
    kDebugDocumentStylePage = 49066,
    kDebugShowHiddenStaves = 49053,
    kDebugMidiDataAsText = 49032,
    kDebugCommand1 = 49020,
    kDebugCommand2 = 49021,
    kDebugCommand3 = 49022,
    kDebugRetainKineticaEdits = 49023,
    kDebugServersMenu = 49049,
    kDebugProductionServer = 49050,
    kDebugStagingServer = 49051,
    kDebugQAServer = 49052,
    kDebugLiveDragThreshold = 49054,
    kDebugPerformanceMenu = 49024,
    kDebugDrawPage20x = 49025,
    kDebugDraw20Pages = 49026,
    kDebugCopyMeasure20x = 49027,
    kDebugInsertMeasure20x = 49028,
};

// Kinds of the menu's items.
enum class DebugItemKind : uint8_t {
    Command,
    Toggle,
    Choice,
    Separator,
    Submenu,
};

// One row of the menu table. `parent` is 0 for the items in front of the
// placeholder, else the id of the submenu that holds the item.
struct DebugMenuItem {
    UINT id;  // 0 for separators
    const char* text;
    DebugItemKind kind;
    UINT parent;
};

// The menu table in menu order; `count` receives its length.
const DebugMenuItem* GetDebugMenuTable(int* count);

// ---- Who sees the menu ------------------------------------------------------
// The developer menu is for the program's developers: it is on the menu bar
// only while the developer setting asks for it, "ShowDeveloperMenu=1" in
// section [DebugOpts] of the debug settings file (VistelDebug.ini in the
// settings folder). The program writes the setting off on its first run, so
// that a developer finds it there.
constexpr const char* kShowDeveloperMenuSetting = "DebugOpts.ShowDeveloperMenu";
bool IsDeveloperMenuWanted();
// Takes the popup holding the placeholder off a menu bar unless the menu is
// wanted; true when it was taken off.
bool RemoveDeveloperMenuUnlessWanted(HMENU bar);
// Writes the setting, off, when the debug settings file has none yet.
void NoteDeveloperMenuSetting();

// Inserts the items into the main window's menu in front of the placeholder;
// false when the main window has no menu or the menu lacks the placeholder.
bool BuildDebugMenu();
// The update pass: builds the menu when it is not there yet, then enables
// the items, and sets the check marks from the flags they show.
void UpdateDebugMenu();
// Performs the item's effect; false for an id the menu does not have.
bool DoDebugMenuCommand(UINT commandId);

// ---- Settings the menu shows ----------------------------------------------
// Run the developer tests when the program starts. Saved by the menu, read
// back at start (the command-line switch "f" turns it off for the run).
extern bool RunUnitTestsAtLaunch;
constexpr const char* kDebugSettingsSection = "DebugOpts";
constexpr const char* kRunUnitTestsAtLaunchKey = "RunUnitTestsAtLaunch";
// Writes the setting to the program INI file as "%d".
bool SaveRunUnitTestsAtLaunch();
// Reads the setting at start; the developer timing flag turns it off for this run.
void LoadRunUnitTestsAtLaunch();

// Which server the online services would use: 0 production (initially),
// 1 staging, 2 QA. Only the check marks read it.
extern int32_t DebugServerChoice;

// The minimum assertion severity a "Show ..." item stands for, and the item
// that carries the check mark for a minimum severity (any value outside -3..1
// checks "Show None").
int DebugSeverityOfItem(UINT commandId);
UINT DebugItemOfSeverity(int severity);

// ---- Developer tests ------------------------------------------------------
// None are built into the program; a runner may be installed (null: none).
typedef void (*DeveloperTestRunner)();
void SetDeveloperTestRunner(DeveloperTestRunner runner);
void RunDeveloperTests();

// ---- Reports and timing runs ------------------------------------------------
// The text of the database performance report for a size and slack.
void FormatDatabaseReport(char* out, int size, int32_t databaseSize, int32_t databaseSlack);
// Shows the report for the program's document list.
void ShowDatabasePerformanceReport();
// Times inserting 250 measures, inserting 1, and deleting measure 1 twice,
// each inside its own undoable edit; shows the four times.
void TimeDatabaseInsertDelete();
// Redraws the views 20 times; answers the seconds taken.
double TimeDrawThisPage();
// Shows and redraws each page from the current one (up to 20, never past
// the last), then returns to the starting page; answers the seconds taken.
double TimeDrawConsecutivePages();
// Copies measures 1 to 12 and pastes them repeatedly over 13 to 24.
double TimeCopyFirstMeasure();
