/*
 * Resolves the clef to show at a position by trying sources in order, each used only if the one
 * before gave nothing. ClefOfHolder reads one holder, either directly or through its clef list,
 * and fills a ShownClef only when it succeeds. GetShownClefAt applies it to the measure's own
 * holder, then to earlier holders of the staff, then falls back to the staff spec, and copies the
 * result into whichever outputs the caller asked for.
 */
#include "velmar/measuredraw/shown_clef.h"

#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/staff_spec.h"

namespace {

constexpr int16_t kClefFullSize = 100;

struct ShownClef {
    int16_t clef = 0;
    int16_t mode = kClefShownWhenChanged;
    int16_t percent = kClefFullSize;
    bool atStart = false;
};

// The clef the holder shows at the position; false when it gives none (its
// list holds no entry at or before the position).
bool ClefOfHolder(const GFHOLD& holder, int32_t vdu, ShownClef* out)
{
    if (!(holder.flag & kFrameHolderHasClefList)) {
        out->clef = holder.clef;
        out->mode = holder.GetClefShowMode();
        out->percent = holder.clefPercent != 0 ? holder.clefPercent : kClefFullSize;
        out->atStart = (holder.flag & kFrameHolderClefShown) != 0;
        return true;
    }
    // With the list flag set, the holder's clef field is the id of a clef list, not a clef index.
    const CLEFLIST list(uint16_t(holder.clef));
    const CLEFENUM* found = nullptr;
    // The last match in list order wins: with entries at 0, 512 and 1024, position 600 gives the
    // one at 512.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetItems()[i].clefVdu <= vdu)
            found = &list.GetItems()[i];
    if (!found)
        return false;
    out->clef = found->clef;
    out->mode = found->GetShowMode();
    out->percent = found->percent != 0 ? found->percent : kClefFullSize;
    out->atStart = (found->flags & kClefEntryShownAtStart) != 0;
    return true;
}

}  // namespace

int16_t GetShownClefAt(uint16_t staff, uint16_t measure, int32_t vdu, int16_t /*reserved*/, const StaffSpec* staffSpec,
                       int16_t* showMode, int16_t* percent, bool* drawnAtStart, const GFHOLD* holder)
{
    ShownClef shown;
    GFHOLD loaded;
    const GFHOLD* here = holder;
    if (!here && loaded.Load(staff, measure))
        here = &loaded;
    bool found = here && ClefOfHolder(*here, vdu, &shown);
    for (uint16_t earlier = measure; !found && PrevFrameHolderOfStaff(staff, &earlier);) {
        const GFHOLD previous(staff, earlier);
        // INT32_MAX lies past any entry, so the earlier measure yields the clef it ends with.
        found = ClefOfHolder(previous, INT32_MAX, &shown);
        if (found && shown.mode == kClefAlwaysShown)
            shown.mode = kClefShownWhenChanged;
    }
    if (!found) {
        shown = ShownClef{};
        shown.clef = staffSpec ? int16_t(staffSpec->record.clefWord & 0xFF) : 0;
    }
    if (showMode)
        *showMode = shown.mode;
    if (percent)
        *percent = shown.percent;
    if (drawnAtStart)
        *drawnAtStart = shown.atStart;
    return shown.clef;
}
