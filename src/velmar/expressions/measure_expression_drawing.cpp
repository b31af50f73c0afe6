/*
 * Draws the expressions attached to a measure on the staves of a staff system and records a report
 * for the staves it handles. DrawMeasureExpressions walks the measure's assignments and filters
 * them by layer; DrawMeasureExpression then loads the text or shape, has
 * ResolveExpressionDrawStaff pick the one staff to draw on, and calls PlaceAssignment for the
 * position and the drawing itself. DrawMeasureExpressionsAt is a shorter route to PlaceAssignment
 * for a single given staff, without reports. Scale, font and colour live in a global graphics
 * state, so each change to them is paired with a guard or an explicit restore.
 */
#include "velmar/expressions/measure_expression_drawing.h"

#include <memory>

#include "velmar/parts/part_definitions.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/output_progress_hook.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/db/current_state.h"
#include "velmar/measuredraw/expression_placement.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/expressions/expression_text_drawing.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"

namespace {

// Whether an item at x (from the music start) falls outside the measure:
// before it while nothing may reach to the left, or at or past its stored
// width while the right limit reaches that width.
bool ExprPlaceOutsideMeasure(int16_t measure, int32_t x, int32_t leftAllowance, int32_t rightLimit)
{
    // A measure that cannot be loaded clips nothing. With a width of 1000, x = 1000 is outside for
    // a right limit of 1000 but kept for 800; x = -5 is outside only when the left allowance is 0.
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    const int32_t width = spec.record.measpace;
    if (x < 0 && leftAllowance == 0)
        return true;
    return x >= width && rightLimit >= width;
}

// The element colour of items a part changed on its own.
constexpr int32_t kExprDrawPartDiffersColor = 24;
// The end marker of a staff list.
constexpr int16_t kExprDrawListEnd = 0x7FFF;

bool ExprDrawDrawsExpressions()
{
    // The three Draw functions test this before doing any work. PlaceAssignment does not, so a
    // direct caller has to decide for itself.
    return (GetDrawFlags() & 0x0004) != 0;
}

// Shown in the current view: the score skips the parts-only assignments,
// a part the score-only ones.
bool ExprDrawVisibleInView(const MEASEXPRASSIGN& assign)
{
    const uint16_t bit = GetCurrentRecordPartID() == 0 ? kExprAssignHiddenInScore : kExprAssignHiddenInParts;
    return (assign.flag & bit) == 0;
}

// The score's staff list, read as the score sees it.
IULIST ExprDrawScoreList()
{
    const uint16_t savedPart = CurrentPartID;
    // The list is built while the score is the current part; the part must be put back before
    // returning, or later record reads would see the score's values.
    CurrentPartID = 0;
    IULIST score(kScoreIUList);
    CurrentPartID = savedPart;
    return score;
}

// What the assignment draws: its text or its shape expression.
struct ExprDrawDefinition {
    // After a successful Load exactly one of the two pointers is set, and PlaceAssignment tells
    // text from shape by that; after a failed one both are still null.
    std::unique_ptr<TextExpression> text;
    std::unique_ptr<ShapeExpression> shape;
    uint16_t categoryWord = kExprMiscCategory;

    bool Load(const MEASEXPRASSIGN& assign, int16_t measure)
    {
        const uint16_t id = uint16_t(assign.dynumber);
        if ((assign.flag & kExprAssignShape) != 0) {
            auto loaded = std::make_unique<ShapeExpression>();
            if (!loaded->Load(id))
                return false;
            categoryWord = loaded->category;
            shape = std::move(loaded);
            return true;
        }
        auto loaded = std::make_unique<TextExpression>();
        if (!loaded->LoadForDrawing(id, measure))
            return false;
        categoryWord = loaded->category;
        text = std::move(loaded);
        return true;
    }
    int16_t CategoryId() const
    {
        // A category id of 0 counts as the miscellaneous category, so the staff's category test
        // always gets a usable id.
        const int16_t id = int16_t(categoryWord & kExprCategoryIdMask);
        return id != 0 ? id : int16_t(kExprMiscCategory);
    }
};

}  // namespace

// Returns the one staff the assignment is drawn on in this system, or 0 for none. First a floating
// assignment (-1 or -2) gives way to a duplicate, then the resolved staff is taken if the system
// shows it, and last a group member may move to a lower staff.
int16_t ResolveExpressionDrawStaff(const MEASEXPRASSIGN& assign, const StaffSystemInfo& system, int16_t measure,
                                   int16_t index)
{
    const IULIST& slots = system.staffList;
    int16_t resolved = assign.GetStaffInList(slots, false);
    const bool inScore = GetCurrentRecordPartID() == 0;
    int16_t count = CountMeasExprAssigns(measure);
    // Only floating assignments give way; one that names its staff is never dropped in favour of
    // another here.
    if (assign.staffAssign == -1 || assign.staffAssign == -2) {
        for (int16_t i = 0; i < count; ++i) {
            if (i == index)
                continue;
            MEASEXPRASSIGN other;
            if (!other.Load(measure, i))
                continue;
            // A twin that the current view does not show must not suppress this one, or neither
            // would be drawn.
            const bool visible = ExprDrawVisibleInView(other);
            if (other.staffAssign == resolved && visible) {
                // An explicit twin on the same staff is drawn instead.
                if (other.staffGroup == 0 && assign.staffGroup == 0 && other.dynumber == assign.dynumber &&
                    (other.flag & kExprAssignShape) == (assign.flag & kExprAssignShape) &&
                    other.GetMeasurePos() == assign.GetMeasurePos() && other.horzVvpuOff == assign.horzVvpuOff &&
                    other.vertOff == assign.vertOff)
                    return 0;
                // Within a group, a visible member that names this very staff wins over the
                // floating one, even if its position or offsets differ.
                if (assign.staffGroup != 0 && other.staffGroup == assign.staffGroup)
                    return 0;
            }
            // With one slot the first and the last staff are the same, so a group's -1 and -2
            // members would be drawn on top of each other. The -2 member yields, provided both
            // have the same visibility in this view.
            if (assign.staffAssign == -2 && assign.staffGroup != 0 && slots.CountSlots() == 1 &&
                other.staffGroup == assign.staffGroup && other.staffAssign == -1) {
                const uint16_t bit = inScore ? kExprAssignHiddenInScore : kExprAssignHiddenInParts;
                if ((other.flag & bit) == (assign.flag & bit))
                    return 0;
            }
        }
    }
    if (resolved > 0 && slots.GetSlotFromInst(resolved) > 0)
        return resolved;
    if (assign.staffGroup == 0)
        return 0;

    // A group member whose staff is not shown moves down the score to the
    // next staff the system shows, unless another member sits before that.
    const IULIST score = ExprDrawScoreList();
    // Slots are compared in the score's order from here on, because the system's list lacks the
    // staff being replaced.
    const int16_t home = score.GetSlotFromInst(resolved);
    if (home < 1)
        return 0;
    const int16_t last = score.CountSlots();
    // Say the home slot is 3 and the system shows slots 5 and 7: slot 4 is passed over and 5 is
    // the candidate. Another member of the group at slot 4 or 5 already covers that place, so the
    // result is then 0.
    for (int16_t slot = int16_t(home + 1); slot <= last; ++slot) {
        const int16_t staff = score.GetInstFromSlot(slot);
        if (staff <= 0 || staff == kExprDrawListEnd)
            continue;
        if (slots.GetSlotFromInst(staff) <= 0)
            continue;
        // In a part the search ends at the first shown staff that the part does not contain; it
        // does not go on to a lower one.
        if (!inScore && !PartDefinition().ContainsStaff(staff))
            return 0;
        for (int16_t i = 0; i < count; ++i) {
            MEASEXPRASSIGN other;
            if (i == index || !other.Load(measure, i, &count) || other.staffGroup != assign.staffGroup)
                continue;
            // Floating members are resolved through the score's list here, so that their slots can
            // be compared with home and slot.
            const int16_t otherSlot = score.GetSlotFromInst(other.GetStaffInList(score, false));
            if (otherSlot > home && otherSlot <= slot)
                return 0;
        }
        return staff;
    }
    return 0;
}

MeasureExprDrawValues MeasureExprValuesFromTracker(const IMTRACKER& tracker, int32_t systemTop, bool clip,
                                                   int32_t leftAllowance, int32_t rightLimit, int32_t horzPercent)
{
    MeasureExprDrawValues values;
    values.systemTop = systemTop;
    values.measure = tracker.measure;
    values.clip = clip;
    values.leftAllowance = leftAllowance;
    values.rightLimit = rightLimit;
    values.musicStartX = GetTrackerMusicStart(tracker);
    values.horzScalePercent = horzPercent;
    values.measureWidth = tracker.width;
    values.leftEdgeX = tracker.left;
    // Without a time signature in the tracker its left edge means nothing, so 0 is passed on
    // instead.
    values.timeSigX = tracker.timeSigWidth != 0 ? tracker.timeSigLeft : 0;
    return values;
}

void DrawMeasureExpressions(const StaffSystemInfo& system, const MeasureExprDrawValues& values,
                            STVLIST<ERECT>* bounds)
{
    if (!ExprDrawDrawsExpressions())
        return;
    MSPEC spec;
    // The measure's own flag saves a search through the assignments when it has no expressions.
    if (!spec.Load(values.measure) || (spec.record.meflag & kMeflagExpressions) == 0)
        return;
    if (OutputProgressHook)
        OutputProgressHook(kProgressItemMeasureExpressions, 0, system.system, 0, values.measure);
    // Drawing may leave another font current, so the caller's is saved here and restored after the
    // loop. The returns above come before the save and need no restore.
    FONTSPEC savedFont{};
    savedFont.SaveCurrent();
    int16_t count = 0;
    for (int16_t i = 0;; ++i) {
        MEASEXPRASSIGN assign;
        // The count is known only after the first Load, so index 0 is always tried; in a measure
        // without assignments that Load fails and ends the loop.
        if (i > 0 && i >= count)
            break;
        if (!assign.Load(values.measure, i, &count))
            break;
        if (!assign.ShowOnCurrentLayer(system.system))
            continue;
        // The layer is stored from 1, with 0 for no layer, while the notation's layer counts from
        // 0: bits of 2 are compared with layer 1 below.
        const int16_t layerBits = int16_t(assign.flag & kExprAssignLayerMask);
        if (layerBits != 0) {
            const int16_t staff = assign.GetStaffInList(system.staffList, false);
            const int16_t slot = staff > 0 ? system.staffList.GetSlotFromInst(staff) : int16_t(0);
            IMTStaffInfo info;
            // An assignment with a layer needs its staff in this system to check the notation, so
            // it is skipped when the staff is absent. Through this loop, only assignments without
            // a layer can reach the group fallback in ResolveExpressionDrawStaff.
            if (slot <= 0 || !system.GetStaffInfo(slot, &info))
                continue;
            StaffSpec staffSpec = info.staffSpec;
            // The staff's settings are brought to the expression's position first, as the notation
            // is judged there and not at the start of the measure.
            staffSpec.UpdateAtPoint(values.measure, assign.GetMeasurePos());
            // Zero in the low four bits skips the layer test. Otherwise the expression stays if
            // its layer is the one the notation applies to, or if the notation keeps the other
            // layers.
            if ((staffSpec.record.notationWord & 0x000F) != 0) {
                AltNotationInfo notation;
                staffSpec.GetNotationInfo(&notation);
                if (notation.layer != layerBits - 1 && !notation.KeepsOtherLayers())
                    continue;
            }
        }
        if (assign.dynumber != 0)
            DrawMeasureExpression(assign, system, values, i, bounds);
    }
    savedFont.RestoreCurrent();
}

// Visits all staves of the system although it draws on one at most, because the others get a
// report too. An assignment that is not visible in this view, has no definition or resolves to no
// staff leaves no report at all.
void DrawMeasureExpression(const MEASEXPRASSIGN& assign, const StaffSystemInfo& system,
                           const MeasureExprDrawValues& values, int16_t index, STVLIST<ERECT>* bounds)
{
    if (!ExprDrawDrawsExpressions() || !ExprDrawVisibleInView(assign))
        return;
    ExprDrawDefinition definition;
    if (!definition.Load(assign, values.measure))
        return;
    const int16_t drawStaff = ResolveExpressionDrawStaff(assign, system, values.measure, index);
    if (drawStaff == 0)
        return;

    GState& state = GlobalGState;
    IMTREPORTLIST* list = GetCurrentTrackerList();
    const int16_t measure = values.measure;
    const int32_t position = assign.GetMeasurePos();
    MSPEC mspec;
    const int32_t storedWidth = mspec.Load(measure) ? mspec.record.measpace : 0;
    const bool hidden = (assign.flag & kExprAssignHidden) != 0;
    const int16_t layerIndex = int16_t(int16_t(assign.flag & kExprAssignLayerMask) - 1);
    const int32_t slots = system.CountStaffInfos();
    for (int16_t slot = 1; slot <= slots; ++slot) {
        IMTStaffInfo info;
        if (!system.GetStaffInfo(slot, &info))
            continue;
        const int16_t staff = info.inst.inst;
        if (staff <= 0 || staff == kExprDrawListEnd || info.inst.IsNonStaffSlot())
            continue;
        IMTRACKER tracker;
        // A null tracker list gives -1 for each staff, so the uses of the list further down are
        // reached only when it exists.
        const int32_t trackerIndex = list ? list->FindTrackerInRange(system.system, staff, measure, &tracker) : -1;
        if (trackerIndex < 0)
            continue;
        StaffSpec staffSpec = info.staffSpec;
        staffSpec.UpdateAtPoint(measure, position);
        if (staffSpec.IsStaffHidden())
            continue;

        Expression_Object report(staff, measure, position, assign.horzVvpuOff, assign.vertOff);
        report.FillFromAssignment(measure, index, assign);
        report.staff = staff;
        // If this item was reported before, its display object id is carried over, so the object
        // marker and the screen query below refer to the same object as the earlier report.
        for (const Expression_Object& kept : list->GetExpressionReports(trackerIndex)) {
            if (kept.IsSameItem(report)) {
                report.displayObjectId = kept.displayObjectId;
                break;
            }
        }

        DrawBounds frame;
        // Begin is matched by EndDrawBounds below on each staff, drawn or not, so nothing in
        // between may leave the loop early.
        frame.Begin(kDrawBoundsExpression);
        bool drawn = false;
        // The text is drawn in the drawing colour chosen for this staff (the
        // element's, lighter when hidden, the layer's or a part's own); its
        // own colour is put back once it is drawn.
        TextExpression* const textExpression = definition.text.get();
        const uint32_t keptTextColour = textExpression ? textExpression->text.defaultStyle.color : 0;
        {
            int32_t staffY = system.top + info.inst.separ;
            int32_t lineSpacing = staffSpec.GetLineSpacing();
            // The floor of 2 keeps the vertical test from collapsing to a line: it spans at least
            // 4 * 2 = 8 units.
            if (lineSpacing < 2)
                lineSpacing = 2;
            const bool inView = state.ClipTestVert(staffY, staffY - 4 * lineSpacing) == 0;
            const bool showable = !hidden || state.ShowsHidden();
            const bool categoryShown = staffSpec.UsesStaffListForCategory(definition.CategoryId(), layerIndex);
            // The staff check comes last: on any other staff the drawing is left out and only the
            // report is made.
            if (inView && showable && categoryShown && staff == drawStaff) {
                // These two restore scales and colour when the block ends. Get() is also used
                // below for the scales as they were before the staff percentage is applied.
                StGStateScales keptScales;
                DrawColorGuard keptColour;
                int32_t percent = system.spec.GetStaffPercent(staff);
                if (percent <= 0)
                    percent = 100;
                int32_t musicStart = values.musicStartX;
                // The smaller scale would also pull the staff towards the origin, so the
                // coordinates are enlarged first. At 75 percent a staffY of 300 becomes 400, and
                // 400 drawn at 75 percent lands on 300 again.
                if (percent != 100) {
                    staffY = RoundHalfAwayToInt32(double(staffY) * 100.0 / percent);
                    musicStart = RoundHalfAwayToInt32(double(musicStart) * 100.0 / percent);
                    state.SetScale(float(percent) * keptScales.Get().uniform / 100.0f, false, true);
                    state.SetFontScaling(float(percent) * keptScales.Get().font / 100.0f, false);
                }
                const bool differs = MEASEXPRASSIGN::ComparePartCopy(measure, index) == kExprAssignPartCopyDiffers;
                SetElementColor(differs ? kExprDrawPartDiffersColor : kElementColorExpression, hidden,
                                uint16_t(layerIndex < 0 ? 0 : layerIndex));
                if (textExpression) {
                    COLORREF colour = 0;
                    GetDrawColor(&colour);
                    textExpression->text.defaultStyle.color = colour;
                }
                ExprPlaceContext context;
                context.staff = staff;
                context.measure = measure;
                context.system = system.system;
                context.listId = system.staffListId;
                context.topLineY = staffSpec.TopLinePos(staffY);
                context.refLineY = staffSpec.OffsetByRefLine(staffY);
                context.clip = values.clip;
                context.leftAllowance = values.leftAllowance;
                context.rightLimit = values.rightLimit;
                context.storedWidth = storedWidth;
                context.staffPercent = float(percent);
                // This has to be the scale without the staff percentage: PlaceAssignment
                // multiplies it by staffPercent itself, and a reduced value would be reduced
                // twice.
                context.baseScale = keptScales.Get().uniform;
                context.musicStartX = musicStart;
                context.horzScalePercent = values.horzScalePercent;
                context.measureWidth = values.measureWidth;
                context.leftEdgeX = values.leftEdgeX;
                context.timeSigX = values.timeSigX;
                // Passes on the staff already chosen, so PlaceAssignment does not resolve the
                // assignment again and a group member moved to a lower staff is accepted.
                context.staffOverride = drawStaff;
                ExprPlacedGeometry placed;
                drawn = PlaceAssignment(assign, definition.shape.get(), definition.text.get(), context, &placed,
                                        &report);
                // The report keeps the scales and position in force at the moment of drawing; if
                // nothing was drawn its placement is left alone.
                if (drawn) {
                    report.placement.scales = placed.scales;
                    report.placement.x = placed.x64;
                    report.placement.y = placed.y64;
                }
            }
        }
        EndDrawBounds(frame, true);
        if (textExpression)
            textExpression->text.defaultStyle.color = keptTextColour;
        // The music view redraws the expression with its staff measure.
        if (drawn)
            QueryScreenObjectAt(report.displayObjectId, staff, measure, -1);
        const ERECT rect = frame.GetRect();
        if (bounds && drawn)
            bounds->Add(rect);
        // Only a drawn expression adds to the caller's bounds, but the report is stored for each
        // staff that got this far, drawn or not.
        report.SetBoundsFromFixedRect(rect);
        list->AddExpressionReport(trackerIndex, report);
    }
}

// Returns how many expressions were drawn on the given staff. There is no clipping against the
// measure, no search for twins and no report.
int32_t DrawMeasureExpressionsAt(int16_t staff, int16_t measure, int32_t staffTop, int32_t musicStartX,
                                 int32_t width)
{
    int32_t drawn = 0;
    if (!ExprDrawDrawsExpressions())
        return drawn;
    int16_t count = 0;
    const StaffSpec staffSpec(staff, measure, 0);
    for (int16_t i = 0;; ++i) {
        MEASEXPRASSIGN assign;
        if ((i > 0 && i >= count) || !assign.Load(measure, i, &count))
            break;
        // Assignments marked hidden are still drawn when the graphics state shows hidden items;
        // those excluded from the current view never are.
        if (assign.dynumber == 0 || !ExprDrawVisibleInView(assign) ||
            ((assign.flag & kExprAssignHidden) != 0 && !GlobalGState.ShowsHidden()))
            continue;
        ExprDrawDefinition definition;
        if (!definition.Load(assign, measure))
            continue;
        ExprPlaceContext context;
        context.staff = staff;
        context.measure = measure;
        context.topLineY = staffSpec.TopLinePos(staffTop);
        context.refLineY = staffSpec.OffsetByRefLine(staffTop);
        context.baseScale = GlobalGState.GetScale();
        context.musicStartX = musicStartX;
        context.measureWidth = width;
        // The measure's left edge and the start of its music are taken as the same point here.
        context.leftEdgeX = musicStartX;
        // With the override equal to the context's staff, the staff test in PlaceAssignment always
        // passes, whatever staff the assignment names.
        context.staffOverride = staff;
        if (PlaceAssignment(assign, definition.shape.get(), definition.text.get(), context, nullptr, nullptr))
            ++drawn;
    }
    return drawn;
}

// Works out the position, applies the scales and draws. False means that nothing was drawn: the
// staff is another one, there is no definition, or the item was clipped. Both out and owner may be
// null.
bool PlaceAssignment(const MEASEXPRASSIGN& assign, ShapeExpression* shape, TextExpression* text,
                     const ExprPlaceContext& context, ExprPlacedGeometry* out, Report_Object* owner)
{
    // Without an override the assignment is resolved through the context's list; a result other
    // than the staff being drawn ends the call.
    const int16_t staff = context.staffOverride != 0 ? context.staffOverride : assign.GetStaff(context.listId, false);
    if (staff != context.staff || (!text && !shape))
        return false;
    const ExprPlacement placement = text ? GetPlacement(*text) : GetPlacement(*shape);
    const int16_t layerBits = int16_t(assign.flag & kExprAssignLayerMask);
    const int32_t position = assign.GetMeasurePos();
    const std::vector<ENTREPORT> entries =
        CollectEntryReports(staff, context.measure, context.system, position, int16_t(layerBits - 1),
                            assign.graceNoteIndex, (assign.flag & kExprAssignVoice2) != 0);
    const double percent = ExprPlaceSafePercent(context.staffPercent);
    // Undoes the enlargement made by DrawMeasureExpression: 400 at 75 percent is 300 again, the
    // value CalcXPos is given along with the percentage.
    const int32_t musicStart = RoundHalfAwayToInt32(double(context.musicStartX) * percent / 100.0);
    const int32_t x = CalcXPos(placement, musicStart, context.leftEdgeX, float(percent), context.timeSigX,
                               context.measure, context.measureWidth, entries);
    const int32_t y = CalcYPos(placement, context.system, staff, context.topLineY, context.refLineY, entries);

    const int32_t mode = placement.horizontalMode;
    int32_t dx = assign.horzVvpuOff;
    // The position in the measure is added for beat and manual placement, and for entry placement
    // when no entry was found to align with. The range test relies on the entry modes being
    // numbered in one run from left to right.
    if (mode == kExprHorzBeat || mode == kExprHorzManual ||
        (mode >= kExprHorzEntryLeft && mode <= kExprHorzEntryRight && entries.empty()))
        dx += VduToMeasPos(staff, context.measure, position, context.system, kMeasPosMusicArea, 0);

    if (context.clip) {
        const int32_t r = x + dx - context.musicStartX;
        // Clipping is decided before any scale is touched, so this return has nothing to undo.
        if (ExprPlaceOutsideMeasure(context.measure, r, context.leftAllowance, context.rightLimit))
            return false;
    }

    // Restores the scales on return; the changes for the staff percentage and for the entry size
    // below both depend on it.
    StGStateScales keptScales;
    GState& state = GlobalGState;
    int32_t scaledWidth = RoundHalfAwayToInt32(double(context.storedWidth) * context.horzScalePercent / 100.0);
    if (percent != 100.0) {
        dx = ExprPlaceUnscale(dx, percent);
        scaledWidth = ExprPlaceUnscale(scaledWidth, percent);
        // The scale is set from the base and not from the current one, so a reduction already made
        // by the caller is not applied again: 75 percent of a base of 80 gives 60.
        const float scale = float(percent * double(context.baseScale) / 100.0);
        state.SetScale(scale, false, true);
        state.SetFontScaling(scale, false);
    }
    // Shifts the item left in proportion to the allowance. With an allowance of 500 in a stored
    // width of 2000, a scaled width of 1640 and a symbol width of 20, the usable width is 1600,
    // the shift 400, and dx drops by 420. The test for a stored width of 0 guards the division.
    if (context.clip && context.leftAllowance != 0 && context.storedWidth != 0) {
        EGraphicsContext* device = state.GetCurrentContext();
        const int32_t symbol = device ? RoundHalfAwayToInt32(device->GetCachedSymbolWidth()) : 0;
        scaledWidth -= 2 * symbol;
        const int32_t shift = RoundHalfAwayToInt32(double(context.leftAllowance) * double(scaledWidth) /
                                                   double(context.storedWidth));
        dx -= shift + symbol;
    }
    const int32_t finalX = dx + x;
    const int32_t finalY = y + assign.vertOff;

    // An expression aligned with an entry takes on that entry's size unless the assignment opts
    // out. An entry at 75 with a font scaling of 80 gives 60; only the first collected entry
    // counts.
    const bool followsEntry = (assign.flag & kExprAssignNotScaled) == 0 && !entries.empty() &&
                              ExprModeIsBeatPositioned(mode);
    const float entrySize = entries.empty() ? 100.0f : entries.front().drawScale;
    if (followsEntry)
        state.SetFontScaling(entrySize * state.GetFontScaling() / 100.0f, false);

    {
        // The marker has to enclose the drawing calls so that they are tied to the owner's report;
        // its block ends after the scales are captured.
        StObjectMarker marker(kObjectMarkerMeasExpression, owner);
        if ((assign.flag & kExprAssignShape) != 0 || !text) {
            if (shape) {
                // A shape expression without a shape id is still passed to Draw, with a null
                // definition.
                SHAPEDEF* drawn = shape->textOrShapeId != 0 ? &shape->shape : nullptr;
                shape->Draw(nullptr, finalX, finalY, RoundHalfAwayToInt32(context.baseScale), drawn,
                            shape->measExprAlign);
            }
        } else {
            DrawJustifiedExpressionText(*text, finalX, finalY, placement.textAlignment,
                                        (assign.flag & kExprAssignNotScaled) == 0, nullptr,
                                        ExprModeIsBeatPositioned(mode) && !entries.empty() ? entrySize : 100.0f);
        }
        if (out) {
            // Captured while the staff and entry scaling are still in force, as keptScales takes
            // them back on return. Positions are stored in 64ths: a finalX of 10 becomes 640.
            out->scales.CaptureCurrent();
            out->x64 = finalX * 64;
            out->y64 = finalY * 64;
        }
    }
    return true;
}
