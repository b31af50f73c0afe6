// The pitch effects of one note: a scoop into it, a bend down into it, a
// half-tone bend, a dip, a fall at its end or a rise (doit) at its end.
// Each is one or two pitch-bend ramps on the note's staff; the effects at
// the end of a note also shorten it, fade it with a diminuendo span over
// the ramp and put the bend back to the centre after it.
#pragma once

#include <cstdint>

#include "kinetica/model/note_queries.h"
#include "kinetica/passes/controller_curves.h"

namespace kinetica {

// One pitch-bend ramp within the note's measure, on its staff slot.
struct PitchRamp {
    int16_t slot = 0;
    int16_t measure = 0;
    int32_t start = 0;
    int32_t end = 0;
    int32_t from = 0;
    int32_t to = 0;
    uint16_t shape = 0;  // the curve flags of a ramp request
};

// The ramps of an effect on a note (`code` one of the pitch-effect bits of
// its articulation flags, `halfTones` an interval in half tones or 0);
// their number, at most two. The depth of an end-of-note effect
// takes one value of the random source, spread by the style's mood.
int32_t PitchEffectRamps(int32_t note, uint32_t code, int32_t halfTones, PitchRamp (&ramps)[2]);

// Realises the effect on the note: its ramps become pitch-bend events; for
// the effects at its end the note is also shortened, faded and the bend
// reset after it (the answer is the reset event's place in the controller
// order); 0 for the effects at its start; the tempo at the note for any
// other code, which adds nothing.
int32_t RealizeNotePitchEffect(int32_t note, uint32_t code, int32_t halfTones);

}  // namespace kinetica
