// The shortcut define dialog on an X screen of the test's own: the server
// gives back a picture of the dialog's window, the key K pressed through
// xdotool in its key field becomes the captured key and the field shows its
// name, and OK defines the binding.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../options/option_page_sheet.h"
#include "screen/screen.h"
#include "stv/dialogs/shortcut_dialogs.h"
#include "support/scoped_environment.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"

namespace shortcut_define_on_screen_test {
namespace {

// The limit holds for one wait at a time: the server's start, each PumpUntil, each line read from
// xdotool and its exit.
constexpr int kScreenWaitMs = 30000;

// Pumps the screen until `done` holds or the time is up.
bool PumpUntil(const std::function<bool()>& done)
{
    StvScreen* screen = StvGetScreen();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Screen events are taken in first, then the messages they lead to are dispatched and the
        // screen is updated. The condition is tested after that, so even one that holds from the
        // start gets a full round.
        screen->ProcessEvents();
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        StvUpdateScreen();
        if (done())
            return true;
        pollfd wait{screen->EventDescriptor(), POLLIN, 0};
        // Sleeps until the server sends something, but no longer than 50 ms, so that a condition
        // that changes without a screen event is still noticed.
        poll(&wait, 1, 50);
    }
    return false;
}

using ShortcutDefineOnScreen = option_page_sheet::OptionPageSheet;

TEST_F(ShortcutDefineOnScreen, AKeyPressedInTheKeyFieldIsCapturedAndNamedThere)
{
    if (!stvtest::OnPath("Xvfb") || !stvtest::OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1024x768x24", kScreenWaitMs)) << "Xvfb did not start";
    // The environment has to be in place before StvStartScreen, which is to connect to this server
    // and not run headless.
    ScopedEnvironment onDisplay("DISPLAY", server.Display());
    ScopedEnvironment real("STV_HEADLESS", "0");
    StvScreen* screen = StvStartScreen();
    if (!screen || screen->Kind() != StvScreenKind::X11)
        GTEST_SKIP() << "this process started its screen headless already";
    // Declared after the server and the environment, so it is destroyed before them: the screen
    // stops while its server is still running.
    struct StopScreen {
        ~StopScreen() { StvStopScreen(); }
    } stop;
    bool shown = false;
    bool sizedAsWindow = false;
    bool captured = false;
    std::string named;
    option_page_sheet::NestedSteps().push_back([&](HWND dialog) {
        HWND field = GetDlgItem(dialog, kDefineKeyField);
        StvScreenImage before;
        // The server may not have the window yet when the step begins, so the capture is tried
        // again until it gives a picture with some width.
        shown = PumpUntil([&] { return screen->Capture(dialog, &before) && before.width > 0; });
        if (!shown)
            return;
        RECT frame{};
        GetWindowRect(dialog, &frame);
        sizedAsWindow = before.width == frame.right - frame.left && before.height == frame.bottom - frame.top;
        // xdotool sends the key to the dialog's window and not to the field, so the field needs
        // the focus for the key to end up there.
        SetFocus(field);
        PumpUntil([&] { return GetFocus() == field; });
        // The inherited DISPLAY is taken out before the server's own is added, so that xdotool
        // finds a single value.
        std::vector<std::string> env = stvtest::EnvironmentWithout({"DISPLAY="});
        env.push_back("DISPLAY=" + server.Display());
        stvtest::SpawnedProgram run = stvtest::SpawnProgram(
            "xdotool", {"key", "--window", std::to_string(StvScreenWindowId(dialog)), "k"}, env, "/tmp");
        std::string line;
        // The output is read to its end and thrown away before the exit is waited for.
        while (run.output >= 0 && stvtest::ReadLine(run.output, line, kScreenWaitMs)) {
        }
        stvtest::WaitForExit(run.pid, kScreenWaitMs);
        stvtest::EndSpawnedProgram(run);
        char text[32] = {};
        // The text buffer lives outside the condition, so that after a timeout the last text seen
        // is still there for the comparison with "K".
        captured = PumpUntil([&] {
            GetDlgItemTextA(dialog, kDefineKeyField, text, int(sizeof text));
            return std::string(text) == "K";
        });
        named = text;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    SCShortcutDefineDialog define;
    // The dialog starts from an empty shortcut, so the key found at the end can have come from
    // nothing but the key press.
    define.Preset(SCCommandShortcut{}, 2);
    const INT_PTR result = define.DoModal();
    ASSERT_TRUE(shown) << "the server had the dialog's window";
    EXPECT_TRUE(captured) << "the key reached the key field";
    EXPECT_EQ(named, "K");
    EXPECT_TRUE(sizedAsWindow) << "the server's picture is the dialog's window";
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(define.GetShortcut().keyCode, kKeyDownForm | 'K');
}

}  // namespace
}  // namespace shortcut_define_on_screen_test
