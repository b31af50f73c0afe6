// Beam group geometry: the stem direction of a beamed group, its number of
// beams and the primary beam line for stems up and for stems down, with the
// user's beam alterations applied. Entry drawing reads the line of the
// chosen direction for stems and beams; the other line serves split stems.
//
// All positions are 1/64 VVPU unless a field says otherwise; y grows upward.
// UI thread only.
#pragma once

#include <cstdint>
#include "velmar/records/entry_flags.h"

class KeySpec;
class LTGRAF;
class TENTRY;

// Bits of TENTRY::staffFlags read here (stems forced up or down are
// kStaffFlagsStemMode2 and kStaffFlagsStemMode3).
enum : uint32_t {
    kStaffFlagsFixedStemEnds = 0x0100,
    kStaffFlagsFlatBeams = 0x0200,
};
// Note word bits: the note belongs to the upper part of a split stem.
constexpr uint32_t kNoteUpperStemPart = 0x02000000;

// Entry details of beam alterations, keyed by the group's first entry: one
// record is two 10-byte incidences.
constexpr uint16_t kBeamAlterDownTag = 1025;
constexpr uint16_t kBeamAlterUpTag = 1026;

// The primary beam of one stem direction: its upper edge at any x is
// y + rise x (x - `x`) / run.
struct BeamLine {
    int32_t x = 0;       // 1/64 VVPU: the first stem's x
    int32_t y = 0;       // 1/64 VVPU: the beam's upper edge at x
    int16_t run = 1;     // VVPU, never 0
    int16_t rise = 0;    // VVPU
    int16_t width = -1;  // beam thickness, 1/64 VVPU; -1 = the document's

    // The upper edge at x, rounded half away from zero.
    int32_t YAt(int32_t atX) const;
};

#pragma pack(push, 2)
// A beam alteration (details 1025 and 1026; the same form serves 1027 and
// 1028): distances in VVPU, the width in 1/64 VVPU.
struct BeamMods {
    int16_t startHorizAdjust = 0;
    int16_t startVertAdjust = 0;
    int16_t endHorizAdjust = 0;
    int16_t endVertAdjust = 0;
    int16_t secondaryBeamDav = 0;  // secondary beams only: the duration the record applies to
    int16_t mode = 0;              // the beam-slope style the record was made for
    int16_t beamWidth = -1;        // -1 = the document's
    int16_t reserved[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(BeamMods) == 20);

// Loads record `index` (incidences 2 x index and 2 x index + 1) of a beam
// alteration detail of an entry as a two-incidence detail does; false, `out`
// emptied, when the record is missing.
bool LoadBeamAlteration(uint16_t tag, int32_t entryNumber, int16_t index, BeamMods* out);

// Follows the stem ends of a group for the flat-beam test of style 2: the
// end nearest the middle line, how many entries share it, and whether the
// ends keep level, rise or fall.
struct BeamTrend {
    enum : int32_t { kNone = 0, kFirst = 1, kLevel = 2, kRising = 3, kFalling = 4, kMixed = 5 };
    static constexpr int32_t kNoExtreme = int32_t(0x80000001);

    int32_t innermost = kNoExtreme;
    int32_t innermostIndex = -1;
    int32_t innermostCount = 0;
    int32_t trend = kNone;
    int32_t last = 0;

    void Add(int32_t value, int32_t index, bool up, int32_t middle);
};

// The number of beams of a duration: 0 from a quarter (1024 VDU) up, 1 for
// 512 to 1023, 2 for 256 to 511, one more per halving; 11 for 0 (and for
// negative durations).
int16_t BeamCountOf(int32_t duration);

// When the two ends lie further apart than `maxRise`, the lower end is
// raised (raiseLower) or the higher end lowered until they do not.
void LimitBeamRise(int32_t& a, int32_t& b, int32_t maxRise, bool raiseLower);
// The line grid of the staff: origin G, one line every `spacing`.
int32_t SnapToLineGrid(int32_t origin, int32_t spacing, int32_t y, int32_t offset);

struct BeamGroup {
    uint8_t stemUp = 0;
    int16_t beamCount = 0;
    int16_t firstIndex = 0;
    int16_t lastIndex = 0;
    BeamLine upBeam;
    BeamLine downBeam;
    BeamMods upAlter;
    BeamMods downAlter;
    uint8_t upAltered = 0;
    uint8_t downAltered = 0;

    // Fills the record for the entries first..last of the frame. Reads
    // entries and details only.
    void Compute(const LTGRAF& frame, int32_t first, int32_t last, bool graceGroup, const KeySpec* keySpec);

    // Flat-beam tests of the three slope styles.
    bool IsFlatByStyle1(const TENTRY& entry) const;
    bool IsFlatByStyle2(const BeamTrend& trend) const;
    bool IsFlatByStyle3(int32_t style3Index) const;
    // Moves a sloped line that runs near the staff onto the line grid and
    // clear of the group's notes. `middle` is the middle line x 64, `spacing`
    // the first entry's line spacing (1/64 VVPU); a spacing of 0 (an
    // unprepared entry) leaves the line as it is.
    void SnapBeamToStaff(const LTGRAF& frame, BeamLine& line, int32_t& endY, int32_t middle, int32_t spacing,
                         bool up) const;
    // The start plus half the beam, or the end less half of it, lies within
    // two spaces of the middle line.
    static bool BeamNearStaff(int32_t start, int32_t end, int32_t halfThickness, int32_t middle, int32_t spacing);
};

// The size ratio of the graphics state (font scaling / view scale); 0 when
// the view scale is 0.
double EntrySizeRatio();
// A document distance at the size ratio, rounded half away from zero.
int32_t ScaleBySizeRatio(int32_t value, double ratio);
