/*
 * Erases what a region or measure holds: music, measure-attached smart shapes, expression
 * assignments and measure-level records. Music is cleared measure by measure and slot by slot; a
 * fully covered staff measure has its layer frames cleared directly, while a partly covered one is
 * loaded, split at the edges, cleared and saved again. The other kinds are cleared through
 * separate calls that the music path does not make. Loops that delete while walking keep their
 * index after a successful deletion and step on after a failed one, which lets them both reach
 * each item and finish.
 */
#include "velmar/entry/region_clearing.h"

#include <algorithm>
#include <climits>

#include "stv/measuretools/frame_filling.h"
#include "stv/parts/measure_pickup.h"
#include "velmar/db/record_access_other.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/layout/timesig.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/layer_frame.h"
#include "velmar/shapes/smart_shape.h"
#include "velmar/util/eregion.h"
#include "velmar/util/item_selection_flags.h"
#include "velmar/util/layers.h"

namespace {

constexpr uint16_t kMirroredHolder = 0x0040;
constexpr uint16_t kFillerRestMark = 0x0010;
constexpr uint32_t kEntryFloatingRest = 0x01000000;
constexpr uint16_t kTieOptionsForClearing = 3;

// What a note in the cleared span becomes.
void TurnIntoRest(TENTRY& entry)
{
    // The flags tell which details to delete, so this must run before they are cleared below. The
    // tuplet flag is masked out, leaving tuplet details in place for the rest that takes over the
    // note's time.
    if (entry.entryNumber != 0)
        DeleteEntryDetailsByFlags(entry.entryNumber, entry.flags & ~kEntryStartsTuplet, entry.flags2);
    entry.flags &= ~kClearedDetailKindFlags;
    entry.flags2 &= uint16_t(~kEntryHasSmartShapes);
    entry.MakeRest();
    if (entry.flags & kEntryLaunchesVoice2) {
        // The launcher keeps one slot that names no note.
        entry.SetNoteCount(1);
        entry.notes[0].noteWord = (entry.notes[0].noteWord & ~kNoteIdMask) | (uint32_t(kLauncherRestNoteId) << 16);
    } else {
        // An entry that launches no second voice needs no note slot, so it becomes a floating rest
        // with no notes.
        entry.flags |= kEntryFloatingRest;
        entry.SetNoteCount(0);
    }
}

// Clears the part of one layer's frame inside [from, to]; true when it
// touched an entry.
bool ClearFrameSpan(TGRAF& frame, int32_t from, int32_t to, bool eraseEntries)
{
    bool touched = false;
    // The index advances only in the body, because after a deletion the next entry stands at the
    // same index.
    for (int32_t i = 0; i < frame.GetEntryCount();) {
        TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        // Only the entry's start is tested, with both bounds inclusive. A note that starts before
        // `from` and sounds into the span is left alone, which is why the caller splits entries at
        // the edges first.
        if (entry.elapsed < from || entry.elapsed > to) {
            ++i;
            continue;
        }
        // Rests inside the span count as touched too, although they stay as they are when entries
        // are not erased.
        touched = true;
        // Grace notes are deleted in both modes and never turned into rests.
        if (eraseEntries || (entry.flags & kEntryGrace)) {
            frame.DeleteEntry(i, true, true, true);
            continue;
        }
        if (entry.flags & kEntryIsNote)
            TurnIntoRest(entry);
        ++i;
    }
    return touched;
}

// The staff of a notated slot; 0 ends the walk, -1 skips a non-staff slot.
int16_t NotatedStaffOfSlot(uint16_t list, int16_t slot)
{
    INSTUSED used;
    if (IULIST(list).GetInstFromSlot(slot, kAnySlotKind, &used) == 0)
        return 0;
    return used.IsNonStaffSlot() ? int16_t(-1) : used.inst;
}

}  // namespace

void ClearStaffMeasureSpan(int16_t staff, int16_t measure, int32_t from, int32_t to, bool allLayers,
                           bool eraseEntries, bool placeholderFlag)
{
    const int16_t pickup = GetPickupValue(measure);
    if (pickup != 0) {
        // A start before the pickup value is not shifted, so 0 still means the start of the
        // measure. With a pickup of 1024, the span 2048 to 4095 becomes 1024 to 3071, while an
        // open end stays open.
        if (from >= pickup)
            from -= pickup;
        if (to != INT_MAX)
            to -= pickup;
    }
    // This is decided after the pickup shift: a start equal to the pickup has become 0 and, with
    // an open end, counts as the whole measure.
    const bool partial = from > 0 || to < INT_MAX;
    TIMESIG timeSig;
    if (partial) {
        MSPEC spec;
        // A measure beyond the last one borrows the last measure's spec.
        spec.Load(std::min<int16_t>(measure, GetMeasureCount()));
        timeSig.SetForStaffMeasure(staff, measure, spec);
    }
    const bool percussion = StaffSpec(staff, measure, 0).GetNotationStyle() == kPercussionStyle;
    for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
        if (!allLayers && layer != GetCurrentLayer())
            continue;
        if (!partial) {
            // No entry needs to be examined here, so `eraseEntries` makes no difference for a
            // whole measure.
            if (!(layer == 0 && uint16_t(staff) == kPlaceholderStaff && !placeholderFlag))
                ClearLayerFrame(uint16_t(staff), uint16_t(measure), layer);
            continue;
        }
        TGRAF frame;
        GFHOLD holder;
        uint16_t frameId = frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, &holder, percussion,
                                                true, nullptr);
        if (holder.flag & kMirroredHolder) {
            // Music shown from elsewhere is not this measure's to clear.
            frame = TGRAF();
            // With the frame emptied and its id zeroed, the steps below work on new rests and are
            // not handed the id of the mirrored frame.
            frameId = 0;
        }
        // An empty layer is filled with rests so that the splits have entries to cut. The length
        // leaves out the pickup, matching the shifted bounds.
        if (frame.GetEntryCount() == 0)
            PadWithRests(frame, timeSig.GetMeasureDuration() - pickup, holder.clef, kFillerRestMark);
        if (from > 0)
            frame.SplitEntriesAt(from, false, true, 0, false, false);
        // The end is inclusive, so the cut falls one unit later. For the span 1024 to 2047, a note
        // from 0 to 4096 is cut at 1024 and 2048, and only the part starting at 1024 is cleared.
        if (to < INT_MAX)
            frame.SplitEntriesAt(to + 1, false, true, 0, false, false);
        // A layer with nothing in the span is not saved, so the splits made in the loaded frame
        // are dropped with it.
        if (!ClearFrameSpan(frame, from, to, eraseEntries))
            continue;
        // Erasing leaves no new rests behind, so this step runs only when notes were turned into
        // rests.
        if (!eraseEntries)
            frame.ReduceEntries(true, frameId, timeSig, true, true, false, nullptr, staff, measure, 0, INT_MAX, false,
                                false);
        SaveTGF(&frame, staff, measure, layer, nullptr, kTieOptionsForClearing, false, false, placeholderFlag ? 2 : 1);
    }
}

void ClearRegionMusic(const EREGION& region, bool allStaves, bool eraseEntries, bool placeholderFlag)
{
    uint16_t list = 0;
    int16_t top = 0, bottom = 0;
    if (allStaves)
        GetAllStavesSlotRange(&list, &top, &bottom);
    else if (!region.GetSlotRangeWithIUList(&list, &top, &bottom))
        return;
    const bool wholeAllSlots = region.IsWholeMeasuresAllSlots();
    // The test for m above 0 makes a region without a valid start measure clear nothing.
    for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
        // Only the outer measures are limited. A region from measure 3 at 1024 to measure 5 at
        // 2047 clears measure 3 from 1024 on, all of measure 4, and measure 5 up to 2047.
        const int32_t from = m == region.GetStartMeas() ? region.GetStartVDU() : 0;
        // When whole measures on all slots are chosen, the last measure gets an open end too and
        // can take the direct path.
        const int32_t to = m == region.GetEndMeas() && !wholeAllSlots ? region.GetEndVDU() : INT_MAX;
        const bool allLayers = allStaves || !GetShowActiveLayerOnly();
        for (int16_t slot = top; slot <= bottom; ++slot) {
            const int16_t staff = NotatedStaffOfSlot(list, slot);
            if (staff == 0)
                break;
            if (staff > 0)
                ClearStaffMeasureSpan(staff, m, from, to, allLayers, eraseEntries, placeholderFlag);
        }
    }
}

// ---- Measure-attached smart shapes ------------------------------------------------

int16_t FindSmartShapeInSpan(int16_t staff, int16_t measure, const EREGION* region, int16_t first)
{
    const int16_t count = CountOtherIncidents(kSmartShapeMeasMarkTag, uint16_t(measure));
    // A negative start is treated as 0. Marks whose shape does not load or fails the attachment
    // check are passed over without ending the search.
    for (int16_t i = std::max<int16_t>(first, 0); i < count; ++i) {
        SmartShapeMeasMark mark;
        SMARTSHAPE shape;
        if (!mark.Load(measure, i) || !shape.Load(mark.shapeId) || !shape.CheckAttachFlags())
            continue;
        const ShapeEndPoint& left = shape.GetLeftEnd();
        const ShapeEndPoint& right = shape.GetRightEnd();
        // The left end alone decides the staff; the right end may lie on another one.
        if (left.staff != staff)
            continue;
        if (!region) {
            if (left.measure == measure)
                return i;
            continue;
        }
        // The end points' entryNumber is compared here as a position within the measure. Both ends
        // must lie inside: for a region covering measures 2 to 4, a shape from measure 3 to
        // measure 5 is not found.
        const bool startsInside = left.measure > region->GetStartMeas() ||
                                  (left.measure == region->GetStartMeas() && left.entryNumber >= region->GetStartVDU());
        const bool endsInside = right.measure < region->GetEndMeas() ||
                                (right.measure == region->GetEndMeas() && right.entryNumber <= region->GetEndVDU());
        if (startsInside && endsInside)
            return i;
    }
    return -1;
}

bool DeleteSmartShapeAtMark(int16_t measure, int16_t incidence)
{
    SmartShapeMeasMark mark;
    return mark.Load(measure, incidence) && DeleteSmartShape(mark.shapeId);
}

void DeleteSmartShapesInSpan(int16_t staff, int16_t measure, const EREGION* region)
{
    int16_t from = 0;
    for (int16_t at; (at = FindSmartShapeInSpan(staff, measure, region, from)) >= 0;)
        from = DeleteSmartShapeAtMark(measure, at) ? at : int16_t(at + 1);
}

// ---- Expression assignments ------------------------------------------------------

namespace {

constexpr int32_t kExpressionItemKind = 4;

bool ExpressionInsideSpan(const EREGION& region, int16_t measure, const MEASEXPRASSIGN& assign)
{
    int32_t q = int16_t(assign.horzVduOffLo);
    if (!assign.LoadDefinition()) {
        MSPEC spec;
        spec.Load(measure);
        q = MeasPosToVdu(spec.record.measpace, assign.horzVvpuOff, 0, measure, 0, 0);
    }
    // A negative position lies in front of the pickup. In measures after the first it always
    // counts as inside; in the first it does so only when the pickup's start is not before the
    // region's.
    if (q < 0)
        return measure != region.GetStartMeas() ||
               GetPickupStartPos(region.GetStartMeas()) >= region.GetStartVDU();
    // Both bounds are inclusive and apply only in the region's first and last measures, so in a
    // measure between them each position from 0 up is inside.
    return !((measure == region.GetStartMeas() && q < region.GetStartVDU()) ||
             (measure == region.GetEndMeas() && q > region.GetEndVDU()));
}

bool ExpressionKindChosen(const MEASEXPRASSIGN& assign, const ItemSelectionFlags* flags)
{
    if (!flags)
        return true;
    // An assignment made through a staff list answers to its own flag, whatever the flag for
    // ordinary measure expressions says.
    return assign.staffList != 0 ? flags->staffListExpressionFlag != 0
                                 : flags->measureItemFlags[kExpressionItemKind] != 0;
}

}  // namespace

void DeleteRegionExpressions(const EREGION& region, const ItemSelectionFlags* flags)
{
    uint16_t list = 0;
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRangeWithIUList(&list, &top, &bottom))
        return;
    const bool wholeAllSlots = region.IsWholeMeasuresAllSlots();
    for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
        // The count is read again on each pass because deletions shorten the list.
        for (int16_t i = 0; i < CountMeasExprAssigns(m);) {
            MEASEXPRASSIGN assign;
            // Loading must come first, since the other tests read the loaded assignment.
            if (!assign.Load(m, i) || !ExpressionInsideSpan(region, m, assign) ||
                !ExpressionKindChosen(assign, flags) || assign.IsOnHiddenLayer(region, m)) {
                ++i;
                continue;
            }
            const int16_t staff = assign.GetStaff(list, false);
            // A staff number below 1 gets slot 0 without a lookup.
            const int16_t slot = staff > 0 ? GetSlotOfStaffInMeasure(list, staff, m) : int16_t(0);
            if (staff == 0 || slot < top || slot > bottom || (assign.staffList != 0 && !wholeAllSlots)) {
                ++i;
                continue;
            }
            // A deletion that removes nothing must not be tried again.
            if (!DeleteMeasExprAssign(m, i))
                ++i;
        }
    }
}

void DeleteIndepSigsOfMeasure(int16_t measure)
{
    const IULIST scoreList(kScoreIUList);
    const int16_t count = scoreList.CountSlots();
    for (int16_t slot = 1; slot <= count; ++slot) {
        const int16_t staff = scoreList.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        DeleteIndepSigRec(staff, measure);
    }
}

namespace {

// The measure-level tags, in the order they are cleared.
constexpr uint16_t kMeasureLevelTags[] = {176, 240, 203, 209, 122, 205, 206, 204, 210, 211, 221, 212, 243};
constexpr uint16_t kTempoTag = 240;
constexpr uint16_t kMeflagRepeatLowBits = 0x0003;
constexpr uint16_t kAuxflagPositioningMode = 0x0007;
constexpr uint16_t kAuxflagPositioningBit3 = 0x0008;

}  // namespace

void ClearMeasureLevelItems(int16_t measure, bool deleteMeasure, bool deleteTempo)
{
    MSPEC spec;
    // The spec is loaded only if the measure is to stay. Every later change to it depends on
    // `loaded`, so a failed load skips the edits but not the record deletions.
    const bool loaded = !deleteMeasure && spec.Load(measure);
    bool changed = false;
    const uint16_t cmper = uint16_t(measure);
    for (uint16_t tag : kMeasureLevelTags) {
        switch (tag) {
        case 176:
            if (deleteMeasure) {
                DeleteMeasureSpec(measure);
                DeleteIndepSigsOfMeasure(measure);
            } else if (loaded) {
                spec.SetForwardRepeat(false);
                spec.SetBackwardRepeat(false);
                spec.record.meflag &= uint16_t(~kMeflagRepeatLowBits);
                changed = true;
            }
            break;
        case kTempoTag:
            // Playback is told of a change only when tempo records were really deleted.
            if (deleteTempo && DeleteOtherRecords(kTempoTag, cmper, 0, 0x7FFF))
                PlaybackDataChanged(0, 0);
            break;
        case 203:
            DeleteRepeatBack(cmper);
            break;
        case 204:
            DeleteRepeatEndingStart(cmper);
            break;
        case 243:
            DeleteAllTextRepeatAssigns(cmper);
            break;
        case kBeatChartTag:
            if (loaded) {
                const uint16_t cleared = kAuxflagPositioningMode | kAuxflagPositioningBit3;
                // The low four bits are cleared before the default mode is put in, so nothing of
                // the old mode survives. With mode 4, 0x002B becomes 0x0024.
                spec.record.auxflag = uint16_t((spec.record.auxflag & ~cleared) | uint16_t(kDefaultPositioningMode));
                changed = true;
            }
            // The chart goes even when the spec was not loaded, as it is stored in records of its
            // own.
            DeleteOtherRecords(kBeatChartTag, cmper, 0, 0x7FFF);
            break;
        default:
            // The placements (209-212) and the other measure records.
            DeleteOtherRecords(tag, cmper, 0, 0x7FFF);
            break;
        }
    }
    // The repeat and positioning changes are written together in one save. With `deleteMeasure`,
    // `loaded` is false, so the deleted spec is not written back.
    if (loaded && changed)
        spec.Save();
}
