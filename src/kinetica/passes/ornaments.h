// Written ornaments become played notes: trills, mordents, turns, slides,
// shakes, tremolo strokes, rolls, flams and grace notes on the beat. The
// pass walks the model's notes and decides for each ornament what it is,
// which letters it plays (O the main note, P the step above, N the step
// below, Q a minor third above, M two steps below), how long one of its
// notes lasts and how many it plays; the write-out then turns that plan
// into hidden entries of the document and notes of the model. Under the
// glissando option the pass also plays the jazz pitch effects of a note
// and its glides to the next notes by pitch bend, and guitars and bending
// winds shake by pitch bend rather than by notes.
#pragma once

#include <cstdint>
#include <string>

#include "kinetica/model/pitch_services.h"
#include "kinetica/model/note_queries.h"

namespace kinetica {

// Mode bits of a plan.
constexpr uint32_t kOrnamentPattern = 0x1;
constexpr uint32_t kOrnamentStrokes = 0x2;
constexpr uint32_t kOrnamentTwoEntryTremolo = 0x4;
constexpr uint32_t kOrnamentGraceOnBeat = 0x8;
constexpr uint32_t kOrnamentTrill = 0x200;
constexpr uint32_t kOrnamentUnmeasured = 0x400;
constexpr uint32_t kOrnamentWrittenOut = 0x1000;
constexpr uint32_t kOrnamentTurn = 0x2000;
constexpr uint32_t kOrnamentTurnAtEnd = 0x4000;
constexpr uint32_t kOrnamentAlternation = 0x8000;

// Note flags the pass reads or sets.
constexpr uint32_t kNoteTechniqueTremolo = 0x8000000 | kNoteRealised;
// Articulation flags.
constexpr uint32_t kArticulationTurnText = 0x80000;
constexpr uint32_t kArticulationOrnamentOnFirst = 0x8000000;
// Entry flags of the second entry of a two-entry tremolo.
constexpr uint32_t kEntryTremoloPair = 0x80000;

// What the write-out is to do with one note.
struct OrnamentPlan {
    uint32_t mode = 0;
    std::string pattern;
    int32_t length = 0;       // of one ornament note, VDU
    int32_t count = 0;        // strokes of the stroke modes
    int32_t leadingTime = 0;  // a turn after a long first note
    int16_t graceStrokes = 0; // flams and drags before a struck note
    bool humanise = true;     // a long trill may accelerate
    // Strokes at the slower speed of a string library that also triggers
    // its own tremolo: each written stroke ends a sixth of its length early.
    bool strokesShortened = false;
    int32_t note = 0;         // the main note (the grace note in grace mode)
    int32_t resume = 0;       // where the walk goes on; 0: the next note
};

// The values of the run the decisions read.
struct OrnamentSettings {
    uint32_t styleOptions = 0;
    int16_t mood = 0;  // percent
    OrnamentSpeeds speeds;
    int32_t turnSpeed = 0;   // notes per minute
    int32_t shakeSpeed = 0;
    int16_t startStopMode = 0;
};

OrnamentSettings RunOrnamentSettings();

// The tempo at the note in eighth notes per minute (120 when none is
// known), and the length of one ornament note at N notes per minute.
int32_t OrnamentTempo(int32_t note);
int32_t OrnamentNoteLength(int32_t tempo, int32_t notesPerMinute);
// A random spread of -a..a VDU scaled by the mood.
int32_t OrnamentSpread(int32_t a, int16_t mood);

// The plan for the note; mode 0 when it plays no ornament (the walk
// still resumes at `resume` when that is set).
OrnamentPlan ClassifyOrnament(int32_t note, const OrnamentSettings& settings);

// The pass over the whole model; always true.
bool RealizeOrnaments();
void InstallOrnamentPass();

}  // namespace kinetica
