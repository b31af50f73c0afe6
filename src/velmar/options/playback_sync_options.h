// How playback follows or sends synchronisation: the staff whose
// notes are sent as sync output (-1 none) and whether the sync option is
// on. The play run hands them to the driver's sync options; they live
// with the current document's other option settings in memory.
#pragma once

#include <cstdint>

constexpr int16_t kNoPlaybackSyncStaff = -1;

extern int16_t PlaybackSyncStaff;
extern uint8_t PlaybackSyncFlag;
// The time-code start offset in milliseconds, as the playback options
// record holds it.
extern int32_t PlaybackValue190;
