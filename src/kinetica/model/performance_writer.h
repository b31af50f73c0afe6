// The last stage of a run: the model's results become document records.
// One performance record per written note, one tempo record per tempo
// event, one MIDI expression per controller event, each handed to the host
// the moment it is built, under the run set's four data modes.
#pragma once

#include <cstdint>

#include "kinetica/model/event_lists.h"

namespace kinetica {

// What the writer asks of the passes' services; each has a neutral answer
// until its service is set: the automatic dynamic approach, level 0, and
// the anticipation at 120 quarter notes a minute.
struct WriterServices {
    int16_t (*dynamicApproachOfNote)(int32_t note) = nullptr;
    int16_t (*spanValueOfNote)(int32_t note) = nullptr;
    int32_t (*anticipationInVdu)(int16_t measure, int32_t position, int32_t milliseconds) = nullptr;
    // Writes what a technique event sends; `counter` counts the staff
    // measure's MIDI expressions written.
    void (*writeTechniqueActions)(const ControllerEvent& event, int16_t staffNumber, int16_t* counter) = nullptr;
};
void SetWriterServices(const WriterServices& services);
const WriterServices& CurrentWriterServices();

// The tempo record's ratio of a metronome count of the beat unit, in 64
// bits and only then stored: large units and counts overflow 32.
int32_t TempoRatio(int16_t beatUnit, int32_t tempoCount);
// The MIDI message of a controller event kind; false for a kind that is not
// written as one message.
bool ControllerMessage(int16_t kind, int16_t value, int16_t second, int16_t rawStatus, bool quietVolume,
                       int16_t message[3]);

// False only when the user cancelled; a failed write is alerted and ends
// its step.
bool WritePerformanceData();

}  // namespace kinetica
