// One barline drawn or measured between two heights, and the staff tests the
// system barlines use. Positions are 1/64 VVPU, y up (top is the larger);
// widths come back in 1/64 VVPU unless a name says VVPU.
#pragma once

#include <cstdint>

struct StaffSpec;

// Barline kinds: bits 4-7 of a measure's barline flags and of a staff
// group's own barline setting.
enum : int16_t {
    kBarlineKindNone = 0x00,
    kBarlineKindNormal = 0x10,
    kBarlineKindDouble = 0x20,
    kBarlineKindDashed = 0x30,
    kBarlineKindThick = 0x40,
    kBarlineKindFinal = 0x50,
    kBarlineKindTick = 0x60,
    kBarlineKindCustom = 0xE0,
};

// Draws (draw) or measures the barline of `kind` from top to bottom at x. With
// towardLeft clear the barline starts at x and extends right, set it ends at
// x and extends left. thickFirst only turns a final barline that extends
// right (thick line, then thin). Answers the width: 0 for none and unknown
// kinds; a final barline's width leaves out its thin line's own width.
// Drawing is switched off (the width still computed) when the barline lies
// outside the area being updated.
int32_t DrawBarline(int16_t kind, int16_t shape, int32_t top, int32_t bottom, int32_t x, bool towardLeft, bool draw,
                    bool thickFirst);
// One thick line with a pen of the thick width; answers that width.
int32_t DrawThickBarlineLine(int32_t top, int32_t bottom, int32_t x, bool towardLeft, bool draw);
// DrawBarline drawing, its width rounded to VVPU.
int32_t DrawBarlineVvpu(int16_t kind, int16_t shape, int32_t top, int32_t bottom, int32_t x, bool towardLeft);

// The staff takes a barline: not a staff without barlines, not hidden, and
// (with the backward-repeat flag) one that hides repeat signs, since the
// repeat bar stands on the others.
bool IsBarlineStaff(const StaffSpec& spec, bool backwardRepeat);
// As IsBarlineStaff for a barline between two measures: a staff hidden in one
// of them still takes it.
bool IsBarlineStaffInEither(const StaffSpec& thisMeasure, const StaffSpec& nextMeasure, bool backwardRepeat);
