// Glissandi sound either as a pitch-bend glide on the start note or as a
// run of extra notes that replaces it: chromatic, diatonic in the key, on
// the white keys or on the black keys. The run notes are written into the
// document as real entries with the generator mark, so that the next run
// deletes them before it reads the score again.
#pragma once

#include <cstdint>

namespace kinetica {

// Mark kinds of a glissando between two notes.
constexpr int16_t kMarkGlissando = 25;
constexpr int16_t kMarkGlissandoAlternative = 26;

// Methods of a glissando.
constexpr uint32_t kGlissandoDiatonic = 0x10;
constexpr uint32_t kGlissandoBlackKeys = 0x20;
constexpr uint32_t kGlissandoNaturals = 0x40;
constexpr uint32_t kGlissandoChromatic = 0x80;
constexpr uint32_t kGlissandoAlterationsInForce = 0x100;
constexpr uint32_t kGlissandoRun = 0x1000;
constexpr uint32_t kGlissandoDelayed = 0x4000;

// What a glissando becomes: the method bits, the signed number of run
// steps and the step length in VDU; for a diatonic run under accidentals,
// the alteration of each of the seven steps.
struct GlissandoPlan {
    uint32_t method = 0;
    int32_t steps = 0;
    int32_t stepLength = 0;
    int16_t alterations[7] = {};
};

// The plan for the glissando from note a to note b of the model. A bend
// is made here, as a glide of the controller curves; it plans no run.
GlissandoPlan PlanGlissando(int32_t a, int32_t b);

// Where step v (1-based) of a run of m steps from note a sits and how
// long it lasts; `span` is the real distance from a to b.
struct RunStep {
    int32_t position = 0;
    int32_t duration = 0;
};
RunStep GlissandoStep(const GlissandoPlan& plan, int32_t a, int32_t v, int32_t span);

// The pass: every glissando mark of the run.
bool InterpretGlissandiAndBends();
void InstallGlissandoPass();

}  // namespace kinetica
