// Carrying the records keyed by a measure number to another measure, for
// the measure commands: after they shift the measure list, each measure
// whose number changed has its measure-level records and its staff-measure
// items copied or moved onto its new number (from the last measure down on
// insertion, upwards on deletion). Records are copied or moved, never
// renumbered in place; what is left behind is cleared by the caller.
#pragma once

#include <cstdint>

class SMARTSHAPE;

// A measure mark remembered with its measure while a shape's marks move.
struct MeasMarkListItem {
    int16_t measure = 0;
    int16_t shapeId = 0;
    int16_t centerShape = 0;
};

// Frame holders, smart shapes, measure texts, measure-number positions,
// ossias, MIDI data, graphics and chords of every staff, and the measure's
// expression assignments. Nothing when the measures are equal or either
// is 0.
void MoveMeasureStaffItems(int16_t from, int16_t to);
// Independent signatures, tempo, repeats with their placements, the beat
// chart and the other measure records (the expressions of `to` go). The
// measure spec itself is left to the caller.
void MoveMeasureLevelItems(int16_t from, int16_t to);
// Each staff of the score's list loses its independent signatures at `to`
// and takes a copy (own composite lists) of those at `from`.
void CopyIndepSigsToMeasure(int16_t from, int16_t to);
// The marks of `from` naming shapes that are not measure-attached move to
// `to`, and those shapes' ends in `from` follow.
void MoveSmartShapeMeasureRefs(int16_t from, int16_t to);
// The measure-attached shapes of the destination staff starting in `to` are
// deleted; those of the staff starting in `from` move there.
void MoveStaffSmartShapes(int16_t staff, int16_t from, int16_t destStaff, int16_t to);
// Moves the shape of the measure's mark to the destination staff and by
// (to - measure) measures, with its marks; false when the mark or its shape
// is missing or the shape would leave the range of measure numbers.
bool MoveSmartShapeToMeasure(int16_t measure, int16_t incidence, int16_t destStaff, int16_t to);

// Loads the shape the measure's mark names; its id, 0 when the mark or the
// shape is missing.
int16_t LoadShapeAtMark(int16_t measure, int16_t incidence, SMARTSHAPE& shape);
// Puts both ends of the shape on the destination staff and `distance`
// measures on, appending first the measures the new ends need beyond the
// last one (only an end that lay within the score can ask for more); false,
// the shape unchanged, when an end would leave the range of measure numbers.
// Shared by the moves and the paste of smart shapes.
bool ShiftShapeEnds(SMARTSHAPE& shape, int16_t destStaff, int32_t distance);
