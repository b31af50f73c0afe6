// One measure of a staff system drawn staff by staff: for each staff its
// measure numbers, repeat items, layer frames (or a measure-repeat sign),
// the measure rest of an empty staff, measure texts, attached graphics,
// ossias and clef changes, inside display-list markers and a drawn-bounds
// frame whose result goes to the staff's tracker. Positions and widths are
// computed whether or not anything is drawn, so that the layout pass and
// drawing agree.
#include <algorithm>

#include "velmar/measuredraw/cell_draw_request.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/output_progress_hook.h"
#include "velmar/view/view_position.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/staff_spec_list.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/alt_notation_draw.h"
#include "velmar/measuredraw/clef_changes.h"
#include "velmar/measuredraw/layer_frame_prep.h"
#include "velmar/measuredraw/measure_rests.h"
#include "velmar/measuredraw/measure_texts.h"
#include "velmar/measuredraw/midi_key_labels.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/repeat_brackets.h"
#include "velmar/measuredraw/staff_measure_frame.h"
#include "velmar/measuredraw/staff_spec_ranges.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/text/measure_number_placement.h"
#include "velmar/records/layers.h"

namespace {

// The drawn-bounds frame kind of a staff measure.
constexpr int32_t kMeasureDrawBoundsKind = 8;
// The progress item of a drawn measure.
constexpr int32_t kProgressItemSystemMeasure = 14;
// Draw flags of a layer frame and of generated notation (beat slashes).
constexpr uint16_t kMeasureLayerDrawFlags = 0x2010;
constexpr uint16_t kMeasureScratchDrawFlags = 0;
// StaffSpec words: multimeasure rests shown (display word), no measure
// rests (style word).
constexpr uint16_t kMeasureStaffNoMeasureRest = 0x0100;
// Tested against meflag of the first and last measure drawn, to decide whether repeat items are
// looked for at all.
constexpr uint16_t kMeasureRepeatItemBits = 0x000F;
constexpr uint16_t kMeasureIndividualNumbers = 0x0400;

// The tracker of a staff in a system measure, as an index into the list;
// -1 when none.
int32_t MeasureStaffTrackerIndex(const IMTREPORTLIST& list, int16_t system, int16_t staff, int16_t measure)
{
    return list.FindTrackerInRange(system, staff, measure, nullptr);
}

// Counts over the whole list, not one measure or system. The counting pass takes one off for each
// marked staff it handles, so the count can reach zero before the slots run out.
int16_t CountMarkedTrackers(const IMTREPORTLIST& list)
{
    int16_t count = 0;
    for (int32_t i = 0; i < list.GetTrackerCount(); ++i)
        if (list.GetTracker(i)->flags & kMeasMarkedForCounting)
            ++count;
    return count;
}

}  // namespace

int32_t PageDrawer::DrawSystemMeasuresDefault(const ViewPosition& position, int32_t systemY, int32_t measureX,
                                              const MSPEC& mspec, float hStretch, bool draw, bool splitPiece,
                                              int32_t pieceStart, int32_t pieceEnd, bool checkMultiRest)
{
    const MeasureDrawOptions options;
    return DrawSystemMeasures(position, systemY, measureX, mspec, hStretch, draw, splitPiece, pieceStart, pieceEnd,
                              checkMultiRest, options);
}

// Returns the x where the measure, or the split piece of it, ends. That value is settled before
// any staff is visited, so clipping, hidden staves and the counting mode cannot change it. The
// staff loop then works only through side effects: drawing, tracker updates and hooks.
int32_t PageDrawer::DrawSystemMeasures(const ViewPosition& givenPosition, int32_t systemY, int32_t measureX,
                                       const MSPEC& mspec, float hStretch, bool draw, bool splitPiece,
                                       int32_t pieceStart, int32_t pieceEnd, bool checkMultiRest,
                                       const MeasureDrawOptions& options)
{
    GState& gs = GlobalGState;
    const bool counting = options.selection.mode == kMeasureSelectionCounting;
    if (MeasurePreDrawHook hook = GetMeasurePreDrawHook())
        hook(options);
    // A working copy, because the loop writes the staff, layer, scale and piece limits of the cell
    // in hand into it.
    ViewPosition position = givenPosition;
    const int16_t measure = int16_t(position.measure);
    const int16_t systemId = position.systemId;
    KeySpec keySpec(0);
    TIMESIG timeSig;

    gs.measureOrigin = measureX;
    if (!counting && OutputProgressHook)
        OutputProgressHook(kProgressItemSystemMeasure, measure, 0, 0, 0);

    int32_t width = mspec.record.measpace;
    int16_t nextMeasure = int16_t(measure + 1);
    MSPEC lastMspec = mspec;
    bool isMultiRest = false;
    // The end of a multimeasure rest is exclusive. A rest at measure 5 with endMeasure 9 takes the
    // rest's own width, sets nextMeasure to 9 and loads measure 8 as the last spec. An end not
    // after the start is ignored and the measure is treated as a single one.
    if (checkMultiRest) {
        MultiMeasRest rest;
        if (rest.Load(measure) && rest.endMeasure > measure) {
            isMultiRest = true;
            width = rest.measureWidth;
            nextMeasure = rest.endMeasure;
            if (nextMeasure != measure + 1)
                lastMspec.Load(nextMeasure - 1);
        }
    }

    const StaffSystemInfo* system = measureSystem;
    IMTRACKER systemTracker;
    // Without a system tracker the flags count as zero, so the measure is not taken as the first
    // of its system, and the repeat and barline widths used below fall back to zero.
    const bool haveSystemTracker = GetSystemMeasureTracker(list, systemId, measure, &systemTracker);
    const uint16_t trackerFlags = haveSystemTracker ? systemTracker.flags : 0;
    const bool startFlag = (trackerFlags & kMeasFirstOfSystem) != 0;
    const bool stretched =
        system && MeasureStretchesToSystemEnd(trackerFlags, system->spec.extraEndSystemSpace, system->spec.staveflag);
    // hStretch is a percentage: a width of 600 at 125 gives 750. A stretched measure ignores it
    // and runs from measureX to the system's right edge.
    const int32_t measureWidth =
        stretched ? system->right - measureX : RoundHalfAway(double(hStretch) * width / 100.0);
    // A piece advances by its own length only: from 200 to 500 at 150 percent it adds 450.
    // measureWidth still describes the whole measure, and both values are needed further down.
    const int32_t result = splitPiece ? measureX + RoundHalfAway(double(hStretch) * (pieceEnd - pieceStart) / 100.0)
                                      : measureX + measureWidth;
    // With no current system there is no staff list to walk, but the caller still gets the end
    // position.
    if (!system)
        return result;

    const MeasNumbRegionList regions(measure, false);
    LayerPrefs prefs[kLayerCount];
    LoadAllLayerPrefs(prefs);
    // Layer visibility is worked out once for the measure. Each staff later prepares its own copy,
    // so this array must stay unchanged through the loop.
    uint8_t shown[kLayerCount] = {};
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        shown[layer] = IsLayerShown(layer, &prefs[layer]) ? 1 : 0;
    EntryDrawCtx context;
    context.systemId = systemId;
    context.measure = measure;
    TGRAF scratch;
    int16_t marked = counting ? CountMarkedTrackers(list) : 0;
    StaffSpecList specs(system->staffList, measure, 0);

    // Slots count from 1 while specs are indexed from 0, so slot 3 uses item 2. The loop ends at
    // the first slot that yields staff 0, and is not entered when there are no specs.
    for (int32_t slot = 1; specs.GetCount() > 0; ++slot) {
        INSTUSED inst;
        const int16_t staff = system->staffList.GetInstFromSlot(slot, kAnySlotKind, &inst);
        if (staff == 0)
            break;
        if (inst.IsNonStaffSlot() || slot - 1 >= specs.GetCount())
            continue;
        position.staffId = uint16_t(staff);
        const StaffSpec& staffSpec = specs.GetItems()[slot - 1];
        if (GetMeasureDrawingMode()) {
            // Called before the counting and cell-request filters, so a staff skipped by those
            // still gets feedback. The span leaves out the front and back space: x 1000, width
            // 800, front 50 and back 30 give 1050 to 1770.
            if (MeasureSelectionFeedbackHook feedback = GetMeasureSelectionFeedbackHook()) {
                const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
                feedback(staff, measure, systemId, measureX + spacing.GetFrontSpaceOfMSPEC(mspec.record),
                         measureX + measureWidth - spacing.GetBackSpaceOfMSPEC(mspec.record));
            }
        }
        const int32_t trackerIndex = MeasureStaffTrackerIndex(list, systemId, staff, measure);
        // The item may be null when the staff has no tracker in this measure, so later uses test
        // it first. Drawing of layers goes ahead without it, but text blocks and ossias do not.
        IMTRACKER* item = list.GetTrackerToChange(trackerIndex);
        const bool isMarked = item && (item->flags & kMeasMarkedForCounting) != 0;
        if (counting && !isMarked)
            continue;
        // A tool's cell request redraws only the cells it marked.
        if (IsCellDrawRequestCurrent() && !(item && (item->flags & kCellRedrawMark) != 0))
            continue;
        // A range whose start and end are all zero covers nothing. The staff is passed over here,
        // before any scale or bounds frame is opened that would have to be closed again.
        const MeasRange& valid = staffSpec.validRange;
        if (valid.start.measure == 0 && valid.start.position == 0 && valid.end.measure == 0 &&
            valid.end.position == 0)
            continue;

        StaffMeasureSpan span;
        span.systemY = systemY;
        span.separ = inst.separ;
        span.lineSpacing64 = staffSpec.record.lineSpacing;
        span.measureX = measureX;
        span.measureWidth = measureWidth;
        span.stretched = stretched;
        span.systemRight = system->right;
        // Takes the wider of the two, not their sum: a backward repeat of 40 and a barline of 12
        // extend the end by 40.
        span.endExtension =
            haveSystemTracker ? std::max(systemTracker.backwardRepeatWidth, systemTracker.barlineWidth) : 0;
        span.hStretch = hStretch;
        span.splitPiece = splitPiece;
        span.pieceStart = pieceStart;
        span.pieceEnd = pieceEnd;
        span.width = width;
        span.staffPercent = StaffMeasurePercent(system->spec.GetStaffPercent(staff));

        // A copy per staff, so that one clipped staff does not stop the staves after it from being
        // drawn. The test uses the unscaled position and line space because the staff's own
        // geometry has not been started yet.
        bool drawStaff = draw;
        const int32_t unscaledStaffY = systemY + inst.separ;
        const int32_t unscaledLineSpace = StaffMeasureLineSpace(span.lineSpacing64);
        if (drawStaff && gs.ClipTestVert(unscaledStaffY, unscaledStaffY - 4 * unscaledLineSpace) != 0)
            drawStaff = false;

        // The font scaling and hScale are read before BeginStaffMeasureGeometry, so they hold the
        // values from outside the staff's geometry. The layer preparation below needs that earlier
        // font scaling.
        const float unscaledFont = gs.GetFontScaling();
        position.hScale = gs.GetScale();
        StaffMeasureGeometry g;
        // Pairs with EndStaffMeasureGeometry at the bottom of the loop. From here on no path may
        // leave this staff's pass early; the continue statements below belong to the inner region
        // and layer loops.
        BeginStaffMeasureGeometry(g, span, mspec);
        position.contentWidth = g.contentWidth;
        position.pieceStart = g.pieceStart;
        position.pieceEnd = g.pieceEnd;

        DrawBounds bounds;
        // Opened even for a staff that is not drawn, so that the EndDrawBounds call below, which
        // is not conditional either, has its match.
        bounds.Begin(kMeasureDrawBoundsKind);
        if (drawStaff) {
            StInstMeasMarker marker(staff, measure);
            // This flag holds back measure numbers and repeat items only. Layers, rests, texts and
            // clef changes depend on hiddenThroughout, which comes from the staff's ranges within
            // the measure.
            const bool staffHidden = staffSpec.IsStaffHidden();
            if (!staffHidden) {
                for (int32_t r = 0; r < regions.GetCount(); ++r) {
                    MeasNumbRegion region;
                    if (!regions.GetRegion(r, &region))
                        continue;
                    // GetNumberDisplay fills this in beside the kinds it returns, and it travels
                    // on as dueByInterval. A result of zero kinds means the region shows no number
                    // for this staff.
                    bool ruleChose = false;
                    const int32_t kinds =
                        region.GetNumberDisplay(system->staffList, staff, measure, isMultiRest, startFlag, &mspec,
                                                &staffSpec, gs.ShowsHidden(), &ruleChose, nullptr);
                    if (kinds == 0)
                        continue;
                    MeasureNumberPlace place;
                    place.staff = staff;
                    place.measure = measure;
                    place.mmRest = isMultiRest;
                    place.atSystemStart = startFlag;
                    place.dueByInterval = ruleChose;
                    place.hasIndividualPositions = (mspec.record.auxflag & kMeasureIndividualNumbers) != 0;
                    place.measureLeft = g.left;
                    place.measureRight = g.right;
                    place.systemLeft = system->left;
                    place.staffTop = g.staffY;
                    place.split = splitPiece;
                    place.pieceStart = pieceStart;
                    place.pieceEnd = pieceEnd;
                    place.staffPercent = RoundHalfAway(g.staffPercent);
                    place.horizontalPercent = RoundHalfAway(hStretch);
                    place.baseScale = g.savedScale;
                    region.DrawNumber(place, kinds);
                }
            }
            const int32_t savedOrigin = gs.measureOrigin;
            // The origin moves to the staff's own left edge for the repeat items and layers. It
            // must be put back before the clef changes and before the next staff.
            gs.measureOrigin = g.left;
            // Both specs are tested because a multimeasure rest may carry a repeat item on its
            // last measure only. For a single measure the two are the same.
            if (!staffHidden && ((mspec.record.meflag | lastMspec.record.meflag) & kMeasureRepeatItemBits) != 0) {
                RepeatItemPlace place;
                place.staff = staff;
                place.measure = measure;
                // The span is widened to take in the repeat signs at both ends: a left edge of
                // 1000 with a forward repeat 60 wide gives 940.
                place.leftX = g.left - (haveSystemTracker ? systemTracker.forwardRepeatWidth : 0);
                place.rightX = g.right + (haveSystemTracker ? systemTracker.backwardRepeatWidth : 0);
                place.staffTop = g.staffY;
                place.split = splitPiece;
                place.pieceStart = pieceStart;
                place.pieceEnd = pieceEnd;
                place.horizontalPercent = RoundHalfAway(hStretch);
                place.staffPercent = RoundHalfAway(g.staffPercent);
                place.baseScale = g.savedScale;
                place.nonStaffSlot = inst.IsNonStaffSlot();
                place.listId = system->staffList.GetID();
                place.slot = int16_t(slot);
                place.trackerIndex = trackerIndex;
                DrawMeasureRepeatItems(place, int16_t(nextMeasure - 1), mspec, lastMspec);
            }
            SetCursorStaffVPos(g.staffY);
            GFHOLD holder;
            const bool haveHolder = holder.Load(uint16_t(staff), uint16_t(measure));
            if (haveHolder && (holder.flag & kFrameHolderFramesShared) != 0 && item)
                item->flags = uint16_t(item->flags | kMeasSharedFrame);
            const int32_t origin = gs.measureOrigin;
            StaffSpecRangeList ranges;
            const bool hiddenThroughout = ranges.AddFromStaffSpec(staffSpec, measure);
            // Entry reports left from an earlier pass over this cell are cleared before the layers
            // are drawn with this list attached, and also when the staff turns out to be hidden
            // throughout.
            list.ClearTrackerEntryReports(systemId, staff, measure);

            // Starts true and is only ever turned off inside the layer loop: by a repeat sign, by
            // generated notation or by entries that rule a rest out. The layer preparation sets
            // its starting value for that loop.
            bool drawRest = true;
            if (!hiddenThroughout) {
                const bool percussion = staffSpec.GetNotationStyle() == 2;
                // The context is shared by the staves of the measure, so a layer that is not
                // processed has to be emptied. Otherwise the frame of the staff before would be
                // drawn again here.
                for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                    if (MeasureLayerProcessed(staff, layer, shown))
                        context.frames[layer].LoadFrameById(uint16_t(staff), uint16_t(measure), layer,
                                                            uint16_t(holder.frames[layer]), percussion, true,
                                                            nullptr);
                    else
                        context.frames[layer].Empty();
                }
                uint8_t prepared[kLayerCount];
                std::copy(shown, shown + kLayerCount, prepared);
                LayerFramePrepArgs args;
                args.scratch = &scratch;
                args.keySpec = &keySpec;
                args.timeSig = &timeSig;
                args.shown = prepared;
                args.position = &position;
                SetLayerPrepGeometry(args, g);
                args.splitPiece = splitPiece;
                args.ranges = &ranges;
                args.spec = &mspec;
                args.holder = &holder;
                args.layerPrefs = prefs;
                args.origin = origin;
                args.unscaledFontScale = unscaledFont;
                // Must run before the layer loop: it receives the scratch frame, the copied layer
                // flags and the ranges, and drawRest, altKind and altLayer are read from args
                // afterwards.
                context.PrepareLayerFrames(args);
                drawRest = args.drawRest != 0;

                // Entries are placed from the end of the front space, so the origin is shifted by
                // it for the layer loop and put back to the plain origin afterwards.
                gs.measureOrigin = origin + g.front;
                // Generated notation is drawn once per staff, at the first processed layer that is
                // not taken by the repeat sign, and the flag is then cleared.
                bool scratchPending = scratch.GetEntryCount() > 0;
                const int16_t currentLayer = GetCurrentLayer();
                const MeasurePiece piece{splitPiece, g.pieceStart, g.pieceEnd};
                for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                    if (!MeasureLayerProcessed(staff, layer, prepared))
                        continue;
                    SetCurrentLayer(layer);
                    position.layer = layer;
                    StInstMeasLayerMarker layerMarker(staff, measure, layer);
                    // The sign replaces the contents of this one layer; other layers are still
                    // drawn. For kind 4 the start comes from the first range: if that begins at
                    // measure 3 while measure 4 is drawn, the call gets 3 and 4. A range start of
                    // 0 leaves the measure itself as the start.
                    if (args.altKind != 0 && layer == args.altLayer) {
                        int16_t startMeasure = measure;
                        if (args.altKind == 4 && ranges.GetCount() > 0) {
                            const int16_t rangeStart = ranges.GetItems()[0].spec.validRange.start.measure;
                            if (rangeStart > 0)
                                startMeasure = rangeStart;
                        }
                        DrawMeasureRepeatSign(args.altKind, origin, g.right, g.staffY, startMeasure, measure,
                                              g.lineSpace);
                        drawRest = false;
                        continue;
                    }
                    if (scratchPending) {
                        drawRest = false;
                        // With no content width there is nothing to spread the entries over, so
                        // positioning is skipped, but the frame is still drawn.
                        if (g.contentWidth != 0) {
                            const uint16_t flags = mspec.record.auxflag;
                            scratch.PositionEntries(g.contentRaw, g.contentWidth, timeSig,
                                                    (flags & kAuxflagActualDuration) != 0,
                                                    int16_t(flags & kAuxflagModeMask), measure, g.front, g.back,
                                                    true);
                        }
                        // A separate context holds the generated frame in its layer 0, so the real
                        // frames loaded into the shared context are not overwritten.
                        EntryDrawCtx generated;
                        generated.currentLayer = 0;
                        generated.systemId = systemId;
                        generated.staffId = staff;
                        generated.measure = measure;
                        generated.trackerItem = item;
                        generated.trackerList = &list;
                        generated.frames[0] = scratch;
                        generated.DrawFrame(kMeasureScratchDrawFlags, position, timeSig, keySpec, nullptr);
                        scratchPending = false;
                    }
                    TGRAF& frame = context.frames[layer];
                    if (frame.GetEntryCount() == 0)
                        continue;
                    // Having entries does not by itself suppress the measure rest: a frame that
                    // passes this test as harmless is drawn and the rest may still follow.
                    if (MeasureEntriesPreventRest(frame))
                        drawRest = false;
                    context.currentLayer = layer;
                    context.staffId = staff;
                    context.trackerItem = item;
                    context.trackerList = &list;
                    context.DrawFrame(kMeasureLayerDrawFlags, position, timeSig, keySpec, nullptr);
                    DrawFrameAttachedItems(position, frame, piece, keySpec, trackerIndex);
                    // Compares with the layer saved before the loop. GetCurrentLayer would be of
                    // no use here, since the loop has set it to the layer being drawn.
                    if (layer == currentLayer) {
                        if (CurrentLayerFrameHook hook = GetCurrentLayerFrameHook())
                            hook(staff, measure, frame);
                    }
                }
                // The current layer is global state, so the value saved before the loop is put
                // back once the layers are done.
                SetCurrentLayer(currentLayer);
                gs.measureOrigin = origin;
                if (AreMidiKeyLabelsShown(false))
                    DrawNoteMidiKeyLabels(context, staff, measure, keySpec, &list);
                // The scratch frame outlives this staff. Left filled, its entries could make
                // scratchPending true for the next one.
                scratch.Empty();

                const bool pieceHoldsEnd = !splitPiece || (pieceStart <= width && width < pieceEnd);
                if (drawRest && !inst.IsNonStaffSlot() && pieceHoldsEnd) {
                    // A multimeasure rest never falls back to an ordinary measure rest: when the
                    // staff does not show multimeasure rests, nothing is drawn in its place.
                    if (isMultiRest) {
                        if (staffSpec.record.flagsC & kStaffCMultiRestShown)
                            DrawMultiMeasRest(measure, g.left, hStretch, g.right, g.savedScale, gs.GetScale(),
                                              g.staffY, g.lineSpace);
                    } else if ((staffSpec.record.flagsA & kMeasureStaffNoMeasureRest) == 0) {
                        DrawMeasureRest(staffSpec, g.front, g.back, g.contentWidth, g.staffY,
                                        GetPickupValue(measure) > 0);
                    }
                }
                const MeasureItemTracker itemTracker{&list, trackerIndex};
                if (item)
                    DrawMeasureTextBlocks(itemTracker, mspec, staff, measure, position.page, systemId, piece,
                                          g.savedScale, g.staffPercent, g.staffY);
                if (StaffMeasureGraphicsDrawer graphics = GetStaffMeasureGraphicsDrawer())
                    graphics(staff, measure);
                if (item)
                    DrawMeasureOssias(itemTracker, mspec, staff, measure, g.staffY, measureWidth, g.contentWidth);
            }
            // Clef changes get their place from explicit left and right edges, so the origin of
            // the whole measure is restored before they are drawn.
            gs.measureOrigin = savedOrigin;
            if (!hiddenThroughout) {
                ClefChangePlace place;
                place.systemId = systemId;
                place.staff = staff;
                place.measure = measure;
                place.nextMeasure = nextMeasure;
                place.left = g.left;
                place.right = g.right;
                place.staffY = g.staffY;
                place.staffPercent = g.staffPercent;
                place.splitPiece = splitPiece;
                place.pieceStart = pieceStart;
                place.pieceEnd = pieceEnd;
                place.startFlag = startFlag;
                place.trackerFlags = trackerFlags;
                DrawMeasureClefChanges(place, mspec, staffSpec, haveHolder ? &holder : nullptr);
            }
        }
        EndDrawBounds(bounds, true);
        // Only a staff that was drawn may enlarge its tracker's rectangle; for a clipped or
        // measure-only pass the tracker keeps what it had.
        if (item && drawStaff) {
            ERECT drawn;
            bounds.GetRect(drawn);
            item->GrowDrawnRect(drawn);
        }
        // Ends this staff's geometry before the next staff reads the font scaling and scale as its
        // unscaled values, and before the counting break can leave the loop.
        EndStaffMeasureGeometry(g);
        SetPercussionStaffMode(false);
        // Reached only by marked staves, as the others were skipped above. With three marks in the
        // list and two in this measure, the count stops at 1 and the remaining slots are still
        // walked. The early exit applies to page 0 only.
        if (counting) {
            --marked;
            if (position.page == 0 && marked <= 0)
                break;
        }
    }
    SetPercussionStaffMode(false);
    return result;
}
