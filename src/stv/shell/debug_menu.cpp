/*
 * Builds the developer menu from one table, keeps its marks current and carries out its commands.
 * The update pass inserts the table's rows when the first of them is not in the menu yet, then
 * sets every check mark from the flag or setting behind it. The command handler changes those same
 * flags and settings, or starts a browser, wizard, report or timing run, and leaves the marks to
 * the next update pass. The placeholder command ties it together: rows go in front of it, and once
 * the popup holding it is taken off the bar, building and updating that menu do nothing.
 */
#include "stv/shell/debug_menu.h"

#include "stv/wizards/accomp_splash_dialog.h"
#include "stv/wizards/practice_wizard.h"
#include "stv/wizards/exercise_wizard.h"
#include "stv/wizards/setup/document_style_page.h"
#include "stv/wizards/setup/setup_wizard.h"
#include "stv/wizards/wizard_settings.h"
#include "velmar/measures/fit_systems.h"

#include <cstdio>

#include "stv/clip/scrap_clip.h"
#include "stv/datacheck/text_encoding_options_dialog.h"
#include "velmar/measures/measure_deletion.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/midifile/midi_window_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/settings/settings_access.h"
#include "stv/shell/view_refresh.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/diagnostic_switches.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/assertion_report.h"
#include "stv/shell/debug_browsers.h"
#include "stv/ui/debug_settings_file.h"
#include "velmar/db/debug_dumps.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

bool RunUnitTestsAtLaunch = false;
int32_t DebugServerChoice = 0;

namespace {

using K = DebugItemKind;

// Row order is menu order, both at the top level and within one submenu. A submenu's rows are
// found by their parent id, so they need not follow its own row. Nesting stops at one level,
// because BuildSubmenu appends every row that is no separator as a plain text item. The first row
// must keep a real id, since UpdateDebugMenu looks for it to tell whether the menu was built.
constexpr DebugMenuItem kMenu[] = {
    {kDebugRunUnitTests, "Run Unit Tests...", K::Command, 0},
    {kDebugRunUnitTestsAtLaunch, "Run Unit Tests On Launch (Sticky)", K::Toggle, 0},
    {0, nullptr, K::Separator, 0},
    {kDebugDebugger, "Debugger", K::Command, 0},
    {kDebugShowBoundingRects, "Show Bounding Rects", K::Toggle, 0},
    {kDebugDatabaseReport, "Database Performance Report...", K::Command, 0},
    {kDebugRedrawClipping, "Redraw Clipping", K::Toggle, 0},
    {kDebugAssertsMenu, "Asserts", K::Submenu, 0},
    {kDebugShowAllAsserts, "Show All Asserts", K::Choice, kDebugAssertsMenu},
    {kDebugShowMildAsserts, "Show Only Mild Or Worse", K::Choice, kDebugAssertsMenu},
    {kDebugShowModerateAsserts, "Show Only Moderate Or Worse", K::Choice, kDebugAssertsMenu},
    {kDebugShowSevereAsserts, "Show Only Severe Or Worse", K::Choice, kDebugAssertsMenu},
    {kDebugShowFatalAsserts, "Show Only Fatal", K::Choice, kDebugAssertsMenu},
    {kDebugShowNoAsserts, "Show None", K::Choice, kDebugAssertsMenu},
    {0, nullptr, K::Separator, kDebugAssertsMenu},
    {kDebugAssertAlwaysBreak, "Go Straight to Debugger (No Message Box)", K::Toggle, kDebugAssertsMenu},
    {kDebugRestoreHiddenAsserts, "Restore Hidden Asserts", K::Command, kDebugAssertsMenu},
    {kDebugKeepUndoLog, "Keep Undo Log File", K::Toggle, 0},
    {kDebugDumpClipfileLog, "Dump Clipfile Log", K::Command, 0},
    {kDebugLogDisplist, "Log Displist to Console", K::Toggle, 0},
    {kDebugDumpDisplist, "Dump Displist Log to Console", K::Command, 0},
    {kDebugDumpMeasureDurations, "Dump Measure Durations", K::Command, 0},
    {kDebugOthersDatabase, "Others Database...", K::Command, 0},
    {kDebugEntryLinks, "Entry Links...", K::Command, 0},
    {kDebugShapeDatabase, "Shape Database... (Mac only)", K::Command, 0},
    {kDebugBeatChart, "Beat Chart...", K::Command, 0},
    {kDebugTextEncodings, "Text Encodings...", K::Command, 0},
    {kDebugSetupWizard, "Score Setup Wizard...", K::Command, 0},
    {kDebugFitSystems, "Fit Systems on Pages", K::Command, 0},
    {kDebugTempoMarking, "Add Wizard Tempo Marking", K::Command, 0},
    {kDebugPracticeFileWizard, "Practice File Wizard...", K::Command, 0},
    {kDebugAccompSplash, "Practice Accompaniment Greeting...", K::Command, 0},
    {kDebugExerciseWizard, "Exercise Wizard...", K::Command, 0},
    {kDebugDocumentStylePage, "Document Style Page...", K::Command, 0},
    {kDebugShowHiddenStaves, "Show Hidden Staves with Music", K::Command, 0},
    {0, nullptr, K::Separator, 0},
    {kDebugMidiDataAsText, "Show Data As Text In MIDI Window", K::Toggle, 0},
    {0, nullptr, K::Separator, 0},
    {kDebugCommand1, "Debug &1", K::Command, 0},
    {kDebugCommand2, "Debug &2", K::Command, 0},
    {kDebugCommand3, "Debug &3", K::Command, 0},
    {0, nullptr, K::Separator, 0},
    {kDebugRetainKineticaEdits, "Retain Kinetica Edits", K::Command, 0},
    {kDebugServersMenu, "Servers", K::Submenu, 0},
    {kDebugProductionServer, "Use Production Server", K::Choice, kDebugServersMenu},
    {kDebugStagingServer, "Use Staging Server", K::Choice, kDebugServersMenu},
    {kDebugQAServer, "Use QA Server", K::Choice, kDebugServersMenu},
    {kDebugLiveDragThreshold, "Set Live Drag Threshold", K::Command, 0},
    {kDebugPerformanceMenu, "Performance", K::Submenu, 0},
    {kDebugDrawPage20x, "Draw This Page 20X", K::Command, kDebugPerformanceMenu},
    {kDebugDraw20Pages, "Draw 20 Consecutive Pages", K::Command, kDebugPerformanceMenu},
    {kDebugCopyMeasure20x, "Copy First Measure 20X", K::Command, kDebugPerformanceMenu},
    {kDebugInsertMeasure20x, "Insert One Measure 20X", K::Command, kDebugPerformanceMenu},
};
// Taken from the array itself, so adding or dropping a row needs no change here.
constexpr int kMenuCount = int(sizeof kMenu / sizeof kMenu[0]);

// Items the update pass enables, and the one it disables.
constexpr UINT kEnabledItems[] = {
    kDebugRunUnitTestsAtLaunch, kDebugShowAllAsserts, kDebugShowMildAsserts, kDebugShowModerateAsserts,
    kDebugShowSevereAsserts, kDebugShowFatalAsserts, kDebugShowNoAsserts, kDebugAssertAlwaysBreak,
    kDebugRestoreHiddenAsserts, kDebugCommand1, kDebugCommand2, kDebugCommand3, kDebugRetainKineticaEdits,
    kDebugKeepUndoLog, kDebugLogDisplist, kDebugDumpDisplist, kDebugShowHiddenStaves, kDebugLiveDragThreshold,
    kDebugProductionServer, kDebugStagingServer, kDebugQAServer, kDebugDumpMeasureDurations,
    kDebugMidiDataAsText, kDebugTextEncodings, kDebugSetupWizard, kDebugFitSystems, kDebugTempoMarking,
    kDebugPracticeFileWizard, kDebugAccompSplash,
    kDebugExerciseWizard,
    kDebugDocumentStylePage,
};

// The "Show ..." items from the lowest minimum severity up.
constexpr UINT kSeverityItems[] = {kDebugShowAllAsserts,     kDebugShowMildAsserts, kDebugShowModerateAsserts,
                                   kDebugShowSevereAsserts,  kDebugShowFatalAsserts, kDebugShowNoAsserts};
// The position in this array is the value of DebugServerChoice: 0, 1 and 2. The command handler
// gets the same number by subtracting ids, so the order here and the ids must stay in step.
constexpr UINT kServerItems[] = {kDebugProductionServer, kDebugStagingServer, kDebugQAServer};

// The measures the database timing inserts, and the timing runs' repeats.
constexpr int16_t kTimedInsertCount = 250;
constexpr int32_t kTimedUndoId = IDS_TIMED_UNDO;
constexpr int32_t kDebugTempoMarkingUndo = IDS_DEBUG_TEMPO_MARKING_UNDO;
// Used by the two drawing runs; the copy run sets its own repeat counts.
constexpr int kTimingRepeats = 20;

// Stays null until SetDeveloperTestRunner installs a runner, and a null runner makes the test
// commands do nothing.
DeveloperTestRunner testRunner = nullptr;

HMENU MainMenu()
{
    // Null while there is no main window, and also when that window has no menu; callers test for
    // both at once.
    return MainWindowHandle ? GetMenu(MainWindowHandle) : nullptr;
}

bool MenuHasItem(HMENU menu, UINT id)
{
    // GetMenuState answers -1 for an id it cannot find. With MF_BYCOMMAND it also searches the
    // submenus, so a menu bar can be asked about an item deep inside one of its popups.
    return GetMenuState(menu, id, MF_BYCOMMAND) != UINT(-1);
}

void RedrawViews()
{
    RefreshViewAfterChange(kRefreshEverything);
}

// Fills a submenu with the table's items that it holds.
HMENU BuildSubmenu(UINT parent)
{
    // The new popup belongs to the caller until it is attached to a menu; from then on it is
    // destroyed together with that menu.
    HMENU popup = CreatePopupMenu();
    if (!popup)
        return nullptr;
    for (const DebugMenuItem& item : kMenu) {
        if (item.parent != parent)
            continue;
        if (item.kind == K::Separator)
            AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(popup, MF_STRING, item.id, item.text);
    }
    return popup;
}

bool InsertTopItem(HMENU menu, const DebugMenuItem& item)
{
    // Each insertion by command id lands directly in front of the placeholder, behind the rows
    // inserted earlier. Inserting A and then B therefore gives A, B, placeholder, which keeps the
    // table's order. Windows finds the popup that holds the placeholder by itself.
    if (item.kind == K::Separator)
        return InsertMenuA(menu, kDebugMenuAnchor, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr) != FALSE;
    if (item.kind != K::Submenu)
        return InsertMenuA(menu, kDebugMenuAnchor, MF_BYCOMMAND | MF_STRING, item.id, item.text) != FALSE;
    HMENU popup = BuildSubmenu(item.id);
    if (!popup)
        return false;
    // A submenu row needs both a popup handle and a command id. InsertMenuA takes the two through
    // the same parameter, so the structure form is used here. The id is what lets the row be found
    // by command later.
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.wID = item.id;
    info.hSubMenu = popup;
    // The field is declared as writable text, hence the cast; an insertion only reads it.
    info.dwTypeData = const_cast<LPSTR>(item.text);
    if (InsertMenuItemA(menu, kDebugMenuAnchor, FALSE, &info))
        return true;
    // A popup that was not attached has no owning menu to destroy it, so it must be released here.
    DestroyMenu(popup);
    return false;
}

void CheckItem(HMENU menu, UINT id, bool on)
{
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// The format must hold exactly one floating-point conversion. The timing flag suppresses only the
// message box: the run itself is over by then, because the callers pass its result as the
// argument.
void ShowTimingResult(const char* format, double seconds)
{
    if (!GetAutoTimingFlag())
        StvMessageBox(MainWindowHandle, MB_OK, 0, format, seconds);
}

double SecondsSince(DWORD start)
{
    // The subtraction is unsigned, so it stays right when the tick counter wraps to zero during a
    // run. From 0xFFFFFF00 to 0x00000100 it gives 0x200, or 512 ms, and the answer is 0.512.
    return double(GetTickCount() - start) / 1000.0;
}

// The number of systems past which a staff drag stops redrawing the score
// at every step.
void SetLiveDragThreshold()
{
    // Cancel hands back the initial value, so the limit stays as it was. A limit too large for a
    // signed number reaches the prompt as a negative one; cancelling then answers that negative
    // number, and the test below leaves the limit alone.
    const int32_t answer = AskDebugNumber(int32_t(StaffDrawLimit));
    if (answer >= 0)
        StaffDrawLimit = uint32_t(answer);
}

// Debug 2: walks the statistics of the current document; nothing is shown.
void CountDocumentRecords()
{
    // The volatile variables force the results to be stored although nobody reads them.
    volatile int32_t records = CountAllRecords();
    volatile int32_t objects = GetDocumentList().CountObjects();
    (void)records;
    (void)objects;
}

}  // namespace

bool IsDeveloperMenuWanted()
{
    // A missing setting counts as not wanted.
    return GetDebugSettingBool(kShowDeveloperMenuSetting, false);
}

bool RemoveDeveloperMenuUnlessWanted(HMENU bar)
{
    // False covers three cases: no bar, a menu that is wanted, and a bar without the placeholder.
    if (!bar || IsDeveloperMenuWanted())
        return false;
    for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i) {
        // Bar entries that are plain commands have no popup and are skipped. The placeholder may
        // also sit in a nested popup; the whole top-level popup around it is removed even so.
        HMENU popup = GetSubMenu(bar, i);
        if (popup && MenuHasItem(popup, kDebugMenuAnchor)) {
            // DeleteMenu destroys the popup along with its bar entry, so the handle must not be
            // used afterwards. Later positions shift down by one, which does not matter because
            // the loop ends here.
            DeleteMenu(bar, UINT(i), MF_BYPOSITION);
            return true;
        }
    }
    return false;
}

void NoteDeveloperMenuSetting()
{
    // The default of -1 tells a missing setting from one stored as 0. A stored 0 or 1 is left
    // untouched, so a developer's choice survives later starts.
    if (GetDebugSettingInt(kShowDeveloperMenuSetting, -1) == -1)
        WriteDebugSettingBool(kShowDeveloperMenuSetting, false);
}

// The count pointer may be null. The table is constant and lives as long as the program, so the
// caller must not free it.
const DebugMenuItem* GetDebugMenuTable(int* count)
{
    if (count)
        *count = kMenuCount;
    return kMenu;
}

// Does not check for rows that are already there: a second call would insert them all again.
// UpdateDebugMenu makes that check before calling.
bool BuildDebugMenu()
{
    HMENU menu = MainMenu();
    if (!menu || !MenuHasItem(menu, kDebugMenuAnchor))
        return false;
    bool ok = true;
    // The insertion stands before the && so that it still runs after an earlier failure. One
    // failed row turns the answer false but does not keep the remaining rows out.
    for (const DebugMenuItem& item : kMenu)
        if (item.parent == 0)
            ok = InsertTopItem(menu, item) && ok;
    return ok;
}

void UpdateDebugMenu()
{
    HMENU menu = MainMenu();
    if (!menu)
        return;
    // The first item of the table tells whether the menu was built.
    if (!MenuHasItem(menu, kMenu[0].id) && !BuildDebugMenu())
        return;
    // Lookup by command id reaches into the submenus, so the nested items need no handles of their
    // own. Items outside the list, apart from the shape database, keep whatever state they have.
    for (UINT id : kEnabledItems)
        EnableMenuItem(menu, id, MF_BYCOMMAND | MF_ENABLED);
    EnableMenuItem(menu, kDebugShapeDatabase, MF_BYCOMMAND | MF_GRAYED);
    // Exactly one severity item ends up checked, because a severity outside the known range maps
    // to "Show None".
    const UINT severityItem = DebugItemOfSeverity(GetAssertMinSeverity());
    for (UINT id : kSeverityItems)
        CheckItem(menu, id, id == severityItem);
    CheckItem(menu, kDebugRunUnitTestsAtLaunch, RunUnitTestsAtLaunch);
    CheckItem(menu, kDebugShowBoundingRects, ShowBoundingRects);
    CheckItem(menu, kDebugRedrawClipping, RedrawClipping);
    CheckItem(menu, kDebugAssertAlwaysBreak, GetAssertAlwaysBreak());
    CheckItem(menu, kDebugKeepUndoLog, GetKeepUndoLog());
    CheckItem(menu, kDebugLogDisplist, IsDisplayListLogging());
    CheckItem(menu, kDebugMidiDataAsText, MidiShowDataAsText);
    // A choice outside 0 to 2 would leave all three server items unchecked.
    for (int i = 0; i < 3; ++i)
        CheckItem(menu, kServerItems[i], DebugServerChoice == i);
}

// The answer says whether the id belongs to this menu, not whether the action succeeded. Items
// without an effect and the submenu ids therefore answer true as well, and only unknown ids answer
// false.
bool DoDebugMenuCommand(UINT commandId)
{
    switch (commandId) {
    case kDebugSetupWizard:
        RunSetupWizard();
        return true;
    case kDebugFitSystems:
        FitSystems();
        return true;
    case kDebugTempoMarking: {
        // The set-up pages' tempo marking as the wizard's defaults make it.
        TempoChoice tempo;
        tempo.on = 1;
        // The marking is created between the start and the end of an undo edit so that it is
        // recorded under this undo text. The views are redrawn once the edit is closed.
        StartUndoEdit(kDebugTempoMarkingUndo, 0, 0, nullptr, 0, nullptr);
        tempo.CreateTempoMarking("Moderato");
        EndUndoEdit(1, 0);
        RedrawViews();
        return true;
    }
    case kDebugPracticeFileWizard:
        RunPracticeFileWizard();
        return true;
    case kDebugAccompSplash: {
        TutorixAccompSplashDialog splash(nullptr);
        splash.DoModal();
        return true;
    }
    case kDebugExerciseWizard:
        RunExerciseWizard();
        return true;
    case kDebugDocumentStylePage:
        RunDocumentStylePage();
        return true;
    case kDebugRunUnitTests:
    case kDebugCommand1:
        RunDeveloperTests();
        return true;
    case kDebugRunUnitTestsAtLaunch:
        RunUnitTestsAtLaunch = !RunUnitTestsAtLaunch;
        SaveRunUnitTestsAtLaunch();
        return true;
    case kDebugShowBoundingRects:
        ShowBoundingRects = !ShowBoundingRects;
        RedrawViews();
        return true;
    case kDebugDatabaseReport:
        ShowDatabasePerformanceReport();
        return true;
    case kDebugRedrawClipping:
        // Unlike the bounding rectangles above, this switch asks for no redraw of its own.
        RedrawClipping = !RedrawClipping;
        return true;
    case kDebugShowAllAsserts:
    case kDebugShowMildAsserts:
    case kDebugShowModerateAsserts:
    case kDebugShowSevereAsserts:
    case kDebugShowFatalAsserts:
    case kDebugShowNoAsserts:
        // The six ids share one branch; the position of the id in the severity list decides the
        // level.
        SetAssertMinSeverity(DebugSeverityOfItem(commandId));
        return true;
    case kDebugAssertAlwaysBreak:
        SetAssertAlwaysBreak(!GetAssertAlwaysBreak());
        return true;
    case kDebugRestoreHiddenAsserts:
        RestoreHiddenAsserts();
        return true;
    case kDebugKeepUndoLog:
        SetKeepUndoLog(!GetKeepUndoLog());
        return true;
    case kDebugLogDisplist:
        SetDisplayListLogging(!IsDisplayListLogging());
        return true;
    case kDebugDumpDisplist:
        LogCurrentDisplayList();
        return true;
    case kDebugDumpMeasureDurations:
        DumpMeasureDurations();
        return true;
    case kDebugOthersDatabase:
        ShowOtherRecordBrowser();
        return true;
    case kDebugEntryLinks:
        ShowEntryBrowser();
        return true;
    case kDebugBeatChart:
        ShowBeatChartBrowser();
        return true;
    case kDebugTextEncodings:
        ShowTextEncodingOptions();
        return true;
    case kDebugMidiDataAsText:
        MidiShowDataAsText = !MidiShowDataAsText;
        return true;
    case kDebugCommand2:
        CountDocumentRecords();
        return true;
    case kDebugCommand3:
        TimeDatabaseInsertDelete();
        return true;
    case kDebugProductionServer:
    case kDebugStagingServer:
    case kDebugQAServer:
        // Works only while the three server ids are consecutive and start with production: 49052 -
        // 49050 = 2 selects QA.
        DebugServerChoice = int32_t(commandId - kDebugProductionServer);
        return true;
    case kDebugLiveDragThreshold:
        SetLiveDragThreshold();
        return true;
    case kDebugDrawPage20x:
        ShowTimingResult("total time = %f", TimeDrawThisPage());
        return true;
    case kDebugDraw20Pages:
        ShowTimingResult("total time = %f\n", TimeDrawConsecutivePages());
        return true;
    case kDebugCopyMeasure20x:
        ShowTimingResult("total time = %f\n", TimeCopyFirstMeasure());
        return true;
    // Items without an effect: the debugger hook is never armed, the shape
    // database exists on another platform only, the rest do nothing here.
    case kDebugDebugger:
    case kDebugDumpClipfileLog:
    case kDebugShapeDatabase:
    case kDebugShowHiddenStaves:
    case kDebugRetainKineticaEdits:
    case kDebugInsertMeasure20x:
    // Submenus hold commands but are none.
    case kDebugAssertsMenu:
    case kDebugServersMenu:
    case kDebugPerformanceMenu:
        return true;
    default:
        return false;
    }
}

bool SaveRunUnitTestsAtLaunch()
{
    char text[16];
    // Stored as 1 or 0, the form that the integer read at program start expects.
    std::snprintf(text, sizeof text, "%d", RunUnitTestsAtLaunch ? 1 : 0);
    return WritePrivateProfileStringA(kDebugSettingsSection, kRunUnitTestsAtLaunchKey, text, ProgramIniPath) !=
           FALSE;
}

void LoadRunUnitTestsAtLaunch()
{
    // The present value serves as the default, so a missing key changes nothing. Any number other
    // than 0 counts as on.
    RunUnitTestsAtLaunch = GetPrivateProfileIntA(kDebugSettingsSection, kRunUnitTestsAtLaunchKey,
                                                 RunUnitTestsAtLaunch ? 1 : 0, ProgramIniPath) != 0;
    // Comes after the read so that it overrides the stored value. The INI file is not written
    // here, so the stored setting remains for later runs.
    if (GetAutoTimingFlag())
        RunUnitTestsAtLaunch = false;
}

// The list runs in step with the severities, so the position is the distance from the lowest one.
// That lowest severity is -3: "Show Only Moderate Or Worse" at position 2 gives -1, and "Show
// None" at position 5 gives 2, just above the fatal level of 1. An id that is not in the list
// counts as "Show None".
int DebugSeverityOfItem(UINT commandId)
{
    for (int i = 0; i < 6; ++i)
        if (kSeverityItems[i] == commandId)
            return kAssertKnownIssue + i;
    return kAssertShowNone;
}

UINT DebugItemOfSeverity(int severity)
{
    // Besides choosing "Show None", this test keeps the index below within the array. Severity -1
    // passes it and gives -1 + 3 = 2, the moderate item, which is the reverse of
    // DebugSeverityOfItem.
    if (severity < kAssertKnownIssue || severity > kAssertFatal)
        return kDebugShowNoAsserts;
    return kSeverityItems[severity - kAssertKnownIssue];
}

// Replaces the runner installed before; null removes it.
void SetDeveloperTestRunner(DeveloperTestRunner runner)
{
    testRunner = runner;
}

void RunDeveloperTests()
{
    if (testRunner)
        testRunner();
}

void FormatDatabaseReport(char* out, int size, int32_t databaseSize, int32_t databaseSlack)
{
    // Without room for even the terminating zero nothing is written. In a buffer that is merely
    // too small, the text is cut and still terminated.
    if (!out || size <= 0)
        return;
    // An empty database reports 0 percent instead of dividing by zero. The product is formed in
    // floating point because slack times 100 can exceed 32 bits. A size of 2000 with a slack of
    // 500 gives 25.000000.
    const double percent = databaseSize != 0 ? double(databaseSlack) * 100.0 / double(databaseSize) : 0.0;
    std::snprintf(out, size_t(size), "Database size:  %ld\nDatabase slack: %ld\nPercent slack:  %f",
                  long(databaseSize), long(databaseSlack), percent);
}

void ShowDatabasePerformanceReport()
{
    const eDocList& documents = GetDocumentList();
    char text[256];
    FormatDatabaseReport(text, sizeof text, documents.GetMemorySize(), documents.GetUnusedMemory());
    // The report is passed as an argument and not as the format, so its content is not searched
    // for conversions.
    StvMessageBox(MainWindowHandle, MB_OK, 0, "%s", text);
}

// Works on the open document and really changes it: 250 measures and then 1 go in, and measure 1
// is deleted twice, so a complete run leaves it 249 measures longer. Each step is an undo edit of
// its own.
void TimeDatabaseInsertDelete()
{
    int32_t times[4] = {};
    // Covers measure 1 in the first slot only, from its start to its end. Both deletions use this
    // same region.
    EREGION firstMeasure;
    firstMeasure.SetIUList(0);
    firstMeasure.SetStart(1, 1, 0);
    firstMeasure.SetEnd(1, 1, kEndOfMeasure);
    for (int step = 0; step < 4; ++step) {
        // The clock starts before the undo edit is opened and is read after it is closed, so the
        // cost of recording the undo is part of each time.
        const DWORD start = GetTickCount();
        StartUndoEdit(kTimedUndoId, 0, 0, nullptr, 0, nullptr);
        if (step == 0)
            InsertMeasures(kTimedInsertCount, 1, true);
        else if (step == 1)
            InsertMeasures(1, 1, true);
        else
            DeleteMeasuresWithProgress(firstMeasure);
        EndUndoEdit(0, 0);
        times[step] = int32_t(GetTickCount() - start);
    }
    // Redrawn once after the last step, so that this redraw does not count toward any of the four
    // times.
    RedrawViews();
    StvMessageBox(MainWindowHandle, MB_OK, 0,
                  "insert time 1 = %d\ninsert time 2 = %d\ndelete time 1 = %d\ndelete time 2 = %d\n", times[0],
                  times[1], times[2], times[3]);
}

double TimeDrawThisPage()
{
    // Measures what RedrawViews does before it returns, summed over all repeats and not averaged.
    const DWORD start = GetTickCount();
    for (int i = 0; i < kTimingRepeats; ++i)
        RedrawViews();
    return SecondsSince(start);
}

double TimeDrawConsecutivePages()
{
    const DWORD start = GetTickCount();
    // Remembered because the loop moves the view; the starting page is restored before the clock
    // is read, so the way back counts too.
    const int32_t first = GetCurrentPageNumber();
    for (int i = 0; i < kTimingRepeats; ++i) {
        const int32_t page = first + i;
        GoToPage(page, true);
        // GoToPage keeps to the last page: a page that was not reached is past it.
        if (GetCurrentPageNumber() != page)
            break;
        RedrawViews();
    }
    GoToPage(first, true);
    RedrawViews();
    return SecondsSince(start);
}

double TimeCopyFirstMeasure()
{
    const DWORD start = GetTickCount();
    int16_t lastSlot = CountInstSlots(0);
    // Keeps the region at one slot or more when the count comes back as 0.
    if (lastSlot < 1)
        lastSlot = 1;
    // The source is measures 1 to 12 in slots 1 to lastSlot. The destination below has the same
    // slots and the same length, starting at measure 13, so the two do not overlap.
    EREGION source;
    source.SetIUList(0);
    source.SetStart(1, 1, 0);
    source.SetEnd(lastSlot, 12, kEndOfMeasure);
    CopyRegionToScrapClip(source, false, 0, 0);
    RepeatPasteParams params;
    params.fillAcross = 0;
    params.fillDown = 1;
    // The repeats are made by a single paste call with this count, not by a loop here.
    params.countAcross = 5;
    params.countDown = 1;
    EREGION destination;
    destination.SetIUList(0);
    destination.SetStart(1, 13, 0);
    destination.SetEnd(lastSlot, 24, kEndOfMeasure);
    // Without active selection flags nothing is pasted, and the time returned then covers only the
    // copying.
    if (const ItemSelectionFlags* flags = GetActiveItemSelectionFlags())
        PasteClipFileRepeated(params, destination, 0, *flags, 0);
    return SecondsSince(start);
}
