// Drawing a clef, and measuring it without drawing: the same call gives the
// same x after the clef and the same drawn bounds either way.
#pragma once

#include <cstdint>

struct ClefDef;
struct StaffSpec;
class Report_Object;

// Draws (drawFlag) or measures clef `clef` with its left edge at x (VVPU) on
// a staff whose top line is at y (VVPU), at `percent` size; answers the x
// after the clef (VVPU). The definition is `definition` when given, else the
// document's definition of the clef; a clef index outside the definitions
// draws nothing and answers x. Drawing brackets the clef with a clef marker
// in the display list being recorded (for `markerOwner`, else for the clef's
// report) and, when staff, measure and clefMeasure are not 0 and the staff
// measure has a screen tracker, hands the tracker a clef report with the
// drawn bounds. `clefMeasure` is the measure the clef belongs to (-1: the
// drawn one); `entryIndex` its clef-list entry, -1 when it is not one. The
// staff spec (may be null: a standard staff) gives the line spacing and the
// staff height that shape clefs may follow.
int32_t DrawClef(int16_t clef, int16_t staff, int16_t measure, int16_t clefMeasure, int16_t entryIndex, int32_t x,
                 int32_t y, int16_t percent, bool drawFlag, const StaffSpec* staffSpec,
                 const ClefDef* definition = nullptr, Report_Object* markerOwner = nullptr);
