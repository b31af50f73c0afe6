/*
 * Runs modal and modeless dialogs from small text templates and checks their results, placement,
 * scrolling, help, accelerators and abort polling. The fixture registers the templates and
 * installs one driver, which hands a modal dialog to the function stored under its template
 * number. A test therefore fills that table before it calls RunDialogBox, and nested dialogs arise
 * when a stored function runs the next dialog itself. Keys are posted, not sent, so they act when
 * a message loop takes them from the queue. What callbacks see comes back through their user data
 * or through globals, which tests clear before counting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "velmar/services/dialog_host_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace dialog_framework_test {

const char kButtonsOnly[] =
    "DIALOG 0 0 200 100 Buttons\n"
    "1 BUTTON 0x50010001 10 60 80 26 OK\n";
// Item 10 is the edit field to which the tests post their keys; a template without it cannot serve
// the key tests.
const char kSmallDialog[] =
    "DIALOG 0 0 200 100 Nested\n"
    "10 EDIT 0x50810080 10 10 100 24 \"\"\n"
    "1 BUTTON 0x50010001 10 60 80 26 OK\n"
    "2 BUTTON 0x50010000 100 60 80 26 Cancel\n";

// Each test names what every modal dialog does through one driver table.
std::map<int, std::function<void(HWND)>> g_drivers;

void Driver(HWND dialog, int templateId, void*)
{
    // Looked up with find because operator[] would insert an empty function, and calling that
    // throws. A dialog without an entry is left alone.
    auto it = g_drivers.find(templateId);
    if (it != g_drivers.end())
        it->second(dialog);
}

// Passed as a dialog's user data, so it must outlive the dialog: WM_DESTROY is still recorded
// here.
struct Seen {
    std::vector<UINT> messages;
    std::vector<std::pair<WPARAM, LPARAM>> scrolls;
    int endWith = 0;
    bool answerWheel = false;
};

// Records the message before deciding on it, so unanswered messages are listed too. The user data
// may be null, as in the modal tests, and then nothing is recorded.
INT_PTR RecordingCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* seen = static_cast<Seen*>(userData);
    if (seen)
        seen->messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_VSCROLL:
        if (seen)
            seen->scrolls.push_back({wParam, lParam});
        return TRUE;
    case WM_MOUSEWHEEL:
        return seen && seen->answerWheel;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // The command number becomes the dialog's result, so RunDialogBox returns IDOK (1) or
            // IDCANCEL (2) according to the button.
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void HoldControl(HWND window, bool down)
{
    PostMessageA(window, down ? WM_KEYDOWN : WM_KEYUP, VK_CONTROL, 0);
}

// Lets go of Control: the key state follows the keys taken from the queue.
void ReleaseControl()
{
    // A posted key needs a window to go to, and the tests' dialogs may be gone by now. The queue
    // is pumped before the window is destroyed, since destroying it would discard the key still
    // waiting.
    HWND scratch = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HoldControl(scratch, false);
    PumpPendingMessages();
    DestroyWindow(scratch);
}

class DialogFramework : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Template 0 is registered for the help test; the four numbers from 57106 to 63560 are the
        // dialogs that are not centred.
        for (int id : {61920, 61921, 61922, 57106, 61127, 63559, 63560, 0})
            StvRegisterDialogTemplate(nullptr, id, kSmallDialog);
        StvRegisterDialogTemplate(nullptr, 61923, kButtonsOnly);
        StvSetModalDialogDriver(Driver, nullptr);
        g_drivers.clear();
    }
    // Runs even when an ASSERT ends a test early, so a held Control key or an installed hook does
    // not reach the next test. The drivers go first because they refer to local variables of the
    // finished test.
    void TearDown() override
    {
        g_drivers.clear();
        StvSetModalDialogDriver(nullptr, nullptr);
        for (int id : {61920, 61921, 61922, 57106, 61127, 63559, 63560, 0})
            StvRegisterDialogTemplate(nullptr, id, nullptr);
        StvRegisterDialogTemplate(nullptr, 61923, nullptr);
        ReleaseControl();
        RemoveDialogMessageHook();
    }
};

// Three nested dialogs; the innermost presses `key` (with Control when
// asked) through posted keys. The results of the three runs, outer first.
std::vector<int> RunThreeNested(UINT key, bool control)
{
    // -99 marks a run that never took place; it differs from IDOK, IDCANCEL and the 0 of a dialog
    // that could not be made.
    std::vector<int> results(3, -99);
    // The middle dialog runs to its end inside the outer one's driver, so the outer driver is
    // still active while both inner dialogs are open.
    g_drivers[61920] = [&](HWND outer) {
        results[1] = RunDialogBox(61921, RecordingCallback, outer, nullptr, nullptr);
    };
    g_drivers[61921] = [&](HWND middle) {
        results[2] = RunDialogBox(61922, RecordingCallback, middle, nullptr, nullptr);
    };
    g_drivers[61922] = [&](HWND inner) {
        HWND focus = GetDlgItem(inner, 10);
        // Control is posted ahead of the key, so it already counts as held when the key is taken
        // from the queue.
        if (control)
            HoldControl(focus, true);
        PostMessageA(focus, WM_KEYDOWN, key, 0);
    };
    results[0] = RunDialogBox(61920, RecordingCallback, nullptr, nullptr, nullptr);
    return results;
}

TEST_F(DialogFramework, ControlOkClosesTheWholeChainWithOkAndPlainOkOnlyTheInnermost)
{
    // A driverless dialog ends with its default action, so the plain run
    // tells apart "ended by the chain" (the middle's and outer's drivers
    // return and nothing more is posted) only through Cancel: the outer
    // two are cancelled by their drivers below when the chain did not
    // reach them.
    EXPECT_EQ(RunThreeNested(VK_RETURN, true), (std::vector<int>{IDOK, IDOK, IDOK}));
    EXPECT_EQ(RunThreeNested(VK_ESCAPE, true), (std::vector<int>{IDCANCEL, IDCANCEL, IDCANCEL}));
    // The chain runs post Control down but never up; without this the plain Return below would be
    // read with Control held.
    ReleaseControl();

    // The helper's drivers refer to a vector that no longer exists, so all three are replaced
    // before the next run.
    std::vector<int> results(3, -99);
    g_drivers[61920] = [&](HWND outer) {
        results[1] = RunDialogBox(61921, RecordingCallback, outer, nullptr, nullptr);
        // Posted after the nested run has returned, so it reaches the outer dialog itself. The
        // inner Return gives IDOK for the third result, then one Escape for each outer dialog
        // gives IDCANCEL; a Return that closed the chain would have shown IDOK there.
        PostMessageA(GetDlgItem(outer, 10), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    g_drivers[61921] = [&](HWND middle) {
        results[2] = RunDialogBox(61922, RecordingCallback, middle, nullptr, nullptr);
        PostMessageA(GetDlgItem(middle, 10), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    g_drivers[61922] = [&](HWND inner) { PostMessageA(GetDlgItem(inner, 10), WM_KEYDOWN, VK_RETURN, 0); };
    results[0] = RunDialogBox(61920, RecordingCallback, nullptr, nullptr, nullptr);
    EXPECT_EQ(results, (std::vector<int>{IDCANCEL, IDCANCEL, IDOK}));
}

TEST_F(DialogFramework, ANestedDialogReenablesNothingItDidNotDisable)
{
    HWND mainWindow = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                                      nullptr, nullptr);
    HWND keptMain = MainWindowHandle;
    MainWindowHandle = mainWindow;
    // Both start as true, the wrong answer, so a driver that never runs fails the test.
    bool enabledInside = true;
    bool enabledBetween = true;
    g_drivers[61920] = [&](HWND outer) {
        RunDialogBox(61921, RecordingCallback, outer, nullptr, nullptr);
        // The nested dialog has closed but the outer one is still modal, so the main window must
        // still be disabled here.
        enabledBetween = IsWindowEnabled(mainWindow) != 0;
    };
    g_drivers[61921] = [&](HWND) { enabledInside = IsWindowEnabled(mainWindow) != 0; };
    EXPECT_EQ(RunDialogBox(61920, RecordingCallback, nullptr, nullptr, nullptr), IDOK);
    EXPECT_FALSE(enabledInside);
    EXPECT_FALSE(enabledBetween);
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
    EXPECT_EQ(GetModalDialogCount(), 0);
    // The global is put back before the window is destroyed, so it never names a dead window.
    MainWindowHandle = keptMain;
    DestroyWindow(mainWindow);
}

TEST_F(DialogFramework, DialogsAreCentredOnTheirOwnerExceptFourThatKeepTheirTemplatePlace)
{
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 100, 50, 613, 400, nullptr, nullptr,
                                 nullptr, nullptr);
    std::map<int, RECT> seen;
    for (int id : {61920, 57106, 61127, 63559, 63560}) {
        g_drivers[id] = [&, id](HWND dialog) {
            RECT r{};
            GetWindowRect(dialog, &r);
            seen[id] = r;
            EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_USER), id);
        };
        RunDialogBox(id, RecordingCallback, owner, nullptr, nullptr);
    }
    RECT ownerRect{};
    GetClientRect(owner, &ownerRect);
    // (100 + 713 - 200) / 2 + 4 = 310, rounded down to 304.
    EXPECT_EQ(seen[61920].left, 304);
    // Vertically there is neither offset nor rounding: (50 + 450 - 100) / 2 = 200.
    EXPECT_EQ(seen[61920].top, (50 + 450 - 100) / 2);
    for (int id : {57106, 61127, 63559, 63560}) {
        // The template's place is 0, 0 within the owner's client area, so these dialogs start at
        // that area's corner on the screen.
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        EXPECT_EQ(seen[id].left, origin.x) << id;
        EXPECT_EQ(seen[id].top, origin.y) << id;
    }
    DestroyWindow(owner);
}

TEST_F(DialogFramework, AWheelTurnTowardTheUserArrivesAsLineDownWithTheDialog)
{
    Seen seen;
    HWND dialog = CreateModelessDialog(nullptr, 61920, RecordingCallback, &seen, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetDialogUserData(dialog), &seen);
    // The turn travels as a signed number in the high word: WORD(-120) is 0xFF88, which reads back
    // as -120.
    SendMessageA(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    SendMessageA(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    SendMessageA(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0);
    seen.answerWheel = true;
    SendMessageA(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    // Four turns are sent but three scrolls arrive. The dialog's own handle stands in lParam,
    // where a scroll bar control would otherwise be named.
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {
        {SB_LINEDOWN, LPARAM(dialog)}, {SB_LINEUP, LPARAM(dialog)}, {SB_LINEDOWN, LPARAM(dialog)}};
    EXPECT_EQ(seen.scrolls, expected);
    DestroyModelessDialog(dialog);
    EXPECT_EQ(GetDialogUserData(dialog), nullptr);
    // The callback records through its user data, so WM_DESTROY must arrive before the dialog's
    // context is dropped; the lookup above shows it is gone afterwards.
    EXPECT_EQ(seen.messages.back(), UINT(WM_DESTROY));
}

TEST_F(DialogFramework, AModelessDialogThatCannotBeMadeSaysSoAndLeavesNoContext)
{
    StvClearMessageBoxLog();
    // No template is registered under 61999. Each failure logs one message box; the modeless call
    // returns null and the modal one 0, which no button here gives.
    EXPECT_EQ(CreateModelessDialog(nullptr, 61999, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    StvClearMessageBoxLog();
    EXPECT_EQ(RunDialogBox(61999, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_EQ(GetModalDialogCount(), 0);
    EXPECT_EQ(FindDialogContext(HWND(nullptr)), nullptr);
}

std::vector<std::pair<WPARAM, LPARAM>> g_helpRequests;

LRESULT CALLBACK HelpRecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDialogHelpMessage)
        g_helpRequests.push_back({wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(DialogFramework, F1AsksForTheDialogsHelpAndDoesNothingForDialogZero)
{
    // The main window gets a class of its own because a STATIC window would not record the help
    // requests.
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = HelpRecordingProc;
    frameClass.lpszClassName = "DialogFrameworkTestFrame";
    RegisterClassA(&frameClass);
    HWND mainWindow = CreateWindowExA(0, "DialogFrameworkTestFrame", "main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                      nullptr, nullptr, nullptr, nullptr);
    HWND keptMain = MainWindowHandle;
    MainWindowHandle = mainWindow;
    InstallDialogMessageHook(0);
    g_helpRequests.clear();
    // The modal loop offers the posted key to the hook.
    auto pressF1 = [&](HWND dialog) { PostMessageA(GetDlgItem(dialog, 10), WM_KEYDOWN, VK_F1, 0); };
    g_drivers[61920] = pressF1;
    g_drivers[0] = pressF1;
    RunDialogBox(61920, RecordingCallback, nullptr, nullptr, nullptr);
    // Pumped before counting, so a request still in the queue reaches the window procedure first.
    PumpPendingMessages();
    ASSERT_EQ(g_helpRequests.size(), 1u);
    EXPECT_EQ(g_helpRequests[0].first, kHelpKindContext);
    EXPECT_EQ(g_helpRequests[0].second, 61920);
    g_helpRequests.clear();
    RunDialogBox(0, RecordingCallback, nullptr, nullptr, nullptr);
    PumpPendingMessages();
    EXPECT_TRUE(g_helpRequests.empty());
    // Without the hook F1 asks for nothing.
    RemoveDialogMessageHook();
    // The driver for 61920 is still in the table, so F1 is pressed exactly as before and just the
    // hook is missing.
    RunDialogBox(61920, RecordingCallback, nullptr, nullptr, nullptr);
    PumpPendingMessages();
    EXPECT_TRUE(g_helpRequests.empty());
    MainWindowHandle = keptMain;
    DestroyWindow(mainWindow);
}

HACCEL g_table = nullptr;
std::vector<int> g_commands;

// A dialog with keyboard accelerators: it answers the table query with its
// table in the message result.
INT_PTR AcceleratedCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == kDialogHelpMessage && wParam == 0) {
        // A dialog procedure's return value only says whether it handled the message. The handle
        // goes into DWLP_MSGRESULT, and TRUE makes that value count.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(g_table));
        return TRUE;
    }
    if (message == WM_COMMAND) {
        g_commands.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == IDOK)
            EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogFramework, KeysOfAModalDialogGoThroughItsAcceleratorsAndAModelessOnesDoNot)
{
    const ACCEL entry{FVIRTKEY, 'K', 4711};
    g_table = CreateAcceleratorTableA(&entry, 1);
    ASSERT_NE(g_table, nullptr);
    g_commands.clear();
    InstallDialogMessageHook(0);
    g_drivers[61920] = [](HWND dialog) { PostMessageA(GetDlgItem(dialog, 10), WM_KEYDOWN, 'K', 0); };
    EXPECT_EQ(RunDialogBox(61920, AcceleratedCallback, nullptr, nullptr, nullptr), IDOK);
    // Searched for rather than compared with the whole list, because the IDOK that closes the
    // dialog is recorded as well.
    EXPECT_NE(std::find(g_commands.begin(), g_commands.end(), 4711), g_commands.end());

    g_commands.clear();
    HWND modeless = CreateModelessDialog(nullptr, 61920, AcceleratedCallback, nullptr, nullptr);
    ASSERT_NE(modeless, nullptr);
    PostMessageA(GetDlgItem(modeless, 10), WM_KEYDOWN, 'K', 0);
    PumpPendingMessages();
    EXPECT_EQ(std::find(g_commands.begin(), g_commands.end(), 4711), g_commands.end());
    DestroyModelessDialog(modeless);
    // Destroyed after the modeless dialog, whose callback would still answer a query with this
    // table.
    DestroyAcceleratorTable(g_table);
    g_table = nullptr;
}

HWND g_musicWindow = nullptr;

TEST_F(DialogFramework, PollUserAbortAnswersTrueWhileThePressStaysQueued)
{
    EXPECT_FALSE(PollUserAbort());
    g_musicWindow = CreateWindowExA(0, "STATIC", "music", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                    nullptr, nullptr);
    // A copy of the current services with one member changed, so the others keep working. It is a
    // local variable, so the services are reset before the test returns.
    DialogHostServices host = GetDialogHostServices();
    host.currentMusicWindow = [] { return g_musicWindow; };
    SetDialogHostServices(&host);
    PostMessageA(g_musicWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(PollUserAbort());
    // Asked twice to show that the first poll did not take the press. PeekMessageA then removes
    // it, or the poll after the mouse move would answer true again.
    EXPECT_TRUE(PollUserAbort());
    MSG msg{};
    EXPECT_TRUE(PeekMessageA(&msg, g_musicWindow, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    // Anything else is dispatched and the poll answers false.
    PostMessageA(g_musicWindow, WM_MOUSEMOVE, 0, 0);
    EXPECT_FALSE(PollUserAbort());
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    SetDialogHostServices(nullptr);
    DestroyWindow(g_musicWindow);
}

TEST_F(DialogFramework, TheDefaultAndStoreCommandCallbacksAnswerCommands)
{
    g_drivers[61923] = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(77, 0), 0); };
    // Without a callback of its own the dialog ends with the number of the command it receives,
    // here 77.
    EXPECT_EQ(RunDialogBox(61923, nullptr, nullptr, nullptr, nullptr), 77);
    // The help command does not close the dialog, so the result is the IDOK of its default action
    // and not the command's number.
    g_drivers[61923] = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDialogHelpCommand, 0), 0); };
    EXPECT_EQ(RunDialogBox(61923, nullptr, nullptr, nullptr, nullptr), IDOK);

    int command = 0;
    // The callback writes the command number into the int passed as user data and leaves the
    // dialog open; the caller reads it there and destroys the dialog itself.
    HWND progress = CreateModelessDialog(nullptr, 61920, StoreCommandCallback, &command, nullptr);
    ASSERT_NE(progress, nullptr);
    SendMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(command, IDCANCEL);
    EXPECT_TRUE(IsWindow(progress));
    DestroyModelessDialog(progress);
}

}  // namespace dialog_framework_test
