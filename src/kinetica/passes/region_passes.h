// The small whole-region passes around the term interpretation: the
// document's own tempo and controller data taken into the model, the
// devices' pitch-bend ranges, a piano following its soloist's dynamics,
// stale mute marks cleared, the tempo restated at forward repeats,
// fermatas, breaths and caesuras held, final bars slowed into, sixteenths
// after dotted eighths aligned with triplets against them; and the two
// command expressions the technique actions place (program and channel
// changes).
#pragma once

#include <cstdint>

namespace kinetica {

// Cell flags these passes leave.
constexpr int32_t kCellUserTempo = 0x1000000;
constexpr int32_t kCellFinalBar = 0x8000000;
constexpr int32_t kCellUserControllers = 0x20000000;

// Flags of the tempo points: a single user tempo of a measure is fixed
// (bit 0); a tempo restated after a hold or at a repeat restores.
constexpr uint16_t kPointUserTempoMany = 0x2;
constexpr uint16_t kPointUserTempo = 0x3;
constexpr uint16_t kPointRestated = 0x20;

// Controller kinds of the registered parameter that sets the pitch-bend
// range.
constexpr int16_t kControllerParameterHigh = 11;
constexpr int16_t kControllerParameterLow = 12;
constexpr int16_t kControllerDataHigh = 13;
constexpr int16_t kControllerDataLow = 14;

// Note flags of a sixteenth aligned to a triplet.
constexpr uint32_t kNoteAlignedLonger = 0x100;
constexpr uint32_t kNoteAlignedToTriplet = 0x200;
// Note flag of a chord held by a fermata or ending at a final bar.
constexpr uint32_t kNoteChordHeld = 0x400;

void IncorporateUserTempo();
void IncorporateUserControllers();
void SendPitchBendRanges();
// A soloist with piano (three staves: the solo, then the piano's two): at
// each dynamic marking of the solo part whose level the piano is not at,
// the marking is copied below the piano's upper staff, and both piano
// staves take the soloist's level there.
void FollowSoloDynamics();
void ClearStaleMutes();
void RestateTempoAtRepeats();
void InterpretFermatas();
void InterpretFinalBars();
void AlignDottedRhythms();

// The program change of a technique at a point of a staff (position -1 in
// the region's first measure: before its first note).
void InsertProgramCommand(int16_t staff, int16_t measure, int32_t position, int16_t program, int16_t bank);
// The channel change of a technique; a channel word with 0x8000 sets
// nothing, and one already in force at the point is not repeated unless
// `force` is set.
void InsertChannelCommand(int16_t staff, int16_t measure, int32_t position, int16_t channel, int16_t reserved,
                          int16_t force);

// Plugs the passes into the run.
void InstallRegionPasses();

}  // namespace kinetica
