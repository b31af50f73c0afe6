/*
 * Filters failed assertions, shows them in a modal dialog and carries out the developer's answer.
 * AssertHandler cuts the path to a file name, then passes the assertion either to the test
 * recorder or to ShowAssertDialog. The latter fills a record on its stack, and the dialog
 * procedure reads the record and writes the developer's choices back. Filter, switches, hidden
 * list and callbacks live in one Settings object reached through State(), so a choice made in one
 * dialog governs the next assertion.
 */
#include "velmar/util/assertion_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr const char* kUnknown = "(unknown)";
constexpr const char* kReportFormat = "ASSERT (%s): %s\r\nExpression \"%s\" failed in file %s, line %u, function %s()";

// The minimum severity of each drop-down entry, top first.
constexpr int kEntrySeverities[kAssertSeverityEntries] = {kAssertKnownIssue, kAssertMild, kAssertModerate,
                                                          kAssertSevere,     kAssertFatal, kAssertShowNone};
// Used when the resource library has no entry texts.
constexpr const char* kFallbackEntryNames[kAssertSeverityEntries] = {
    "Show All", "Mild Or Worse", "Moderate Or Worse", "Severe Or Worse", "Fatal Only", "None"};

// The platform's fatal exit shows the text and ends the process; should a
// test handler let it return, the process still ends here.
void DefaultTerminate(const char* text)
{
    // Written first, because the fatal exit normally does not come back.
    OutputDebugStringA(text);
    FatalAppExitA(0, text);
    std::_Exit(EXIT_FAILURE);
}

struct Settings {
    int minSeverity = kAssertDefaultMinSeverity;
    bool alwaysBreak = false;
    bool showing = false;
    bool nonInteractive = false;
    // Keyed by line and file name; the string is an own copy, so the caller's text need not
    // outlive the call.
    std::set<std::pair<unsigned, std::string>> hidden;
    AssertTestRecorder recorder = nullptr;
    void* recorderUser = nullptr;
    AssertTerminateProc terminate = DefaultTerminate;
};

// The object is built on the first call, so an assertion raised while other files' globals are
// still being constructed already finds its settings.
Settings& State()
{
    static Settings settings;
    return settings;
}

const char* OrUnknown(const char* text)
{
    return text ? text : kUnknown;
}

// Gives a pointer into the given path, not a copy: "util/a.cpp" yields "a.cpp", and a path without
// "/" comes back whole.
const char* FileNameOf(const char* path)
{
    if (!path)
        return nullptr;
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The answer counts from 1, so the caller subtracts 1 for the list index: -2 is entry 2, index 1.
// A severity outside the table gives the last entry, "None".
int EntryOfSeverity(int severity)
{
    for (int i = 0; i < kAssertSeverityEntries; ++i)
        if (kEntrySeverities[i] == severity)
            return i + 1;
    return kAssertSeverityEntries;
}

void FillSeverityList(HWND list)
{
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    DWORD size = 0;
    const char* names = static_cast<const char*>(LoadResLibraryData(kAssertSeverityNamesId, &size));
    // The texts follow one another, each ended by a NUL; a resource that
    // holds fewer than six whole texts is not used.
    const char* entries[kAssertSeverityEntries] = {};
    int found = 0;
    for (DWORD at = 0; names && found < kAssertSeverityEntries && at < size;) {
        // The search stops at the resource's size, so a last text without its NUL is never read
        // past the end. For "A", NUL, "B", NUL (size 4) the starts are 0 and 2, and the loop ends
        // at 4.
        const void* end = std::memchr(names + at, 0, size - at);
        if (!end)
            break;
        entries[found++] = names + at;
        at = static_cast<DWORD>(static_cast<const char*>(end) - names) + 1;
    }
    for (int i = 0; i < kAssertSeverityEntries; ++i) {
        // All six texts come from one source; resource and fallback names are never mixed.
        const char* text = found == kAssertSeverityEntries ? entries[i] : kFallbackEntryNames[i];
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

void InitAssertDialog(HWND dialog, const AssertDialogRecord* record)
{
    // Kept in the window because later messages do not carry the record; WM_COMMAND fetches it
    // from here.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
    if (!record)
        return;
    SetDlgItemTextA(dialog, kAssertReportItem, record->report);
    if (HWND list = GetDlgItem(dialog, kAssertSeverityItem)) {
        FillSeverityList(list);
        SendMessageA(list, CB_SETCURSEL, WPARAM(EntryOfSeverity(State().minSeverity) - 1), 0);
    }
    // A FATAL assertion cannot simply be continued.
    if (record->severity >= kAssertFatal)
        if (HWND ok = GetDlgItem(dialog, IDOK))
            EnableWindow(ok, FALSE);
}

// OK, cancel and debug all take over the choices made in the dialog.
void ApplyAssertDialogChoices(HWND dialog, const AssertDialogRecord* record)
{
    if (HWND list = GetDlgItem(dialog, kAssertSeverityItem)) {
        // Without a selection the list answers CB_ERR (-1), and the range check then keeps the old
        // minimum.
        const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
        if (selected >= 0 && selected < kAssertSeverityEntries)
            State().minSeverity = kEntrySeverities[selected];
    }
    // The box can only turn the switch on; an unchecked box leaves it as it was.
    if (IsDlgButtonChecked(dialog, kAssertAlwaysBreakItem) == BST_CHECKED)
        State().alwaysBreak = true;
    if (record && IsDlgButtonChecked(dialog, kAssertHideItem) == BST_CHECKED)
        HideAssert(record->line, record->fileName);
}

}  // namespace

// Severities are open at both ends: 5 reads "FATAL" and -7 reads "Known issue".
const char* AssertSeverityName(int severity)
{
    switch (severity) {
    case kAssertKnownIssue:
        return "Known issue";
    case kAssertMild:
        return "Mild";
    case kAssertModerate:
        return "Moderate";
    case kAssertSevere:
        return "Severe";
    default:
        // Below -3 there is no name of its own; the least severe one serves.
        return severity >= kAssertFatal ? "FATAL" : "Known issue";
    }
}

// The buffer must hold kAssertReportSize bytes; snprintf cuts longer text and still ends it with a
// NUL. Null pointers are replaced first because %s must not receive one.
void FormatAssertReport(char* buffer, int severity, const char* message, const char* expression,
                        const char* fileName, unsigned line, const char* function)
{
    if (!buffer)
        return;
    std::snprintf(buffer, kAssertReportSize, kReportFormat, AssertSeverityName(severity), message ? message : "",
                  OrUnknown(expression), OrUnknown(fileName), line, OrUnknown(function));
}

bool AssertHandler(int severity, const char* expression, const char* sourcePath, unsigned line,
                   const char* function, const char* message)
{
    const char* fileName = FileNameOf(sourcePath);
    Settings& s = State();
    // With a recorder set, neither the minimum severity nor the hidden list is consulted, and an
    // assertion without a message leaves no trace.
    if (s.recorder) {
        if (message)
            s.recorder(s.recorderUser, message, fileName, line);
        return true;
    }
    ShowAssertDialog(severity, expression, fileName, line, function, message);
    return true;
}

void ShowAssertDialog(int severity, const char* expression, const char* fileName, unsigned line,
                      const char* function, const char* message)
{
    Settings& s = State();
    // Filtering comes before the nesting check, so an assertion that would not be shown anyway
    // does not beep. With the default minimum of -2, a known issue (-3) ends here.
    if (severity < s.minSeverity || IsAssertHidden(line, fileName))
        return;
    if (s.showing) {
        // Raised from within the dialog's own message loop: one dialog only.
        MessageBeep(MB_OK);
        return;
    }
    // Must be set before the dialog runs: its message loop can execute program code that asserts
    // again and comes back into this function.
    s.showing = true;

    // The record can live on the stack and borrow the caller's strings, since DialogBoxParamA
    // returns only after the dialog has closed.
    AssertDialogRecord record{};
    record.severity = severity;
    FormatAssertReport(record.report, severity, message, expression, fileName, line, function);
    record.message = message;
    record.expression = expression;
    record.fileName = fileName;
    record.line = line;
    record.function = function;

    // This path has no dialog answer, so the terminate step below is not reached from it.
    if (s.alwaysBreak) {
        DebugBreak();
    } else {
        // A dialog that cannot be shown (-1) counts as continued.
        const INT_PTR answer = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kAssertDialogId),
                                               MainWindowHandle, AssertDialogProc,
                                               reinterpret_cast<LPARAM>(&record));
        if (answer == kAssertDebugButton)
            DebugBreak();
        // For a FATAL severity any answer ends here, including the debug button once the debugger
        // resumes and a dialog that failed to open.
        if (answer == IDCANCEL || severity >= kAssertFatal)
            s.terminate(kAssertTerminationText);
    }
    // Reached after termination too if a replacement procedure returns, so later assertions can be
    // shown again.
    s.showing = false;
}

INT_PTR CALLBACK AssertDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitAssertDialog(dialog, reinterpret_cast<const AssertDialogRecord*>(lParam));
        // TRUE lets the system give the focus to the dialog's first control.
        return TRUE;
    case WM_COMMAND: {
        // The low word holds the item id; the high word carries the notification code.
        const int id = LOWORD(wParam);
        if (id != IDOK && id != IDCANCEL && id != kAssertDebugButton)
            return FALSE;  // item 10505 and the rest do nothing
        const auto* record = reinterpret_cast<const AssertDialogRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
        // The choices must be read before EndDialog, while the controls still hold them.
        ApplyAssertDialogChoices(dialog, record);
        // The id becomes the return value of DialogBoxParamA, which ShowAssertDialog compares with
        // the debug button and IDCANCEL.
        EndDialog(dialog, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// The value is stored unchecked; one that is not among the six entries makes the dialog preselect
// "None".
int SetAssertMinSeverity(int severity)
{
    const int previous = State().minSeverity;
    State().minSeverity = severity;
    return previous;
}

int GetAssertMinSeverity()
{
    return State().minSeverity;
}

void SetAssertAlwaysBreak(bool on)
{
    State().alwaysBreak = on;
}

bool GetAssertAlwaysBreak()
{
    return State().alwaysBreak;
}

// A null file name counts as "", the same as in HideAssert, so an assertion without a file can be
// hidden and found again.
bool IsAssertHidden(unsigned line, const char* fileName)
{
    return State().hidden.count({line, fileName ? fileName : ""}) != 0;
}

// Hiding the same place twice keeps one entry, so the count does not grow.
void HideAssert(unsigned line, const char* fileName)
{
    State().hidden.insert({line, fileName ? fileName : ""});
}

int AssertHiddenCount()
{
    return static_cast<int>(State().hidden.size());
}

void RestoreHiddenAsserts()
{
    State().hidden.clear();
}

bool IsAssertDialogShowing()
{
    return State().showing;
}

void SetNonInteractiveRun(bool on)
{
    State().nonInteractive = on;
}

bool IsNonInteractiveRun()
{
    return State().nonInteractive;
}

void SetAssertTestRecorder(AssertTestRecorder recorder, void* user)
{
    State().recorder = recorder;
    State().recorderUser = recorder ? user : nullptr;
}

AssertTerminateProc SetAssertTerminateProc(AssertTerminateProc proc)
{
    const AssertTerminateProc previous = State().terminate;
    // The stored procedure is never null, so ShowAssertDialog calls it without a check.
    State().terminate = proc ? proc : DefaultTerminate;
    return previous;
}

void ResetAssertSettings()
{
    Settings& s = State();
    s.minSeverity = kAssertDefaultMinSeverity;
    s.alwaysBreak = false;
    s.showing = false;
    s.nonInteractive = false;
    s.hidden.clear();
    s.recorder = nullptr;
    s.recorderUser = nullptr;
    s.terminate = DefaultTerminate;
}
