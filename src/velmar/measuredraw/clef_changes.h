// The clef changes of one staff measure, drawn after its entries: the
// entries of the frame holder's mid-measure clef list at their positions, a
// clef at the start of a measure that does not open its system, and the clef
// of the next measure placed just before the closing barline (also as a
// courtesy clef at the end of a system). The clefs themselves are drawn by
// DrawClef and found by GetShownClefAt. UI thread only.
#pragma once

#include <cstdint>

class GFHOLD;
struct MSPEC;
struct StaffSpec;

// Where one staff measure lies and what it shows, as the system drawing
// hands it over. Positions are VVPU; `left` and `right` are the measure's
// edges, `staffY` its staff's top line.
struct ClefChangePlace {
    int16_t systemId = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t nextMeasure = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t staffY = 0;
    float staffPercent = 100.0f;  // the staff's size in its system
    bool splitPiece = false;      // only the piece pieceStart .. pieceEnd is drawn
    int32_t pieceStart = 0;
    int32_t pieceEnd = 0;
    bool startFlag = false;       // the measure opens its system
    uint16_t trackerFlags = 0;    // the staff tracker's measure flags (0x0200: last of the system)
};

// A staff shows no clefs where its spec has flag B 0x0008, or is a
// tablature staff with flag C 0x0001.
bool StaffShowsNoClefs(const StaffSpec& spec);

// Runs DrawMidMeasureClefs when a holder is given, then
// DrawClefChangeAtMeasureEnd; the measure origin of the graphics state comes
// back as it was.
void DrawMeasureClefChanges(const ClefChangePlace& place, const MSPEC& mspec, const StaffSpec& staffSpec,
                            const GFHOLD* holder);
// With a clef list: each entry that is not hidden, not at position 0 (unless
// flagged to show there) and on a staff that shows clefs at it, at its
// position in the measure (scaled back by the staff's size) plus its own
// offset. Without one: the clef at the start of a measure that does not open
// its system, when the holder shows it there and it differs from the clef at
// the end of the previous measure (or is always shown).
void DrawMidMeasureClefs(const ClefChangePlace& place, const StaffSpec& staffSpec, const GFHOLD& holder);
// The clef of the next measure, ending the clef-change offset before the
// right edge, when it differs from the clef at the end of this measure (or
// is always shown) and the next measure does not show it at its own start;
// at the end of a system only with courtesy clefs on and without the
// measure's no-courtesy flag.
void DrawClefChangeAtMeasureEnd(const ClefChangePlace& place, const MSPEC& mspec, const StaffSpec& staffSpec,
                                const GFHOLD* holder);
