// Measure generation: the performance of one measure of a play run, pushed
// into the play-packet queue, and the move of the run's current position to
// the next measure in performance order.
#pragma once

#include <cstdint>

#include "velmar/util/measure_position.h"

class PlayState;
struct PlacementTarget;

// Generates the measure at `current` up to `workingEnd` and moves `current`,
// `workingEnd` and `currentPass` on to the next measure played (measure 0:
// the piece has ended). The click unit is 0 (no beat packets), -1 (the time
// signature's beat) or VDU. True when the measure was generated (or there
// was nothing to generate); false on a user break or a failed step.
bool PlayMeasures(MeasPos* current, MeasPos* workingEnd, int16_t* currentPass, const MeasPos& end, int16_t endPass,
                  bool endReached, uint16_t instrumentsUsedList, bool playMidiExpressions, uint16_t performanceOptions,
                  int32_t outputKind, PlacementTarget* renderTarget, int32_t clickUnit, bool continuePastEnd,
                  PlayState& state, bool clampStartToPickup, int16_t* countOffMeasuresLeft, int16_t staffNumber,
                  bool progressiveRender);

// Queues the measure-mark packet of a position and pass at a time; false
// only on a user break.
bool QueueMeasureMarkPacket(const MeasPos& position, int16_t pass, int32_t time, int32_t outputKind, bool render,
                            int32_t measureDuration);
