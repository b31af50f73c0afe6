// The sustain pedal: what the score writes (pedal signs on notes, pedal
// marks and pedal lines) and the pedal a piano staff gets on its own,
// changed wherever the harmony changes. Each pedal down or up is a
// controller event the writer sends as controller 64; a staff measure the
// score pedals itself is left to the score.
#pragma once

#include <cstdint>

namespace kinetica {

// The controller event kind of the sustain pedal.
constexpr int16_t kControllerSustain = 7;
constexpr int16_t kPedalDown = 127;
constexpr int16_t kPedalUp = 0;

// Articulation codes of the pedal signs on a note.
constexpr int16_t kCodePedalDownSign = 161;
constexpr int16_t kCodePedalReleaseSign = 42;
// Marks that pedal.
constexpr int16_t kMarkPedalLine = 50;
constexpr int16_t kMarkPedalDown = 70;
constexpr int16_t kMarkPedalUp = 71;

// A down sign and a release sign on one note hold the pedal this long.
constexpr int32_t kPedalHeldOnOneNote = 768;
// The automatic pedal goes down this far after a harmony starts and comes
// up this far before the next.
constexpr int32_t kAutoPedalMargin = 150;
// A written release comes up this far before its mark.
constexpr int32_t kPedalReleaseLead = 200;
constexpr int32_t kAutoPedalCyclesPerMeasure = 21;

// The pedal the score writes, under the style's pedal-markings option.
bool InterpretPedalMarkings();
// Pedals the lower staff of every piano brace (not the region's first
// staff slot), one pedal per harmony, under the style's option.
bool AutoPedal();
// From `from` in measure m, where the harmony of the staves of slot s's
// brace next changes (a semitone or two whole tones among the pitch
// classes sounding since `from`) or a rest or short note ends it; false
// when it does not get past `from`.
bool NextHarmonyChange(int16_t measure, int16_t slot, int32_t& from, int32_t& to);

void InstallPedalPasses();

}  // namespace kinetica
