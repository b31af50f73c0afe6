// temporary: replaced by the real routine
#include "velmar/playback/measure_generation.h"

// Ends a play run at once: it queues no packets, and setting the measure to 0 while answering true
// reports that the piece is over.
bool PlayMeasures(MeasPos* current, MeasPos* workingEnd, int16_t* currentPass, const MeasPos&, int16_t, bool, uint16_t,
                  bool, uint16_t, int32_t, PlacementTarget*, int32_t, bool, PlayState&, bool, int16_t*, int16_t, bool)
{
    (void)workingEnd;
    (void)currentPass;
    current->measure = 0;
    return true;
}

bool QueueMeasureMarkPacket(const MeasPos&, int16_t, int32_t, int32_t, bool, int32_t)
{
    return true;
}
