// The reports of drawn chord symbols and their fretboards, kept with the
// screen tracker of the staff measure so that the chord tool finds, selects
// and drags the chord under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"
#include "velmar/graphics/gstate_scales.h"

// Where a chord piece was drawn: the five drawing scales and its origin in
// 1/64 VVPU (x before alignment or centring, y on its baseline).
struct ChordPlacement {
    GSTATE_SCALES scales;
    int32_t x = 0;
    int32_t y = 0;
};
static_assert(sizeof(ChordPlacement) == 28);

// A piece of a chord attached to a beat of its staff measure.
class Chord_Beat_Report_Obj : public IMT_Attached_Report_Obj {
public:
    bool SameItem(const Chord_Beat_Report_Obj& other) const
    {
        return staff == other.staff && measure == other.measure && chordIndex == other.chordIndex;
    }
    int16_t chordIndex = 0;
    ChordPlacement placement;
    int32_t horzDav = 0;
    int16_t posadd = 0;
    int16_t lineadd = 0;
};

class Chord_Object : public Chord_Beat_Report_Obj {};
class Fretboard_Object : public Chord_Beat_Report_Obj {};
