/*
 * Answers two groups of commands. DoDiagnosticCommand runs the developer commands straight from a
 * switch; RouteHelpMenuCommand passes the menu's ids through RunHelpMenuCommand up to twice, first
 * with run false to learn whether the id belongs here, then with run true to carry it out. That
 * keeps one list of ids for enabling, asking and running. Page addresses come from string
 * resources, and the option copy changes the current document on its way and puts it back.
 */
#include "stv/shell/help_commands.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "stv/dialogs/baseline_dialogs.h"
#include "stv/dialogs/quick_start_prompt.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/splash_window.h"
#include "stv/options/program_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "mfc/afxwin.h"
#include "win32/iphlpapi.h"
#include "win32/path_map.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

// ---- Diagnostic commands --------------------------------------------------------

namespace {

constexpr UINT kDiagnosticScrollView = 14002;
constexpr UINT kDiagnosticLocaleReport = 14003;
constexpr UINT kDiagnosticCopyDocumentOption = 14006;
constexpr UINT kDiagnosticChordBaselines = 14007;
constexpr UINT kDiagnosticExpressionBaselines = 14008;
// The diagnostic view mode: the number between the scroll and studio views.
constexpr int32_t kDiagnosticViewMode = 2;

// The document option record the copy diagnostic hands round: other tag 25
// of the document options (cmper -2), incident 0.
constexpr uint16_t kCopiedOptionTag = 25;
// -2 as an unsigned 16-bit number: 65536 - 2 = 65534 = 0xFFFE.
constexpr uint16_t kDocumentOptionsCmper = 0xFFFE;
constexpr const char kCopyEditName[] = "testing 929338";

}  // namespace

// Reads the record once from the current document, then makes each other open document current in
// turn and writes it there. True means that the walk was made, not that every document took the
// record.
bool CopyDocumentOptionToOtherDocuments()
{
    const int16_t first = CurrentDocumentNumber;
    if (first <= 0)
        return false;
    uint8_t record[12] = {};
    if (!LoadOtherRecord(kCopiedOptionTag, kDocumentOptionsCmper, 0, record, nullptr))
        return false;
    // Number 0 both starts the walk and marks its end.
    for (int16_t document = GetNextDocument(0); document != 0; document = GetNextDocument(document)) {
        // A document that cannot be made current is passed over; otherwise the edit would land in
        // whichever document is current instead.
        if (document == first || SetCurrentDocument(document) < 0)
            continue;
        // Two nested edits, as a plug-in makes them: one undo step.
        StartUndoEdit(0, 0, 0, nullptr, 0, kCopyEditName);
        StartUndoEdit(0, 0, 0, nullptr, 0, kCopyEditName);
        // Saving is tried first; a save that fails is followed by an insert, for a document that
        // does not hold the record yet.
        if (!SaveOtherRecord(kCopiedOptionTag, kDocumentOptionsCmper, 0, record))
            InsertOtherRecord(kCopiedOptionTag, kDocumentOptionsCmper, 0, record);
        // One end for each of the two starts; a missing one would leave an edit open as the walk
        // moves on.
        EndUndoEdit(1, 0);
        EndUndoEdit(1, 0);
    }
    // The walk may have left another document current.
    SetCurrentDocument(first);
    return true;
}

std::string LocaleReportText()
{
    const HKL layout = GetKeyboardLayout(0);
    // The low 16 bits of the layout handle are the language ID: 0x04090409 gives 0x0409, printed
    // as 1033.
    const DWORD layoutBits = DWORD(reinterpret_cast<uintptr_t>(layout));
    char layoutName[KL_NAMELENGTH] = {};
    GetKeyboardLayoutNameA(layoutName);
    // With a null locale the call only asks; the program's locale stays unchanged.
    const char* locale = std::setlocale(LC_ALL, nullptr);
    const LCID systemLocale = GetSystemDefaultLCID();
    const LCID userLocale = GetUserDefaultLCID();
    char text[1024] = {};
    std::snprintf(text, sizeof text,
                  "GetKeyboardLayout() returned 0x%lx\nlanguage ID: %d\nkeyboard layout name: %s\n"
                  "active code page: %u\nOEM code page: %u\nsetlocale() returned %s\n"
                  "GetSystemDefaultLangID(): %u\nGetSystemDefaultLCID(): %lu (0x%lx)\n"
                  "GetUserDefaultLangID(): %u\nGetUserDefaultLCID(): %lu (0x%lx)",
                  static_cast<unsigned long>(layoutBits), int(layoutBits & 0xFFFF), layoutName, GetACP(),
                  GetOEMCP(), locale ? locale : "NULL", unsigned(GetSystemDefaultLangID()),
                  static_cast<unsigned long>(systemLocale), static_cast<unsigned long>(systemLocale),
                  unsigned(GetUserDefaultLangID()), static_cast<unsigned long>(userLocale),
                  static_cast<unsigned long>(userLocale));
    return text;
}

// True says that the id is one of these, whatever came of the command: a copy that finds no record
// still returns true.
bool DoDiagnosticCommand(UINT id)
{
    switch (id) {
    case kDiagnosticScrollView:
        SetCurrentViewMode(kDiagnosticViewMode, true);
        return true;
    case kDiagnosticLocaleReport:
        MessageBoxA(nullptr, LocaleReportText().c_str(), "", MB_OK);
        return true;
    case kDiagnosticCopyDocumentOption:
        CopyDocumentOptionToOtherDocuments();
        return true;
    case kDiagnosticChordBaselines:
        RunChordBaselineDialog(MainWindowHandle, 1, 1);
        return true;
    case kDiagnosticExpressionBaselines:
        RunExprBaselineDialog(MainWindowHandle, true, 1, 1);
        return true;
    default:
        return false;
    }
}

// ---- The Help menu ----------------------------------------------------------------

namespace {


// The web pages opened as they are, with nothing reported when the shell
// fails.
struct WebPageCommand {
    UINT id;
    int text;
};
constexpr WebPageCommand kWebPageCommands[] = {
    {kCommandNewsPage, 7900}, {kCommandGuidePage, 7901}, {kCommandSupportSite, 7911}};
// The same, with a failure reported.
constexpr WebPageCommand kReportedPageCommands[] = {
    {kCommandForumPage, 7923}, {kCommandHelpPage, 7924}, {kCommandSupportPage, 7911}};
// Claimed and enabled like the others though nothing runs; without this list the ids would be
// reported as unhandled.
constexpr UINT kCommandsWithoutEffect[] = {65150, 32916};

// The result of ShellExecuteA is dropped, which is what sets these pages apart from those opened
// through OpenResourceStringTarget.
void OpenWebPageText(int text)
{
    char address[255] = {};
    LoadResString(text, address, sizeof address);
    ShellExecuteA(MainWindowHandle, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// Runs the command; false when it is none of the map's.
bool RunHelpMenuCommand(UINT id, bool run)
{
    // Both tables and the switch answer true for a known id even when run is false, so a new
    // command needs its action under the same test.
    for (const WebPageCommand& page : kWebPageCommands)
        if (page.id == id) {
            if (run)
                OpenWebPageText(page.text);
            return true;
        }
    for (const WebPageCommand& page : kReportedPageCommands)
        if (page.id == id) {
            if (run)
                OpenResourceStringTarget(page.text, true);
            return true;
        }
    for (UINT none : kCommandsWithoutEffect)
        if (none == id)
            return true;
    switch (id) {
    case kCommandHelpTopics:
        if (run)
            ShowHelpTopicFromText(7924);
        return true;
    case kCommandGettingStarted:
        if (run)
            ShowHelpTopicFromText(7931);
        return true;
    case kCommandHelpIndex:
        if (run)
            ShowHelpTopic(4, 0);
        return true;
    case kCommandHelpSearch:
        // The help has no search: the page opens at its start.
        if (run)
            ShowHelpTopic(261, 0);
        return true;
    case kCommandHelpDocumentation:
        if (run)
            ShowDocumentation();
        return true;
    case kCommandCheckForUpdates:
        if (run)
            CheckForUpdatesIfDue(0, true);
        return true;
    case kCommandAbout:
        if (run)
            ShowSplashWindow(MainWindowHandle, kAboutBox, 0);
        return true;
    default:
        return false;
    }
}

}  // namespace

BOOL RouteHelpMenuCommand(UINT id, int code, void* extra, void* handlerInfo)
{
    // A dry run: an unknown id is given back before the code is looked at, so that other handlers
    // can still take it.
    if (!RunHelpMenuCommand(id, false))
        return FALSE;
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra))
            ui->Enable(TRUE);
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    if (!handlerInfo)
        RunHelpMenuCommand(id, true);
    return TRUE;
}
