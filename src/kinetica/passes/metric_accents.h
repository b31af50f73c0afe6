// The offsets of a note that follow the metre and the swing of the style:
// the timing of its start and end by its place in the beat, the velocity
// accent by its place in the measure (scaled by the style's rhythmic
// accents), and on Sampleon swing styles the accents and tempo-dependent
// correction of off-beat eighths.
#pragma once

#include <cstdint>

#include "kinetica/settings/staff_playback_attributes.h"

namespace kinetica {

// Kinds of NoteOffsetsByMetre.
constexpr int32_t kMetreTiming = 1;
constexpr int32_t kMetreVelocity = 2;

// Preference option bit: enhanced jazz feel by automatic tonguing.
constexpr int16_t kPrefJazzTonguing = 0x0040;

// Adds to the note's start and end offsets (kind 1) or to its velocity
// (kind 2); `staff` is the note's staff. When the swing correction of an
// off-beat eighth runs, *tempo receives the tempo at the note.
void NoteOffsetsByMetre(int32_t note, int32_t kind, const StaffPlaybackAttributes& staff, int32_t* tempo);

// The accent the metre gives a note starting at `position` of a measure
// with the beat groups and length of the region's first staff (before the
// scaling by the rhythmic accents).
int32_t MetricAccent(int16_t measure, int32_t position, bool shortSyncopations);

// The note's start offset with the swing delay of an off-beat eighth.
int16_t SwungStartOffset(int32_t note);

}  // namespace kinetica
