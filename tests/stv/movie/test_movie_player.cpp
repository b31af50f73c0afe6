// The movie window with a real film: a ten-second MJPEG clip made by
// GStreamer's own tools at test time, played through the GStreamer player
// (sound into a fake sink), and on an X server of the test's own (Xvfb) the
// window shows its picture, read back from the server and kept as a PNG.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "mfc/afxwin.h"
#include "screen/screen.h"
#include "stv/movie/movie_player.h"
#include "stv/movie/movie_sync.h"
#include "stv/movie/movie_test_clip.h"
#include "stv/movie/movie_window.h"
#include "support/scoped_environment.h"
#include "support/spawned_program.h"
#include "support/screen_picture_png.h"
#include "support/xvfb_server.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"

namespace movie_player_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An upper bound in milliseconds, not a fixed delay: the polling loops below leave as soon as
// their condition holds, so a quick machine does not pay for it.
constexpr int kWaitMs = 20000;
// A position or duration divided by 10000 gives milliseconds, the unit of the sync functions: ten
// seconds are 100000000 here and 10000 there.
constexpr int64_t kSecond = 10000000;  // 100-ns units

// Gives each test the path of the clip and a silent sound output. Tests open their own player, so
// no playing state passes from one to the next through the fixture.
class MoviePlayerWithClip : public ::testing::Test {
protected:
    void SetUp() override
    {
        clip = MovieTestClip();
        // A skip raised in SetUp keeps the test body from running, so the bodies can take a
        // non-empty clip path for granted.
        if (clip.empty())
            GTEST_SKIP() << "gst-launch-1.0 with its good plug-ins is needed (scripts/deps installs them)";
    }
    std::string clip;
    // As a member it is set when the fixture is constructed, before SetUp and before any test
    // opens a player.
    ScopedEnvironment silent{"STV_MOVIE_SILENT", "1"};
};

TEST_F(MoviePlayerWithClip, TheClipOpensWithItsSizeDurationAndFirstPicture)
{
    std::shared_ptr<GstMoviePlayer> player = GstMoviePlayer::Open(clip);
    ASSERT_NE(player, nullptr);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(player->GetNativeSize(&width, &height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // The tolerance is a fifth of a second, so 98000000 to 102000000 passes; a container's
    // duration need not be exact to the unit.
    EXPECT_NEAR(double(player->GetDuration()), double(10 * kSecond), double(kSecond) / 5);
    EXPECT_EQ(player->GetPosition(), 0);
    EXPECT_FALSE(player->IsRunning());
    MovieFrame frame;
    // The player has not been run yet, so opening alone must have delivered a picture with a
    // serial above 0.
    ASSERT_TRUE(player->CopyFrameAfter(0, &frame));
    // The first bar of the colour bars is light grey, the fifth red-ish.
    const uint32_t first = frame.pixels[size_t(20) * 320 + 10];
    // Pixels are 32-bit words with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The
    // shift binds tighter than the mask, so no brackets are needed.
    EXPECT_GT(first >> 16 & 0xFF, 0xA0u);
    EXPECT_GT(first & 0xFF, 0xA0u);
    // Seven bars share 320 pixels, so the fifth ends at 320 * 5 / 7 = 228; ten pixels back, column
    // 218 is well inside it.
    const uint32_t red = frame.pixels[size_t(20) * 320 + 320 * 5 / 7 - 10];
    EXPECT_GT(red >> 16 & 0xFF, 0xA0u);
    EXPECT_LT(red >> 8 & 0xFF, 0x40u);
}

TEST_F(MoviePlayerWithClip, SeeksLandWhereAskedAndRunningBringsNewPictures)
{
    std::shared_ptr<GstMoviePlayer> player = GstMoviePlayer::Open(clip);
    ASSERT_NE(player, nullptr);
    player->SetPosition(6 * kSecond);
    EXPECT_NEAR(double(player->GetPosition()), double(6 * kSecond), double(kSecond) / 5);
    MovieFrame frame;
    ASSERT_TRUE(player->CopyFrameAfter(0, &frame));
    const uint64_t before = frame.serial;
    player->Run();
    EXPECT_TRUE(player->IsRunning());
    // Asking for a serial beyond before + 2 means that a single picture left over from the seek
    // does not pass for a running movie.
    ASSERT_TRUE(player->WaitForFrameAfter(before + 2, kWaitMs));
    EXPECT_GT(player->GetPosition(), 6 * kSecond);
    player->Pause();
    EXPECT_FALSE(player->IsRunning());
    // Volumes are hundredths of a decibel, 0 being full, so this is -20 dB.
    player->SetVolume(-2000);
    EXPECT_EQ(player->GetVolume(), -2000);
    player->Stop();
    EXPECT_EQ(player->GetPosition(), 0);
}

TEST_F(MoviePlayerWithClip, TheSyncedClockFollowsTheRunningClip)
{
    std::shared_ptr<GstMoviePlayer> player = GstMoviePlayer::Open(clip);
    ASSERT_NE(player, nullptr);
    // The sync player and flag belong to the whole program, not to the fixture, which is why the
    // test puts both back at its end.
    SetMovieSyncPlayer(player);
    SetMovieSyncOn(true);
    // The preparation comes before the start: it notes where the movie stands and when it ends in
    // score time, and the clock later counts from that position.
    PrepareMovieSyncForRun();
    EXPECT_NEAR(GetMovieEndScoreTime(), 10000, 200);
    EXPECT_EQ(QMCB_GetStvTimeMIDIForMovieSync(500), 500);
    // The second argument is the driver's time at the start. From here the clock is 3000 plus the
    // milliseconds the movie has moved on.
    QMCB_StartMovie(0x10000, 3000);
    MovieFrame frame;
    player->CopyFrameAfter(0, &frame);
    ASSERT_TRUE(player->WaitForFrameAfter(frame.serial + 2, kWaitMs));
    // Passing 0 as the driver's own time proves the source: a result above 3000 cannot be the
    // argument handed back, as the 500 was before the start.
    const int32_t clock = QMCB_GetStvTimeMIDIForMovieSync(0);
    EXPECT_GT(clock, 3000);
    EXPECT_LT(clock, 3000 + 10000);
    StopMovieSyncForRun();
    EXPECT_FALSE(player->IsRunning());
    SetMovieSyncOn(false);
    SetMovieSyncPlayer(nullptr);
}

TEST_F(MoviePlayerWithClip, AFileThatIsNoMovieDoesNotOpen)
{
    const fs::path folder = fs::path(clip).parent_path();
    const fs::path fake = folder / "not-a-movie.avi";
    {
        // The extension is right and the first four bytes are those of an AVI file, so the refusal
        // has to come from the content. Closing the file flushes it before the player looks.
        FILE* f = std::fopen(fake.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("RIFF but nothing else", f);
        std::fclose(f);
    }
    EXPECT_EQ(GstMoviePlayer::Open(fake.string()), nullptr);
    EXPECT_EQ(GstMoviePlayer::Open((folder / "missing.avi").string()), nullptr);
}

TEST_F(MoviePlayerWithClip, TheChosenFileOpensAndTiesTheMovieToTheScore)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    AfxSetResourceHandle(ResourceLibraryHandle);
    // The dialog template is looked up in the resource library, so the resource handle has to be
    // set before Create.
    SCMovieDialog window;
    ASSERT_TRUE(window.Create(kMovieDialogTemplate, nullptr));
    // A cancelled choice changes nothing.
    StvClearOpenFileScript();
    StvClearOpenFileLog();
    // Answers are queued before the command is sent, because SendMessage returns after the handler
    // has already asked for the file and used the answer.
    StvPushOpenFileAnswer(nullptr);
    window.SendMessage(WM_COMMAND, 50009);
    EXPECT_EQ(window.GetPlayer(), nullptr);
    StvPushOpenFileAnswer(clip.c_str());
    window.SendMessage(WM_COMMAND, 50009);
    ASSERT_NE(window.GetPlayer(), nullptr);
    char name[64] = {};
    window.GetDlgItemText(50004, name, int(sizeof name));
    EXPECT_STREQ(name, "bars.avi");
    EXPECT_EQ(window.GetPlayerKind(), 2);
    EXPECT_NEAR(double(window.GetDuration()), double(10 * kSecond), double(kSecond) / 5);
    const RECT& picture = window.GetPicture();
    EXPECT_EQ(picture.right - picture.left, 320);
    EXPECT_EQ(picture.bottom - picture.top, 240);
    // A chosen movie follows the score from then on.
    EXPECT_TRUE(IsMovieSyncOn());
    EXPECT_EQ(window.IsDlgButtonChecked(50014), UINT(BST_CHECKED));
    // The dialog offered the movie kinds.
    StvOpenFileRecord shown{};
    // The cancelled dialog is logged too, so the accepted one is the second record, index 1.
    ASSERT_EQ(StvOpenFileLogCount(), 2);
    ASSERT_TRUE(StvGetOpenFileLog(1, &shown));
    EXPECT_NE(std::string(shown.filter).find("*.avi"), std::string::npos) << shown.filter;
    window.DestroyWindow();
    // Choosing the movie switched the program-wide flag on, and destroying the window is not
    // relied on to clear it.
    SetMovieSyncOn(false);
}

// Dispatches what waits for the windows (paints, timers) and brings the
// screen in step, as the program's message loop does when idle.
void PumpMessages()
{
    MSG message;
    // PeekMessage returns at once on an empty queue, so the deadline loops below keep control. The
    // screen is updated after the queue is drained and so includes the paints just dispatched.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    StvUpdateScreen();
}

TEST_F(MoviePlayerWithClip, OnARealScreenTheWindowShowsTheClipsPicture)
{
    if (!stvtest::OnPath("Xvfb") || !stvtest::OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
    // Locals are destroyed in reverse order, so the server, declared first, outlives the window
    // and the environment settings even when an ASSERT leaves the test early.
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1024x768x24", kWaitMs)) << "Xvfb did not start";
    const std::string display = server.Display();
    // Both variables have to be in place before StvStartScreen; the check on Kind() then confirms
    // that the screen really is the X11 one.
    ScopedEnvironment onDisplay{"DISPLAY", display};
    ScopedEnvironment notHeadless{"STV_HEADLESS", "0"};
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    AfxSetResourceHandle(ResourceLibraryHandle);
    StvScreen* screen = StvStartScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Kind(), StvScreenKind::X11);

    SCMovieDialog window;
    ASSERT_TRUE(window.Create(kMovieDialogTemplate, nullptr));
    ASSERT_TRUE(window.OpenMovie(clip));
    window.ShowWindow(SW_SHOW);
    // A borrowed pointer: the window keeps the player alive, so it is valid until the movie is
    // closed or the window goes.
    auto* player = dynamic_cast<GstMoviePlayer*>(window.GetPlayer().get());
    ASSERT_NE(player, nullptr);
    window.PaintNewFrame();
    StvUpdateScreen();

    // The X window, found by its title as a person's tools find it.
    std::string id;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    // The window may not be mapped at the first look, so a fresh search is started on each round,
    // after the waiting messages have been dispatched.
    while (id.empty() && Clock::now() < deadline) {
        PumpMessages();
        stvtest::SpawnedProgram search = stvtest::SpawnProgram(
            "xdotool", {"search", "--onlyvisible", "--name", "^Movie$"},
            stvtest::EnvironmentWithout({}), fs::path(clip).parent_path());
        std::string line;
        if (stvtest::ReadLine(search.output, line, kWaitMs))
            id = line;
        stvtest::EndSpawnedProgram(search);
    }
    ASSERT_FALSE(id.empty()) << "the movie window does not show on " << display;

    // The picture as the server holds it: the clip's colour bars on top.
    StvScreenImage shown;
    // A copy rather than a reference, so the sampled points stay put whatever the window does to
    // its layout later.
    const RECT picture = window.GetPicture();
    bool painted = false;
    const auto paintDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!painted && Clock::now() < paintDeadline) {
        PumpMessages();
        ASSERT_TRUE(StvCaptureXWindow(display.c_str(), std::stoul(id), &shown));
        // The size is tested first, so the pixel reads stay inside the captured image. The points
        // are those of the first test, shifted by the picture's corner.
        painted = shown.width >= picture.right && shown.height >= picture.bottom &&
                  (shown.At(picture.left + 10, picture.top + 20) >> 16 & 0xFF) > 0xA0 &&
                  (shown.At(picture.left + 320 * 5 / 7 - 10, picture.top + 20) >> 8 & 0xFF) < 0x40;
    }
    StvScreenImage back;
    const fs::path png = fs::current_path() / "movie-window.png";
    // The PNG is written before the result is judged, so a failed run leaves a picture to look at.
    ASSERT_TRUE(stvtest::WritePngAndReadBack(shown, png, &back));
    EXPECT_TRUE(painted) << "the picture did not reach the screen; see " << png;
    EXPECT_EQ(back.At(picture.left + 10, picture.top + 20), shown.At(picture.left + 10, picture.top + 20));

    // Playing on its own (not tied to the score), the window's timer brings
    // the later pictures to the screen (the clip's noise patch changes from
    // picture to picture) and moves the counter on.
    window.CheckDlgButton(50014, BST_UNCHECKED);
    // CheckDlgButton changes the box without notifying the dialog; this command makes the window
    // act on it.
    window.SendMessage(WM_COMMAND, 50014);
    window.SendMessage(WM_COMMAND, 50008);
    EXPECT_TRUE(player->IsRunning());
    const RECT noise{picture.left + 250, picture.top + 190, picture.left + 310, picture.top + 235};
    // Counts changed pixels in the 60 by 45 noise patch, clipped to both images. More than 100 of
    // the 2700 must differ, so a few stray pixels do not count as a new picture.
    auto differs = [&](const StvScreenImage& a, const StvScreenImage& b) {
        int changed = 0;
        for (int y = noise.top; y < noise.bottom && y < a.height && y < b.height; ++y)
            for (int x = noise.left; x < noise.right && x < a.width && x < b.width; ++x)
                changed += a.At(x, y) != b.At(x, y) ? 1 : 0;
        return changed > 100;
    };
    StvScreenImage later;
    char counter[64] = {};
    bool moved = false;
    const auto playDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!moved && Clock::now() < playDeadline) {
        PumpMessages();
        ASSERT_TRUE(StvCaptureXWindow(display.c_str(), std::stoul(id), &later));
        window.GetDlgItemText(50006, counter, int(sizeof counter));
        moved = differs(shown, later) && std::string(counter) != "00:00:00.000" && *counter;
    }
    EXPECT_TRUE(moved) << "counter " << counter;
    window.DestroyWindow();
    // The screen is stopped after the window is destroyed and while the X server is still running.
    StvStopScreen();
}

}  // namespace
}  // namespace movie_player_test
