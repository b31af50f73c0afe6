#include "velmar/playback/transcription_display.h"

TranscriptionDisplay PlaybackFollowDisplay;

void TranscriptionDisplay::Update(bool /*force*/)
{
    if (!running)
        return;
    // The measure walk and the cursor drawing come with the driver position
    // and the screen trackers.
}
