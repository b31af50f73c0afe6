// The last pass before the writer: every note that will be written gets
// its final velocity offset and its start and end offsets, from what the
// earlier passes marked on it (articulations, slurs, ranges, grace notes),
// from its staff's instrument and library and from the dynamic approach in
// force, by a fixed list of rules.
#pragma once

#include <cstdint>

namespace kinetica {

// What the technique passes answer about a staff slot; until it is set no
// staff has a technique.
struct NoteShapingServices {
    // Whether the staff has a technique of the code.
    bool (*hasTechnique)(int16_t code, int16_t slot) = nullptr;
};
void SetNoteShapingServices(const NoteShapingServices& services);
bool SlotHasTechnique(int16_t code, int16_t slot);

// Preference option bits the shaping reads.
constexpr int16_t kPrefOptimiseSampleonAttacks = 0x0004;
constexpr int16_t kPrefOptimiseSoloStrings = 0x0800;
// The technique whose staves overlap legato notes only a little.
constexpr int16_t kTechniqueShortLegato = 108;

void ShapeNoteVelocityAndTiming();
// The run's pass.
void InstallNoteShapingPass();

}  // namespace kinetica
