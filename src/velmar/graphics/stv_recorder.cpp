#include "velmar/graphics/stv_recorder.h"

#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"

StvRecorder::StvRecorder()
{
    // Printing and export draw nothing the music view keeps.
    if ((GlobalGState.GetOutputKind() & kOutputScreen) == 0)
        return;
    DISPLIST* screen = GetScreenDisplayList();
    if (!screen || GetRecordingDisplayList())
        return;
    screen->StartRecording(GlobalGState.GetScale());
    started = screen;
}

StvRecorder::~StvRecorder()
{
    if (started)
        started->StopRecording();
}
