// The assertion reporter, driven through its dialog: a test template stands
// in for dialog 418 and a modal driver plays the developer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "velmar/util/app_globals.h"
#include "velmar/util/assertion_report.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace assertion_report_test {

namespace {

// The item ids have to agree with the constants PlayDeveloper looks items up by; 1 and 2 are IDOK
// and IDCANCEL. Change an id here and the driver reads or presses the wrong item.
constexpr const char* kAssertTemplate =
    "DIALOG 0 0 420 240 Assertion\n"
    "102 STATIC 0x50000000 10 10 400 90 \"\"\n"
    "8 COMBOBOX 0x50010003 10 110 200 24 \"\"\n"
    "103 BUTTON 0x50010003 10 140 300 20 Go straight to the debugger\n"
    "104 BUTTON 0x50010003 10 165 300 20 Hide this assertion\n"
    "10505 BUTTON 0x50010000 320 110 90 24 More\n"
    "1 BUTTON 0x50010001 120 200 90 26 Continue\n"
    "101 BUTTON 0x50010000 220 200 90 26 Debug\n"
    "2 BUTTON 0x50010000 320 200 90 26 Terminate\n";

// ---- The developer at the dialog --------------------------------------------

struct Developer {
    // Button id that PlayDeveloper sends as its last step. IDOK continues, IDCANCEL terminates,
    // kAssertDebugButton breaks into the debugger.
    int press = IDOK;
    int chooseEntry = 0;  // 1..6, 0 leaves the selection
    bool checkAlwaysBreak = false;
    bool checkHide = false;
    // Sends kAssertInertItem before the real press, to show that the dialog survives it.
    bool pressInertItemFirst = false;
    // Calls AssertHandler from inside the open dialog, before a button is pressed.
    bool raiseNestedAssertion = false;
    // What the dialog showed.
    int shown = 0;
    // This and the results below are overwritten at each dialog. When no dialog comes up they keep
    // the values of the previous one, so a test must first make sure that one was shown.
    std::string report;
    bool okEnabled = false;
    // Counted from 1 like chooseEntry; 0 would mean that nothing was selected, since CB_GETCURSEL
    // then answers -1.
    int entryAtOpen = 0;
    int entryCount = 0;
    std::vector<std::string> entries;
    bool showingFlagWhileUp = false;
};

// Runs while the modal dialog is up: first it notes what the dialog shows, then it acts on the
// settings in the Developer passed as user. Reading comes first so that the notes describe the
// dialog as it opened, not as the driver changed it.
void PlayDeveloper(HWND dialog, int templateId, void* user)
{
    auto* d = static_cast<Developer*>(user);
    ++d->shown;
    EXPECT_EQ(templateId, kAssertDialogId);
    // Ten bytes longer than the report's own limit, so a text beyond that limit would be seen here
    // and not be cut back to it.
    char text[kAssertReportSize + 10] = "";
    GetDlgItemTextA(dialog, kAssertReportItem, text, sizeof text);
    d->report = text;
    d->okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    HWND list = GetDlgItem(dialog, kAssertSeverityItem);
    d->entryAtOpen = int(SendMessageA(list, CB_GETCURSEL, 0, 0)) + 1;
    d->entryCount = int(SendMessageA(list, CB_GETCOUNT, 0, 0));
    d->entries.clear();
    for (int i = 0; i < d->entryCount; ++i) {
        char entry[64] = "";
        // CB_GETLBTEXT takes no buffer size, so the length is asked for first. A text of 64
        // characters or more would not fit with its terminator and is noted as an empty entry.
        if (SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof entry))
            SendMessageA(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(entry));
        d->entries.push_back(entry);
    }
    d->showingFlagWhileUp = IsAssertDialogShowing();
    // The outer dialog is still open at this point, so this call meets the reporter in its showing
    // state. Moved behind the button press, it would test nothing of the kind.
    if (d->raiseNestedAssertion)
        AssertHandler(kAssertSevere, "nested", "/x/nested.cpp", 7, "Inner", "again");
    // Entries count from 1 and list indexes from 0, so entry 4 selects index 3. Entry 0 is skipped
    // because index -1 would clear the selection.
    if (d->chooseEntry)
        SendMessageA(list, CB_SETCURSEL, WPARAM(d->chooseEntry - 1), 0);
    if (d->checkAlwaysBreak)
        CheckDlgButton(dialog, kAssertAlwaysBreakItem, BST_CHECKED);
    if (d->checkHide)
        CheckDlgButton(dialog, kAssertHideItem, BST_CHECKED);
    if (d->pressInertItemFirst) {
        // SendMessageA returns after the dialog has handled the command, so the window check that
        // follows sees the result of this press.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kAssertInertItem, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindow(dialog));
    }
    // Has to stay last: the press ends the dialog, and the settings made above are what the
    // reporter finds when it closes.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(d->press, BN_CLICKED), 0);
}

// Global because the terminate procedure receives the text alone and has no user pointer to reach
// the fixture by.
std::vector<std::string> g_terminations;

// Returns instead of ending the process, so AssertHandler carries on and a test can look at the
// outcome of a termination.
void RecordTermination(const char* text)
{
    g_terminations.push_back(text);
}

// One assertion as the test recorder received it. The texts are copies, so they stay valid after
// the handler has returned.
struct Note {
    std::string message;
    std::string file;
    unsigned line;
};

// Expects user to point to a vector of Note. A null file name becomes an empty string, because a
// std::string cannot be built from null.
void RecordNote(void* user, const char* message, const char* fileName, unsigned line)
{
    static_cast<std::vector<Note>*>(user)->push_back({message, fileName ? fileName : "", line});
}

// Gives each test the reporter in its starting state, with the dialog template, the driver and the
// recording terminate procedure in place. A test sets fields of developer, calls Raise and then
// checks what developer and the logs hold.
class AssertionReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResourceLibraryHandle = LoadLibraryA("TESTRES.DLL");
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvRegisterDialogTemplate(nullptr, kAssertDialogId, kAssertTemplate);
        // Minimum, always-break choice and hidden places live outside the fixture; without this
        // reset they would carry over from one test to the next.
        ResetAssertSettings();
        // Comes after the reset so that nothing the reset does can take the recorder out again.
        // With the default procedure a termination would end the test program.
        SetAssertTerminateProc(RecordTermination);
        g_terminations.clear();
        StvClearDebugBreakCount();
        StvClearBeepLog();
        StvClearModalDialogLog();
        // The driver keeps a pointer to this fixture's developer, so TearDown has to take it out
        // before the fixture is destroyed.
        StvSetModalDialogDriver(PlayDeveloper, &developer);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        // A null text withdraws the template, which is also how MissingDialogCountsAsContinued
        // makes the dialog unavailable.
        StvRegisterDialogTemplate(nullptr, kAssertDialogId, nullptr);
        ResetAssertSettings();
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = nullptr;
    }

    // An assertion from a fixed place; answers whether a dialog came up.
    bool Raise(int severity, unsigned line = 10, const char* path = "/src/velmar/layout/page.cpp")
    {
        // The count is compared, not reset, so several raises in one test each get their own
        // answer while developer.shown keeps the total.
        const int before = developer.shown;
        // The handler is expected to answer true however the assertion ends: shown, filtered out,
        // hidden, broken on or terminated through the recorder.
        EXPECT_TRUE(AssertHandler(severity, "count > 0", path, line, "LayOutPage", "no staves"));
        // The flag must be down again on return. Left up, it would make the next assertion look
        // nested, and that one would only beep.
        EXPECT_FALSE(IsAssertDialogShowing());
        return developer.shown > before;
    }

    Developer developer;
};

// The filter is a plain comparison: an assertion passes when its severity is at least the minimum.
// With the default of kAssertMild, -4 and the known issue stay silent, and 5, which has no name of
// its own, is shown.
TEST_F(AssertionReport, SeveritiesBelowTheMinimumShowNothing)
{
    struct Case {
        int severity;
        bool shownByDefault;
    };
    const Case cases[] = {{-4, false}, {kAssertKnownIssue, false}, {kAssertMild, true},  {kAssertModerate, true},
                          {kAssertSevere, true}, {kAssertFatal, true},  {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.severity);
        EXPECT_EQ(Raise(c.severity), c.shownByDefault);
    }
    // "Show All Asserts" brings the known issues in.
    SetAssertMinSeverity(kAssertKnownIssue);
    EXPECT_TRUE(Raise(kAssertKnownIssue));
    // "Show none" is a threshold one step above fatal, not a switch: fatal falls below it, but an
    // assertion raised with kAssertShowNone itself still passes.
    SetAssertMinSeverity(kAssertShowNone);
    EXPECT_FALSE(Raise(kAssertFatal));
    EXPECT_TRUE(Raise(kAssertShowNone));
}

TEST_F(AssertionReport, DialogShowsTheReportWithTheFileNameOnly)
{
    // The folder part of this path must not turn up in the report; a path of the build machine is
    // cut to page.cpp.
    EXPECT_TRUE(Raise(kAssertModerate, 42, "/home/build/src/velmar/layout/page.cpp"));
    EXPECT_EQ(developer.report,
              "ASSERT (Moderate): no staves\r\nExpression \"count > 0\" failed in file page.cpp, line 42, "
              "function LayOutPage()");
    EXPECT_TRUE(developer.okEnabled);
    EXPECT_EQ(developer.entryCount, kAssertSeverityEntries);
    // The test resources carry no list of names: the built-in ones fill it.
    EXPECT_EQ(developer.entries, (std::vector<std::string>{"Show All", "Mild Or Worse", "Moderate Or Worse",
                                                           "Severe Or Worse", "Fatal Only", "None"}));
    EXPECT_TRUE(developer.showingFlagWhileUp);

    StvModalDialogRecord record{};
    // Entry 0 is the first dialog since SetUp cleared the log, hence the one raised above.
    ASSERT_TRUE(StvGetModalDialogLog(0, &record));
    EXPECT_EQ(record.owner, MainWindowHandle);
}

// Calls the formatter directly, without a dialog. Severities from 1 up read FATAL, so 7 gives the
// same word as 1. A missing message leaves its place empty, while a missing expression, file or
// function reads "(unknown)".
TEST_F(AssertionReport, ReportTextNamesTheSeverityAndStandsInForMissingParts)
{
    struct Case {
        int severity;
        const char* message;
        const char* expression;
        const char* file;
        const char* function;
        const char* report;
    };
    const Case cases[] = {
        {-3, "m", "e", "f.cpp", "F", "ASSERT (Known issue): m\r\nExpression \"e\" failed in file f.cpp, line 9, function F()"},
        {-2, "m", "e", "f.cpp", "F", "ASSERT (Mild): m\r\nExpression \"e\" failed in file f.cpp, line 9, function F()"},
        {-1, "m", "e", "f.cpp", "F", "ASSERT (Moderate): m\r\nExpression \"e\" failed in file f.cpp, line 9, function F()"},
        {0, "m", "e", "f.cpp", "F", "ASSERT (Severe): m\r\nExpression \"e\" failed in file f.cpp, line 9, function F()"},
        {1, "m", "e", "f.cpp", "F", "ASSERT (FATAL): m\r\nExpression \"e\" failed in file f.cpp, line 9, function F()"},
        {7, "m", "e", "f.cpp", "F", "ASSERT (FATAL): m\r\nExpression \"e\" failed in file f.cpp, line 9, function F()"},
        {0, nullptr, nullptr, nullptr, nullptr,
         "ASSERT (Severe): \r\nExpression \"(unknown)\" failed in file (unknown), line 9, function (unknown)()"},
    };
    for (const Case& c : cases) {
        char report[kAssertReportSize];
        FormatAssertReport(report, c.severity, c.message, c.expression, c.file, 9, c.function);
        EXPECT_STREQ(report, c.report);
    }
    // A long message is cut to the report's size.
    const std::string longMessage(500, 'x');
    char report[kAssertReportSize];
    FormatAssertReport(report, 0, longMessage.c_str(), "e", "f", 1, "F");
    // The cut text fills the buffer completely, with the last byte left for the terminator.
    EXPECT_EQ(std::string(report).size(), size_t(kAssertReportSize - 1));
    FormatAssertReport(nullptr, 0, "m", "e", "f", 1, "F");  // no buffer, no crash
}

TEST_F(AssertionReport, SourcePathIsCutAfterItsLastSlash)
{
    struct Case {
        const char* path;
        const char* shownFile;
    };
    const Case cases[] = {
        {"/a/b/c/file.cpp", "file.cpp"},
        {"file.cpp", "file.cpp"},
        {"C:\\src\\file.cpp", "C:\\src\\file.cpp"},  // only "/" separates
        {"dir/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Must be an ASSERT: without a new dialog developer.report would still hold the previous
        // case's text.
        ASSERT_TRUE(Raise(kAssertSevere, 1, c.path));
        // The words on both sides pin the name exactly. For "dir/" the text searched for is "in
        // file , line", so a leftover folder name would not match.
        EXPECT_NE(developer.report.find(std::string("in file ") + c.shownFile + ", line"), std::string::npos);
    }
    // Called directly because Raise supplies an expression, a function and a message of its own.
    AssertHandler(kAssertSevere, nullptr, nullptr, 3, nullptr, nullptr);
    EXPECT_NE(developer.report.find("in file (unknown), line 3, function (unknown)()"), std::string::npos);
}

// Two rules meet here: Terminate ends the program at any severity, and a fatal assertion ends it
// whichever button was pressed. Debug adds one break, which comes on top of the termination when
// the assertion is fatal.
TEST_F(AssertionReport, ButtonsDecideBetweenContinuingBreakingAndTerminating)
{
    struct Case {
        const char* what;
        int severity;
        int press;
        int breaks;
        bool terminates;
    };
    // Continue is disabled for a fatal assertion, but the driver sends its command straight to the
    // dialog, so that row still reaches the reporter.
    const Case cases[] = {
        {"continue", kAssertSevere, IDOK, 0, false},
        {"debug, then continue", kAssertSevere, kAssertDebugButton, 1, false},
        {"cancel terminates", kAssertMild, IDCANCEL, 0, true},
        {"FATAL continue still terminates", kAssertFatal, IDOK, 0, true},
        {"FATAL debug breaks, then terminates", kAssertFatal, kAssertDebugButton, 1, true},
        {"FATAL cancel", 3, IDCANCEL, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so the counts have to be cleared for each row.
        g_terminations.clear();
        StvClearDebugBreakCount();
        developer.press = c.press;
        ASSERT_TRUE(Raise(c.severity));
        EXPECT_EQ(StvDebugBreakCount(), c.breaks);
        // Comparing the whole list checks the count too: one termination with this text, or none.
        EXPECT_EQ(g_terminations, c.terminates ? std::vector<std::string>{"Terminating application"}
                                               : std::vector<std::string>{});
    }
}

TEST_F(AssertionReport, FatalAssertionCannotBeContinuedFromTheDialog)
{
    struct Case {
        int severity;
        bool okEnabled;
    };
    for (const Case c : {Case{kAssertMild, true}, Case{kAssertSevere, true}, Case{kAssertFatal, false},
                         Case{4, false}}) {
        SCOPED_TRACE(c.severity);
        // Terminate is the button that is open to both kinds of assertion, as Continue is disabled
        // for the fatal ones.
        developer.press = IDCANCEL;
        ASSERT_TRUE(Raise(c.severity));
        EXPECT_EQ(developer.okEnabled, c.okEnabled);
    }
}

TEST_F(AssertionReport, DropDownShowsTheCurrentMinimum)
{
    struct Case {
        int minimum;
        int entry;
    };
    // The entry is the minimum plus 4 for -3 to 2, so -3 opens at entry 1 and 2 at entry 6. Values
    // outside that span, such as -7 and 9, open at the last entry.
    const Case cases[] = {{-3, 1}, {-2, 2}, {-1, 3}, {0, 4}, {1, 5}, {2, 6}, {-7, 6}, {9, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        SetAssertMinSeverity(c.minimum);
        // Severity 100 lies above the highest minimum in the table, 9, so no row can filter the
        // dialog out.
        ASSERT_TRUE(Raise(100));
        EXPECT_EQ(developer.entryAtOpen, c.entry);
        // Closing the dialog takes the entry's minimum, so a value without an
        // entry of its own becomes "show none".
        EXPECT_EQ(GetAssertMinSeverity(), c.minimum >= -3 && c.minimum <= 2 ? c.minimum : kAssertShowNone);
    }
}

TEST_F(AssertionReport, ChosenEntrySetsTheMinimumWhicheverButtonEndsTheDialog)
{
    // The reverse of the table in the test before: entry minus 4, so entry 1 gives -3 and entry 6
    // gives 2.
    const int minimumOfEntry[] = {-3, -2, -1, 0, 1, 2};
    for (int press : {IDOK, IDCANCEL, kAssertDebugButton}) {
        for (int entry = 1; entry <= kAssertSeverityEntries; ++entry) {
            SCOPED_TRACE(testing::Message() << "button " << press << " entry " << entry);
            // Set again on every turn: after entries 5 and 6 the minimum is 1 or 2, and the severe
            // assertion, which is 0, would no longer bring up the dialog.
            SetAssertMinSeverity(kAssertMild);
            developer.press = press;
            developer.chooseEntry = entry;
            ASSERT_TRUE(Raise(kAssertSevere));
            EXPECT_EQ(GetAssertMinSeverity(), minimumOfEntry[entry - 1]);
        }
    }
}

TEST_F(AssertionReport, HiddenAssertionStaysSilentForItsFileAndLineOnly)
{
    developer.checkHide = true;
    ASSERT_TRUE(Raise(kAssertSevere, 10));
    EXPECT_EQ(AssertHiddenCount(), 1);
    // The place is kept under the cut file name, although Raise passed the whole path.
    EXPECT_TRUE(IsAssertHidden(10, "page.cpp"));
    developer.checkHide = false;

    EXPECT_FALSE(Raise(kAssertSevere, 10));
    EXPECT_FALSE(Raise(kAssertFatal, 10));  // whatever its severity
    EXPECT_TRUE(Raise(kAssertSevere, 11));
    EXPECT_TRUE(Raise(kAssertSevere, 10, "/src/other.cpp"));
    // The fatal assertion at the hidden place was dropped before its termination, not just before
    // its dialog.
    EXPECT_TRUE(g_terminations.empty());

    RestoreHiddenAsserts();
    EXPECT_EQ(AssertHiddenCount(), 0);
    EXPECT_TRUE(Raise(kAssertSevere, 10));
}

// Once the choice is in effect, an assertion that passes the minimum breaks once and returns. That
// goes for fatal ones too, which would otherwise end the program.
TEST_F(AssertionReport, AlwaysBreakSkipsTheDialogAndNeverTerminates)
{
    developer.checkAlwaysBreak = true;
    ASSERT_TRUE(Raise(kAssertSevere));
    EXPECT_TRUE(GetAssertAlwaysBreak());
    EXPECT_EQ(StvDebugBreakCount(), 0);  // chosen this time, in effect from the next one

    for (int severity : {kAssertMild, kAssertFatal, 6}) {
        SCOPED_TRACE(severity);
        StvClearDebugBreakCount();
        EXPECT_FALSE(Raise(severity));
        EXPECT_EQ(StvDebugBreakCount(), 1);
    }
    EXPECT_TRUE(g_terminations.empty());
    // The minimum still applies first.
    StvClearDebugBreakCount();
    // The known issue is below the default minimum, so it is dropped before the always-break
    // choice is looked at.
    EXPECT_FALSE(Raise(kAssertKnownIssue));
    EXPECT_EQ(StvDebugBreakCount(), 0);
    SetAssertAlwaysBreak(false);
    EXPECT_TRUE(Raise(kAssertSevere));
}

// The driver raises a second assertion while the first one's dialog is open. The reporter must not
// open a dialog on top of it, so the count stays at 1 and a beep is the sole sign.
TEST_F(AssertionReport, AssertionDuringTheDialogOnlyBeeps)
{
    developer.raiseNestedAssertion = true;
    ASSERT_TRUE(Raise(kAssertSevere));
    EXPECT_EQ(developer.shown, 1);
    EXPECT_EQ(StvModalDialogLogCount(), 1);
    EXPECT_EQ(StvBeepLogCount(), 1);
    // A nested one that the minimum filters out does not even beep.
    StvClearBeepLog();
    // The outer assertion is fatal and passes this minimum; the nested one is severe, one step
    // below, and is filtered out ahead of the beep.
    SetAssertMinSeverity(kAssertFatal);
    ASSERT_TRUE(Raise(kAssertFatal));
    EXPECT_EQ(StvBeepLogCount(), 0);
}

TEST_F(AssertionReport, InertItemDoesNotEndTheDialog)
{
    developer.pressInertItemFirst = true;
    developer.press = IDOK;
    ASSERT_TRUE(Raise(kAssertSevere));
    StvModalDialogRecord record{};
    ASSERT_TRUE(StvGetModalDialogLog(0, &record));
    // The recorded result is that of the second press, so the inert item did not end the dialog
    // with an id of its own.
    EXPECT_EQ(record.result, IDOK);
}

// With a recorder set, assertions go to it in place of the dialog, and even a fatal one does not
// terminate. One without a message is dropped, which leaves two notes from three calls.
TEST_F(AssertionReport, DeveloperTestsOnlyRecordAssertionsWithAMessage)
{
    std::vector<Note> notes;
    SetAssertTestRecorder(RecordNote, &notes);
    AssertHandler(kAssertFatal, "x", "/src/velmar/db/other.cpp", 77, "F", "broken");
    AssertHandler(kAssertSevere, "x", "/src/velmar/db/other.cpp", 78, "F", nullptr);
    AssertHandler(kAssertKnownIssue, "x", "plain.cpp", 79, "F", "low");
    EXPECT_EQ(developer.shown, 0);
    EXPECT_TRUE(g_terminations.empty());
    // Stops the test when the count is wrong, since the lines below index both notes.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].message, "broken");
    EXPECT_EQ(notes[0].file, "other.cpp");
    EXPECT_EQ(notes[0].line, 77u);
    EXPECT_EQ(notes[1].message, "low");  // the minimum does not apply to the tests
    // The recorder holds a pointer to the local notes, so it has to go before the test returns.
    // Taking it out also brings the dialog back, as the next line checks.
    SetAssertTestRecorder(nullptr, nullptr);
    EXPECT_TRUE(Raise(kAssertSevere));
}

TEST_F(AssertionReport, MinimumCanBeSetAsideAndRestored)
{
    EXPECT_EQ(GetAssertMinSeverity(), kAssertDefaultMinSeverity);
    // The setter answers the value it replaces, so a caller can silence the reporter for a while
    // and put the old minimum back.
    const int previous = SetAssertMinSeverity(kAssertShowNone);
    EXPECT_EQ(previous, kAssertMild);
    EXPECT_FALSE(Raise(kAssertFatal));
    EXPECT_EQ(SetAssertMinSeverity(previous), kAssertShowNone);
    EXPECT_EQ(GetAssertMinSeverity(), kAssertMild);
    EXPECT_TRUE(Raise(kAssertMild));
}

// When the dialog cannot be opened, a severe assertion is passed over as if Continue had been
// pressed. A fatal one still terminates, because that does not depend on the button.
TEST_F(AssertionReport, MissingDialogCountsAsContinued)
{
    StvRegisterDialogTemplate(nullptr, kAssertDialogId, nullptr);
    EXPECT_FALSE(Raise(kAssertSevere));
    EXPECT_TRUE(g_terminations.empty());
    EXPECT_FALSE(Raise(kAssertFatal));
    EXPECT_EQ(g_terminations.size(), 1u);
}

TEST_F(AssertionReport, SettingsStartAsInANewRun)
{
    // Each setting is first moved away from its default, so a reset that skipped one would be
    // noticed.
    SetAssertMinSeverity(kAssertKnownIssue);
    SetAssertAlwaysBreak(true);
    HideAssert(3, "a.cpp");
    ResetAssertSettings();
    EXPECT_EQ(GetAssertMinSeverity(), kAssertMild);
    EXPECT_FALSE(GetAssertAlwaysBreak());
    EXPECT_EQ(AssertHiddenCount(), 0);
    EXPECT_FALSE(IsAssertDialogShowing());
}

using AssertionReportDeathTest = AssertionReport;

// gtest runs suites whose names end in DeathTest ahead of the others.
TEST_F(AssertionReportDeathTest, DefaultTerminationEndsTheProgram)
{
    // Null brings the default procedure back in place of RecordTermination, so this termination is
    // a real one.
    SetAssertTerminateProc(nullptr);
    developer.press = IDCANCEL;
    // The platform's fatal exit ends the process with its own code, 3.
    EXPECT_EXIT(Raise(kAssertSevere), testing::ExitedWithCode(3), "Terminating application");
}

}  // namespace

}  // namespace assertion_report_test
