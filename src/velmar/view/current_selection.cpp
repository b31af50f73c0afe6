/*
 * Holds the one current selection, the part it was made in, and a single saved copy of both.
 * Setters write the region and, in most cases, stamp it with the current part number. Readers get
 * it either as stored or translated: a selection made in a linked part is mapped by staff onto the
 * list the score's view draws. Hooks installed during start-up move the selection in and out of a
 * document's row when documents are switched.
 */
#include "velmar/view/current_selection.h"

#include <algorithm>

#include "velmar/parts/measure_pickup.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_hooks.h"
#include "velmar/db/document_table.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/measure_position.h"

namespace {

// The selection and the part it was made in; cleared (anchors 1) at start.
EREGION g_selection;
// The part number says whose staff list the slots refer to, so it has to travel with the region. 0
// is the score.
int16_t g_selectionPart = 0;

// The saved copy before any save: all zero, anchors included.
EREGION UnsavedSelection()
{
    EREGION region;
    region.horzAnchor = 0;
    region.vertAnchor = 0;
    return region;
}

// The one saved copy.
EREGION g_savedSelection = UnsavedSelection();
int16_t g_savedSelectionPart = 0;

// Either hook may be null; SelectCellIfOutside tests each one before calling it.
SelectionHighlightHooks g_highlight;

void StampCurrentPart()
{
    g_selectionPart = CurrentPartNumber();
}

// The list the score's current view draws: the scroll-type views' list
// outside page view, else page view's.
uint16_t ScoreViewList()
{
    return uint16_t(GetCurrentViewMode() != kPageViewMode ? GetActiveIUListID() : GetPageViewIUListID());
}

// The region made in a linked part, mapped onto the score's view list.
void TranslateIntoScoreView(EREGION* out, const EREGION& region, int16_t partId)
{
    // The target list is built before the part is switched, so it is read as the score sees it.
    const IULIST target(ScoreViewList());
    // The region's list as its own part sees it; nothing else runs against
    // the database while the part is switched.
    const int16_t current = CurrentPartNumber();
    // The list is read between the two switches, and the score is current again before anything
    // else happens.
    SetCurrentPartID(partId, false);
    const IULIST own(region.GetIUList());
    SetCurrentPartID(current, false);
    const int16_t targetCount = target.CountSlots(kAnySlotKind);
    // The region's ends may be in either order. Counting in 32 bits also lets the loop end when
    // the last slot is 32767.
    const int32_t first = std::min<int32_t>(region.GetStartSlot(), region.GetEndSlot());
    const int32_t last = std::max<int32_t>(region.GetStartSlot(), region.GetEndSlot());
    int16_t top = 0;
    int16_t bottom = 0;
    for (int32_t slot = first; slot <= last; ++slot) {
        const int16_t staff = own.GetInstFromSlot(slot, kAnySlotKind);
        if (staff == 0)
            continue;
        for (int16_t t = 1; t <= targetCount; ++t) {
            if (target.GetInstFromSlot(t, kAnySlotKind) != staff)
                continue;
            // The result spans from the highest to the lowest matching slot. If the region covers
            // staves 3 and 5 and the target lists staves 1, 3, 4, 5, top becomes 2 and bottom 4,
            // so staff 4 is included as well.
            top = top == 0 ? t : std::min(top, t);
            bottom = std::max(bottom, t);
        }
    }
    // Read the fields before `out` is written: it may be the region itself.
    const int16_t startMeas = region.GetStartMeas();
    const int32_t startPos = region.GetStartVDU();
    const int16_t endMeas = region.GetEndMeas();
    const int32_t endPos = region.GetEndVDU();
    out->Clear();
    // None of the region's staves is in the score's list, so the result stays cleared.
    if (top == 0)
        return;
    out->SetIUList(target.GetID());
    out->SetStart(top, startMeas, startPos);
    out->SetEnd(bottom, endMeas, endPos);
}

}  // namespace

EREGION* GetCurERegionForCurrentPart(EREGION* out, const EREGION& region, int16_t partId)
{
    if (!out)
        return nullptr;
    // Translation is needed only when the score is current and the region is a non-empty one from
    // another part. Otherwise the region is copied unchanged.
    if (partId == CurrentPartNumber() || region.IsVelmarRegionEmpty() || CurrentPartNumber() != 0) {
        if (out != &region)
            *out = region;
        return out;
    }
    TranslateIntoScoreView(out, region, partId);
    return out;
}

EREGION* GetCurERegion(EREGION* out, bool asStored)
{
    if (!out)
        return nullptr;
    // The stored form keeps the slots of the part the selection was made in, so it should be
    // passed on together with GetCurERegionPartID.
    if (asStored) {
        *out = g_selection;
        return out;
    }
    // The stored values are copied first: `out` may be the selection itself.
    const EREGION stored = g_selection;
    return GetCurERegionForCurrentPart(out, stored, g_selectionPart);
}

int16_t GetCurERegionPartID()
{
    return g_selectionPart;
}

void SetCurERegionForPart(const EREGION& region, int16_t partId)
{
    if (&region != &g_selection)
        g_selection = region;
    // A part of -1 means the current one, and the region is then fitted to the list in use. An
    // explicit part number is stored as given, without fitting.
    if (partId == -1) {
        StampCurrentPart();
        g_selection.FitToCurrentIUList();
    } else {
        g_selectionPart = partId;
    }
}

void EREGION::MakeCurERegion() const
{
    g_selection.CopyFrom(*this);
    // The anchors are reset after the copy, which would otherwise bring over those of the source
    // region.
    g_selection.horzAnchor = kRegionAnchorNone;
    g_selection.vertAnchor = kRegionAnchorNone;
    StampCurrentPart();
}

void SetCurERegion(uint16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
                   int16_t endMeas, int32_t endPos)
{
    g_selection.Set(list, startStaff, startMeas, startPos, endStaff, endMeas, endPos);
    StampCurrentPart();
}

void SetCurERegionSlots(uint16_t list, int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot,
                        int16_t endMeas, int32_t endPos)
{
    g_selection.SetIUList(list);
    g_selection.SetStart(startSlot, startMeas, startPos);
    g_selection.SetEnd(endSlot, endMeas, endPos);
    StampCurrentPart();
}

void SetCurERegionStart(const STVMUSICPOINT& point)
{
    // Only the start moves; the list and the end keep their values.
    g_selection.SetStart(point.slot, point.measure, point.position);
    StampCurrentPart();
}

void SetCurERegionEnd(const STVMUSICPOINT& point)
{
    g_selection.SetEnd(point.slot, point.measure, point.position);
    StampCurrentPart();
}

void ExtendCurERegionToCell(uint16_t list, int16_t staff, int16_t measure)
{
    g_selection.ExtendToCell(list, staff, measure);
    StampCurrentPart();
}

void SelectAllCurERegion(bool flag)
{
    g_selection.SelectAll(flag);
    StampCurrentPart();
}

void SetCurERegionPoints(const STVREGION& points)
{
    // The part number is not stamped here and keeps its earlier value.
    g_selection.CopyFrom(points);
}

bool ExpandCurERegionToWholeMeasures()
{
    return g_selection.ExpandToWholeMeasures();
}

void AdjustCurERegionForReservedList(bool convert)
{
    g_selection.AdjustForReservedList(convert);
}

void ClearCurERegion()
{
    g_selection.Clear();
}

bool IsCurERegionEmpty()
{
    // A stored selection can be non-empty and still count as empty, when none of its staves
    // appears in the view being drawn.
    if (g_selection.IsVelmarRegionEmpty())
        return true;
    EREGION translated;
    return GetCurERegion(&translated, false)->IsVelmarRegionEmpty();
}

bool IsCurERegionValid()
{
    // Either form is enough: the region as stored, or its translation for the current part.
    if (g_selection.IsValid())
        return true;
    EREGION translated;
    return GetCurERegion(&translated, false)->IsValid();
}

void SaveCurERegion()
{
    // There is only one saved copy, so a second save replaces the first and calls cannot be
    // nested.
    g_savedSelection = g_selection;
    g_savedSelectionPart = g_selectionPart;
}

void RestoreCurERegion()
{
    // Restoring before any save gives the all-zero region and part 0. The saved copy is kept, so
    // it can be restored again.
    g_selection = g_savedSelection;
    g_selectionPart = g_savedSelectionPart;
}

void ResetSavedCurERegion()
{
    g_savedSelection = UnsavedSelection();
    g_savedSelectionPart = 0;
}

bool SelectCellIfOutside(const STVMUSICPOINT& point, bool show)
{
    // A point already inside leaves the selection and its highlight alone.
    if (g_selection.ContainsPoint(point))
        return false;
    // The old highlight is erased while the selection still describes it; after the change its
    // position would be lost.
    if (g_highlight.erase)
        g_highlight.erase();
    // A new cell: the old anchors say nothing about it.
    g_selection.Clear();
    g_selection.SetIUList(point.iuList);
    // The new selection covers the whole cell, from the measure's pickup start to its end.
    g_selection.SetStart(point.slot, point.measure, GetPickupStartPos(point.measure));
    g_selection.SetEnd(point.slot, point.measure, kEndOfMeasure);
    StampCurrentPart();
    if (g_highlight.draw)
        g_highlight.draw(show);
    return true;
}

void SetSelectionHighlightHooks(const SelectionHighlightHooks& hooks)
{
    g_highlight = hooks;
}

namespace {

// The document's row keeps the selection while another document is current: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_selectionHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.storeSelection = [](EDOCREC& row) {
        // The row takes the untranslated selection. A translated one would no longer match the
        // part number stored beside it.
        GetCurERegion(&row.savedSelection, true);
        row.selectionPartId = GetCurERegionPartID();
    };
    hooks.restoreSelection = [](const EDOCREC& row) { SetCurERegionForPart(row.savedSelection, row.selectionPartId); };
    hooks.clearSelection = [] { ClearCurERegion(); };
    hooks.selectionStart = [](int16_t* staff, int16_t* measure) {
        // The outputs are written only when there is a selection, so callers must check the return
        // value first.
        if (IsCurERegionEmpty())
            return false;
        EREGION selection;
        // The translated selection is used here, so the slot is looked up in the list it belongs
        // to.
        GetCurERegion(&selection, false);
        *staff = GetInstFromSlot(selection.GetIUList(), selection.GetStartSlot());
        *measure = selection.GetStartMeas();
        return true;
    };
    return true;
}();

}  // namespace
