/*
 * Pairs a StartRecording on the screen list with one StopRecording, with the started pointer
 * marking ownership: null means nothing to stop.
 */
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
    End();
}

void StvRecorder::Begin()
{
    DISPLIST* screen = GetScreenDisplayList();
    // Taken before the early return, so EndAndCollect also works when the list was already
    // recording.
    firstRecord = GetScreenRecordCount();
    if (!screen || started || GetRecordingDisplayList())
        return;
    screen->StartRecording(GlobalGState.GetViewScale());
    started = screen;
}

void StvRecorder::End()
{
    if (started)
        started->StopRecording();
    // Cleared so the destructor, after an explicit End, does not stop the list again.
    started = nullptr;
}

void StvRecorder::EndAndCollect(STVLIST<uint32_t>& objects)
{
    End();
    const int32_t last = GetScreenRecordCount();
    // With 40 records at Begin and 43 now, 40 and 43 are passed; an unchanged or smaller count
    // appends nothing.
    if (last > firstRecord)
        CollectScreenObjects(firstRecord, last, &objects);
}
