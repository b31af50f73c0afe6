// The arrowhead dialog on a real X screen under Xvfb: its preview shows the
// line with an arrowhead at each end. The window is captured as the screen
// shows it, kept as "arrowhead_dialog.png" and read back from the file for
// the check, as a person opening the picture would see it.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "../markingtools/scripted_dialogs.h"
#include "screen/screen.h"
#include "stv/dialogs/line_option_dialogs.h"
#include "support/scoped_environment.h"
#include "support/screen_picture_png.h"
#include "support/xvfb_server.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace arrowhead_dialog_on_screen_test {

namespace {

using scripted_dialogs::ScriptedDialogs;

// Counts the dark pixels of one rectangle of the picture. A pixel is dark when both of its two
// lowest bytes are below 0x80; the third colour byte is not looked at, so a colour that lives in
// that byte alone counts as dark too.
int DarkIn(const StvScreenImage& picture, const RECT& area)
{
    int dark = 0;
    // The bounds are clipped to the picture, so a rectangle that hangs over an edge is counted
    // only where pixels exist, and one wholly outside gives 0.
    for (int y = std::max<int>(0, area.top); y < std::min<int>(picture.height, area.bottom); ++y)
        for (int x = std::max<int>(0, area.left); x < std::min<int>(picture.width, area.right); ++x) {
            const uint32_t pixel = picture.At(x, y);
            dark += (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 ? 1 : 0;
        }
    return dark;
}

}  // namespace

TEST(ArrowheadDialogOnScreen, ThePreviewShowsTheLineWithAnArrowheadAtEachEnd)
{
    if (!stvtest::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is needed (scripts/deps installs it)";
    constexpr int kScreenWaitMs = 30000;
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1024x768x24", kScreenWaitMs)) << "Xvfb did not start";
    // DISPLAY has to name the new server before the screen is started, because an X client reads
    // it when it connects.
    ScopedEnvironment display("DISPLAY", server.Display());
    ScopedEnvironment real("STV_HEADLESS", "0");
    StvScreen* screen = StvStartScreen();
    if (!screen || screen->Kind() != StvScreenKind::X11)
        GTEST_SKIP() << "this process started its screen headless already";
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    const std::filesystem::path png = std::filesystem::path(::testing::TempDir()) / "arrowhead_dialog.png";
    StvScreenImage seen;
    RECT preview{};
    int ends = 0;
    int middle = 0;
    // This step runs while DoArrowheadDialog below has the dialog open. It leaves its results in
    // the locals it captures, and they are checked once the dialog and the screen are gone.
    dialogs.Then([&](HWND dialog) {
        RECT window{};
        GetWindowRect(dialog, &window);
        GetWindowRect(GetDlgItem(dialog, kArrowheadPreview), &preview);
        // The capture starts at the window's corner, so the screen rectangle is shifted by it: a
        // window at x 100 with the preview at x 130 gives left 30.
        preview = RECT{preview.left - window.left, preview.top - window.top, preview.right - window.left,
                       preview.bottom - window.top};
        const int third = (preview.right - preview.left) / 3;
        // Each end strip is 2 * kLineSampleInset wide, so a level one-pixel line alone can darken
        // at most that many pixels in it. More than that means something thicker is drawn.
        const RECT left{preview.left, preview.top, preview.left + 2 * kLineSampleInset, preview.bottom};
        const RECT right{preview.right - 2 * kLineSampleInset, preview.top, preview.right, preview.bottom};
        const RECT centre{preview.left + third, preview.top, preview.right - third, preview.bottom};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            screen->ProcessEvents();
            StvUpdateScreen();
            StvScreenImage captured;
            if (screen->Capture(dialog, &captured) && captured.width > 0 &&
                stvtest::WritePngAndReadBack(captured, png, &seen)) {
                // The weaker end counts, so one missing arrowhead cannot be hidden by the other.
                ends = std::min(DarkIn(seen, left), DarkIn(seen, right));
                middle = DarkIn(seen, centre);
                // Until both conditions hold the window is captured again. After the deadline the
                // last counts stay and show up in the failure message.
                if (middle > 0 && ends > 2 * kLineSampleInset)
                    break;
            }
            // Sleeps until the X connection has something to read, but at most 50 ms, so the loop
            // neither spins nor hangs when no event comes.
            pollfd wait{screen->EventDescriptor(), POLLIN, 0};
            poll(&wait, 1, 50);
        }
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    ArrowheadRecord record;
    record.startStyle = kArrowheadPreset;
    record.startShape = 1;
    record.endStyle = kArrowheadPreset;
    record.endShape = 3;
    EXPECT_FALSE(DoArrowheadDialog(nullptr, &record));
    StvUpdateScreen();
    // The screen stops while the server and the environment settings, locals of this test, still
    // exist, and before an ASSERT can leave the test early.
    StvStopScreen();
    ASSERT_GT(seen.width, 0) << "the dialog was never captured";
    EXPECT_GT(middle, 0) << "the line runs across the preview";
    // An arrowhead is wider than the one-pixel line it ends: more ink at
    // each end than the line alone leaves there.
    EXPECT_GT(ends, 2 * kLineSampleInset) << "ends " << ends << ", middle " << middle;
}

}  // namespace arrowhead_dialog_on_screen_test
