// Erasing the music of a region, staff measure by staff measure, and the
// measure-attached smart shapes that lie inside it.
#pragma once

#include <cstdint>

struct EREGION;
struct ItemSelectionFlags;

// The entry flags of every detail kind but tuplets, cleared when a note in a
// cleared span becomes a rest.
constexpr uint32_t kClearedDetailKindFlags = 0x007254C0;
// The note id a voice-2 launcher's single rest slot carries.
constexpr int16_t kLauncherRestNoteId = 0x1F;

// Erases one staff measure inside [from, to] (VDU, inclusive; 0 to
// 0x7FFFFFFF is the whole measure, whose frames are cleared without being
// loaded). Notes in the span become rests, or are deleted with
// `eraseEntries`; grace notes are always deleted. The placeholder staff's
// first layer is left alone unless `placeholderFlag` is set.
void ClearStaffMeasureSpan(int16_t staff, int16_t measure, int32_t from, int32_t to, bool allLayers,
                           bool eraseEntries, bool placeholderFlag);
// Erases the music of the region: every staff and layer with `allStaves`,
// otherwise the region's slots (and only the current layer when only that
// one is shown).
void ClearRegionMusic(const EREGION& region, bool allStaves, bool eraseEntries, bool placeholderFlag);

// The next measure-attached shape (from the mark incidence on) whose left
// end is on the staff and which lies inside the region (or, without one,
// starts in the measure); its mark incidence, -1 when none.
int16_t FindSmartShapeInSpan(int16_t staff, int16_t measure, const EREGION* region, int16_t first);
// Deletes the shape of the measure's mark; false when nothing was deleted.
bool DeleteSmartShapeAtMark(int16_t measure, int16_t incidence);
void DeleteSmartShapesInSpan(int16_t staff, int16_t measure, const EREGION* region);

// Deletes the measure expression assignments inside the region: by position
// (an assignment in front of a pickup counts when the pickup start is
// inside), on shown layers, on staves of the region's slots; staff-list
// assignments only when the region is whole measures on all slots. With
// flags, only the kinds they choose.
void DeleteRegionExpressions(const EREGION& region, const ItemSelectionFlags* flags);

// Deletes the independent signature record of every staff of the score's
// list in the measure.
void DeleteIndepSigsOfMeasure(int16_t measure);

// Deletes the measure-level records of one measure (tempo only with
// `deleteTempo`). With `deleteMeasure` the measure spec goes too, with the
// staves' independent signatures; otherwise its repeat bits are cleared and
// its positioning goes back to mode 4 without a beat chart.
void ClearMeasureLevelItems(int16_t measure, bool deleteMeasure, bool deleteTempo);
