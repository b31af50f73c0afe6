// The document options that steer playback: the routes' base velocity,
// their initial swing and where time code starts counting. Read from the option records each time a run is
// prepared.
#pragma once

#include <cstdint>

constexpr uint16_t kPlaybackVelocityOptionTag = 141;
constexpr uint16_t kPlaybackVelocityOptionCmper = 10;
constexpr uint16_t kSwingOptionTag = 50;
constexpr int16_t kDefaultPlaybackVelocity = 64;

// Word 0 of option record 141, cmper 10; 64 when it is missing.
int16_t GetDefaultPlaybackVelocity();
// Word 0 of option record 50, incident 0; 0 when it is missing.
int16_t GetSwingOption();
// The time code shown for the start of the score, in milliseconds: the
// first 32 bits of the playback options (record 190); 0 when missing.
int32_t GetTimeCodeStartOffset();
