#include "velmar/playback/playback_data_change.h"

#include "velmar/playback/repeat_play_list.h"

namespace {

uint32_t PlaybackDataSerial = 0;

}  // namespace

bool PlaybackDataChanged(char reason, char force)
{
    // A real-time transcription session keeps its data until its run ends;
    // no such session runs in this engine yet, so every change drops the
    // derived data at once.
    (void)reason;
    (void)force;
    ++PlaybackDataSerial;
    InvalidatePlayCounts();
    return true;
}

uint32_t GetPlaybackDataSerial()
{
    return PlaybackDataSerial;
}
