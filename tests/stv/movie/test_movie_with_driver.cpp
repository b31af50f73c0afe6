// The movie and the real MIDI driver: the run's start marker waits in the
// driver's queue 5 until the sync point, the driver then starts the movie
// through the program's exported callback, and from then on the driver's
// clock is the movie's time.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../../velmar/playback/placement_driver_harness.h"
#include "stv/movie/movie_stand_in_player.h"
#include "stv/movie/movie_sync.h"
#include "stvmidi/driver_exports.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/run_state.h"

namespace movie_with_driver_test {
namespace {

using placement_driver_harness::QueueCount;

class MovieWithDriver : public placement_driver_harness::PlacementDriverTest {
protected:
    void SetUp() override
    {
        PlacementDriverTest::SetUp();
        GetRunState() = RunState();
        GetRunMovieSettings() = RunMovieSettings();
        ASSERT_TRUE(StvMidiBinding::StvAllocMIDI(1, 8));
        ASSERT_TRUE(StvMidiBinding::StvAllocMIDI(5, 8));
    }
    void TearDown() override
    {
        SetMovieSyncPlayer(nullptr);
        SetMovieSyncOn(false);
        SetMovieRunning(false);
        GetRunState() = RunState();
        GetRunMovieSettings() = RunMovieSettings();
        PlacementDriverTest::TearDown();
    }
    // The document's playback options: the movie time that plays at a score time.
    static void StoreSyncPoint(int32_t movieTime, int32_t scoreTime)
    {
        uint8_t block[12] = {};
        std::memcpy(block, &movieTime, 4);
        std::memcpy(block + 4, &scoreTime, 4);
        ASSERT_TRUE(SaveOtherRecord(kPlaybackOptionsTag, 0, 1, block));
    }
    static void SyncTheDriverToTheMovie()
    {
        MidiSyncOptions options{0, -1, 1, 4, 0x10000, 1, 0};
        StvMidiBinding::StvSetSyncOptions(&options);
    }
};

TEST_F(MovieWithDriver, TheStartMarkerStartsTheMovieAtTheSyncPointAndTheClockFollowsIt)
{
    ASSERT_NO_FATAL_FAILURE(StoreSyncPoint(0, 1000));
    auto player = std::make_shared<StandInMoviePlayer>(320, 240, 10000 * 10000);
    SetMovieSyncPlayer(player);
    SetMovieSyncOn(true);
    PrepareMovieSyncForRun();
    EXPECT_EQ(GetMovieSyncScoreTime(), 1000);
    EXPECT_EQ(GetRunMovieSettings().movieStart, 1000);
    EXPECT_EQ(GetRunMovieSettings().movieEnd, 11000);
    GetRunMovieSettings().windowOpen = true;

    // Playback starts at score time 0: the movie is due 1000 ms later.
    GetRunState().startTime = 0;
    const int32_t origin = StvMidiBinding::StvTimeMIDI(false);
    ASSERT_TRUE(QueueMovieStartMarker(origin));
    EXPECT_EQ(QueueCount(5), 1);
    RunDriverTo(500);
    EXPECT_FALSE(player->running);
    EXPECT_EQ(QueueCount(5), 1);
    RunDriverTo(1100);
    EXPECT_EQ(QueueCount(5), 0);
    EXPECT_TRUE(player->running);
    EXPECT_EQ(GetMovieStartDriverTime(), origin + 1000);

    // The driver's clock is now the movie's: 2.5 s into the film is 2.5 s
    // after the movie started, whatever the system clock says.
    SyncTheDriverToTheMovie();
    player->position = 2500 * 10000;
    EXPECT_EQ(StvMidiBinding::StvTimeMIDI(false), origin + 1000 + 2500);
    // Paused by the end of the run, the driver keeps its own clock.
    StopMovieSyncForRun();
    EXPECT_FALSE(player->running);
    RunDriverTo(1300);
    EXPECT_EQ(StvMidiBinding::StvTimeMIDI(false), 1300);
}

TEST_F(MovieWithDriver, APlaybackStartingAtTheMoviesEndSendsNoStartMarker)
{
    ASSERT_NO_FATAL_FAILURE(StoreSyncPoint(5000, 2000));
    auto player = std::make_shared<StandInMoviePlayer>(320, 240, 10000 * 10000);
    SetMovieSyncPlayer(player);
    SetMovieSyncOn(true);
    PrepareMovieSyncForRun();
    // 10 s of film from movie time 5000 at score time 2000 ends at score time 7000.
    EXPECT_EQ(GetMovieEndScoreTime(), 7000);
    GetRunMovieSettings().windowOpen = true;
    for (int32_t start : {7000, 9000}) {
        GetRunState().startTime = start;
        ASSERT_TRUE(QueueMovieStartMarker(StvMidiBinding::StvTimeMIDI(false)));
        EXPECT_EQ(QueueCount(5), 0) << start;
    }
    // Starting after the sync point but before the end starts the movie at once.
    GetRunState().startTime = 3000;
    const int32_t origin = StvMidiBinding::StvTimeMIDI(false);
    ASSERT_TRUE(QueueMovieStartMarker(origin));
    EXPECT_EQ(QueueCount(5), 1);
    RunDriverTo(10);
    EXPECT_TRUE(player->running);
    EXPECT_EQ(GetMovieStartDriverTime(), origin);
}

}  // namespace
}  // namespace movie_with_driver_test
