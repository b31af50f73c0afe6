/*
 * Makes room in the columns for clefs that stand at the start of, inside or at the end of a staff
 * measure. CollectMidMeasureClefs gathers them in order of position, and FitMidMeasureClefs then
 * widens the columns they stand before and shifts the rest of each run. The order matters, since
 * each clef is placed against the left extents that the earlier ones have already widened.
 * AddMidMeasureClefs runs the two steps for one staff.
 */
#include "velmar/spacing/mid_measure_clefs.h"

#include "velmar/options/clef_and_tab_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/draw_clef.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/spacing/column_info.h"
#include "velmar/util/engine_math.h"

namespace {

MIDCLEFDATA NeighbourClef(int16_t clef, int32_t position, int16_t showMode, int16_t percent)
{
    // The list fields keep their defaults, so fitting this clef widens columns but saves nothing.
    MIDCLEFDATA item;
    item.clef.clef = clef;
    item.clef.clefVdu = int16_t(position);
    item.clef.percent = showMode == kClefAlwaysShown ? percent : ClefChangePercent;
    return item;
}

}  // namespace

bool CollectMidMeasureClefs(int16_t staff, int16_t measure, int32_t staffDur, STVLIST<MIDCLEFDATA>& out)
{
    out.SetCount(0);
    const StaffSpec staffSpec(staff, measure, 0);
    if (staffSpec.UsesTranspositionClef())
        return false;
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)))
        return false;
    if (measure >= 2) {
        int16_t mode = 0;
        int16_t percent = 0;
        // The position lies past the end of the measure, so this gives the clef in force when the
        // previous measure closes. Its mode and percent are replaced by the next call.
        const int16_t prev = GetShownClefAt(uint16_t(staff), uint16_t(measure - 1), 0x7FFFFFFF, 0, nullptr, &mode,
                                            &percent, nullptr, nullptr);
        bool atStart = false;
        const int16_t cur = GetShownClefAt(uint16_t(staff), uint16_t(measure), 0, 0, &staffSpec, &mode, &percent,
                                           &atStart, &holder);
        if (atStart && mode != kClefHidden && (mode == kClefAlwaysShown || cur != prev))
            out.Add(NeighbourClef(cur, 0, mode, percent));
    }
    // Without a clef list this is the measure's clef. With one, the field holds the list's id, and
    // the loop replaces it with the clef of each entry in turn, hidden ones included.
    int16_t last = holder.clef;
    if (holder.flag & kFrameHolderHasClefList) {
        CLEFENUM entry;
        for (int16_t i = 0; holder.GetClefListEntry(i, &entry); ++i) {
            const int16_t mode = entry.GetShowMode();
            // Entry 0 stands at the start of the measure: only an always
            // shown one needs room there.
            if (mode == kClefAlwaysShown || (i > 0 && mode != kClefHidden)) {
                MIDCLEFDATA item;
                item.listId = holder.clef;
                item.index = i;
                item.clef = entry;
                item.fromList = 1;
                out.Add(item);
            }
            last = entry.clef;
        }
    }
    int16_t mode = 0;
    int16_t percent = 0;
    const int16_t next = GetShownClefAt(uint16_t(staff), uint16_t(measure + 1), 0, 0, nullptr, &mode, &percent,
                                        nullptr, nullptr);
    // The next measure's clef is compared with the last one of this measure and placed at the
    // staff's full duration, the measure's end.
    if (mode != kClefHidden && (mode == kClefAlwaysShown || next != last))
        out.Add(NeighbourClef(next, staffDur, mode, percent));
    return true;
}

void FitMidMeasureClefs(ColInfoList& list, int32_t first, int32_t end, STVLIST<MIDCLEFDATA>& items,
                        int32_t distance, int32_t percent)
{
    for (int32_t n = 0; n < items.GetCount(); ++n) {
        MIDCLEFDATA& item = items.GetItems()[n];
        int32_t target = -1;
        for (int32_t k = first; k < end; ++k) {
            const COLINFO& c = list.At(k);
            if (c.vdu < item.clef.clefVdu)
                continue;
            // Picks the nearest column at or after the clef and, among columns at that position,
            // the one reaching furthest left. A clef with no such column is passed over.
            if (target < 0 || c.vdu < list.At(target).vdu ||
                (c.vdu == list.At(target).vdu && c.left < list.At(target).left))
                target = k;
        }
        if (target < 0)
            continue;
        const int32_t v = list.At(target).vdu;
        const int32_t width = DrawClef(item.clef.clef, 0, 0, 0, -1, 0, 0, item.clef.percent, false, nullptr, 0, 0);
        if (item.fromList) {
            item.clef.clefVdu = int16_t(v);
            // The offset uses the left extent before widening. With left -4, width 20 and distance
            // 3 it is -27; the room is 26 at 100 percent, so the new left extent is -30.
            item.clef.offset = int16_t(list.At(target).left - width - distance);
            SaveOtherRecord(kClefListTag, uint16_t(item.listId), item.index, &item.clef);
        }
        const int32_t room = RoundHalfAwayToInt32(double(distance + width + distance) * percent / 100.0);
        const int32_t newLeft = list.At(target).left - room;
        for (int32_t k = first; k < end; ++k) {
            if (list.At(k).vdu != v)
                continue;
            // Columns at this position in other layers get the same left extent, so their growth
            // differs: to reach -30, one at -4 grows by 26 and one at 0 by 30. It is never
            // negative, because the target had the smallest left extent.
            const int32_t grow = list.At(k).left - newLeft;
            list.At(k).left = int16_t(newLeft);
            // The rest of the run moves right by what its left extent grew.
            for (int32_t j = k; j < end; ++j) {
                list.At(j).tightX = int16_t(list.At(j).tightX + grow);
                // The end column moves with its run; the next run is left alone.
                if (list.At(j).end)
                    break;
            }
        }
    }
}

void AddMidMeasureClefs(ColInfoList& list, int32_t first, int32_t end, int16_t staff, int16_t measure,
                        int32_t distance, int32_t staffDur, int32_t percent)
{
    STVLIST<MIDCLEFDATA> items;
    if (!CollectMidMeasureClefs(staff, measure, staffDur, items))
        return;
    FitMidMeasureClefs(list, first, end, items, distance, percent);
}
