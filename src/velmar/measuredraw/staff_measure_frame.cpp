/*
 * Works out where one staff of one measure lies, applies the staff's size to the global graphics
 * state, and prepares the current layer's frame for a registered handler. DrawStaffMeasureFrames
 * drives this: it finds the staff's slot and spec, fills a StaffMeasureSpan, and brackets the work
 * between BeginStaffMeasureGeometry and EndStaffMeasureGeometry. Outside prepare mode, a frame the
 * handler changed is transposed back to stored pitches and saved, or deleted when it has no
 * entries left. Scale, font scaling and measure origin are shared globals, so every exit after
 * they change has to put them back.
 */
#include "velmar/measuredraw/staff_measure_frame.h"

#include <algorithm>

#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_position.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/staff_spec_list.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/layer_frame_prep.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/staff_spec_ranges.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/layers.h"
#include "velmar/records/measure_position.h"

namespace {

constexpr uint16_t kStaffFrameStretchFlag = 0x0400;
constexpr uint16_t kStaffFrameEndSpaceFlag = 0x0010;
// Entry display bits: shown (0x0001); left out of the measure-rest test
// unless shown (0x0040).
constexpr uint16_t kStaffFrameEntryShown = 0x0001;
constexpr uint16_t kStaffFrameEntryRestNeutral = 0x0040;

}  // namespace

float StaffMeasurePercent(int16_t storedPercent)
{
    // A size stored as 0 would divide every position by zero.
    return storedPercent <= 0 ? 100.0f : float(storedPercent);
}

int32_t StaffMeasureLineSpace(int32_t lineSpacing64)
{
    int32_t space = RoundHalfAway(lineSpacing64 / 64.0);
    // An odd result moves one step away from zero: 1600 / 64 = 25 becomes 26, while 1536 / 64 = 24
    // stays. Zero and negative results end up as 2 through the max below.
    if (space % 2 != 0)
        space += space > 0 ? 1 : -1;
    return std::max<int32_t>(space, 2);
}

bool MeasureEntriesPreventRest(const LTGRAF& frame)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const uint16_t bits = frame.GetEntry(i)->layoutFlags;
        // Only an entry with 0x0040 set and 0x0001 clear is passed over: bits 0x0040 let the loop
        // go on, 0x0041 and 0 both answer true. A frame without entries answers false.
        if ((bits & kStaffFrameEntryShown) != 0 || (bits & kStaffFrameEntryRestNeutral) == 0)
            return true;
    }
    return false;
}

bool MeasureLayerProcessed(int16_t staff, int16_t layer, const uint8_t shown[4])
{
    // Must come first, because the layer indexes the four-element array below.
    if (layer < 0 || layer >= kLayerCount)
        return false;
    // For the placeholder staff in this view the shown array is not consulted at all.
    if (staff == kLayerPrepPlaceholderStaff && GetShowActiveLayerOnly())
        return layer == 0;
    return shown[layer] != 0;
}

bool MeasureStretchesToSystemEnd(uint16_t trackerFlags, int16_t extraEndSpace, uint16_t systemFlags)
{
    if ((trackerFlags & kStaffFrameStretchFlag) == 0)
        return false;
    // Both conditions are needed to hold the measure back: an extra space of 0 with the flag set,
    // or a non-zero one with the flag clear, still stretches.
    return extraEndSpace == 0 || (systemFlags & kStaffFrameEndSpaceFlag) == 0;
}

// Call once before drawing the staff and pair it with EndStaffMeasureGeometry, passing the same
// geometry, since that struct carries the saved state. The order inside matters: the global values
// are saved and the raw content width taken before any scaling, and the final content width is
// taken after it.
void BeginStaffMeasureGeometry(StaffMeasureGeometry& g, const StaffMeasureSpan& span, const MSPEC& mspec)
{
    GState& gs = GlobalGState;
    g.staffY = span.systemY + span.separ;
    g.lineSpace = StaffMeasureLineSpace(span.lineSpacing64);
    g.left = span.measureX;
    // A later piece of a split measure starts at measureX, so the left edge moves back to where
    // the whole measure would begin. With hStretch 150 and pieceStart 200 it moves 300 to the
    // left, and an unstretched right edge moves with it.
    if (span.splitPiece && span.pieceStart != 0)
        g.left -= RoundHalfAway(span.hStretch * span.pieceStart / 100.0);
    g.right = span.stretched ? span.systemRight - span.endExtension : g.left + span.measureWidth;
    g.savedScale = gs.GetScale();
    g.savedFontScaling = gs.GetFontScaling();
    g.savedOrigin = gs.measureOrigin;
    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    g.front = spacing.GetFrontSpaceOfMSPEC(mspec.record);
    g.back = spacing.GetBackSpaceOfMSPEC(mspec.record);
    g.contentRaw = g.right - g.left - (g.front + g.back);
    g.staffPercent = span.staffPercent > 0.0f ? span.staffPercent : 100.0f;
    // Compared in hundredths of a percent, so a float that misses 100 by a tiny rounding error
    // still counts as natural size and skips the scaling.
    g.scaled = RoundHalfAway(g.staffPercent * 100.0) != 10000;
    if (g.scaled) {
        const double p = g.staffPercent;
        // Positions are divided by the percentage while the scale is multiplied by it, so the two
        // cancel on output: at 50 percent a left edge of 1000 becomes 2000 and is drawn at half
        // scale.
        auto unscale = [p](int32_t v) { return RoundHalfAway(v * 100.0 / p); };
        g.staffY = unscale(g.staffY);
        g.left = unscale(g.left);
        g.right = unscale(g.right);
        gs.measureOrigin = unscale(gs.measureOrigin);
        g.front = unscale(g.front);
        g.back = unscale(g.back);
        const float scale = g.staffPercent * g.savedScale / 100.0f;
        // A zero scale is never applied; EndStaffMeasureGeometry makes the same test on the saved
        // scale.
        if (scale != 0.0f)
            gs.SetScale(scale, true, false);
        gs.SetFontScaling(g.staffPercent * g.savedFontScaling / 100.0f, false);
    }
    // Taken from the already rounded edges and spaces, so it agrees with them exactly, though it
    // can differ by a few units from contentRaw divided by the percentage.
    g.contentWidth = g.right - g.left - g.front - g.back;
    g.pieceStart = 0;
    g.pieceEnd = 0;
    if (span.splitPiece) {
        // A stored width of 0 cannot be used as a divisor, so the piece limits are then taken over
        // unconverted. Otherwise they are mapped in proportion: pieceStart 300 of width 1200 in a
        // content width of 600 gives 150.
        if (span.width == 0) {
            g.pieceStart = span.pieceStart;
            g.pieceEnd = span.pieceEnd;
        } else {
            g.pieceStart = RoundHalfAway(double(span.pieceStart) * g.contentWidth / span.width);
            g.pieceEnd = RoundHalfAway(double(span.pieceEnd) * g.contentWidth / span.width);
        }
    }
}

void EndStaffMeasureGeometry(const StaffMeasureGeometry& g)
{
    GState& gs = GlobalGState;
    if (g.scaled) {
        if (g.savedScale != 0.0f)
            gs.SetScale(g.savedScale, true, false);
        gs.SetFontScaling(g.savedFontScaling, false);
    }
    // Restored even for an unscaled staff, because callers move the origin between the two calls.
    gs.measureOrigin = g.savedOrigin;
}

void SetLayerPrepGeometry(LayerFramePrepArgs& args, const StaffMeasureGeometry& geometry)
{
    // The frame's origin is not part of this copy; the caller sets it from the geometry's left
    // edge.
    args.contentWidth = geometry.contentWidth;
    args.pieceStart = geometry.pieceStart;
    args.pieceEnd = geometry.pieceEnd;
    args.staffY = geometry.staffY;
    args.front = geometry.front;
    args.back = geometry.back;
    args.contentRaw = geometry.contentRaw;
    args.staffPercent = geometry.staffPercent;
}

bool DrawStaffMeasureFrames(const StaffSystemInfo& system, IMTREPORTLIST* trackers, const ViewPosition& position,
                            int16_t staff, int16_t /*ignored*/, int32_t systemY, int32_t measureX, const MSPEC& mspec,
                            float hStretch, bool splitPiece, int32_t pieceStart, int32_t pieceEnd,
                            bool checkMultiRest, const MeasureDrawOptions& options, void* hitRecord, int32_t extra)
{
    const int16_t measure = int16_t(position.measure);
    // Checked before any global state is touched, so this return has nothing to undo.
    if (checkMultiRest && MultiMeasRestExists(measure))
        return false;
    GState& gs = GlobalGState;
    // Kept separately from the geometry's savedOrigin, which will hold measureX because the next
    // line runs before BeginStaffMeasureGeometry.
    const int32_t entryOrigin = gs.measureOrigin;
    gs.measureOrigin = measureX;

    // The system's tracker for the measure, else the nearest one.
    IMTRACKER tracker;
    bool haveTracker = trackers && GetSystemMeasureTracker(*trackers, position.systemId, measure, &tracker);
    if (!haveTracker)
        haveTracker = FindNearestStaffTracker(position.systemId, measure, &tracker) != 0;
    // Without a tracker the measure never stretches and keeps its own width.
    const bool stretched = haveTracker && MeasureStretchesToSystemEnd(tracker.flags, system.spec.extraEndSystemSpace,
                                                                     system.spec.staveflag);
    // The stored width is scaled by the horizontal stretch in percent: measpace 400 at 150 gives
    // 600.
    const int32_t measureWidth = stretched ? system.right - measureX
                                           : RoundHalfAway(hStretch * mspec.record.measpace / 100.0);

    const int16_t currentLayer = GetCurrentLayer();
    LayerPrefs prefs[kLayerCount];
    LoadAllLayerPrefs(prefs);
    StaffSpecList specs(system.staffList, measure, 0);

    const IMTStaffInfo* found = nullptr;
    int32_t slotIndex = 0;
    // Slots count from 1 and a staff number of 0 ends the list. The slot number minus 1 indexes
    // both the system's staff infos and the spec list, so the two must follow the slot order.
    for (int32_t slot = 1;; ++slot) {
        INSTUSED inst;
        const int16_t slotStaff = system.staffList.GetInstFromSlot(slot, kAnySlotKind, &inst);
        if (slotStaff == 0)
            break;
        if (inst.IsNonStaffSlot() || slotStaff != staff)
            continue;
        if (slot - 1 < int32_t(system.staffInfos.size())) {
            GFHOLD probe;
            // Skipping the slot leaves nothing found unless the staff occurs again further on, and
            // the function then returns false below.
            if (probe.Load(uint16_t(staff), uint16_t(measure)) && (probe.flag & kFrameHolderFramesShared) != 0)
                continue;  // another measure owns the frame
            found = &system.staffInfos[size_t(slot - 1)];
            slotIndex = slot;
            break;
        }
    }
    // The spec list is built separately from the staff infos, so its length is tested on its own
    // before indexing. Only the measure origin has changed so far, hence it alone is put back.
    if (!found || slotIndex - 1 >= specs.GetCount()) {
        gs.measureOrigin = entryOrigin;
        return false;
    }
    const StaffSpec& staffSpec = specs.GetItems()[slotIndex - 1];

    StaffMeasureSpan span;
    span.systemY = systemY;
    span.separ = found->inst.separ;
    span.lineSpacing64 = staffSpec.record.lineSpacing;
    span.measureX = measureX;
    span.measureWidth = measureWidth;
    span.stretched = stretched;
    span.systemRight = system.right;
    // The larger of the two widths is kept clear at the system's right edge; it counts only for a
    // stretched measure.
    span.endExtension = haveTracker ? std::max(tracker.backwardRepeatWidth, tracker.barlineWidth) : 0;
    span.hStretch = hStretch;
    span.splitPiece = splitPiece;
    span.pieceStart = pieceStart;
    span.pieceEnd = pieceEnd;
    span.width = mspec.record.measpace;
    span.staffPercent = StaffMeasurePercent(system.spec.GetStaffPercent(staff));
    // Has to be read before BeginStaffMeasureGeometry, which multiplies the font scaling by the
    // staff's size.
    const float unscaledFont = gs.GetFontScaling();
    StaffMeasureGeometry g;
    BeginStaffMeasureGeometry(g, span, mspec);
    ViewPosition where = position;
    where.staffId = uint16_t(staff);
    where.layer = currentLayer;
    where.contentWidth = g.contentWidth;
    where.pieceStart = g.pieceStart;
    where.pieceEnd = g.pieceEnd;
    // From here on the origin is in the staff's own units, like the geometry.
    gs.measureOrigin = g.left;
    SetCursorStaffVPos(g.staffY);

    bool called = false;
    GFHOLD holder;
    const bool haveHolder = holder.Load(uint16_t(staff), uint16_t(measure));
    if (!haveHolder && trackers)
        trackers->ClearTrackerEntryReports(position.systemId, staff, measure);
    StaffSpecRangeList ranges;
    // The ranges gathered here serve twice: for preparing the frame and, after an edit, for
    // transposing it back. A staff hidden throughout skips the handler but still goes through the
    // restoring steps at the end.
    const bool hiddenThroughout = ranges.AddFromStaffSpec(staffSpec, measure);
    if (!hiddenThroughout) {
        // Only the current layer's frame is loaded and prepared.
        EntryDrawCtx context;
        context.currentLayer = currentLayer;
        context.systemId = position.systemId;
        context.staffId = staff;
        context.measure = measure;
        context.trackerList = trackers;
        // The mask keeps the index within 0 to 3, the same for the frame, its id in the holder and
        // the shown array.
        TGRAF& frame = context.frames[currentLayer & 3];
        const bool percussion = staffSpec.GetNotationStyle() == 2;
        frame.LoadFrameById(uint16_t(staff), uint16_t(measure), currentLayer,
                            uint16_t(holder.frames[currentLayer & 3]), percussion, true, nullptr);
        uint8_t shown[kLayerCount] = {};
        // Marks just this one layer as shown, so the preparation is not asked for the layers whose
        // frames were not loaded.
        shown[currentLayer & 3] = 1;
        KeySpec displayed(0);
        TIMESIG timeSig;
        TGRAF scratch;
        LayerFramePrepArgs args;
        args.scratch = &scratch;
        args.keySpec = &displayed;
        args.timeSig = &timeSig;
        args.shown = shown;
        args.position = &where;
        SetLayerPrepGeometry(args, g);
        args.splitPiece = splitPiece;
        args.ranges = &ranges;
        args.spec = &mspec;
        args.holder = &holder;
        args.layerPrefs = prefs;
        args.origin = g.left;
        args.unscaledFontScale = unscaledFont;
        context.PrepareLayerFrames(args);
        // Moves the origin past the front space, so that the handler sees it at the start of the
        // measure's content; the preparation above was given the left edge instead.
        gs.measureOrigin = g.left + g.front;

        const uint32_t mode = options.selection.mode;
        StaffMeasureFrameCall call;
        call.staff = staff;
        call.measure = measure;
        call.listId = system.staffList.GetID();
        call.frame = &frame;
        call.contentWidth = g.contentWidth;
        call.options = &options;
        // The hit record and the extra value reach the handler only in prepare mode; in other
        // modes it gets null and 0.
        call.hitRecord = mode == kMeasureSelectionPrepare ? hitRecord : nullptr;
        call.extra = mode == kMeasureSelectionPrepare ? extra : 0;
        call.keySpec = &displayed;
        call.timeSig = &timeSig;
        // Null tells the handler that the staff measure has no stored holder, although the
        // preparation above was given the local one.
        call.holder = haveHolder ? &holder : nullptr;
        bool changed = false;
        if (StaffMeasureFrameHandler handler = GetStaffMeasureFrameHandler()) {
            changed = handler(call);
            called = true;
        }
        // Prepare mode never writes, whatever the handler answers. Without a handler, changed
        // stays false and nothing is stored either.
        if (mode != kMeasureSelectionPrepare && changed) {
            const uint16_t frameId = uint16_t(holder.frames[currentLayer & 3]);
            if (frame.GetEntryCount() > 0) {
                frame.CalcElapsedForFrame(frameId);
                // Back from the displayed transposition to the stored pitches.
                for (int32_t r = 0; r < ranges.GetCount(); ++r) {
                    // Each range has its own staff spec and so may have its own transposition. The
                    // key is loaded twice, once plain and once as displayed; the second load also
                    // gives the displacement and the chromatic flag that the transposition needs.
                    const StaffSpecRange& range = ranges.GetItems()[r];
                    KeySpec plain(0);
                    KeySpec shownKey(0);
                    int16_t displacement = 0;
                    int16_t chromatic = 0;
                    plain.LoadForStaffMeas(staff, measure, false, nullptr, &mspec, &range.spec, nullptr);
                    shownKey.LoadForStaffMeas(staff, measure, true, &displacement, &mspec, &range.spec, &chromatic);
                    frame.TransposeRange(range.from, range.to, displacement, chromatic != 0, &shownKey, &plain, true,
                                         true);
                }
                // Runs after all ranges are back at stored pitches, because accidentals follow
                // from the pitches and the key.
                frame.CalcAccidentals(uint16_t(staff), uint16_t(measure), true, nullptr, true);
                SaveTGF(&frame, staff, measure, currentLayer, &holder, 3, false, true, 0);
            } else if (frameId != 0) {
                // An id of 0 means the layer had no stored frame, so an empty result then needs no
                // deletion.
                DeleteLayerFrame(uint16_t(staff), uint16_t(measure), frameId);
            }
        }
        if (mode <= kMeasureSelectionCounting && trackers)
            trackers->ClearTrackerEntryReports(position.systemId, staff, measure);
    }
    EndStaffMeasureGeometry(g);
    // EndStaffMeasureGeometry brings back only measureX, so the caller's origin is restored after
    // it; swapping the two lines would leave measureX in place.
    gs.measureOrigin = entryOrigin;
    // Switches the mode off whatever this staff's notation style was, so that it does not carry
    // over to later work.
    SetPercussionStaffMode(false);
    return called;
}
