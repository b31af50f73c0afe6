// The technique pass in its fixed order of steps, and the writer of what a
// technique event sends: each of the two actions of its technique (key
// switch, controller, channel or program change) becomes document records
// just before the event, a controller with an end point is switched off
// again just before the end.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"

namespace kinetica {

// Progress list item of the pass.
constexpr int32_t kStepProcessingTechniques = 10;

// The run's pass.
bool ProcessTechniques();
// `counter` counts the MIDI expression records written for the staff
// measure.
void WriteTechniqueActions(const ControllerEvent& event, int16_t staffNumber, int16_t* counter);
void WriteTechniqueAction(int16_t kind, int16_t value1, int16_t value2, int16_t staffNumber, int16_t measure,
                          int32_t position, int16_t* counter, int32_t technique, int32_t markIndex, bool forced);
void WriteKeySwitch(int16_t staffNumber, int16_t measure, int32_t position, int16_t key, int32_t technique,
                    int32_t markIndex, bool forced);

// Plugs the pass into the run, and the technique answers into the passes
// and the writer that ask them.
void InstallTechniquePasses();

}  // namespace kinetica
