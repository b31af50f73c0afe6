// Carrying the measure-keyed data of copied measures to their destination
// measures when a region is pasted: the chosen measure attributes (key,
// time signature, width, repeats, tempo, ...) and, staff pair by staff pair,
// the chosen staff-measure items (ossias, texts, MIDI data, smart shapes,
// expressions, measure-number positions, graphics). The entries themselves
// are copied elsewhere.
//
// Kind lists are arrays of (kind, selection byte) entries ended by kind -1;
// an entry counts only when its selection byte is nonzero. Attribute kinds
// are 0-11, item kinds 0-7 (chords, kind 7, are not pasted here).
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

struct EREGION;
struct ItemSelectionFlags;
struct ItemTransferEntry;
struct STVMUSICPOINT;

// A measure-attached smart shape found starting in a measure.
struct MassEditSmartShapeInfo {
    int16_t staff = 0;      // its left end's staff
    int16_t shapeId = 0;
    int16_t incidence = 0;  // its mark in the measure; -1 once the shape is gone
};

// An expression assignment found in a measure.
struct MassEditInstMeasExprInfo {
    int16_t staff = 0;      // the staff it is drawn on
    int16_t firstWord = 0;  // the expression it names
    int16_t index = 0;
};

// Nothing when the destination slot holds the placeholder staff.
void PasteMeasureAttributes(const EREGION& region, const STVMUSICPOINT& destination, const ItemTransferEntry* kinds);
// The independent keys (kind 0) and time signatures (kind 1) of the region's
// staves, for the staves that allow them.
void PasteIndepSigs(const EREGION& region, const STVMUSICPOINT& destination, const ItemTransferEntry* kinds);
// The item kinds of the flags' item kind list, and the staff-list
// expressions when the flags ask for them. Nothing when the destination
// slot holds the placeholder staff.
void PasteMeasureItems(const EREGION& region, const STVMUSICPOINT& destination, const ItemSelectionFlags& flags);

// The destination's measure-attached shapes starting on the destination
// staves give way to copies of the source's starting on the source staves
// (position n of one staff list pairs with position n of the other).
void PasteMeasureSmartShapes(int16_t sourceMeasure, int16_t destMeasure, const STVLIST<int16_t>& sourceStaves,
                             const STVLIST<int16_t>& destStaves);
// Appends the measure-attached shapes whose left end lies in the measure on
// one of the staves; true when it found any.
bool CollectStartingSmartShapes(int16_t measure, STVLIST<MassEditSmartShapeInfo>& out,
                                const STVLIST<int16_t>& staves);
// Deletes the listed shapes, last first. Each deletion lowers by one the
// incidences in `renumber` (when given) that lay above the deleted mark and
// marks the same shape there as gone.
void DeleteCollectedSmartShapes(int16_t measure, STVLIST<MassEditSmartShapeInfo>* renumber,
                                const STVLIST<MassEditSmartShapeInfo>& list);
// A copy of the mark's shape under a new id on the destination staff, moved
// by (destMeasure - measure) measures, with marks and centre shapes of its
// own; false when nothing was copied.
bool CopySmartShapeToMeasure(int16_t measure, int16_t incidence, int16_t destStaff, int16_t destMeasure);

// The destination's chosen assignments on the destination staves give way
// to copies of the source's chosen ones on the source staves. Staff-list
// assignments are chosen by `staffListFlag`, single-staff ones by
// `singleStaffFlag`.
void PasteMeasureExpressions(int16_t sourceMeasure, int16_t destMeasure, const STVLIST<int16_t>& sourceStaves,
                             const STVLIST<int16_t>& destStaves, bool staffListFlag, bool singleStaffFlag);
void CollectMeasureExpressions(int16_t measure, STVLIST<MassEditInstMeasExprInfo>& out,
                               const STVLIST<int16_t>& staves);
// Deletes the listed assignments that are chosen, last first.
void DeleteCollectedExpressions(int16_t measure, const STVLIST<MassEditInstMeasExprInfo>& list, bool staffListFlag,
                                bool singleStaffFlag);
bool DeleteExpressionIfChosen(int16_t measure, int16_t index, bool staffListFlag, bool singleStaffFlag);
// Appends a copy of a chosen assignment to the destination measure; a copy
// of a single-staff assignment is moved onto the destination staff.
bool CopyExpressionToStaff(int16_t destStaff, int16_t sourceMeasure, int16_t destMeasure, int16_t index,
                           bool staffListFlag, bool singleStaffFlag);
