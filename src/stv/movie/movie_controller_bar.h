// The controller bar the movie window draws below a QuickTime-kind movie
// ("MOV", "QT", "M4V") in place of its own transport row: a play/pause
// button, a position track and a volume wedge. A click raises one of the
// controller's actions; the window's action filter may consume it (the
// score then decides), else the controller carries it out on the player.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

enum MovieControllerAction : int32_t {
    kMovieActionPlay = 8,        // with a rate in 16.16 fixed point, 0 stops
    kMovieActionGoToTime = 12,   // with a time in milliseconds
    kMovieActionSetVolume = 14,  // with a volume of 0..256
};
constexpr int32_t kMovieNormalRate = 0x10000;
constexpr int32_t kMovieControllerFullVolume = 256;
constexpr int32_t kMovieControllerBarHeight = 20;

struct MovieControllerBar {
    RECT bar{};
    RECT play{};
    RECT track{};
    RECT volume{};

    // The bar across the bottom `kMovieControllerBarHeight` pixels of
    // `area`.
    static MovieControllerBar Below(const RECT& area);

    // The action a click at (x, y) raises and its value: the rate that
    // toggles a movie running or not, the time under the track (of a movie
    // `durationMs` long), or the volume under the wedge. False outside the
    // bar's parts.
    bool ActionAt(int32_t x, int32_t y, bool running, int64_t durationMs, MovieControllerAction* action,
                  int64_t* value) const;
    // The time under x on the track, limited to the movie.
    int64_t TimeAt(int32_t x, int64_t durationMs) const;
};

// Controller volumes (0..256, 256 full) and the player's hundredths of a
// decibel (0 full, -10000 silent).
int32_t MovieDecibelsForControllerVolume(int32_t volume);
int32_t MovieControllerVolumeForDecibels(int32_t hundredthsDb);

// Draws the bar: the play or pause face (`face`, null for a drawn glyph),
// the track with its thumb at the movie's position and the volume wedge
// filled to the volume.
void DrawMovieControllerBar(HDC dc, const MovieControllerBar& bar, HBITMAP face, int64_t positionMs,
                            int64_t durationMs, int32_t volume);
