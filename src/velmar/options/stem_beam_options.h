// The document options that stem and beam geometry read: the beam-slope
// style and the beaming word (option record 55 words 0 and 1), the beam and
// stem distances of record 34, the reversed-stem allowance (record 35 word
// 2), the beam thickness (record 76 words 4 and 5, one 32-bit value) and the
// cross-staff switch (record 26 word 4) and the width of a stem line (record
// 78 word 5), and a further beam distance of record 17 (word 3).
//
// The values start at the defaults of a new document and the load reads
// them from the option records; the save writes back the beam values the
// beam option page edits. UI thread only.
#pragma once

#include <cstdint>

// Bits of `beamingFlags`.
enum : uint16_t {
    kBeamingRestsAtBeamEnds = 0x0001,        // a beam may start or end on a rest
    kBeamingRestsInsideFour = 0x0002,        // the four eighths may hold rests inside
    kBeamingFourEighths = 0x0008,            // four eighths in 4/4 are beamed together
    kBeamingRestsAtEndsOfFour = 0x0010,      // the four eighths may start or end on a rest
    kBeamingRestsCountForExtremes = 0x0020,  // rests count for a beam's highest and lowest stem ends
    kBeamingStemsOnRests = 0x0040,           // rests inside a beam get stems
    kBeamingNoStaffSnap = 0x0080,            // sloped beams are not snapped to the staff lines
    kBeamingRestsCarryBeams = 0x0100,        // secondary beams run over rests
};

struct StemBeamOptions {
    int16_t beamSlopeStyle = 2;            // 1, 2 or 3
    uint16_t beamingFlags = 0x001A;       // as a new document's record holds it
    int16_t maxBeamRise = 12;              // VVPU
    int16_t beamSpacing = 18;              // VVPU
    int16_t minBeamReach = 0;              // VVPU
    int16_t stemLength = 84;               // VVPU
    int16_t shortStemLength = 60;          // VVPU
    int32_t beamThickness = 768;           // 1/64 VVPU
    int16_t beamOption17d = 18;            // VVPU
    int16_t reversedStemAllowance = 432;   // VVPU
    uint8_t crossStaffNotation = 1;        // cross-staff notes sit on their target staff
    int16_t stemLineWidth = 224;           // 1/64 VVPU
};

extern StemBeamOptions DocStemBeamOptions;

// Every value back to its default.
void ResetStemBeamOptions();
// Reads the values from the current document's option records; a missing
// record keeps them.
void LoadStemBeamOptions();
// Writes the beaming style and word, the beam distances and the beam
// thickness into their option records (the other words of those records
// are kept).
void SaveStemBeamOptions();
