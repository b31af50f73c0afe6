/*
 * Ties the movie's time line to the score's through one pair of times, a movie time and the score
 * time it falls on. Before a run, PrepareMovieSyncForRun loads that pair and notes where the movie
 * stands; the driver's start marker then sets the movie going, and from there the clock export
 * turns the movie's position into driver time. Stopping clears the running flag, which hands the
 * clock back to the driver. The start values are atomics because the driver's thread uses them.
 */
#include "stv/movie/movie_sync.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "stv/mixer/sc_playback_controls.h"
#include "mfc/afxwin.h"
#include "stv/movie/movie_player.h"
#include "stv/ui/music_view_services.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/playback/run_state.h"
#include "win32/winuser.h"

namespace movie_sync {

// The same number as kSyncItem in the movie window; the two must stay equal for the check box to
// follow the flag.
constexpr UINT kSyncCheckBox = 50014;

std::mutex playerLock;
std::shared_ptr<MoviePlayer> player;

// These three are plain variables: neither export reads them, and they must stay out of the
// driver's thread.
bool syncFlag = false;
int32_t syncMovieTime = 0;
int32_t syncScoreTime = 0;
// Written on the UI thread before the driver starts, read by its thread.
std::atomic<int32_t> movieEndScoreTime{0};
std::atomic<int32_t> movieStartPosition{0};
std::atomic<int32_t> movieStartDriverTime{0};
std::atomic<bool> movieRunning{false};

int32_t Milliseconds(int64_t hundredNs)
{
    return int32_t(hundredNs / 10000);
}

}  // namespace movie_sync

void SetMovieSyncPlayer(std::shared_ptr<MoviePlayer> next)
{
    std::shared_ptr<MoviePlayer> old;
    {
        std::lock_guard<std::mutex> hold(movie_sync::playerLock);
        old.swap(movie_sync::player);
        movie_sync::player = std::move(next);
    }
    // The old player ends here, outside the lock, unless an export still holds it.
}

std::shared_ptr<MoviePlayer> GetMovieSyncPlayer()
{
    std::lock_guard<std::mutex> hold(movie_sync::playerLock);
    return movie_sync::player;
}

bool IsMovieSyncOn()
{
    return movie_sync::syncFlag;
}

void SetMovieSyncOn(bool on)
{
    // The flag lives in three places, here, in the run settings and in the check box, and this
    // call keeps them equal. Ticking the box this way raises no click, so it does not come back
    // through OnCommand.
    movie_sync::syncFlag = on;
    GetRunMovieSettings().syncOn = on;
    if (HWND window = GetMovieWindowHandle())
        CheckDlgButton(window, int(movie_sync::kSyncCheckBox), on ? BST_CHECKED : BST_UNCHECKED);
}

bool IsMovieSyncActive()
{
    return movie_sync::syncFlag && GetMovieSyncPlayer() != nullptr;
}

void SetMovieSyncMovieTime(int32_t ms) { movie_sync::syncMovieTime = ms; }
void SetMovieSyncScoreTime(int32_t ms) { movie_sync::syncScoreTime = ms; }
int32_t GetMovieSyncMovieTime() { return movie_sync::syncMovieTime; }
int32_t GetMovieSyncScoreTime() { return movie_sync::syncScoreTime; }
int32_t GetMovieEndScoreTime() { return movie_sync::movieEndScoreTime; }
int32_t GetMovieStartPosition() { return movie_sync::movieStartPosition; }
int32_t GetMovieStartDriverTime() { return movie_sync::movieStartDriverTime; }
bool IsMovieRunning() { return movie_sync::movieRunning; }
void SetMovieRunning(bool running)
{
    movie_sync::movieRunning = running;
    NoteMovieRunning(running);
}

int32_t MovieTimeForScoreTime(int32_t scoreTime)
{
    // With movie time 2000 tied to score time 10000, score time 12500 gives 12500 + 2000 - 10000 =
    // 4500. ScoreTimeForMovieTime is the exact inverse.
    return scoreTime + movie_sync::syncMovieTime - movie_sync::syncScoreTime;
}

int32_t ScoreTimeForMovieTime(int32_t movieTime)
{
    return movieTime + movie_sync::syncScoreTime - movie_sync::syncMovieTime;
}

void SeekMovieToScoreTime(int32_t scoreTime)
{
    if (!movie_sync::syncFlag)
        return;
    std::shared_ptr<MoviePlayer> movie = GetMovieSyncPlayer();
    if (!movie)
        return;
    // A score time before the sync point holds the movie at its sync time,
    // where the start marker will start it; after its end it stands at the end.
    int64_t at = int64_t(MovieTimeForScoreTime(scoreTime)) * 10000;
    // With the same pair, score time 9000 would give 1000 and is raised to 2000. A length of 0
    // means unknown and sets no upper limit.
    at = std::max<int64_t>(at, int64_t(movie_sync::syncMovieTime) * 10000);
    if (const int64_t end = movie->GetDuration(); end > 0)
        at = std::min(at, end);
    movie->SetPosition(std::max<int64_t>(at, 0));
}

void SeekMovieToMeasPos(const MeasPos& position, int16_t pass)
{
    if (!IsMovieSyncActive())
        return;
    int32_t scoreTime = 0;
    // A position without a playback time leaves the movie where it is.
    if (GetPlaybackTimeAtMeasPos(position, pass, &scoreTime))
        SeekMovieToScoreTime(scoreTime);
}

void SyncMovieToCounter()
{
    SCPlaybackControls* bar = GetPlaybackControls();
    if (!movie_sync::syncFlag || !bar)
        return;
    MeasPos position;
    int16_t pass = 1;
    bar->ReadCounter(&position, &pass);
    SeekMovieToMeasPos(position, pass);
}

void PrepareMovieSyncForRun()
{
    if (!movie_sync::syncFlag)
        return;
    PlaybackOptions options;
    options.Load();
    movie_sync::syncMovieTime = options.movieOffsetA;
    movie_sync::syncScoreTime = options.movieOffsetB;
    RunMovieSettings& run = GetRunMovieSettings();
    run.syncOn = true;
    run.movieStart = movie_sync::syncScoreTime;
    std::shared_ptr<MoviePlayer> movie = GetMovieSyncPlayer();
    if (!movie) {
        // Nothing to start: the start marker's time lies before any start.
        run.movieEnd = INT32_MIN;
        return;
    }
    movie_sync::movieStartPosition = movie_sync::Milliseconds(movie->GetPosition());
    // The score time at which the movie runs out: for a movie of 60000 ms with 2000 tied to 10000,
    // that is 10000 + 60000 - 2000 = 68000.
    movie_sync::movieEndScoreTime =
        movie_sync::syncScoreTime + movie_sync::Milliseconds(movie->GetDuration()) - movie_sync::syncMovieTime;
    run.movieEnd = movie_sync::movieEndScoreTime;
}

void StopMovieSyncForRun()
{
    if (!movie_sync::syncFlag)
        return;
    if (std::shared_ptr<MoviePlayer> movie = GetMovieSyncPlayer())
        movie->Pause();
    SetMovieRunning(false);
}

void QMCB_StartMovie(int32_t rate, int32_t driverTime)
{
    (void)rate;  // the movie plays at its own speed
    // Stored before the running flag goes up, so the clock export does not combine a running movie
    // with the start time of an earlier run.
    movie_sync::movieStartDriverTime = driverTime;
    if (std::shared_ptr<MoviePlayer> movie = GetMovieSyncPlayer()) {
        movie->Run();
        SetMovieRunning(true);
    }
}

int32_t QMCB_GetStvTimeMIDIForMovieSync(int32_t driverTime)
{
    std::shared_ptr<MoviePlayer> movie = GetMovieSyncPlayer();
    if (!movie || !movie_sync::movieRunning)
        return driverTime;
    // Driver time at the start plus what the movie has played since: started at 2000 when the
    // driver stood at 500, a movie now at 3500 gives 3500 + 500 - 2000 = 2000. At the start itself
    // this equals the driver's own time, so the clock does not jump.
    return movie_sync::Milliseconds(movie->GetPosition()) + movie_sync::movieStartDriverTime -
           movie_sync::movieStartPosition;
}
