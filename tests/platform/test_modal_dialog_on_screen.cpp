// A modal dialog on a real X screen (Xvfb of the test's own, no driver
// installed) waits for its person: the keys xdotool sends, the window
// manager's close request or the program's quit end it, and meanwhile its
// owner is disabled and takes no keys. Every wait has a time limit: a
// dialog that no answer reaches ends itself as failed at that limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/spawned_program.h"
#include "support/x_screen_of_test.h"
#include "win32/winuser.h"

namespace modal_dialog_on_screen_test {
namespace {

// One limit for three waits: the screen's start, the dialog's own timer and the exit of xdotool.
constexpr int kWaitMs = 30000;
constexpr int kTemplateId = 7301;
constexpr UINT kAnswerNow = WM_APP + 1;
constexpr UINT_PTR kNoAnswerTimer = 1;
// Must differ from IDOK (1) and IDCANCEL (2), so that a dialog ended by the timer fails the result
// check in each case.
constexpr INT_PTR kNoAnswer = 99;
// The button ids 1 and 2 are IDOK and IDCANCEL, the two values AnswerProc accepts in WM_COMMAND
// and hands on as the dialog's result.
constexpr const char kTemplate[] =
    "DIALOG 40 40 240 100 Answer Me\n"
    "1 BUTTON 0x50010001 20 60 90 26 OK\n"
    "2 BUTTON 0x50010000 130 60 90 26 Cancel\n";

enum class Way { Keys, CloseBox, Quit };

struct Case {
    const char* name;
    Way way;
    const char* key;  // for Way::Keys
    INT_PTR result;
};

// State shared by the fixture, the test body and the two window procedures, which are plain
// functions with no pointer to the fixture. SetUp replaces it before each dialog runs.
struct Seen {
    Case answer{};
    HWND owner = nullptr;
    std::string display;
    stvtest::SpawnedProgram tool;
    // Starts as true, so the test fails if kAnswerNow is never handled and nothing sampled the
    // owner.
    bool ownerEnabledMeanwhile = true;
    bool ownerGotKeys = false;
};
Seen g_seen;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_CHAR)
        g_seen.ownerGotKeys = true;
    return DefWindowProcW(window, message, wParam, lParam);
}

INT_PTR CALLBACK AnswerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // Posted, not done here: the message is handled only once the dialog's loop runs, after
        // WM_INITDIALOG has returned.
        PostMessageW(dialog, kAnswerNow, 0, 0);
        SetTimer(dialog, kNoAnswerTimer, kWaitMs, nullptr);
        return TRUE;
    case kAnswerNow: {
        // The dialog is shown: it reaches the screen before it is answered.
        StvUpdateScreen();
        // Sampled while the dialog is up, because the owner is enabled again by the time
        // DialogBoxParamW returns.
        g_seen.ownerEnabledMeanwhile = IsWindowEnabled(g_seen.owner) != FALSE;
        const std::string dialogId = std::to_string(StvScreenWindowId(dialog));
        const std::string ownerId = std::to_string(StvScreenWindowId(g_seen.owner));
        // The inherited DISPLAY is dropped before the test's own is added, so xdotool gets a
        // single value and its keys go to the test's screen.
        std::vector<std::string> env = stvtest::EnvironmentWithout({"DISPLAY="});
        env.push_back("DISPLAY=" + g_seen.display);
        switch (g_seen.answer.way) {
        case Way::Keys:
            // A key for the owner first: it must not get it.
            g_seen.tool = stvtest::SpawnProgram(
                "xdotool", {"key", "--window", ownerId, "a", "key", "--window", dialogId, g_seen.answer.key}, env,
                std::filesystem::temp_directory_path());
            break;
        // AnswerProc has no case for a close message and returns FALSE for it, so the default
        // handling has to turn the request into IDCANCEL.
        case Way::CloseBox:
            StvRequestXWindowClose(g_seen.display.c_str(), StvScreenWindowId(dialog));
            break;
        case Way::Quit:
            // The code 7 is looked for again in the test body, after the dialog has gone.
            PostQuitMessage(7);
            break;
        }
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kNoAnswerTimer)
            EndDialog(dialog, kNoAnswer);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

class ModalDialogOnScreen : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion in SetUp still leads to TearDown, which is why TearDown
        // checks owner_ before it destroys the window.
        if (!stvtest::OnPath("Xvfb") || !stvtest::OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        ASSERT_TRUE(screen_.Start("640x480x24", kWaitMs)) << "Xvfb or the screen did not start";
        StvSetModalDialogDriver(nullptr, nullptr);
        StvRegisterDialogTemplate(nullptr, kTemplateId, kTemplate);

        WNDCLASSW cls{};
        cls.lpfnWndProc = OwnerProc;
        cls.lpszClassName = u"ModalDialogOnScreenOwner";
        RegisterClassW(&cls);
        owner_ = CreateWindowExW(0, u"ModalDialogOnScreenOwner", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
        SetFocus(owner_);
        StvUpdateScreen();
        g_seen = Seen{};
        g_seen.answer = GetParam();
        g_seen.owner = owner_;
        g_seen.display = screen_.Display();
    }
    void TearDown() override
    {
        // The tool is ended before the screen it talks to is stopped.
        stvtest::EndSpawnedProgram(g_seen.tool);
        StvRegisterDialogTemplate(nullptr, kTemplateId, nullptr);
        if (owner_ && IsWindow(owner_))
            DestroyWindow(owner_);
        screen_.Stop();
    }

    stvtest::XScreenOfTest screen_;
    HWND owner_ = nullptr;
};

TEST_P(ModalDialogOnScreen, TheDialogWaitsForItsAnswerOverItsDisabledOwner)
{
    const Case answer = GetParam();
    // Blocks until AnswerProc ends the dialog or a quit message does; all that g_seen records
    // about the answer happens inside this call.
    const INT_PTR result = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kTemplateId), owner_, AnswerProc, 0);
    EXPECT_EQ(result, answer.result);
    EXPECT_FALSE(g_seen.ownerEnabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner_)) << "the owner is enabled again";
    EXPECT_FALSE(g_seen.ownerGotKeys) << "a key reached the disabled owner";
    // Only the key cases start a program. Once it has exited, pid becomes -1 so that TearDown does
    // not act on a process id that is no longer in use.
    if (g_seen.tool.pid > 0) {
        EXPECT_EQ(stvtest::WaitForExit(g_seen.tool.pid, kWaitMs), 0);
        g_seen.tool.pid = -1;
    }
    // The quit goes on to the loop that waits for it.
    MSG msg{};
    // The filter lets only WM_QUIT through, and removing it keeps a left-over quit from ending the
    // dialog of the next case.
    const bool quitLeft = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    EXPECT_EQ(quitLeft, answer.way == Way::Quit);
    if (quitLeft) {
        EXPECT_EQ(msg.wParam, 7u);
    }
}

// A quit yields IDCANCEL as the dialog's result although nobody pressed Cancel; the key stays null
// where no key is sent.
INSTANTIATE_TEST_SUITE_P(Answers, ModalDialogOnScreen,
                         ::testing::Values(Case{"Return", Way::Keys, "Return", IDOK},
                                           Case{"Escape", Way::Keys, "Escape", IDCANCEL},
                                           Case{"CloseBox", Way::CloseBox, nullptr, IDCANCEL},
                                           Case{"Quit", Way::Quit, nullptr, IDCANCEL}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal_dialog_on_screen_test
