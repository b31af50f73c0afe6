// The chosen instrument techniques laid onto the model: the requests the
// expressions left become technique marks, every run of notes of one voice
// that plays with one technique gets one mark at its first note (with an
// end point where its controller must be switched back), changes of the
// dynamic approach end phrases, and every active mark becomes a technique
// event for the writer.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"

namespace kinetica {

// A technique event as the writer reads it out of a controller event of
// the technique kind. An end measure of 0 means no end point.
struct TechniqueEvent {
    int16_t slot = 0;
    int16_t measure = 0;
    int32_t position = 0;
    int16_t technique = -1;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
    int32_t markIndex = 0;
    bool forced = false;
};
ControllerEvent MakeTechniqueControllerEvent(const TechniqueEvent& event);
TechniqueEvent ReadTechniqueEvent(const ControllerEvent& event);

// Half tones a technique moves a note's key: an "Add pitch" action by its
// value less 12, a "Set to absolute pitch" action to that key; 0 without.
int16_t KeyOffsetOfTechnique(int32_t technique, int16_t key);

void ResolveTechniqueRequests();
void ApplyTechniques();
// Legato marks over the tongued groups of swung passages on Sampleon
// staves (and Kontakt ones when `countKontakt`): off-beat eighths into a
// longer note, triplet eighths, runs of sixteenths; `swing` is the
// style's.
void ApplySwingTonguing(int16_t swing, bool countKontakt);
void MarkDynamicApproachChanges();
void EmitTechniqueEvents();

}  // namespace kinetica
