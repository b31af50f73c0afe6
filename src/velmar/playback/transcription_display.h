// The display that follows playback in the music window: a cursor line over
// the music at the position being heard, and the window scrolling or turning
// pages to keep it in sight. There is one, PlaybackFollowDisplay; the play run
// and the real-time transcription start and close it, and the user-break poll
// lets it update between steps of long loops.
//
// So far only its state is built. Starting it, walking the measures from the
// driver's engine position, drawing and erasing the cursor and scrolling wait
// for the MIDI driver's sent position, the screen trackers, the repeat play
// list and the off-screen background; until then it never runs, and Update
// does nothing.
#pragma once

#include <cstdint>

class TranscriptionDisplay {
public:
    // Whether the cursor is shown and updated.
    bool IsRunning() const { return running != 0; }
    // One refresh, at most every 50 ms unless forced; nothing unless running.
    void Update(bool force);

    uint8_t enabled = 0;  // started with the position display option on
    uint8_t running = 0;  // the cursor is shown and updated
};

extern TranscriptionDisplay PlaybackFollowDisplay;
