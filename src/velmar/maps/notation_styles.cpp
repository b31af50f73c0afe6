/*
 * Derives a staff's notation style from its spec flags and goes over regions in two ways: a scan
 * that collects the styles present, and a walk that hands entries to a subclass. Both resolve
 * slots through the region's instrument list, leave a measure at the first slot whose staff is 0
 * and pass over slots of another kind. During the walk the current measure, slot, staff, layer,
 * frame and entry are members for the hooks to read. The hooks run as BeginCell, then Entry and
 * EndLayer for each loaded layer, then EndCell.
 */
#include "velmar/maps/notation_styles.h"

#include <climits>

#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/music_point.h"
#include "velmar/util/user_break.h"

namespace {

bool AllWantedFound(const BitVector& wanted, const BitVector& found)
{
    // Bits outside 1 to 5 are ignored. An empty `wanted` counts as found, which ends
    // CollectNotationStyles after its first staff.
    for (int32_t style = kNotationStyleStandard; style <= kNotationStylePitched; ++style)
        if (wanted.Test(style) && !found.Test(style))
            return false;
    return true;
}

}  // namespace

int16_t NotationStyleOf(const StaffSpec& spec)
{
    // The order decides when several flags are set: percussion wins over tablature, and tablature
    // over note shapes.
    if (spec.record.flagsA & kStaffFlagPercussion)
        return kNotationStylePercussion;
    if (spec.record.flagsA & kStaffFlagTablature)
        return kNotationStyleTablature;
    if (spec.record.flagsA & kStaffFlagNoteShapes)
        return kNotationStyleNoteShapes;
    return kNotationStyleStandard;
}

int16_t NotationStyleAt(int16_t staff, int16_t measure, int32_t vdu)
{
    return NotationStyleOf(StaffSpec(staff, measure, vdu));
}

void CollectNotationStyles(const EREGION& region, const BitVector& wanted, BitVector& found)
{
    // Makes room for the style bits; bits the caller already had set stay and count towards the
    // early stop.
    if (found.GetBitCount() < kNotationStyleFlagCount)
        found.Resize(kNotationStyleFlagCount, false);
    uint16_t list = 0;
    int16_t top = 0;
    int16_t bottom = 0;
    if (!region.GetSlotRangeWithIUList(&list, &top, &bottom))
        return;
    const IULIST slots(list);
    // Counted in 32 bits, so that a range ending at measure 32767 ends.
    for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
        const int16_t measure = int16_t(at);
        for (int16_t slot = top; slot <= bottom; ++slot) {
            INSTUSED record;
            const int16_t staff = slots.GetInstFromSlot(slot, kAnySlotKind, &record);
            if (staff == 0)
                break;
            if (record.slotKind != kInstSlotStaff)
                continue;
            const int16_t style = NotationStyleAt(staff, measure, 0);
            found.Set(style);
            // With 2 and 5 wanted, a tablature staff sets bits 4 and 5, and the scan goes on until
            // a percussion staff sets 2.
            if (style != kNotationStylePercussion && wanted.Test(kNotationStylePitched))
                found.Set(kNotationStylePitched);
            if (AllWantedFound(wanted, found))
                return;
        }
    }
}

bool IsTablatureStaffAt(const STVMUSICPOINT& point)
{
    const IULIST slots(point.iuList);
    INSTUSED record;
    const int16_t staff = slots.GetInstFromSlot(point.slot, kAnySlotKind, &record);
    if (staff <= 0 || record.slotKind != kInstSlotStaff)
        return false;
    // Tests the point's own position rather than the start of the measure, so a style change
    // inside the measure counts.
    return NotationStyleAt(staff, point.measure, point.position) == kNotationStyleTablature;
}

IterateEntries::IterateEntries(const EREGION& region, BUSYPROGRESS* progress) : region(region), progress(progress)
{
}

bool IterateEntries::Run()
{
    BeginBusyProgress(progress, &region, 0);
    uint16_t list = 0;
    int16_t top = 0;
    int16_t bottom = 0;
    bool finished = true;
    // `measure` has 16 bits: after 32767 the increment wraps to a negative number, and the
    // `measure > 0` test ends the loop.
    for (measure = region.GetStartMeas(); measure <= region.GetEndMeas() && measure > 0; ++measure) {
        // The bounds bind only in the first and last measure. A region from 3:512 to 5:1024 takes
        // entries from 512 on in measure 3, the whole of measure 4, and up to and including 1024
        // in measure 5.
        const int32_t from = measure == region.GetStartMeas() ? region.GetStartVDU() : 0;
        const int32_t to = measure == region.GetEndMeas() ? region.GetEndVDU() : INT_MAX;
        if (!region.GetSlotRangeWithIUList(&list, &top, &bottom))
            break;
        const IULIST slots(list);
        for (slot = top; slot <= bottom && finished; ++slot) {
            INSTUSED record;
            staff = slots.GetInstFromSlot(slot, kAnySlotKind, &record);
            if (staff == 0)
                break;
            if (record.slotKind != kInstSlotStaff || staff < 0)
                continue;
            if (!UpdateBusyProgress(progress, kBreakOnKey | kBreakOnMouseClick, 4, staff, measure, -1)) {
                // The break comes before BeginCell, so no cell is left without its EndCell; what a
                // subclass saved in earlier cells stays saved.
                finished = false;
                break;
            }
            BeginCell();
            // Set after BeginCell, so an override of that hook still sees the style of the cell
            // before.
            notationStyle = NotationStyleAt(staff, measure, 0);
            const bool activeOnly = !everyLayer && GetShowActiveLayerOnly();
            for (layer = 0; layer < kLayerCount; ++layer) {
                if (activeOnly && layer != GetCurrentLayer())
                    continue;
                // A layer that does not load gets neither Entry nor EndLayer.
                if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), layer))
                    continue;
                for (entryIndex = 0; entryIndex < frame.GetEntryCount(); ++entryIndex) {
                    entry = frame.GetEntry(entryIndex);
                    if (!entry || !(entry->flags & kEntryValid))
                        continue;
                    if (entry->elapsed < from || entry->elapsed > to)
                        continue;
                    Entry(*entry);
                }
                // Cleared before EndLayer, which can still use the loaded frame but has no current
                // entry.
                entry = nullptr;
                entryIndex = -1;
                EndLayer();
            }
            EndCell();
        }
        if (!finished)
            break;
    }
    EndBusyProgress(progress, finished);
    return finished;
}
