// Deleting the measures of a region, and clearing a region without removing
// measures. Deletion erases what the region covers, moves the later measures
// down, removes the freed numbers at the end and repairs everything keyed by
// measure number (staff styles, multimeasure rests, frozen systems,
// text-repeat targets, staff systems and pages) in the score and every
// linked part. A first or last measure only partly selected is kept and the
// score is rebarred from the region's first measure. Runs inside the
// caller's edit pair; the caller's part is current again on every exit.
#pragma once

#include <cstdint>

struct EREGION;
class MassEditSession;

// DeleteMeasures with a progress display, the staff groups' measure ranges
// following and the music window repositioned. False when the user broke
// off or no measure was deleted.
bool DeleteMeasuresWithProgress(const EREGION& region);
// False for an empty or invalid region, without a document, on a user break
// at a progress step (the work done so far stays) or when the rebar of a
// partial region failed. A region past the last measure is cut at the end of
// the last measure.
bool DeleteMeasures(const EREGION& region, MassEditSession* progress, bool updateLayout);
// The number of whole measures the last DeleteMeasures removed (also when
// it broke off after removing some).
int16_t GetLastDeletedMeasureCount();
// Empties the region: its staff styles (score and parts), staff-measure
// items, its measure-level items when it is whole measures on all slots
// (else, with `clearMeasureItems`, its tempo changes) and its music: notes
// become rests with `keepRests`, else the entries go. False on a user break.
bool ClearRegion(const EREGION& region, bool keepRests, bool clearMeasureItems);
// The per-part repairs of a deletion of `count` measures at `first` on the
// current part; whether anything changed. `partial` and `region` remove the
// assignments inside a partly deleted region.
bool ShiftStaffStylesForDelete(int16_t first, int16_t count, bool partial, const EREGION& region);
bool ShiftMultiMeasRestsForDelete(int16_t first, int16_t count);
bool ShiftFreezeMeasuresForDelete(int16_t first, int16_t count);
