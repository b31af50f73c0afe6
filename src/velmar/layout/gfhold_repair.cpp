/*
 * Collects the frame holders of the current part that carry a clef list, with their staff and
 * measure, and separates those that point at the same list. Sorting by list id puts sharers side
 * by side, so one pass comparing neighbours finds them. A second, independent walk reads holders
 * in an older layout and writes them back in the current one under the same key.
 */
#include "velmar/layout/gfhold_repair.h"

#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold_pre2k4v14.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/stvlist.h"
#include "win32/winuser.h"

namespace {

int CompareByClefListId(const void* a, const void* b)
{
    const int16_t left = static_cast<const GHCLEFDATA*>(a)->holder.clef;
    const int16_t right = static_cast<const GHCLEFDATA*>(b)->holder.clef;
    return left < right ? -1 : (left > right ? 1 : 0);
}

void CollectHoldersWithClefLists(STVLIST<GHCLEFDATA>& out)
{
    uint16_t staff = 0;
    uint16_t measure = 0;
    while (NextGFHOLD(&staff, &measure)) {
        GHCLEFDATA data;
        if (!data.holder.Load(staff, measure) || !(data.holder.flag & kFrameHolderHasClefList))
            continue;
        // The key travels with the holder because sorting loses the walk order, and the repaired
        // holder must be saved back under it.
        data.staff = int16_t(staff);
        data.measure = int16_t(measure);
        out.Add(data);
    }
}

// Asked once, at the first shared list found.
bool DecideToRepair(bool interactive, bool repair)
{
    if (interactive && repair)
        return StvMessageBox(nullptr, MB_YESNO | MB_ICONSTOP, kRepairSharedClefListsMessage) == IDYES;
    if (interactive) {
        StvMessageBox(nullptr, MB_OK | MB_ICONEXCLAMATION, kSharedClefListsFoundMessage);
        return false;
    }
    return repair;
}

}  // namespace

bool FixSharedClefLists(bool interactive, bool repair, int32_t* count)
{
    if (count)
        *count = 0;
    STVLIST<GHCLEFDATA> holders;
    CollectHoldersWithClefLists(holders);
    if (holders.GetCount() < 2)
        return false;
    // The pass below relies on equal ids being adjacent: with ids 4, 7, 4 left unsorted, the
    // second 4 would look like a new run.
    holders.SortRangeIfNeeded(CompareByClefListId);
    bool decided = false;
    int16_t runId = holders[0].holder.clef;
    for (int32_t i = 1; i < holders.GetCount(); ++i) {
        GHCLEFDATA& data = holders[i];
        if (data.holder.clef != runId) {
            runId = data.holder.clef;  // the first of a run keeps its list
            continue;
        }
        if (!decided) {
            if (!DecideToRepair(interactive, repair))
                return true;
            decided = true;
        }
        // runId stays at the old id while holders move to new ones, so ids 4, 4, 4, 7 give the
        // second and third holder a new list each and a count of 2.
        const uint16_t newId = NewClefListId();
        if (newId == 0)
            continue;  // no id left: a list or holder at id 0 would be worse than a shared list
        const CLEFLIST list(uint16_t(data.holder.clef));
        // The copy is stored before the holder that names it, so the holder is not saved with an
        // id that has no list yet.
        list.Save(newId);
        data.holder.clef = int16_t(newId);
        data.holder.Save(uint16_t(data.staff), uint16_t(data.measure));
        if (count)
            ++*count;
    }
    return false;
}

void ConvertFrameHoldersToCurrentLayout()
{
    uint16_t staff = 0;
    uint16_t measure = 0;
    while (NextGFHOLD(&staff, &measure)) {
        GFHOLD_pre2K4v14 old;
        if (!old.Load(staff, measure))
            continue;
        const GFHOLD current = old;
        current.Save(staff, measure);
    }
}
