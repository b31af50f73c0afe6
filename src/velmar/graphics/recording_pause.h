// Drawing that lives on the screen only (attachment lines, region
// highlights) pauses the display list that records the music view while it
// draws, so that a later replay does not bring it back.
#pragma once

#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"

class StRecordingPause {
public:
    StRecordingPause() : paused(GetRecordingDisplayList())
    {
        if (paused)
            paused->StopRecording();
    }
    ~StRecordingPause()
    {
        if (paused)
            paused->ResumeRecording();
    }
    StRecordingPause(const StRecordingPause&) = delete;
    StRecordingPause& operator=(const StRecordingPause&) = delete;

private:
    DISPLIST* paused;
};
