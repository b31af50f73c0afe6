/*
 * Inserts blank measures and carries everything keyed by measure number out of their way.
 * InsertMeasures first adds the spec records, then moves the items of the later measures up,
 * starting from the last, initializes the freed numbers from a neighbouring measure, and finally
 * shifts staff styles, multimeasure rests and frozen runs in the score and each part. A break or
 * failure skips the steps that follow. Layout updates can be held back across several insertions
 * by InsertLayoutDeferral, through a counter and a list of waiting parts shared by the functions
 * here.
 */
#include "velmar/measures/measure_walks.h"
#include "velmar/measures/measure_insertion.h"

#include <algorithm>
#include <vector>

#include "velmar/clip/mass_edit_session.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/first_staff_slot.h"
#include "velmar/clip/region_clearing.h"
#include "velmar/measures/measure_item_moves.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/instused.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/records/repeat_records.h"
#include "velmar/services/view_services.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/records/eregion.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/util/user_break.h"

namespace {

constexpr int32_t kMostMeasures = 0x7FFF;

// The spec bits a new measure never takes from its template.
constexpr uint16_t kClearedAuxflagBits = kAuxflagBarlineOverridesGroups | kAuxflagHasIndivMeasNumbers |
                                         kAuxflagNoCourtesy | kAuxflagSmartShapes | kAuxflagSplitAllowed |
                                         kAuxflagBackwardRepeat;
// Mostly bits that announce items or breaks belonging to the template measure. A new measure has
// no such items, so a copied bit would point to nothing.
constexpr uint16_t kClearedMeflagBits = kMeflagNewSystem | kMeflagExpressions | kMeflagMultiRestBreak | kMeflagOssias |
                                        kMeflagMeasureTexts | kMeflagRepeatEnding | kMeflagTextRepeats;

// The cleaned spec of a new measure, from a template measure's.
void CleanTemplate(MSPEC& spec)
{
    // Changes the caller's copy in memory; the template measure itself is not saved from here.
    MeasSpecData& r = spec.record;
    r.auxflag = uint16_t(r.auxflag & ~kClearedAuxflagBits);
    spec.SetKeyDisplayMode(kSigDisplayDefault);
    spec.SetTimeDisplayMode(kSigDisplayDefault);
    spec.SetBarlineKind(kBarlineSingle);
    r.newflag = uint16_t(r.newflag & ~kNewflagNewPage);
    r.meflag = uint16_t(r.meflag & ~kClearedMeflagBits);
    spec.record.meflag = uint16_t(spec.record.meflag & ~(kMeflagForwardRepeat | kMeflagBackwardRepeat));
}

// Measures added after the last one extend the piece: the closing barline
// the old last measure carried (a final bar) goes on to the new last one,
// and the old last becomes a plain measure.
void MoveClosingBarlineToEnd(int16_t oldLast, int16_t newLast)
{
    MSPEC old;
    MSPEC end;
    if (oldLast < 1 || !old.Load(oldLast) || !end.Load(newLast))
        return;
    // A kind other than single moves, not just a final bar. With a single barline there is nothing
    // to carry, and both specs stay as they are.
    const int16_t closing = old.GetBarlineKind();
    if (closing == kBarlineSingle)
        return;
    // The heavy barline's companion bits go with it.
    end.SetClosingBarline(closing);
    // The custom shape travels with the barline kind and is then zeroed in the old last measure,
    // so that only one of the two keeps it.
    end.record.customBarShape = old.record.customBarShape;
    end.Save();
    old.SetClosingBarline(kBarlineSingle);
    old.record.customBarShape = 0;
    old.Save();
}

// The parts whose layout update waits, each with the page it starts at, in
// the order their first update came.
struct WaitingLayout {
    // The firstPage value is the lowest page count seen while the part waited.
    int16_t part;
    int16_t firstPage;
};
int32_t layoutDeferrals = 0;
std::vector<WaitingLayout> waitingLayouts;

// The layout update an insertion asks of the current part (`part`).
void UpdateLayoutAfterInsert(int16_t part, bool restsChanged, bool runsChanged)
{
    // Expects part to be the current part already, since the page count and the layout calls work
    // on whichever part is current.
    auto waiting = std::find_if(waitingLayouts.begin(), waitingLayouts.end(),
                                [part](const WaitingLayout& w) { return w.part == part; });
    if (layoutDeferrals > 0 && !restsChanged && !runsChanged) {
        // No layout runs before the waiting one: the page count is the one
        // the first update saw, unless something else took pages away.
        const int16_t page = GetPageCount();
        // One entry per part is enough. If the first insertion saw 6 pages and a later one sees 5,
        // the entry drops to 5 so that the single update starts early enough for both.
        if (waiting == waitingLayouts.end())
            waitingLayouts.push_back({part, page});
        else if (page < waiting->firstPage)
            waiting->firstPage = page;
        return;
    }
    // Changed rests or runs cannot wait. The update held back for this part runs first, so the
    // layout is up to date before the larger change is applied. The page is copied out because
    // erase invalidates the iterator.
    if (waiting != waitingLayouts.end()) {
        const int16_t page = waiting->firstPage;
        waitingLayouts.erase(waiting);
        UpdateLayoutFromMeasure(true, page, -1, false, true);
    }
    if (runsChanged)
        ReflowWholeLayout();
    else
        UpdateLayoutFromMeasure(true, GetPageCount(), -1, restsChanged, true);
}

}  // namespace

InsertLayoutDeferral::InsertLayoutDeferral()
{
    // Deferrals nest: while the counter is above 0, plain updates are collected instead of run.
    ++layoutDeferrals;
}

InsertLayoutDeferral::~InsertLayoutDeferral()
{
    // The decrement happens on every path, and only the outermost deferral goes on to run what
    // waited.
    if (--layoutDeferrals > 0 || waitingLayouts.empty())
        return;
    // The list is moved out and emptied before any layout runs, so the loop does not walk a shared
    // list. The clear is needed because a moved-from vector has no guaranteed content.
    const std::vector<WaitingLayout> due = std::move(waitingLayouts);
    waitingLayouts.clear();
    const int16_t caller = int16_t(CurrentPartID);
    for (const WaitingLayout& w : due) {
        SetCurrentPartID(w.part, false);
        UpdateLayoutFromMeasure(true, w.firstPage, -1, false, true);
    }
    // The loop switches parts, so the part that was current on entry is put back.
    SetCurrentPartID(caller, false);
}

// Adds spec records and shifts the staff groups, but moves no music or items. It returns the
// number of the first new measure, or 0 if none was added. It can add fewer than count, so a
// caller that needs them all must check the measure count as well.
int16_t InsertMeasureRecords(int16_t count, int16_t position)
{
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    if (!mgr || count < 1)
        return 0;
    const int16_t last = mgr->CountMeasureSpecs();
    const int16_t at = (position == 0 || position > last) ? int16_t(last + 1) : position;
    // The template measure: the one before the new ones, the first when
    // inserting at 1; none in an empty document.
    const int16_t templ = at > 1 ? int16_t(at - 1) : (last > 0 ? int16_t(1) : int16_t(0));
    MSPEC fresh;
    fresh.ResetToDefaults();
    int16_t added = 0;
    // Stops at the first refusal; everything below then uses added, not count.
    while (added < count && mgr->InsertMeasure(at + added, &fresh.record, true))
        ++added;
    if (added == 0)
        return 0;
    // Inserting at 1 moved the first measure up: it is the template now.
    const int16_t source = at == 1 && templ != 0 ? int16_t(at + added) : templ;
    // Inserting 2 measures at 1 moves the old first measure to 3, so 3 is copied into 1 and 2. In
    // an empty document source is 0 and the new specs keep their defaults.
    for (int32_t j = at; j < at + added && source != 0; ++j)
        CopyMeasureSpec(source, int16_t(j));
    ShiftGroupMeasures(at > last ? int16_t(0) : at, true, added);
    RefreshViewAfterChange(kRefreshLayout);
    return at;
}

void EnsureMeasureCount(int16_t count)
{
    // Only the shortfall is appended: with 3 measures present and 8 wanted, 5 are added. Position
    // 0 means after the last, so no existing number changes.
    const int16_t have = GetMeasSpecCount();
    if (count > 0 && have < count && GetMeasSpecListMgr())
        InsertMeasureRecords(int16_t(count - have), 0);
}

// Gives every staff with its own key or time a record in each measure of the range. Ascending
// order matters: each measure copies from the one before it, so the record found before the range
// spreads through to the end.
void CarryIndependentSignatures(int16_t first, int16_t last)
{
    // Measures are counted in 32 bits here and below: a 16-bit count would
    // wrap past measure 32767 and never end.
    for (int32_t at = first; at <= last; ++at) {
        const int16_t i = int16_t(at);
        MSPEC spec;
        if (!spec.Load(i))
            continue;
        ForEachScoreListStaff([&](int16_t staff) {
            const StaffSpec staffSpec(staff, i, 0);
            const bool ownKey = staffSpec.record.flagsB & kStaffIndependentKey;
            const bool ownTime = staffSpec.record.flagsB & kStaffIndependentTime;
            if (!ownKey && !ownTime)
                return;
            IndepSigRec carried;
            IndepSigRec previous;
            if (i > 1 && previous.Load(staff, int16_t(i - 1))) {
                carried.CopyFrom(previous);
            } else {
                // With no earlier record to copy, as in measure 1, the staff starts from the
                // measure's own key and time, and a flag is set for just the part that the staff
                // keeps independently.
                if (ownKey) {
                    carried.key = spec.record.key;
                    carried.flags |= kIndepSigHasKey;
                }
                if (ownTime) {
                    TIMESIG time;
                    spec.GetTimeSig(&time);
                    carried.SetTimeSig(time);
                    carried.flags |= kIndepSigHasTime;
                }
            }
            IndepSigRec replaced;
            // The record about to be overwritten may hold time signature data of its own. It is
            // released first, because after the save nothing would lead to it any more.
            if (replaced.Load(staff, i)) {
                replaced.ReleaseTimeSig();
                replaced.ReleaseDisplayTimeSig();
            }
            carried.Save(staff, i);
        });
    }
}

// Makes the measures of the region blank: specs first, then independent signatures, then whatever
// is still stored under their numbers. A break affects only the last stage, so the specs are
// complete even when false is returned.
bool InitInsertedMeasures(const EREGION& region, bool allStaves)
{
    const int16_t first = region.GetStartMeas();
    const int16_t last = region.GetEndMeas();
    MassEditSession session;
    session.Begin(nullptr, last - first + 1);
    MSPEC templ;
    int16_t templNumber = 0;
    // The measure before the region serves as template. At measure 1 there is none, so the first
    // new measure is used, which already holds the copy InsertMeasureRecords made.
    if (first > 1 && templ.Load(first - 1))
        templNumber = int16_t(first - 1);
    else if (templ.Load(first))
        templNumber = first;
    if (templNumber != 0)
        CleanTemplate(templ);
    else
        templ.ResetToDefaults();
    for (int32_t at = first; at <= last; ++at) {
        const int16_t j = int16_t(at);
        // The copy is made from the stored template, not the cleaned one; the cleaned values are
        // laid over it below.
        if (templNumber != 0 && j != templNumber)
            CopyMeasureSpec(templNumber, j);
        MSPEC spec;
        if (!spec.Load(j))
            continue;
        // The time signatures stay the copy's own; the rest is the template's.
        TIMESIG time;
        spec.GetTimeSig(&time);
        TIMESIG shown;
        spec.GetDisplayTimeSig(&shown);
        // The time values and the bits that say how to read them must come from the same record,
        // so both are taken from the copy while the other bits come from the template.
        const uint16_t timeBits = kAuxflagCompositeTop | kAuxflagCompositeBottom;
        const uint16_t shownBits = kNewflagDisplayTop | kNewflagDisplayBottom | kNewflagDisplayAbbreviated |
                                   kNewflagDisplayValueMask | kNewflagDisplayUsed;
        MeasSpecData data = templ.record;
        data.beats = spec.record.beats;
        data.divBeat = spec.record.divBeat;
        data.dispBeats = spec.record.dispBeats;
        data.dispDivBeat = spec.record.dispDivBeat;
        data.auxflag = uint16_t((data.auxflag & ~timeBits) | (spec.record.auxflag & timeBits));
        data.newflag = uint16_t((data.newflag & ~shownBits) | (spec.record.newflag & shownBits));
        spec.record = data;
        spec.Save();
    }
    CarryIndependentSignatures(first, last);
    bool ok = true;
    for (int32_t at = first; at <= last; ++at) {
        const int16_t k = int16_t(at);
        if (!session.Step(kBreakOnKey, 1, 0, k, -1)) {
            ok = false;
            break;
        }
        EREGION clip;
        if (!clip.ClipToMeasure(region, k))
            continue;
        ClearMeasureLevelItems(k, false, true);
        ClearRegionMusic(clip, allStaves, true, false);
        ClearRegionMeasureItems(clip, allStaves, true);
    }
    session.End(ok);
    return ok;
}

// Works on the current part. Merging is tried only for staves whose list the insertion changed.
bool ShiftStaffStylesForInsert(int16_t position, int16_t count)
{
    bool changed = false;
    for (const int16_t staff : ScoreListStaves()) {
        StaffStyleAssignList list(staff);
        if (list.GetCount() > 0 && list.InsertMeasures(MeasPos(position, 0), count)) {
            list.MergeAdjacent(staff, false);
            changed = true;
        }
    }
    return changed;
}

bool ShiftMultiMeasRestsForInsert(int16_t position, int16_t count)
{
    std::vector<int16_t> starts;
    // Collected before any change, because the loop saves and deletes under the keys NextStart
    // walks.
    for (int16_t s = 0; MultiMeasRest::NextStart(&s);)
        starts.push_back(s);
    bool changed = false;
    // Goes from the last rest to the first so that a moved rest does not land on one still
    // waiting: with starts 5 and 8 and count 3, 5 moves to 8, which must have gone to 11 already.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const int16_t s = *it;
        MultiMeasRest rest;
        if (!rest.Load(s))
            continue;
        const int16_t x = rest.endMeasure;
        const int16_t least = rest.numberThreshold;
        // endMeasure is exclusive, so a rest ending at position stops just before the new measures
        // and stays as it is.
        if (s < position && x <= position)
            continue;
        changed = true;
        if (s < position) {
            // The rest spans the insertion point: a head before and a tail
            // after the new measures, each only when long enough.
            if (position - s < least) {
                DeleteMultiMeasRest(s);
            } else {
                MultiMeasRest head = rest;
                head.endMeasure = position;
                head.Save(s);
            }
            if (x - position >= least) {
                MultiMeasRest tail = rest;
                tail.endMeasure = int16_t(x + count);
                tail.Save(int16_t(position + count));
            }
            continue;
        }
        DeleteMultiMeasRest(s);
        rest.endMeasure = int16_t(x + count);
        rest.Save(int16_t(s + count));
    }
    return changed;
}

// Unlike a multimeasure rest, a frozen run is not split: it grows around the insertion. A run that
// ends exactly at position is left alone.
bool ShiftFreezeMeasuresForInsert(int16_t position, int16_t count)
{
    std::vector<int16_t> keys;
    for (FreezeMeasures run; run.Next();)
        keys.push_back(run.key);
    bool changed = false;
    // Backwards for the same reason as the rests: a run moving up must not meet one that has not
    // moved yet.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        FreezeMeasures run(*it);
        const int16_t c = run.key;
        const int32_t x = run.measure;
        // Inserting 2 at 6 turns a run 4-9 into 4-11. A run starting at 6 keeps that key and so
        // begins with the new measures.
        if (c == position || (c < position && position < x)) {
            // The run takes the new measures in.
            run.measure = x + count;
            run.Save();
            changed = true;
        } else if (c > position) {
            UnfreezeMeasureRange(c, c);
            changed = true;
            const int16_t moved = int16_t(c + count);
            // A run whose new first measure is not valid is dropped, and the change is still
            // reported.
            if (!IsValidMeasure(moved))
                continue;
            FreezeMeasures shifted;
            shifted.key = moved;
            shifted.measure = x + count;
            shifted.Save();
            // The new-system and new-page flags that began the run are in its
            // first measure's spec, which the insertion moved up with it.
        }
    }
    return changed;
}

bool InsertMeasures(int16_t count, int16_t position, bool updateLayout)
{
    if (count < 1 || position < 1)
        return false;
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    if (!mgr)
        return false;
    const int16_t last = mgr->CountMeasureSpecs();
    // Measure numbers are 16 bits: an insertion past them changes nothing.
    if (int32_t(last) + count > kMostMeasures)
        return false;
    // Positions and items below are the score's; the parts are visited only once the score is
    // complete.
    ScoreCurrentForEdit callerPart;
    const int16_t at = position > last ? int16_t(last + 1) : position;

    MassEditSession session;
    EREGION region;
    region.SetIUList(kAllStavesIUList);
    {
        // Both ends of the region from one reading of the list: nothing is
        // written in between.
        const IULIST allStaves(kAllStavesIUList);
        // Only the slots count at this point. The measure numbers are placeholders, replaced once
        // the new measures exist.
        region.SetStart(GetFirstStaffSlotOfReservedList(allStaves), last, 0);
        region.SetEnd(allStaves.CountSlots(kAnySlotKind), last, kEndOfMeasure);
    }
    session.Begin(nullptr, last - at + 1);
    // Success needs both the expected place and the full number of records. A short insertion
    // counts as failure, since the moves below assume a shift of exactly count.
    if (InsertMeasureRecords(count, at) != at || GetMeasSpecCount() != last + count) {
        session.End(false);
        return false;
    }
    bool ok = true;
    int16_t target = int16_t(last + count);
    // The last measure moves first, so no target still holds unmoved items. With 10 measures and 3
    // inserted at 4, 10 goes to 13 and so on down to 4 to 7, which frees 4 to 6. When appending,
    // the loop does not run.
    for (int16_t m = last; m >= at; --m, --target) {
        if (!session.Step(kBreakOnKey, 1, 0, m, -1)) {
            ok = false;
            break;
        }
        MoveMeasureLevelItems(m, target);
        MoveMeasureStaffItems(m, target);
    }
    if (ok) {
        region.SetStart(region.GetStartSlot(), at, 0);
        region.SetEnd(region.GetEndSlot(), int16_t(at + count - 1), kEndOfMeasure);
        ok = InitInsertedMeasures(region, true);
    }
    // Has to follow InitInsertedMeasures, which gives the new measures single barlines and would
    // wipe out the one moved here.
    if (ok && at == last + 1)
        MoveClosingBarlineToEnd(last, int16_t(last + count));
    if (ok) {
        RebuildScratchStaffFrames(at, int16_t(at + count - 1));
        int16_t part = -1;
        while (StepToNextPartIncludingScore(part)) {
            SetCurrentPartID(part, false);
            ShiftStaffStylesForInsert(at, count);
            // All three shifts run for each part whether or not the layout is updated, because
            // their records are keyed by measure number.
            const bool restsChanged = ShiftMultiMeasRestsForInsert(at, count);
            const bool runsChanged = ShiftFreezeMeasuresForInsert(at, count);
            if (updateLayout)
                UpdateLayoutAfterInsert(part, restsChanged, runsChanged);
        }
        // The part loop leaves another part current, so the caller's is restored before the lyric
        // and text-repeat repairs.
        callerPart.Restore();
        UpdateLyricSmartShapes(true, true, 0, false, false);
        RenumberTextRepeatTargetsAfterInsert(uint16_t(at), count);
    }
    session.End(ok);
    return ok;
}
