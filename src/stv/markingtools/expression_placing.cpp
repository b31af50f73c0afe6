/*
 * Turns a click into saved measure-expression assignments and redraws the cells that show them.
 * PlaceExpression picks the staves, either the clicked one or those of the category's staff list,
 * and runs PlaceExpressionOnStaff for each. That method finds the staff's cell, settles
 * definition, layer, beat and offsets, then saves a new assignment. With a staff list, the first
 * copy that succeeds fixes the beat and offset handed to the later ones, and every saved copy is
 * then marked with its group and saved again. DrawPlacedExpression runs afterwards, from the
 * result that PlaceExpression filled in.
 */
#include "stv/markingtools/expression_placing.h"

#include <algorithm>
#include <vector>

#include "stv/markingtools/beat_attachment.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/records/expression_defs.h"
#include "velmar/measuredraw/expression_placement.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/entry_report_queries.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/cell_redraw.h"

namespace {

constexpr uint16_t kShapeDefinitionScoreOnly = 0x0800;

// The staff of the first or last notated slot of the tracker's system.
int16_t SystemStaffAtEnd(const IMTRACKER& tracker, bool last)
{
    const IULIST slots(tracker.staffList);
    // Stays 0 when no slot qualifies. For slots holding 0, 3, 5 and 0x7FFF the first staff is 3
    // and the last is 5.
    int16_t found = 0;
    for (int32_t i = 0; i < slots.GetCount(); ++i) {
        const int16_t staff = slots.GetItems()[i].inst;
        if (staff <= 0 || staff == 0x7FFF)
            continue;
        if (!last)
            return staff;
        found = staff;
    }
    return found;
}

// A group copy's own words: the group, the category's list and its view.
void MarkCopy(MEASEXPRASSIGN& assign, int16_t group, int16_t list, bool scoreOnly, bool partsOnly)
{
    assign.staffGroup = group;
    assign.SetStaffList(list);
    // Both hiding bits are cleared first, so a copy with neither argument set shows in score and
    // parts alike. The flags work by exclusion: score only means hidden in parts.
    assign.flag = uint16_t(assign.flag & ~(kExprAssignHiddenInParts | kExprAssignHiddenInScore));
    if (scoreOnly)
        assign.flag = uint16_t(assign.flag | kExprAssignHiddenInParts);
    else if (partsOnly)
        assign.flag = uint16_t(assign.flag | kExprAssignHiddenInScore);
}

}  // namespace

void CorrectForAutomaticPlacement(MEASEXPRASSIGN& assign, const ExprPlacement& placement, const IMTRACKER& cell)
{
    // The flag bits hold the layer plus one: 0 means no layer and becomes -1, while 3 means layer
    // 2.
    const int16_t layerBits = int16_t(assign.flag & kExprAssignLayerMask);
    const int16_t layer = layerBits != 0 ? int16_t(layerBits - 1) : int16_t(-1);
    STVLIST<ENTREPORT> collected;
    if (!CollectEntryReports(cell.staff, cell.measure, layer, assign.GetMeasurePos(), collected,
                             assign.graceNoteIndex, false, (assign.flag & kExprAssignVoice2) != 0))
        return;
    const std::vector<ENTREPORT> all(collected.GetItems(), collected.GetItems() + collected.GetCount());
    if (all.empty())
        return;
    // The first collected report stands for the expression's own entry. When it is the only one,
    // both lists are equal and the offsets do not change. If all entries give x 130 and the first
    // alone 118, dx is 12 and an offset of -4 becomes 8.
    const std::vector<ENTREPORT> first(all.begin(), all.begin() + 1);
    // The drawing places the expression by its own entry only: the offsets
    // take up what the other entries at the position would have moved it.
    const int32_t dx = CalcXPosFromTracker(placement, cell, all) - CalcXPosFromTracker(placement, cell, first);
    const int32_t dy = CalcYPos(placement, cell.system, cell.staff, cell.topLineY, cell.staffY, all) -
                       CalcYPos(placement, cell.system, cell.staff, cell.topLineY, cell.staffY, first);
    // The sum is formed in 32 bits and clamped, because a plain cast to the 16-bit field could
    // wrap to the opposite sign.
    assign.horzVvpuOff = int16_t(std::clamp<int32_t>(assign.horzVvpuOff + dx, INT16_MIN, INT16_MAX));
    assign.vertOff = int16_t(std::clamp<int32_t>(assign.vertOff + dy, INT16_MIN, INT16_MAX));
}

int16_t ChooseExpressionLayer(bool noLayer, int16_t staff, int16_t measure)
{
    if (noLayer)
        return -1;
    const uint16_t mask = GetUsedLayerMask(uint16_t(staff), uint16_t(measure), 0);
    // With several layers in use there is no single one to choose, and with none there is nothing
    // to attach to. Both give -1, which the caller stores as zero layer bits.
    if (CountLayersInMask(mask) != 1)
        return -1;
    for (int16_t layer = 0; layer < 4; ++layer)
        if (IsLayerInMask(layer, mask))
            return layer;
    return -1;
}

bool PlaceExpressionOnStaff(int16_t expressionId, const IMTRACKER& tracker, bool isText, bool fromMetatool,
                            int32_t* vdu, int32_t* pageX, int32_t vertical, bool first, int32_t vertical0,
                            int32_t vertical1, ExprPlaceResult* out, int16_t staff, MEASEXPRASSIGN& assign,
                            bool keepVertical, bool noLayer)
{
    int16_t target = staff;
    if (staff == 0)
        target = tracker.staff;
    else if (staff == -1 || staff == -2)
        target = SystemStaffAtEnd(tracker, staff == -2);
    IMTRACKER cell;
    if (FindTracker(tracker.system, target, tracker.measure, &cell) < 0) {
        // The first placement must have a real cell, since the beat is searched there. A later
        // copy already has its beat, so it borrows the clicked cell for measurements and still
        // keeps its own staff number in the assignment.
        if (staff == 0 || first)
            return false;
        cell = tracker;
    }
    bool undoOpen = false;
    int16_t placedId = expressionId;
    if (!isText && fromMetatool) {
        // A shape placed from a metatool gets a definition and a shape of its
        // own, so that editing it on the page leaves the metatool's alone.
        ShapeExprDef definition;
        // Loaded before the undo edit opens, so this failure has nothing to close. From here on,
        // each early return must end the edit if undoOpen is set.
        if (!definition.Load(uint16_t(expressionId)))
            return false;
        StartUndoEdit(kPlaceExpressionUndoId, 0, 0, nullptr, 0, nullptr);
        undoOpen = true;
        const uint16_t newId = NewShapeExprDefID();
        const uint16_t newShape = CopyShape(definition.textOrShapeId, 0);
        definition.textOrShapeId = newShape;
        definition.flag = uint16_t(definition.flag & ~kShapeDefinitionScoreOnly);
        if (newId == 0 || newShape == 0 || !definition.Save(newId)) {
            EndUndoEdit(0, 0);
            return false;
        }
        placedId = int16_t(newId);
    }
    MSPEC spec;
    if (!spec.Load(cell.measure)) {
        if (undoOpen)
            EndUndoEdit(0, 0);
        return false;
    }
    ExprDefWords words;
    LoadExprDefWords(placedId, isText, &words);
    if (isText)
        assign.flag = uint16_t(assign.flag & ~kExprAssignShape);
    else
        assign.flag = uint16_t(assign.flag | kExprAssignShape);
    // A staff of -1 or -2 is stored as given, not as the staff it resolved to; only 0 is replaced
    // by the tracker's staff number.
    assign.staffAssign = staff != 0 ? staff : tracker.staff;
    assign.SetExprID(placedId);
    if (isText)
        assign.SetPlaybackKind(1);
    const int16_t layer = ChooseExpressionLayer(noLayer, cell.staff, cell.measure);
    assign.flag = uint16_t((assign.flag & ~kExprAssignLayerMask) | uint16_t(layer + 1));

    const ExprPlacement placement = GetPlacement(words);
    const int32_t mode = placement.horizontalMode;
    int32_t position = 0;
    int32_t offset = 0;
    // Only these modes search for or take over a beat. In the others position stays 0 here, and
    // the assignment keeps the measure position and horizontal offset it came with.
    if (mode == 3 || (mode >= 9 && mode <= 14)) {
        if (first) {
            const std::list<int32_t> list = GetAttachmentVDUsInMeasure(cell.staff, cell.measure, layer, true);
            const int32_t least = list.empty() ? 0 : list.back();
            // The page x counts from the given position (0: the measure's
            // start), so an existing assignment placed again keeps its beat.
            const int32_t fromPosition =
                *vdu > 0 ? cell.VduToX(*vdu, true, least) - cell.VduToX(0, true, least) : 0;
            // If the given position lies at x 300 and the measure's start at 60, fromPosition is
            // 240, and a page x of 5 makes the search look near 245. The beat found and the
            // remaining offset go back through vdu and pageX.
            NearestListedAttachment(cell, *pageX + fromPosition, list, least, &position, &offset);
            *vdu = position;
            *pageX = offset;
        } else {
            // Later copies skip the search, so a staff with other entries still gets the same beat
            // as the first.
            position = *vdu;
            offset = *pageX;
        }
        assign.SetMeasurePos(position);
        assign.horzVvpuOff = int16_t(mode == 3 ? offset : 0);
    }
    // A position equal to the measure's duration lies past its last beat, so the layer is dropped.
    // This has to precede CorrectForAutomaticPlacement, which reads the layer bits to choose
    // entries.
    if (position == TIMESIG(cell.staff, cell.measure, spec).GetMeasureDuration())
        assign.flag = uint16_t(assign.flag & ~kExprAssignLayerMask);

    // Modes 0 and 1 use the caller's two ready offsets, 3 leaves the field alone, 4 to 9 start
    // from zero, and the rest derive the offset from the click.
    switch (placement.verticalMode) {
    case 0: assign.vertOff = int16_t(vertical0); break;
    case 1: assign.vertOff = int16_t(vertical1); break;
    case 3: break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: assign.vertOff = 0; break;
    default: {
        if (keepVertical) {
            assign.vertOff = int16_t(vertical);
            break;
        }
        int32_t click = vertical;
        // Moving the click by the distance between the two top lines keeps its height above or
        // below the staff. With tops at -400 and -900, a click at -350 becomes -850, which is 50
        // from the cell's top line. A system scale of 1.0 and a staff scale of 0.5 double that to
        // 100.
        if (cell.staff != tracker.staff || cell.system != tracker.system)
            click += cell.topLineY - tracker.topLineY;
        const double ratio = cell.staffScale != 0.0f ? double(cell.systemScale) / double(cell.staffScale) : 1.0;
        assign.vertOff = int16_t(RoundHalfAwayToInt32(double(click - cell.topLineY) * ratio));
        break;
    }
    }
    if (!undoOpen)
        StartUndoEdit(kPlaceExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    // The correction changes the offsets, so it has to run before the assignment is saved.
    CorrectForAutomaticPlacement(assign, placement, cell);
    const int16_t inci = assign.SaveNew(cell.measure);
    if (out) {
        out->system = cell.system;
        out->staff = cell.staff;
        out->measure = cell.measure;
        out->inci = inci;
        out->expressionId = placedId;
    }
    EndUndoEdit(0, 0);
    return inci >= 0;
}

bool PlaceExpression(int32_t vdu, int32_t pageX, int32_t vertical, const IMTRACKER& tracker, int16_t expressionId,
                     bool fromMetatool, bool isText, int32_t vertical0, int32_t vertical1, ExprPlaceResult* out,
                     bool keepVertical)
{
    ExprPlaceResult scratch;
    ExprPlaceResult& result = out ? *out : scratch;
    // Reset first, so that the early returns leave the caller a zeroed result with incidence -1
    // instead of old values.
    result = ExprPlaceResult();
    if (expressionId == 0)
        return false;
    ExprDefWords words;
    if (!LoadExprDefWords(expressionId, isText, &words))
        return false;
    const MarkingCategory category(GetExprCategoryID(words));
    const auto onClickedStaff = [&] {
        MEASEXPRASSIGN assign;
        return PlaceExpressionOnStaff(expressionId, tracker, isText, fromMetatool, &vdu, &pageX, vertical, true,
                                      vertical0, vertical1, &result, tracker.staff, assign, keepVertical, false);
    };
    if (!category.UsesStaffList())
        return onClickedStaff();
    const int16_t listNumber = category.GetStaffList();
    ShowStaffList list(SL_TYPE_CATEGORY, listNumber, false);
    const auto members = [&](uint16_t tag) {
        std::vector<int16_t> staves;
        if (const STVLIST<int16_t>* sub = list.GetSubList(tag))
            for (int32_t i = 0; i < sub->GetCount(); ++i)
                staves.push_back(sub->GetItems()[i]);
        return staves;
    };
    const std::vector<int16_t> firstList = members(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY));
    std::vector<int16_t> secondList = members(ShowStaffList::PartListTag(SL_TYPE_CATEGORY));
    // A staff list that names no staff (a score whose list was never set
    // up) places on the clicked staff, as a category without a list does:
    // the click must not be lost.
    if (firstList.empty() && secondList.empty())
        return onClickedStaff();
    // Encloses the edits that PlaceExpressionOnStaff opens for each staff, so the whole group is
    // one undo step.
    StartUndoEdit(kPlaceExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    bool fixed = false;
    bool placedAny = false;
    int16_t group = 0;
    STVLIST<ExprAddStruct> queued;
    const auto place = [&](int16_t staff, bool scoreOnly, bool partsOnly) {
        MEASEXPRASSIGN assign;
        ExprPlaceResult one;
        // PlaceExpressionOnStaff can write through these pointers and then fail to save. Working
        // on copies keeps such a staff from shifting the starting point for the next one.
        int32_t atVdu = vdu;
        int32_t atX = pageX;
        if (!PlaceExpressionOnStaff(expressionId, tracker, isText, fromMetatool, &atVdu, &atX, vertical, !fixed,
                                    vertical0, vertical1, &one, staff, assign, keepVertical, true))
            return false;
        if (!fixed) {
            fixed = true;
            vdu = assign.GetMeasurePos();
            pageX = assign.horzVvpuOff;
        }
        // The group number is requested once, after the first copy is saved and its measure known.
        // The copy was therefore saved without it, and needs the second save below.
        if (group == 0)
            group = GetNextGroupNumber(one.measure);
        MarkCopy(assign, group, listNumber, scoreOnly, partsOnly);
        assign.Save(one.measure, one.inci);
        if (!placedAny) {
            result = one;
            placedAny = true;
        }
        // Set after the assignment of one to result, whose group is still 0.
        result.group = group;
        return true;
    };
    for (const int16_t staff : firstList) {
        const auto inSecond = std::find(secondList.begin(), secondList.end(), staff);
        const bool both = inSecond != secondList.end();
        // A staff in both lists gets one copy visible everywhere. Lists {1, 3} and {3, 5} give
        // staff 1 score only, staff 3 unrestricted and staff 5 parts only.
        if (both)
            secondList.erase(inSecond);
        // A staff that fails before any beat is fixed waits in the queue. The call to place must
        // come first in the condition, because it may set fixed itself.
        if (!place(staff, !both, false) && !fixed)
            queued.Add(ExprAddStruct{staff, uint8_t(both ? 0 : 1), 0});
    }
    for (const int16_t staff : secondList)
        if (!place(staff, false, true) && !fixed)
            queued.Add(ExprAddStruct{staff, 0, 1});
    // The second attempt passes first as false, so a staff without a cell can now borrow the
    // clicked one. If no staff succeeded, there is no beat to share and the queue is dropped.
    if (fixed)
        for (int32_t i = 0; i < queued.GetCount(); ++i) {
            const ExprAddStruct& waiting = queued.GetItems()[i];
            place(waiting.staff, waiting.scoreOnly != 0, waiting.partsOnly != 0);
        }
    EndUndoEdit(0, 0);
    return placedAny;
}

void DrawPlacedExpression(const ExprPlaceResult& placement)
{
    std::vector<int16_t> staves;
    const bool inPart = CurrentPartID != 0;
    for (int16_t inci = 0; inci < 0x7FFF; ++inci) {
        MEASEXPRASSIGN assign;
        // Incidences are read upward from 0, and the first one that fails to load ends the walk.
        if (!assign.Load(placement.measure, inci))
            break;
        const bool wanted = placement.group != 0 ? assign.staffGroup == placement.group : inci == placement.inci;
        if (!wanted)
            continue;
        if (assign.flag & (inPart ? kExprAssignHiddenInParts : kExprAssignHiddenInScore))
            continue;
        int16_t staff = assign.staffAssign;
        // An assignment to the first or last staff holds a negative number, so the staff resolved
        // during placement is redrawn instead.
        if (staff <= 0)
            staff = placement.staff;
        if (std::find(staves.begin(), staves.end(), staff) == staves.end())
            staves.push_back(staff);
        if (placement.group == 0)
            break;
    }
    for (const int16_t staff : staves)
        RedrawCell(staff, placement.measure);
}
