/*
 * Places one chosen expression on the staves of a region, and binds expressions to metatool keys.
 * The region path takes the expression from the held key or the dialog, then for each staff calls
 * PlaceExpression, draws the result, refreshes the selection and marks the new handle, in that
 * order, since the handle search relies on the two steps before it. The beat and page offset of
 * the first placement are kept and written over those of the later staves, which lines them up.
 * AssignExpressionMetatool works apart from this and changes only the key bindings.
 */
#include "stv/markingtools/expression_region.h"

#include "stv/markingtools/beat_attachment.h"
#include "stv/markingtools/expression_attachment_line.h"
#include "stv/markingtools/expression_placing.h"
#include "stv/markingtools/expression_selection.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/measuretools/measure_select_mouse.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/iulist.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_list.h"

namespace {

// PlaceExpressionOnStaff handles this mode in its default case, which computes the offset from the
// click's vertical position.
constexpr int32_t kFollowClickVerticalMode = 2;

SELECTIONS* FindPlacedHandle(const ExprPlaceResult& placed)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (item->itemKind != kExpressionHandleKind || item->measure != placed.measure || item->staff != placed.staff)
            continue;
        // For expression handles extraKey6 is compared with the group and staffWord with the
        // incidence. A null result is normal when the placement has no handle in the current view.
        if (placed.group != 0 ? item->extraKey6 == placed.group : item->staffWord == placed.inci)
            return item;
    }
    return nullptr;
}

}  // namespace

void PlaceExpressionOverRegion(const TM_MOUSECLICK_DATA& click, const RECT& rectangle)
{
    EREGION region;
    if (!SelectCellsInRect(region, rectangle, true, false))
        return;
    PlaceExpressionInRegion(click, region);
}

void PlaceExpressionInRegion(const TM_MOUSECLICK_DATA& click, EREGION region)
{
    // A start at the end of a measure becomes position 0 of the next one. This comes before the
    // trackers are looked up by start measure, and the region is a copy, so the caller's stays as
    // it was.
    if (region.GetStartVDU() == kEndOfMeasure) {
        region.SetStartMeas(int16_t(region.GetStartMeas() + 1));
        region.SetStartVDU(0);
    }
    ExpressionChoice choice;
    bool fromMetatool = false;
    // A held key without a binding falls through to the dialog, just as a click without a key
    // does.
    if (click.heldKey != 0 && GetExpressionMetatool(click.heldKey, &choice.expressionId, &choice.isText)) {
        fromMetatool = true;
    } else {
        choice.isText = true;
        choice.preview = -1;
        if (!DoExpressionSelectionDialog(&choice))
            return;
    }
    if (choice.expressionId == 0)
        return;
    ExprDefWords words;
    if (!LoadExprDefWords(choice.expressionId, choice.isText, &words))
        return;
    const bool usesStaffList = MarkingCategory(GetExprCategoryID(words)).UsesStaffList();
    StartUndoEdit(kPlaceExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    const bool followsClick = GetPlacement(words).verticalMode == kFollowClickVerticalMode;
    const IULIST slots(region.GetIUList());
    bool haveFirstTop = false;
    int32_t firstTop = 0;
    bool haveHandle = false;
    int32_t keptVdu = 0;
    int16_t keptPage = 0;
    for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
        const int16_t staff = slots.GetInstFromSlot(slot);
        IMTRACKER tracker;
        if (staff <= 0 || FindStaffTracker(staff, region.GetStartMeas(), &tracker) < 0)
            continue;
        int32_t vertical = 0;
        if (followsClick) {
            StGStateScales kept(tracker.systemScale, false);
            int32_t x64 = 0;
            int32_t y64 = 0;
            GetClickMeasureOffset(click, tracker, &x64, &y64);
            // The click offset arrives in 64ths: 1600 becomes 25.
            vertical = RoundHalfAwayToInt32(y64 / 64.0);
            if (!haveFirstTop) {
                firstTop = tracker.topLineY;
                haveFirstTop = true;
            } else {
                // Cancels the top line that PlaceExpressionOnStaff subtracts later. With tops at
                // -100 and -500 and a vertical of -60, the second staff passes -460, and both end
                // up 40 from their own top line before scaling.
                vertical += tracker.topLineY - firstTop;
            }
        }
        ExprPlaceResult placed;
        // A page x of 0 starts the beat search exactly at the region's start position.
        const bool done = PlaceExpression(region.GetStartVDU(), 0, vertical,
                                          tracker, choice.expressionId, fromMetatool, choice.isText, 0, 0, &placed,
                                          false);
        // The nearest beat can differ from staff to staff, so later placements are overwritten
        // with the first one's values. This is saved before drawing, so that the cell is drawn
        // with the final position.
        if (done && haveHandle) {
            MEASEXPRASSIGN assign;
            if (assign.Load(placed.measure, placed.inci)) {
                assign.SetMeasurePos(keptVdu);
                assign.horzVvpuOff = keptPage;
                assign.Save(placed.measure, placed.inci);
            }
        }
        if (done) {
            DrawPlacedExpression(placed);
            RefreshExpressionSelection(false);
            if (SELECTIONS* handle = FindPlacedHandle(placed)) {
                if (!haveHandle) {
                    MEASEXPRASSIGN assign;
                    if (assign.Load(handle->measure, handle->staffWord)) {
                        keptVdu = assign.GetMeasurePos();
                        keptPage = assign.horzVvpuOff;
                        haveHandle = true;
                    }
                }
                // For a group the leader's handle is marked, because its copies follow it when it
                // moves; without a leader the found handle itself is marked.
                SELECTIONS* leader = FindGroupLeader(*handle, false);
                (leader ? leader : handle)->marked = true;
            } else if (!haveHandle) {
                // Nothing drawn yet (no handle): the first placement's words.
                MEASEXPRASSIGN assign;
                if (assign.Load(placed.measure, placed.inci)) {
                    keptVdu = assign.GetMeasurePos();
                    keptPage = assign.horzVvpuOff;
                    haveHandle = true;
                }
            }
        }
        // One call has already covered all staves of the category's list, so going on would place
        // the group again for each staff of the region.
        if (usesStaffList)
            break;
    }
    DrawExpressionAttachmentLines(nullptr, true);
    EndUndoEdit(0, 0);
}

void AssignExpressionMetatool(uint16_t key, const ExpressionReference* reference)
{
    if (key == 0)
        return;
    METADYNAM meta;
    // An unbound key starts as a text expression with id 0, which is also what the dialog opens
    // with.
    if (!meta.Load(key) || meta.words[0] == 0) {
        meta = METADYNAM();
        meta.words[1] = 1;
    }
    ExpressionReference chosen;
    bool redraw = false;
    if (reference) {
        chosen = *reference;
    } else {
        ExpressionChoice choice;
        choice.expressionId = meta.words[0];
        choice.isText = meta.words[1] != 0;
        choice.preview = -1;
        const bool answered = DoExpressionSelectionDialog(&choice);
        // Read before the answer is tested, because the views may need updating even when the
        // dialog was cancelled.
        redraw = choice.redrawViews;
        if (!answered) {
            if (redraw)
                UpdateDocumentViews(0);
            return;
        }
        chosen.id = choice.expressionId;
        chosen.type = choice.isText ? kTextExprDefTag : kShapeExprDefTag;
    }
    const bool isText = chosen.type == kTextExprDefTag;
    meta.words[0] = chosen.id;
    meta.words[1] = isText ? 1 : 0;
    // Each key holds at most one binding: the search ends after every key.
    constexpr int32_t kMetatoolKeys = 36;
    // Existing bindings of this expression go before the save; afterwards the search would find
    // and delete the new one too. The count also ends the loop if a deletion fails and the same
    // key keeps coming back.
    for (int32_t n = 0; n <= kMetatoolKeys; ++n) {
        const uint16_t other = FindExprMetatool(chosen.id, isText, 0);
        if (other == 0)
            break;
        DeleteExprMetatool(other);
    }
    meta.Save(key);
    if (redraw)
        UpdateDocumentViews(0);
}
