// The second half of the ornament pass: a planned ornament gets the pitches
// of its letters, its exact number of notes and each note's start and
// length, and is then written twice: as hidden entries right behind the
// main entry in the document (marked as the library's own, so that a later
// run removes them first) and as notes of the model right behind the main
// chord, so that the later passes shape and write them like written notes.
// The main note is muted in the document and marked as realised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kinetica/passes/ornaments.h"

namespace kinetica {

// Entry flags of an entry the library writes, and their word.
constexpr uint32_t kWrittenEntryFlags = 0xD8028000u;
constexpr uint16_t kWrittenEntryWord = 0x800;
constexpr uint32_t kWrittenNoteFlag = 0x80000000u;
// A muted note of a written entry, and the entry's own marks.
constexpr uint32_t kMutedNoteFlags = 0x400000u | 0x80u;
constexpr uint32_t kMutedEntryFlags = 0x02000000u | 0x20000000u;

// A step and alteration (relative to the key signature).
struct OrnamentPitch {
    int16_t step = 0;
    int16_t alteration = 0;
};

// The pitches the letters of a pattern stand for.
struct OrnamentPitches {
    OrnamentPitch main;   // O
    OrnamentPitch upper;  // P
    OrnamentPitch lower;  // N
    OrnamentPitch third;  // Q
    OrnamentPitch below;  // M
};
OrnamentPitches OrnamentNeighbours(int32_t note, const OrnamentPlan& plan);

// The letter of the n-th note (from 0): beyond the pattern its last two
// letters alternate.
char PatternLetter(const std::string& pattern, int32_t n);

// The notes of a trill: how many, and the length of each (the first ones
// slower when it accelerates).
struct TrillTiming {
    int32_t count = 0;
    int32_t length = 0;
    std::vector<int32_t> leading;  // lengths of the accelerating first notes
};
TrillTiming TrillNotes(int32_t note, const OrnamentPlan& plan, bool mayAccelerate);

// Writes the planned ornament; returns the number of notes it put into
// the model behind the main chord (0 when it wrote nothing).
int32_t WriteOutOrnament(const OrnamentPlan& plan);

}  // namespace kinetica
