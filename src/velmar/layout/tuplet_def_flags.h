// The named bits of a tuplet definition's two flag words (TupletDef, detail
// record 1072): tuplFlag (offset 8) and flag (offset 18). The drawing, the
// tuplet tool and the tuplet option page name the bits through this header;
// what a bit means in a file never changes.
#pragma once

#include <cstdint>

// Bits of TupletDef::tuplFlag.
enum : uint16_t {
    kTupletLevel = 0x0001,          // keep the bracket level (ignore slopes)
    kTupletReachSpanEnd = 0x0002,   // the bracket reaches the end of the tuplet's time
    kTupletMetricCentre = 0x0004,   // the number sits on the metric middle
    kTupletAvoidStaff = 0x0008,     // bracket ends and number stay out of the staff
    kTupletAutoRule2 = 0x0010,      // second automatic-bracket rule
    kTupletHidden = 0x0020,         // drawn greyed, on the screen only
};

// Bits and fields of TupletDef::flag.
enum : uint16_t {
    kTupletStyleMask = 0x000F,        // number style 0-4
    kTupletPlacementMask = 0x0070,    // placement 0-4
    kTupletHorizontalMoves = 0x0080,  // a drag moves the tuplet sideways too
    kTupletNoNudge = 0x0100,          // no horizontal nudge of the number
    kTupletBreakBracket = 0x0200,     // the bracket breaks around the number
    kTupletRightHookAsLeft = 0x0400,  // the right hook takes the left hook's length
    kTupletReferenceBelow = 0x0800,   // entry-level reference below the notes
    kTupletShapeMask = 0x3000,        // shape 0-3
    kTupletFrameLevel = 0x4000,       // placed for the whole frame, drawn after its entries
    kTupletAutoBracket = 0x8000,      // no shape where the beam shows the grouping
};

// Values of the number style field (kTupletStyleMask).
enum : int32_t {
    kTupletNumberNone = 0,
    kTupletNumberOnly = 1,      // the tuplet's number
    kTupletNumberRatio = 2,     // the ratio of the two numbers
    kTupletNumberAndNote = 3,   // the number with its note value
    kTupletRatioAndNotes = 4,   // the ratio with both note values
};

// A new definition's flag word: number style 1, placement 1, the number
// not nudged, the bracket broken around the number, the right hook as the
// left, shape 2 (a bracket), placed for the frame.
constexpr uint16_t kTupletDefaultFlag = 0x6711;

constexpr int kTupletPlacementShift = 4;
constexpr int kTupletShapeShift = 12;
