// The ossia frame dialog on a real X screen under Xvfb, as the ossia tool
// opens it for a frame in the bass clef: the frame's clef is drawn in its
// display item, and the show checks of the items the frame hides are clear.
// The window is captured, kept as "ossia_frame_dialog.png" and read back
// from the file for the check.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "../../velmar/measuredraw/music_font_document.h"
#include "../markingtools/scripted_dialogs.h"
#include "screen/screen.h"
#include "stv/dialogs/ossia_dialog.h"
#include "support/scoped_environment.h"
#include "support/screen_picture_png.h"
#include "support/xvfb_server.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/ossia_records.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/font_table.h"
#include "win32/windows.h"

namespace ossia_dialog_on_screen_test {

namespace {

using scripted_dialogs::ScriptedDialogs;

// The bass clef of the palette.
constexpr int16_t kBassClef = 3;

// Counts the pixels of the area whose two lowest colour bytes are both under 0x80; the third byte
// is not looked at. The area is clipped to the picture first, so a rectangle that lies wholly
// outside it gives 0 instead of reading past the pixels.
int DarkIn(const StvScreenImage& picture, const RECT& area)
{
    int dark = 0;
    for (int y = std::max<int>(0, area.top); y < std::min<int>(picture.height, area.bottom); ++y)
        for (int x = std::max<int>(0, area.left); x < std::min<int>(picture.width, area.right); ++x) {
            const uint32_t pixel = picture.At(x, y);
            dark += (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 ? 1 : 0;
        }
    return dark;
}

// GetWindowRect answers in screen coordinates, so the dialog's own corner is taken off. The result
// counts from the top left of the whole window, frame included, not from its client area, and
// serves as a rectangle within the captured picture.
RECT ItemIn(HWND dialog, int item)
{
    RECT window{};
    RECT place{};
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDlgItem(dialog, item), &place);
    return RECT{place.left - window.left, place.top - window.top, place.right - window.left,
                place.bottom - window.top};
}

class OssiaDialogOnScreen : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kMusicFontDocumentFont,
                                                   MakeEncoding(SYMBOL_CHARSET), 0, "Cambrel"));
    }
    void TearDown() override
    {
        // The font added in SetUp is taken out again before the base class puts its document away,
        // the reverse of the order they were set up in.
        ForgetDocumentFont(kMusicFontDocumentFont);
        MusicFontDocument::TearDown();
    }
};

}  // namespace

TEST_F(OssiaDialogOnScreen, TheFramesClefIsDrawnAndTheHiddenItemsShowClear)
{
    if (!stvtest::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is needed (scripts/deps installs it)";
    constexpr int kScreenWaitMs = 30000;
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1024x768x24", kScreenWaitMs)) << "Xvfb did not start";
    // Both variables have to be in place before StvStartScreen runs, since they are what points it
    // at the Xvfb display. They are declared after the server, so they are put back before the
    // server is destroyed.
    ScopedEnvironment display("DISPLAY", server.Display());
    ScopedEnvironment real("STV_HEADLESS", "0");
    StvScreen* screen = StvStartScreen();
    if (!screen || screen->Kind() != StvScreenKind::X11)
        GTEST_SKIP() << "this process started its screen headless already";
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    const std::filesystem::path png = std::filesystem::path(::testing::TempDir()) / "ossia_frame_dialog.png";
    StvScreenImage seen;
    int clefInk = 0;
    // No count of pixels can be -1, so the final comparison with 0 fails if no picture was ever
    // measured.
    int emptyInk = -1;
    // Both flags start as the opposite of what is expected, so a callback that never ran cannot
    // pass the checks.
    bool keyShown = true, clefShown = false;
    // The steps are queued here and run while RunOssiaDialog below is open. They write their
    // findings to locals of the test, which outlive the dialog.
    dialogs.Then([&](HWND dialog) {
        keyShown = IsDlgItemChecked(dialog, kOssiaShowKey);
        clefShown = IsDlgItemChecked(dialog, kOssiaShowClef);
        const RECT clef = ItemIn(dialog, kOssiaClefDisplay);
        // A part of the dialog with no control in it: below the clef, level
        // with the OK button.
        const RECT ok = ItemIn(dialog, IDOK);
        const RECT empty{clef.left, ok.top, clef.right, ok.bottom};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
        // One capture may come before the clef is painted, so the loop draws and captures again
        // until more than 200 dark pixels are found or the deadline passes.
        while (std::chrono::steady_clock::now() < deadline) {
            screen->ProcessEvents();
            StvUpdateScreen();
            StvScreenImage captured;
            if (screen->Capture(dialog, &captured) && captured.width > 0 &&
                stvtest::WritePngAndReadBack(captured, png, &seen)) {
                clefInk = DarkIn(seen, clef);
                emptyInk = DarkIn(seen, empty);
                if (clefInk > 200)
                    break;
            }
            // Sleeps until the X connection has something to read, but for 50 ms at most, so that
            // the deadline is still looked at when no event comes.
            pollfd wait{screen->EventDescriptor(), POLLIN, 0};
            poll(&wait, 1, 50);
        }
        // Reached after a timeout too: the dialog is modal, and without this the call that opened
        // it would not return to the checks.
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    OssiaMusic music;
    music.qinst = 1;
    music.qmeasure = 2;
    music.flag = kOssiaMusicNoKeySig;
    OssiaHeader header;
    header.clef = kBassClef;
    OssiaBounds bounds;
    bool attach = true;
    EXPECT_FALSE(RunOssiaDialog(nullptr, &music, &header, &bounds, 1, 2, false, &attach));
    // The screen is stopped while its server is still running, and ahead of the first ASSERT,
    // which would leave the test early.
    StvUpdateScreen();
    StvStopScreen();
    ASSERT_GT(seen.width, 0) << "the dialog was never captured";
    EXPECT_FALSE(keyShown) << "the frame hides its key signature";
    EXPECT_TRUE(clefShown);
    EXPECT_GT(clefInk, 200) << "a staff with the bass clef";
    EXPECT_EQ(emptyInk, 0);
}

}  // namespace ossia_dialog_on_screen_test
