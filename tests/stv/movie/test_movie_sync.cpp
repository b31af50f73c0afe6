#include <gtest/gtest.h>

#include <memory>

#include "stv/movie/movie_sync.h"
#include "stv/movie/movie_stand_in_player.h"
#include "stv/shell/stavio_app.h"
#include "velmar/playback/run_state.h"
#include "win32/winbase.h"

namespace movie_sync_test {
namespace {

class MovieSync : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        SetMovieSyncPlayer(nullptr);
        SetMovieSyncOn(false);
        SetMovieRunning(false);
        SetMovieSyncMovieTime(0);
        SetMovieSyncScoreTime(0);
        GetRunMovieSettings() = RunMovieSettings();
    }
};

TEST_F(MovieSync, ScoreAndMovieTimesMapThroughTheSyncPoint)
{
    SetMovieSyncMovieTime(5000);
    SetMovieSyncScoreTime(2000);
    EXPECT_EQ(MovieTimeForScoreTime(3000), 6000);
    EXPECT_EQ(ScoreTimeForMovieTime(5000), 2000);

    auto player = std::make_shared<StandInMoviePlayer>(64, 48, 100000000);
    SetMovieSyncPlayer(player);
    // Without the sync flag the movie stays where it is.
    SeekMovieToScoreTime(3000);
    EXPECT_EQ(player->position, 0);
    SetMovieSyncOn(true);
    EXPECT_TRUE(IsMovieSyncActive());
    SeekMovieToScoreTime(3000);
    EXPECT_EQ(player->position, 6000 * 10000);
    // Before the sync point the movie waits at its sync time, after its end
    // at the end.
    SeekMovieToScoreTime(1000);
    EXPECT_EQ(player->position, 5000 * 10000);
    SeekMovieToScoreTime(20000);
    EXPECT_EQ(player->position, 100000000);
}

TEST_F(MovieSync, TheDriverFindsBothCallbacksInTheRunningProgram)
{
    // As the MIDI driver looks them up: by name in the program's own module.
    using StartFunction = void (*)(int32_t, int32_t);
    using TimeFunction = int32_t (*)(int32_t);
    HMODULE program = GetModuleHandleA(nullptr);
    auto start = reinterpret_cast<StartFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(program, "QMCB_StartMovie")));
    auto time = reinterpret_cast<TimeFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(program, "QMCB_GetStvTimeMIDIForMovieSync")));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time(4321), 4321);
    auto player = std::make_shared<StandInMoviePlayer>(64, 48, 100000000);
    SetMovieSyncPlayer(player);
    start(0x10000, 1000);
    EXPECT_TRUE(player->running);
    player->position = 2500 * 10000;
    EXPECT_EQ(time(0), 3500);
}

TEST_F(MovieSync, TheClockFollowsTheMovieOnlyWhileItRuns)
{
    // Absent: the driver's own time.
    EXPECT_EQ(QMCB_GetStvTimeMIDIForMovieSync(1234), 1234);
    auto player = std::make_shared<StandInMoviePlayer>(64, 48, 100000000);
    player->position = 6000 * 10000;
    SetMovieSyncPlayer(player);
    SetMovieSyncOn(true);
    PrepareMovieSyncForRun();
    EXPECT_EQ(GetMovieStartPosition(), 6000);
    // Paused: the driver's own time still.
    EXPECT_EQ(QMCB_GetStvTimeMIDIForMovieSync(4321), 4321);

    QMCB_StartMovie(0x10000, 4000);
    EXPECT_TRUE(player->running);
    EXPECT_TRUE(IsMovieRunning());
    EXPECT_EQ(GetMovieStartDriverTime(), 4000);
    player->position = 7500 * 10000;
    EXPECT_EQ(QMCB_GetStvTimeMIDIForMovieSync(9999), 5500);

    StopMovieSyncForRun();
    EXPECT_FALSE(player->running);
    EXPECT_EQ(QMCB_GetStvTimeMIDIForMovieSync(9999), 9999);
}

TEST_F(MovieSync, AMovieClosedWhileTheDriverHoldsItLivesUntilTheDriverLetsGo)
{
    auto player = std::make_shared<StandInMoviePlayer>(64, 48, 100000000);
    std::weak_ptr<StandInMoviePlayer> watch = player;
    SetMovieSyncPlayer(player);
    player.reset();
    std::shared_ptr<MoviePlayer> held = GetMovieSyncPlayer();
    SetMovieSyncPlayer(nullptr);
    EXPECT_FALSE(watch.expired());
    held.reset();
    EXPECT_TRUE(watch.expired());
    // With no movie the start does nothing but note the driver time.
    QMCB_StartMovie(0x10000, 77);
    EXPECT_FALSE(IsMovieRunning());
}

TEST_F(MovieSync, ARunLearnsWhenTheMovieStartsAndEndsInScoreTime)
{
    // A 10 s movie standing at its start; the sync times of a document
    // without playback options are 0.
    auto player = std::make_shared<StandInMoviePlayer>(64, 48, 10000 * 10000);
    SetMovieSyncPlayer(player);
    SetMovieSyncOn(true);
    EXPECT_TRUE(GetRunMovieSettings().syncOn);
    PrepareMovieSyncForRun();
    const RunMovieSettings& run = GetRunMovieSettings();
    EXPECT_EQ(run.movieStart, 0);
    EXPECT_EQ(run.movieEnd, 10000);
    EXPECT_EQ(GetMovieEndScoreTime(), 10000);

    // Sync off: the run is told nothing.
    GetRunMovieSettings() = RunMovieSettings();
    SetMovieSyncOn(false);
    PrepareMovieSyncForRun();
    EXPECT_EQ(GetRunMovieSettings().movieEnd, 0);
}


// The program's application object knows whether the movie runs, whoever
// started or stopped it.
TEST_F(MovieSync, TheApplicationsMovieFlagFollowsTheMovieStartingAndStopping)
{
    SCStavioApp app;
    auto player = std::make_shared<StandInMoviePlayer>(64, 48, 100000000);
    SetMovieSyncPlayer(player);
    SetMovieSyncOn(true);
    EXPECT_FALSE(app.m_movieRunning);
    QMCB_StartMovie(0x10000, 4000);
    EXPECT_TRUE(app.m_movieRunning);
    EXPECT_TRUE(player->running);
    StopMovieSyncForRun();
    EXPECT_FALSE(app.m_movieRunning);
    EXPECT_FALSE(player->running);

    // Without a movie nothing starts, and the flag stays clear.
    SetMovieSyncPlayer(nullptr);
    QMCB_StartMovie(0x10000, 5000);
    EXPECT_FALSE(app.m_movieRunning);
    SetMovieRunning(true);
    EXPECT_TRUE(app.m_movieRunning);
    SetMovieRunning(false);
    EXPECT_FALSE(app.m_movieRunning);
}

}  // namespace
}  // namespace movie_sync_test
