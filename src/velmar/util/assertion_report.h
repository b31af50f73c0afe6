// The assertion reporter: every failed assertion of the program comes to
// AssertHandler, which weighs it by severity and shows the assertion dialog
// (418), from which the developer continues, breaks into the debugger,
// terminates the program, changes the lowest severity shown or hides this
// assertion for the rest of the run. While the developer tests run, an
// assertion is only recorded for them. Nothing here is saved.
#pragma once

#include "win32/wintypes.h"

// Severities.
constexpr int kAssertKnownIssue = -3;
constexpr int kAssertMild = -2;
constexpr int kAssertModerate = -1;
constexpr int kAssertSevere = 0;
constexpr int kAssertFatal = 1;  // and everything above
// A minimum severity that shows nothing.
constexpr int kAssertShowNone = 2;
// Known issues are not shown until asked for.
constexpr int kAssertDefaultMinSeverity = kAssertMild;

// The assertion dialog and its items.
constexpr int kAssertDialogId = 418;
constexpr int kAssertReportItem = 102;         // the report text
constexpr int kAssertSeverityItem = 8;         // drop-down of the six minimum severities
constexpr int kAssertAlwaysBreakItem = 103;    // check box: go straight to the debugger from now on
constexpr int kAssertHideItem = 104;           // check box: hide this assertion for the run
constexpr int kAssertDebugButton = 101;        // break into the debugger, then continue
constexpr int kAssertInertItem = 10505;
// The entries of the severity drop-down: NUL-separated texts in the resource
// library's data resource of this id.
constexpr int kAssertSeverityNamesId = 1111;
constexpr int kAssertSeverityEntries = 6;      // -3, -2, -1, 0, 1, 2

constexpr int kAssertReportSize = 350;
// What termination after a FATAL assertion or a cancel says.
constexpr const char* kAssertTerminationText = "Terminating application";

// What the assertion dialog is given (through its initial parameter).
struct AssertDialogRecord {
    int severity;
    char report[kAssertReportSize];
    const char* message;
    const char* expression;
    const char* fileName;
    unsigned line;
    const char* function;
};

// Reports one assertion; always true. The expression, message and function
// may be null; the source path is cut to the part after its last "/".
bool AssertHandler(int severity, const char* expression, const char* sourcePath, unsigned line,
                   const char* function, const char* message);

// The display step of AssertHandler: filters by minimum severity and the
// ignore list, beeps instead of nesting a second dialog, breaks when the
// always-break switch is on, else runs the dialog and acts on its answer.
void ShowAssertDialog(int severity, const char* expression, const char* fileName, unsigned line,
                      const char* function, const char* message);

INT_PTR CALLBACK AssertDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// "Known issue", "Mild", "Moderate", "Severe" or "FATAL".
const char* AssertSeverityName(int severity);
// The report text, cut to 350 characters; null pointers read "(unknown)",
// a null message as nothing.
void FormatAssertReport(char* buffer, int severity, const char* message, const char* expression,
                        const char* fileName, unsigned line, const char* function);

// ---- Settings of the run (the developer menu drives them too) --------------
// Sets the lowest severity shown; answers the previous one. Callers that must
// not be interrupted set kAssertShowNone and restore the answer afterwards.
int SetAssertMinSeverity(int severity);
int GetAssertMinSeverity();
// "Go straight to the debugger": break instead of showing the dialog.
void SetAssertAlwaysBreak(bool on);
bool GetAssertAlwaysBreak();
// Hidden assertions, by (line, file name).
bool IsAssertHidden(unsigned line, const char* fileName);
void HideAssert(unsigned line, const char* fileName);
int AssertHiddenCount();
void RestoreHiddenAsserts();
// Whether an assertion dialog is up.
bool IsAssertDialogShowing();
// The program's non-interactive flag: a run driven without a user. No
// operation of the program sets it; it stays off unless a harness sets it.
void SetNonInteractiveRun(bool on);
bool IsNonInteractiveRun();

// ---- Developer tests -------------------------------------------------------
// While a recorder is set the developer tests run: an assertion with a
// message is handed to it as a failure note and nothing else happens.
typedef void (*AssertTestRecorder)(void* user, const char* message, const char* fileName, unsigned line);
void SetAssertTestRecorder(AssertTestRecorder recorder, void* user);

// ---- Termination -----------------------------------------------------------
// How the program ends after a FATAL assertion or a cancel; the default
// writes the text to the debug output and standard error and exits at once.
// Null restores the default; answers the previous procedure.
typedef void (*AssertTerminateProc)(const char* text);
AssertTerminateProc SetAssertTerminateProc(AssertTerminateProc proc);

// Back to the state of a new run: default minimum, no always-break, nothing
// hidden, no recorder, default termination.
void ResetAssertSettings();
