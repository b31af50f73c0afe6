// Where one kind of number of a measure-number region sits: the numbers at
// system starts, the numbers every n measures or those of multimeasure
// rests, each with its offsets, the side of the measure it is aligned to
// and its justification in the region's half in effect. The position
// dialog edits them and the region is stored as one undo step. UI thread
// only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct MeasNumbRegion;

constexpr int32_t kUndoMeasureNumberPosition = 5385;

enum : int32_t {
    kRegionStartNumbers = 0,
    kRegionMultipleNumbers = 1,
    kRegionMmRestNumbers = 2,
};

// A kind's place as the number placement reads it.
struct RegionNumberPosition {
    int32_t horizontal = 0;     // VVPU
    int32_t vertical = 0;
    int32_t alignment = 0;      // 0 left, 1 right, 2 centre
    int32_t justification = 0;  // 0 left, 1 right, 2 centre
};

RegionNumberPosition GetRegionNumberPosition(const MeasNumbRegion& region, int32_t kind);
void SetRegionNumberPosition(MeasNumbRegion& region, int32_t kind, const RegionNumberPosition& position);

// Runs the dialog on region `index` of the current document for the kind,
// previewing the preview measure's number; on OK the region is stored.
// False on Cancel, for a kind outside 0-2, or when the region does not load
// or could not be stored.
bool EditRegionNumberPosition(HWND parent, int32_t index, int32_t kind, int16_t previewMeasure);
