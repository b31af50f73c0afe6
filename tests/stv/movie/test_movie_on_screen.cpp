// The movie window from the program's own menu: on an X server of the
// test's own (Xvfb) the program opens the sample score, Window > Movie shows
// the empty movie window, and the picture read back from the server holds
// its controls below the empty 300 x 150 picture box; the close box hides it.
// A score saved with a movie brings the movie window up with the film's
// picture when the program opens it, and its Play button runs the film, the
// counter following. Every wait has a time limit and waits on what the
// screen shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "stv/movie/movie_test_clip.h"
#include "stv/movie/movie_window.h"
#include "stv/shell/document_commands.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "support/screen_picture_png.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/graphic_file_open.h"
#include "support/menu_bar_layout.h"
#include "support/program_on_screen.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace movie_on_screen_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Started = stvtest::SpawnedProgram;

constexpr int kWaitMs = 30000;
constexpr UINT kMovieCommand = 35447;

class MovieOnScreen : public ::testing::Test, protected stvtest::ProgramOnScreen {
protected:
    void SetUp() override
    {
        if (!ScreenToolsFound())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        const std::string failed = StartProgramScreen("stv-movie-screen");
        ASSERT_TRUE(failed.empty()) << failed;
        extraEnvironment_.push_back("STV_MOVIE_SILENT=1");
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    }
    void TearDown() override { StopProgramScreen(); }
};

TEST_F(MovieOnScreen, WindowMovieShowsTheEmptyMovieWindowAndItsCloseBoxHidesIt)
{
    const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    const Started run = Start(program.string(), {sample.string()});
    std::string output;
    ASSERT_TRUE(stvtest::WaitForOutput(run.output, output, "sample.stv: opened", kWaitMs)) << output;
    const std::vector<std::string> mains = Search("^Stavio Vistel");
    ASSERT_FALSE(mains.empty());
    const std::string mainId = mains.front();

    int titleLeft = 0, titleWidth = 0;
    ASSERT_TRUE(stvtest::MenuBarTitle("Window", &titleLeft, &titleWidth));
    const int item = stvtest::MenuItemCentre("Window", kMovieCommand);
    ASSERT_GT(item, 0) << "Window > Movie is not in the menu";
    const std::vector<std::string> before = Xdotool({"search", "--onlyvisible", "--class", "Stavio"});
    const int menuBar = GetSystemMetrics(SM_CYMENU);
    Xdotool({"mousemove", "--window", mainId, std::to_string(titleLeft + 12), std::to_string(menuBar / 2), "click",
             "1"});
    std::string popup;
    const auto popupDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (popup.empty() && Clock::now() < popupDeadline) {
        for (const std::string& id : Xdotool({"search", "--onlyvisible", "--class", "Stavio"})) {
            bool old = false;
            for (const std::string& b : before)
                old = old || b == id;
            if (!old)
                popup = id;
        }
    }
    ASSERT_FALSE(popup.empty()) << "the Window menu did not open";
    Xdotool({"mousemove", "--window", popup, "40", std::to_string(item), "click", "1"});

    const std::vector<std::string> movies = Search("^Movie$");
    ASSERT_FALSE(movies.empty()) << "Window > Movie showed no movie window";
    // The empty window: a 300-pixel picture box and its rows of controls
    // ("Movie...", "Remove", the size and sync rows) drawn on the face.
    StvScreenImage shown;
    bool drawn = false;
    const auto drawnDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!drawn && Clock::now() < drawnDeadline) {
        ASSERT_TRUE(StvCaptureXWindow(display_.c_str(), std::stoul(movies.front()), &shown));
        int dark = 0;
        for (int y = 150; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x)
                dark += (shown.At(x, y) & 0xFF) < 0x60 ? 1 : 0;
        drawn = shown.width == 300 && dark > 100;
    }
    EXPECT_TRUE(drawn) << shown.width << " x " << shown.height;

    ASSERT_TRUE(StvRequestXWindowClose(display_.c_str(), std::stoul(movies.front())));
    bool hidden = false;
    const auto hiddenDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!hidden && Clock::now() < hiddenDeadline)
        hidden = Xdotool({"search", "--onlyvisible", "--name", "^Movie$"}).empty();
    EXPECT_TRUE(hidden);
}


// The sample score with the clip as its movie and the movie window shown,
// tied to the score's playback or not, saved as `path`.
::testing::AssertionResult WriteScoreWithMovie(const fs::path& sample, const std::string& clip, const fs::path& path,
                                               bool sync)
{
    int16_t document = 0;
    int32_t kind = 0;
    if (OpenDocumentPath(sample.c_str(), &document, &kind) != 0 || document <= 0)
        return ::testing::AssertionFailure() << "the sample does not open";
    VELMARFILE spec;
    spec.SetPathFrom(clip.c_str());
    std::unique_ptr<XFile> reference(NewMovieReference(spec));
    reference->SaveReference(false, true);
    MovieWindowState state;
    state.visible = 1;
    state.syncFlag = sync ? 1 : 0;
    const bool stored = SaveOtherRecord(kMovieStateTag, 0, 0, &state);
    const int32_t saved = SaveCurrentDocumentToPath(path.c_str());
    CloseDocument(document);
    if (!stored || saved != 0)
        return ::testing::AssertionFailure() << "the score with its movie was not saved: " << saved;
    return ::testing::AssertionSuccess();
}

// The number of colours in a box of a picture.
size_t ColoursIn(const StvScreenImage& picture, int left, int top, int right, int bottom)
{
    std::set<uint32_t> colours;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, picture.width); ++x)
            colours.insert(picture.At(x, y) & 0xFFFFFFu);
    return colours.size();
}

std::vector<uint32_t> PixelsIn(const StvScreenImage& picture, int left, int top, int right, int bottom)
{
    std::vector<uint32_t> pixels;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, picture.width); ++x)
            pixels.push_back(picture.At(x, y) & 0xFFFFFFu);
    return pixels;
}

// Untied to the score, the window's Play runs the film at once.
TEST_F(MovieOnScreen, AScoreSavedWithItsMovieOpensWithTheFilmAndPlayRunsItWithTheCounter)
{
    const std::string clip = MovieTestClip();
    if (clip.empty()) {
        GTEST_SKIP() << "GStreamer cannot make the test clip";
    }
    const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
    const fs::path score = root_ / "scored.stv";
    ASSERT_TRUE(WriteScoreWithMovie(sample, clip, score, false));
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    const Started run = Start(program.string(), {score.string()});
    std::string output;
    ASSERT_TRUE(stvtest::WaitForOutput(run.output, output, "scored.stv: opened", kWaitMs)) << output;

    const std::vector<std::string> movies = Search("^Movie$");
    ASSERT_FALSE(movies.empty()) << "the score's movie window did not come up";
    const unsigned long movieId = std::stoul(movies.front());
    // The clip's colour bars fill the 320 x 240 picture box.
    StvScreenImage shown;
    bool pictured = false;
    const auto pictureDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!pictured && Clock::now() < pictureDeadline) {
        // Brought to the front, as a person would before watching: the main
        // window may still come up over it.
        Xdotool({"windowraise", movies.front()});
        pictured = StvCaptureXWindow(display_.c_str(), movieId, &shown) && shown.width == 320 &&
                   ColoursIn(shown, 0, 20, 320, 140) >= 6;
    }
    StvScreenImage png;
    const std::string kept = "movie-with-score";
    ASSERT_TRUE(stvtest::WritePngAndReadBack(shown, fs::current_path() / (kept + ".png"), &png));
    stvtest::WaitForOutput(run.output, output, "\x01", 500);
    ASSERT_TRUE(pictured) << "no film in the window: " << shown.width << " x " << shown.height << output;
    EXPECT_GE(ColoursIn(png, 0, 20, 320, 140), 6u) << "the bars in the kept picture";

    // The play button sits at the left below the picture, the counter two
    // rows lower. While the program is still bringing its main window up
    // that window may come over the movie window and take the click; the
    // movie window is then brought to the front and clicked again, as a
    // person would. Play shows the pause face, runs the film (the bars'
    // noise block changes) and the counter moves on.
    constexpr int kRowsTop = 240 + 10;
    const std::vector<uint32_t> faceBefore = PixelsIn(shown, 0, kRowsTop, 56, kRowsTop + 24);
    const std::vector<uint32_t> noiseBefore = PixelsIn(shown, 240, 180, 320, 240);
    const std::vector<uint32_t> counterBefore = PixelsIn(shown, 0, kRowsTop + 112, 120, kRowsTop + 132);
    StvScreenImage running;
    bool pressed = false, counted = false, ran = false;
    for (int attempt = 0; attempt < 3 && !ran; ++attempt) {
        Xdotool({"windowraise", movies.front()});
        Xdotool({"mousemove", "--window", movies.front(), "28", std::to_string(kRowsTop + 12), "click", "1"});
        const auto runDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs / 3);
        while (!(pressed && counted && ran) && Clock::now() < runDeadline) {
            if (!StvCaptureXWindow(display_.c_str(), movieId, &running))
                continue;
            pressed = pressed || PixelsIn(running, 0, kRowsTop, 56, kRowsTop + 24) != faceBefore;
            ran = ran || PixelsIn(running, 240, 180, 320, 240) != noiseBefore;
            counted = counted || PixelsIn(running, 0, kRowsTop + 112, 120, kRowsTop + 132) != counterBefore;
        }
    }
    EXPECT_TRUE(pressed) << "the play button did not turn to pause";
    StvScreenImage runningPng;
    ASSERT_TRUE(stvtest::WritePngAndReadBack(running, fs::current_path() / (kept + "-running.png"), &runningPng));
    EXPECT_TRUE(ran) << "the film did not run";
    EXPECT_TRUE(counted) << "the counter did not follow the running film";
}

}  // namespace
}  // namespace movie_on_screen_test
