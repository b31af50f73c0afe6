// Three decisions the technique and glissando passes share: which playing
// technique a note asks for (its request bits, from which the staff's
// technique table chooses), which staves a technique row's instrument
// class fits, and which alterations are in force for the seven diatonic
// steps around a note.
#pragma once

#include <cstdint>

#include "kinetica/passes/articulations.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/staff_playback_attributes.h"
#include "kinetica/settings/technique_codes.h"

namespace kinetica {

// Articulation flags read here.
constexpr uint32_t kArticulationRiseEnd = 0x20000000 | 0x40000000;
constexpr uint32_t kArticulationDownBow = 0x400000;
constexpr uint32_t kArticulationUpBow = 0x800000;
// Note flags read here.
constexpr uint32_t kNoteStopped = 0x4000;
constexpr uint32_t kNoteTremoloByTechnique = 0x8000000;

// Fills the table's request bits for note `note` and lets the table choose
// its technique; a rest or an unwritten note chooses none. `tempoCount` is
// in eighth notes per minute (0: 120).
void SetTechniqueRequest(int32_t note, StaffTechniqueTable& table, int32_t tempoCount);
// The instrument a row's class stands for.
StaffPlaybackAttributes ClassAttributes(const InstrumentTechnique& row);
// Whether the row applies to the staff and, unless `key` is 0, to a note
// of that key.
bool ClassFitsStaff(const InstrumentTechnique& row, const StaffPlaybackAttributes& staff, int16_t key);
// The "Solo passage" and "Tutti (section) passage" rows of the families.
bool IsSoloTuttiRow(const InstrumentTechnique& row);
// The alterations in force for the seven step classes (from the
// displacement, taken into 0 to 6) at the note, from the notes before it
// in its voice and on its brace partner; the note's own alteration for its
// own step. True when any alteration is not 0. `note` may move to the
// earliest short note met on the way back.
bool StepAlterationsAt(int32_t& note, int16_t alterations[7]);

}  // namespace kinetica
