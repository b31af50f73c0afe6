// The movie follows score playback: it starts when playback reaches the
// movie's sync point, the MIDI driver then takes its clock from the movie,
// stopping playback pauses it and moving the counter seeks it. Times are in
// milliseconds.
//
// The driver reaches the program through the two exports below, on its timer
// thread, while the window may open and close movies on the UI thread: the
// player they use is held through a shared reference swapped under a lock,
// so that a movie closed meanwhile lives until the export is done with it.
#pragma once

#include <cstdint>
#include <memory>

#include "velmar/plugins/host_api.h"

class MoviePlayer;
struct MeasPos;

// The player the exports and the sync operations use (null: no movie).
void SetMovieSyncPlayer(std::shared_ptr<MoviePlayer> player);
std::shared_ptr<MoviePlayer> GetMovieSyncPlayer();

bool IsMovieSyncOn();
// Stores the flag, also without a window; the window's check box follows.
void SetMovieSyncOn(bool on);
// Sync is active with the flag set and a movie in the window.
bool IsMovieSyncActive();

void SetMovieSyncMovieTime(int32_t ms);
void SetMovieSyncScoreTime(int32_t ms);
int32_t GetMovieSyncMovieTime();
int32_t GetMovieSyncScoreTime();
int32_t GetMovieEndScoreTime();
int32_t GetMovieStartPosition();
int32_t GetMovieStartDriverTime();
// The window's movie-running flag, which the clock export reads.
bool IsMovieRunning();
void SetMovieRunning(bool running);

int32_t MovieTimeForScoreTime(int32_t scoreTime);
int32_t ScoreTimeForMovieTime(int32_t movieTime);

// With sync active, the movie goes to the movie time of `scoreTime`.
void SeekMovieToScoreTime(int32_t scoreTime);
// With sync active, the movie goes to the score time of the position.
void SeekMovieToMeasPos(const MeasPos& position, int16_t pass);
// With the sync flag set, the movie goes to the playback bar's counter.
void SyncMovieToCounter();
// A run starts: the sync times come from the document's playback options,
// the start position and end score time from the movie, and the run learns
// when the movie starts and ends.
void PrepareMovieSyncForRun();
// A run stopped: the movie pauses.
void StopMovieSyncForRun();

extern "C" {
// The driver sends the movie's start marker: the movie starts.
STVHOST_API void QMCB_StartMovie(int32_t rate, int32_t driverTime);
// The driver clock while the movie runs: the movie's time in driver time;
// the argument itself while the movie is paused or absent.
STVHOST_API int32_t QMCB_GetStvTimeMIDIForMovieSync(int32_t driverTime);
}
