// The one current selection of the engine: a region and the linked part it was
// made in. Tools, menu commands, copy and paste, playback and plug-ins read
// and set it here. Because the staff slots of a region mean different staves
// in different parts, the getter translates a region made in a linked part
// into the score's current view list when the score is current, unless the
// caller asks for the region as stored.
//
// A second, one-level copy (no stack) is kept by SaveCurERegion and given back
// by RestoreCurERegion. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/eregion.h"
#include "velmar/util/music_point.h"

// The current selection: as stored (anchors included), or translated into
// what the current part's view shows. Answers `out`; null when `out` is null.
EREGION* GetCurERegion(EREGION* out, bool asStored);
// A region made in part `partId`, as the current part sees it: unchanged when
// made in the current part, when empty or when a linked part is current;
// otherwise mapped onto every slot of the score's view list that shows one of
// its staves (empty when none does). Answers `out`; null when `out` is null.
EREGION* GetCurERegionForCurrentPart(EREGION* out, const EREGION& region, int16_t partId);
// The part the selection was made in; 0 is the score.
int16_t GetCurERegionPartID();

// Stores all 28 bytes of the region. Part -1 stamps the current part and fits
// the region to the page view's list; any other id is stored as given and the
// region is left untouched.
void SetCurERegionForPart(const EREGION& region, int16_t partId);

// Setters that stamp the selection with the current part.
void SetCurERegion(uint16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
                   int16_t endMeas, int32_t endPos);
// Slots given directly; the anchors are left as they are.
void SetCurERegionSlots(uint16_t list, int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot,
                        int16_t endMeas, int32_t endPos);
// The point's slot, measure and position; its list word is not used.
void SetCurERegionStart(const STVMUSICPOINT& point);
void SetCurERegionEnd(const STVMUSICPOINT& point);
void ExtendCurERegionToCell(uint16_t list, int16_t staff, int16_t measure);
void SelectAllCurERegion(bool flag);

// Setters that leave the selection's part as it is.
// Both points copied; anchors kept.
void SetCurERegionPoints(const STVREGION& points);
bool ExpandCurERegionToWholeMeasures();
void AdjustCurERegionForReservedList(bool convert);
void ClearCurERegion();

// The stored region answers first; only when it is not empty (not valid) is
// the translated region asked.
bool IsCurERegionEmpty();
bool IsCurERegionValid();

// One level of saving: the selection and its part.
void SaveCurERegion();
void RestoreCurERegion();
// Forgets the saved copy: it becomes the all-zero region of the score that
// holds before any save (the program start and test set-up need it).
void ResetSavedCurERegion();

// When the selection does not contain the point: erases the highlight, makes
// the point's whole measure cell the selection in the current part, draws the
// highlight again (with `show`) and answers true. Otherwise nothing, false.
bool SelectCellIfOutside(const STVMUSICPOINT& point, bool show);

// The highlight of the current selection is drawn by the measure tools, which
// install these at start-up; until then nothing is drawn or erased.
struct SelectionHighlightHooks {
    void (*erase)() = nullptr;
    void (*draw)(bool show) = nullptr;
};
void SetSelectionHighlightHooks(const SelectionHighlightHooks& hooks);
