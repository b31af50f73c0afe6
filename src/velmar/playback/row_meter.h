// The mixer's level meters read how loud each row of the instrument list
// sounds while playback runs: the loudest of the row's staff's sounding
// notes, scaled by its channel's volumes and decaying while no new note
// comes (see GetPlaybackLevel). Stopped playback gives 0, so the meters go
// dark. UI thread.
#pragma once

#include <cstdint>

// The level 0..127 of `row` for the meter of `side` (0 or 1), its volumes
// taken from the output of `instrument` (for a row without one, or one of
// several, the first entry's that has one). -1 while the player holds the
// play state: no fresh level then, the meter keeps the one it shows.
int32_t GetRowMeterLevel(int16_t row, int16_t instrument, int32_t side);
