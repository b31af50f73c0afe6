// Articulations on entries: every articulation assignment of an entry drawn
// (or measured) against the entry's notes and drawn rectangle: above or below
// by the definition's rules, kept outside the staff or centred in a staff
// space, the main or the flipped symbol, or the main symbol repeated down
// (arpeggio-like) or across (trill-like). The assignments of one entry are
// all placed against the same rectangle: only their own offsets separate
// them.
//
// Coordinates are VVPU, y up; x is measure-relative (the graphics state's
// measure origin is added when handed to the context); entry rectangles are
// 1/64 VVPU. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class Report_Object;
class TENTRY;
class ENTREPORT;
struct ArticAssign;
struct ArticDef;
struct ViewPosition;

// Stem side handed to the placement: 1 up, 2 down, 0 free.
enum : int32_t {
    kArticStemSideFree = 0,
    kArticStemSideUp = 1,
    kArticStemSideDown = 2,
};

// The least step of a vertical copy: a step that rounds to 0 would never
// reach the bottom note.
constexpr int32_t kArticMinCopyStep = 1;

// The staff rules of a symbol whose y lies between the limits (VVPU): with
// `keepOutside`, half a space beyond the staff edge or the rectangle,
// whichever is farther, on the side of the rectangle's middle; else the middle
// of the staff space y falls in, counted from the reference line. Outside the
// limits y is answered unchanged.
int32_t ApplyArticulationStaffRules(int32_t y, int32_t rectTop, int32_t rectBottom, int32_t upperLimit,
                                    int32_t lowerLimit, int32_t referenceLine, int32_t space, bool keepOutside);

// Where the single symbol of an assignment goes: out x and y (VVPU, x as
// given plus the offsets); answers whether the flipped symbol applies.
// `entryRect` (1/64 VVPU, may be null) is what automatic placement measures
// from; `staffY` is the staff's vertical position for the staff rules.
bool CalcArticulationPosition(const ArticDef& def, const ArticAssign& assign, int32_t x, int32_t topY,
                              int32_t bottomY, int32_t staffY, bool stemUp, int16_t staff, int16_t measure,
                              int32_t elapsed, int32_t* outX, int32_t* outY, const ERECT* entryRect,
                              int32_t stemSide);

// Draws one assignment with a loaded definition; answers the definition's
// flag 0x200 as 1 (0 when nothing is drawn). The drawn rectangle is appended
// to `rects` when given. `displayObject` is the object the articulation tool
// redraws (null from entry drawing).
uint8_t DrawArticulation(const ArticDef& def, const ArticAssign& assign, int32_t entryX, int32_t topY,
                         int32_t bottomY, bool stemUp, int16_t staff, int16_t measure, int16_t layer,
                         int32_t entryNumber, int16_t assignIndex, int32_t elapsed, const ERECT* entryRect,
                         STVLIST<ERECT>* rects, ENTREPORT* report, Report_Object* displayObject, int32_t stemSide);
// The same after loading the definition `assign.imrkdef`; nothing is drawn
// (0) when it is incomplete.
uint8_t DrawArticulationById(const ArticAssign& assign, int32_t entryX, int32_t topY, int32_t bottomY, bool stemUp,
                             int16_t staff, int16_t measure, int16_t layer, int32_t entryNumber,
                             int16_t assignIndex, int32_t elapsed, const ERECT* entryRect, STVLIST<ERECT>* rects,
                             ENTREPORT* report, Report_Object* displayObject, int32_t stemSide);

// Every assignment of the entry, when the drawing options show articulations
// and the entry has and shows them. A rest is placed against the point of
// its x and rest position.
void DrawEntryArticulations(const ViewPosition& position, const TENTRY& entry, const ERECT* entryRect,
                            STVLIST<ERECT>* rects, ENTREPORT* report);
