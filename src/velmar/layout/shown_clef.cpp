/*
 * Finds which clef applies at a position in a staff and which clef is to be drawn there. The
 * search takes the measure's own frame holder first, then a default from the caller, then earlier
 * holders of the staff, and last the staff's first clef. The shown clef differs from the one found
 * when the staff uses a transposition clef. Show mode, percentage and list entry travel with the
 * clef through the search and are copied to whichever outputs the caller asked for.
 */
#include "velmar/layout/shown_clef.h"

#include "velmar/options/clef_and_tab_options.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"

namespace {

constexpr int16_t kFullClefPercent = 100;

// The initial values double as the answer for a clef that comes from no holder: shown when
// changed, full size, no list entry.
struct ShownClefFound {
    int16_t clef = 0;
    int16_t mode = kClefShownWhenChanged;
    int16_t percent = kFullClefPercent;
    bool atStart = false;
    ClefListEntryRef ref;
};

// The clef the holder gives at the position: its clef list's last entry at
// or before the position, or its own clef; false when its list holds no
// such entry.
bool ShownClefFromHolder(const GFHOLD& holder, int32_t vdu, ShownClefFound* out)
{
    // The flag decides what holder.clef means: a clef when it is clear, the id of a clef list when
    // it is set.
    if (!(holder.flag & kFrameHolderHasClefList)) {
        out->clef = holder.clef;
        out->mode = holder.GetClefShowMode();
        out->percent = holder.clefPercent != 0 ? holder.clefPercent : kFullClefPercent;
        out->atStart = (holder.flag & kFrameHolderClefShown) != 0;
        out->ref = ClefListEntryRef{};
        return true;
    }
    const CLEFLIST list(uint16_t(holder.clef));
    int32_t found = -1;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        // Entries are in position order: the first one after the position ends the walk.
        if (list.GetItems()[i].clefVdu > vdu)
            break;
        // With entries at 0, 512 and 1024, position 600 keeps index 1. An entry exactly at the
        // position still counts.
        found = i;
    }
    // A list that is empty or starts after the position gives no clef, and out is left untouched
    // so the search can go on.
    if (found < 0)
        return false;
    const CLEFENUM& entry = list.GetItems()[found];
    out->clef = entry.clef;
    out->mode = entry.GetShowMode();
    // A stored percentage of 0 stands for full size.
    out->percent = entry.percent != 0 ? entry.percent : kFullClefPercent;
    out->atStart = (entry.flags & kClefEntryShownAtStart) != 0;
    out->ref.listId = holder.clef;
    out->ref.index = int16_t(found);
    out->ref.entry = entry;
    out->ref.found = 1;
    return true;
}

// clefWord packs two clefs: the low byte is the first clef, and the high byte is the transposition
// clef used by GetShownClefAtCore. 0x0301 holds clefs 1 and 3.
int16_t ShownClefFirstOf(const StaffSpec& spec)
{
    return int16_t(spec.record.clefWord & 0xFF);
}

// GetClefAtPosition with the staff measure's holder as found (null: it has
// none).
int16_t ClefAtPositionFrom(const GFHOLD* here, int16_t staff, int16_t measure, int32_t vdu,
                           const StaffSpec* staffSpec, int16_t defaultClef, ClefListEntryRef* entryRef,
                           int16_t* showMode, int16_t* percent, bool* atStart)
{
    ShownClefFound answer;
    bool found = here && ShownClefFromHolder(*here, vdu, &answer);
    // A default of 0 or more ends the search here, before any earlier measure is looked at.
    // Callers pass -1 to search backwards.
    if (!found && defaultClef >= 0) {
        answer = ShownClefFound{};
        answer.clef = defaultClef;
        found = true;
    }
    // PrevFrameHolderOfStaff moves earlier back to the previous holder. A holder whose list gives
    // nothing does not end the walk.
    for (uint16_t earlier = uint16_t(measure); !found && PrevFrameHolderOfStaff(uint16_t(staff), &earlier);) {
        const GFHOLD previous(uint16_t(staff), earlier);
        // The largest position selects the last clef of the earlier measure, which is the one
        // still in force at its end.
        found = ShownClefFromHolder(previous, INT32_MAX, &answer);
        // Always shown where it was set, not in the measures that follow.
        if (found && answer.mode == kClefAlwaysShown)
            answer.mode = kClefShownWhenChanged;
    }
    if (!found) {
        answer = ShownClefFound{};
        // The caller's spec saves a load. Without one the staff is read at measure 1, and if that
        // fails the program's default clef is used.
        if (staffSpec) {
            answer.clef = ShownClefFirstOf(*staffSpec);
        } else {
            StaffSpec first;
            answer.clef = first.LoadAt(staff, 1, 0, kStaffVersionWord) ? ShownClefFirstOf(first) : DefaultClef;
        }
    }
    // Each output pointer may be null.
    if (entryRef)
        *entryRef = answer.ref;
    if (showMode)
        *showMode = answer.mode;
    if (percent)
        *percent = answer.percent;
    if (atStart)
        *atStart = answer.atStart;
    return answer.clef;
}

}  // namespace

int16_t GetClefAtPosition(int16_t staff, int16_t measure, int32_t vdu, const StaffSpec* staffSpec,
                          int16_t defaultClef, ClefListEntryRef* entryRef, int16_t* showMode, int16_t* percent,
                          bool* atStart, const GFHOLD* holder)
{
    GFHOLD loaded;
    const GFHOLD* here = holder;
    // A holder passed by the caller is used as it is, so the stored one is not read. If neither
    // exists, the search starts from the null case.
    if (!here && loaded.Load(uint16_t(staff), uint16_t(measure)))
        here = &loaded;
    return ClefAtPositionFrom(here, staff, measure, vdu, staffSpec, defaultClef, entryRef, showMode, percent,
                              atStart);
}

// The measure's own holder is not consulted even if there is one, so the answer is the clef
// carried in from before the measure. The position 0 has no effect without a holder.
int16_t GetClefAtMeasureWithoutHolder(int16_t staff, int16_t measure)
{
    return ClefAtPositionFrom(nullptr, staff, measure, 0, nullptr, -1, nullptr, nullptr, nullptr, nullptr);
}

int16_t GetShownClefAtCore(uint16_t staff, uint16_t measure, int32_t vdu, int16_t* actualClef,
                           const StaffSpec& staffSpec, int16_t* showMode, int16_t* percent, bool* atStart,
                           const GFHOLD* holder)
{
    if (percent)
        *percent = kFullClefPercent;
    if (atStart)
        *atStart = false;
    const int16_t actual = GetClefAtPosition(int16_t(staff), int16_t(measure), vdu, &staffSpec, -1, nullptr,
                                             showMode, percent, atStart, holder);
    if (actualClef)
        *actualClef = actual;
    // The transposition clef replaces only the returned clef. actualClef, the show mode and the
    // percentage still describe the clef found in the music.
    if (staffSpec.UsesTranspositionClef())
        return int16_t(staffSpec.record.clefWord >> 8);
    return actual;
}

int16_t GetShownClefAt(uint16_t staff, uint16_t measure, int32_t vdu, int16_t* actualClef,
                       const StaffSpec* staffSpec, int16_t* showMode, int16_t* percent, bool* atStart,
                       const GFHOLD* holder)
{
    if (staffSpec)
        return GetShownClefAtCore(staff, measure, vdu, actualClef, *staffSpec, showMode, percent, atStart, holder);
    // Without a spec from the caller, the staff is loaded as it stands at this measure and
    // position, so changes in effect there can alter the shown clef.
    const StaffSpec inEffect(int16_t(staff), int16_t(measure), vdu);
    return GetShownClefAtCore(staff, measure, vdu, actualClef, inEffect, showMode, percent, atStart, holder);
}

// Saves back under the same id whether or not normalizing changed anything.
void NormalizeStoredClefList(uint16_t listId, bool removeRepeats)
{
    CLEFLIST list(listId);
    list.Normalize(removeRepeats);
    list.Save(listId);
}
