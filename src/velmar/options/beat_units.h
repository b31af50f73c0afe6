// Beat units of tempo values and the displayed timing unit of playback
// offsets.
//
// A tempo counts beats per minute of a beat unit: one of nine plain or dotted
// note values, each with an index 1..9, a duration in VDU and a menu command.
// Timing offsets are stored in VDU and shown as a percentage of a quarter
// note (100 % = 1024 VDU).
#pragma once

#include <cstdint>

// The menu command of the first beat unit (whole note); the nine commands
// follow in index order.
constexpr int32_t kFirstBeatUnitCommand = 29101;
constexpr int16_t kBeatUnitCount = 9;

// The unit's duration; 1024 (a quarter) for an index that names no unit.
int32_t BeatUnitIndexToDuration(int32_t index);
// The unit a duration falls in: between two units' durations it takes the
// shorter one, and everything below a dotted sixteenth is a sixteenth.
int32_t DurationToBeatUnitIndex(int32_t duration);
// 1..9; 0 for a command outside the beat unit commands.
int32_t BeatUnitControlIdToIndex(int32_t commandId);
// The command's duration; 1024 for a command outside them.
int32_t BeatUnitControlIdToDuration(int32_t commandId);
// The unit's command; 0 for an index outside 1..9.
int32_t BeatUnitIndexToControlId(int16_t index);

// VDU shown as percent of a quarter note.
double VduToDisplayUnits(int16_t vdu);
// Percent of a quarter note back to VDU, to the nearest (halves upward), held
// inside the 16-bit range the value is stored in.
int16_t DisplayUnitsToVdu(double displayUnits);
