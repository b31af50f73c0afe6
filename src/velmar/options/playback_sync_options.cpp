/*
 * Defines the sync settings as globals that start without a sync staff.
 */
#include "velmar/options/playback_sync_options.h"

int16_t PlaybackSyncStaff = kNoPlaybackSyncStaff;
uint8_t PlaybackSyncFlag = 0;
int32_t PlaybackValue190 = 0;
