/*
 * Removes or empties the measures of a region, then repairs what is stored by measure number.
 * DeleteMeasures works in a fixed order: it erases from the region's end backwards, moves the
 * later measures down, clears the numbers left over at the end, rebars if an end was only partly
 * covered, and then visits the score and the parts to shift staff styles, multimeasure rests and
 * frozen runs. LastDeletedCount outlives the call, so DeleteMeasuresWithProgress can adjust the
 * staff groups even after a break. ClearRegion stands apart: it empties measures without
 * renumbering them.
 */
#include "velmar/measures/measure_walks.h"
#include "velmar/measures/measure_deletion.h"

#include <algorithm>
#include <vector>

#include "velmar/clip/mass_edit_session.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/first_staff_slot.h"
#include "velmar/measures/measure_item_moves.h"
#include "velmar/clip/region_clearing.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/layout/staff_style_clearing.h"
#include "velmar/records/tempo_records.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/records/repeat_records.h"
#include "velmar/services/view_services.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/records/eregion.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/util/user_break.h"

namespace {

constexpr uint16_t kPageTextAssignTag = 194;
constexpr int32_t kRefreshRedraw = 2;

// Reset at the start of each DeleteMeasures call, even one that is then refused, so a stale count
// from an earlier deletion is not read.
int16_t LastDeletedCount = 0;

bool Step(MassEditSession* progress, int16_t measure)
{
    // A null session makes each step succeed, so a caller without progress display cannot be
    // broken off here.
    return !progress || progress->Step(kBreakOnKey, 1, 0, measure, -1);
}

// The measures after the new last one have no system or page left.
void TrimLayoutToEnd()
{
    const int16_t last = GetMeasSpecCount();
    const int16_t system = last > 0 ? GetSystemOfMeasure(last) : int16_t(0);
    const int16_t page = system > 0 ? GetPageOfSystem(system) : int16_t(0);
    StaffSystemSpec spec;
    if (system > 0 && spec.Load(system)) {
        // Counts the consecutive systems after the one holding the last measure. They are deleted
        // from the highest number down, so no deletion can change the number of one still waiting.
        int16_t end = system;
        for (StaffSystemSpec later; later.Load(int16_t(end + 1));)
            ++end;
        for (int16_t s = end; s > system; --s)
            DeleteStaffSystem(s);
        // mend is exclusive: with 20 measures left it becomes 21.
        spec.mend = int16_t(last + 1);
        spec.Save(system);
    }
    // Page 1 stays in every case: with no measure or system left, page is 0 and the walk starts at
    // 2. The text assignments keyed by the page number go with each page, and the first missing
    // page ends the walk.
    for (int16_t p = int16_t(page > 0 ? page + 1 : 2); PageSpecExists(p); ++p) {
        DeletePageSpec(p);
        DeleteOtherRecords(kPageTextAssignTag, uint16_t(p), 0, CountOtherIncidents(kPageTextAssignTag, uint16_t(p)));
    }
}

}  // namespace

int16_t GetLastDeletedMeasureCount()
{
    return LastDeletedCount;
}

// Works on the part that is current. The cut closes up the staff's assignments, after which
// neighbours that now touch can be merged. With partial set, the assignments inside what is left
// of the region are removed as well.
bool ShiftStaffStylesForDelete(int16_t first, int16_t count, bool partial, const EREGION& region)
{
    bool changed = false;
    for (const int16_t staff : ScoreListStaves()) {
        StaffStyleAssignList list(staff);
        if (list.GetCount() == 0)
            continue;
        if (count > 0 && list.RemoveMeasures(MeasPos(first, 0), count)) {
            list.MergeAdjacent(staff, false);
            changed = true;
        }
        if (partial) {
            // By now the whole measures are out of the list, so the region's end lies count
            // measures lower. A region from the middle of 4 to the middle of 8 with count 3
            // becomes the middle of 4 to the middle of 5.
            const MeasRange inside{MeasPos(region.GetStartMeas(), region.GetStartVDU()),
                                   MeasPos(int16_t(region.GetEndMeas() - count), region.GetEndVDU())};
            // The call stands left of the || so that it runs even when changed is already true.
            if (CompareMeasPos(&inside.start, &inside.end) <= 0)
                changed = RemoveStaffStylesInRange(staff, inside, int16_t(CurrentPartID)) || changed;
        }
    }
    return changed;
}

bool ShiftMultiMeasRestsForDelete(int16_t first, int16_t count)
{
    if (count <= 0)
        return false;
    // The starts are collected first because the loop below deletes rests and saves them under
    // other starts, which would disturb a NextStart walk in progress.
    std::vector<int16_t> starts;
    for (int16_t s = 0; MultiMeasRest::NextStart(&s);)
        starts.push_back(s);
    const int16_t after = int16_t(first + count);
    bool changed = false;
    for (const int16_t s : starts) {
        MultiMeasRest rest;
        if (!rest.Load(s))
            continue;
        const int16_t x = rest.endMeasure;
        const int16_t least = rest.numberThreshold;
        if (s < first && first < x) {
            // endMeasure is exclusive. Deleting 5 to 7 (first 5, count 3) turns a rest 3-12 into
            // 3-9; one ending at 6 would come out at 3, below first, so it is held at 5. A rest
            // left shorter than its own threshold is dropped.
            rest.endMeasure = std::max<int16_t>(int16_t(x - count), first);
            if (rest.endMeasure - s < least)
                DeleteMultiMeasRest(s);
            else
                rest.Save(s);
            changed = true;
        } else if (s >= first && s < after) {
            DeleteMultiMeasRest(s);
            // The surviving tail moves to first. Deleting 5 to 7, a rest 6-12 becomes 5-9,
            // provided those 4 measures reach the threshold.
            if (x > after && x - count - first >= least) {
                rest.endMeasure = int16_t(x - count);
                rest.Save(first);
            }
            changed = true;
        } else if (s >= after) {
            DeleteMultiMeasRest(s);
            rest.endMeasure = int16_t(x - count);
            rest.Save(int16_t(s - count));
            changed = true;
        }
    }
    return changed;
}

bool ShiftFreezeMeasuresForDelete(int16_t first, int16_t count)
{
    if (count <= 0)
        return false;
    // Whole runs are copied before any change, since the loop rewrites the records that Next walks
    // over. A run covers key up to, but not including, measure.
    std::vector<FreezeMeasures> runs;
    for (FreezeMeasures run; run.Next();)
        runs.push_back(run);
    // 32768 when the deletion reaches the last measure a score can have.
    const int32_t after = int32_t(first) + count;
    bool changed = false;
    for (FreezeMeasures run : runs) {
        const int16_t c = run.key;
        const int32_t x = run.measure;
        if (c < first && x > first) {
            // The run reaches into the deleted measures: it loses those it
            // covered, and ends at the first deleted one when it ended there.
            run.measure = x >= after ? x - count : first;
            run.Save();
            changed = true;
        } else if (c >= first && c < after) {
            // A run starting among the deleted measures keeps its surviving
            // tail, which now starts at the first deleted measure.
            UnfreezeMeasureRange(c, c);
            // With 5 to 7 deleted, a run 6-10 becomes 5-7, while a run ending at 8 or earlier has
            // nothing left and disappears.
            if (x > after) {
                FreezeMeasures tail;
                tail.key = first;
                tail.measure = x - count;
                tail.Save();
            }
            changed = true;
        } else if (c >= after) {
            // The old run is lifted before the new one is saved, or the same measures would be
            // held under both the old and the new key.
            UnfreezeMeasureRange(c, c);
            FreezeMeasures moved;
            moved.key = int16_t(c - count);
            moved.measure = x - count;
            moved.Save();
            changed = true;
        }
    }
    return changed;
}

bool DeleteMeasures(const EREGION& region, MassEditSession* progress, bool updateLayout)
{
    LastDeletedCount = 0;
    if (region.IsVelmarRegionEmpty() || !region.IsValid() || !GetMeasSpecListMgr())
        return false;
    // Makes the score current for the edit; the early returns below rely on this object to bring
    // the caller's part back.
    ScoreCurrentForEdit callerPart;
    const int16_t last = GetMeasSpecCount();
    if (last < 1 || region.GetStartMeas() > last)
        return false;
    EREGION cut = region;
    if (cut.GetEndMeas() > last) {
        // The region runs past the end: it takes the whole last measure.
        cut.SetEndMeas(last);
        cut.SetEndVDU(kEndOfMeasure);
    }
    bool partial = false;
    int16_t lowestWhole = 0;
    int16_t wholeCount = 0;
    // Goes backwards because removing a whole measure renumbers the ones after it, while those
    // still to be visited keep their numbers. It also leaves lowestWhole at the first whole
    // measure.
    for (int16_t m = cut.GetEndMeas(); m >= cut.GetStartMeas(); --m) {
        if (!Step(progress, m))
            return false;
        EREGION clip;
        if (!clip.ClipToMeasure(cut, m))
            continue;
        ClearRegionMeasureItems(clip, true, true);
        ClearRegionMusic(clip, true, true, false);
        // A whole measure goes with its measure-level items and its spec
        // (the later specs move down with it).
        if (clip.GetStartVDU() == 0 && clip.GetEndVDU() == kEndOfMeasure) {
            ClearMeasureLevelItems(m, true, true);
            lowestWhole = m;
            ++wholeCount;
            // Counted at once: a later break leaves the measure deleted.
            LastDeletedCount = wholeCount;
        } else {
            partial = true;
        }
    }
    // n and t become the count and first number of the measures really removed. For a region from
    // the middle of 4 to the middle of 8, n goes from 5 to 3 and t from 4 to 5, so 5 to 7 go.
    int16_t n = int16_t(cut.GetEndMeas() - cut.GetStartMeas() + 1);
    int16_t t = cut.GetStartMeas();
    if (partial) {
        if (cut.GetStartVDU() > 0) {
            --n;
            ++t;
        }
        // The test on n matters for a region inside one measure: the start has already brought n
        // to 0, and the end must not take it to -1.
        if (n > 0 && cut.GetEndVDU() < kEndOfMeasure) {
            --n;
        }
    }
    if (n > 0) {
        // The specs moved down with the deletion; everything else keyed by
        // measure number is carried from its old number. Measures are
        // counted in 32 bits so that a score of 32767 measures ends.
        for (int32_t at = t + n; at <= last; ++at) {
            const int16_t from = int16_t(at);
            if (!Step(progress, from))
                return false;
            MoveMeasureLevelItems(from, int16_t(from - n));
            MoveMeasureStaffItems(from, int16_t(from - n));
        }
        // What the freed numbers at the end still hold goes.
        for (int32_t at = last - n + 1; at <= last; ++at) {
            const int16_t k = int16_t(at);
            EREGION tail;
            tail.SetIUList(kAllStavesIUList);
            tail.SetStart(GetFirstStaffSlot(kAllStavesIUList), k, 0);
            tail.SetEnd(CountInstSlots(kAllStavesIUList), k, kEndOfMeasure);
            ClearRegionMusic(tail, true, true, false);
            ClearRegionMeasureItems(tail, true, false);
            // The second argument is false, unlike above, because the specs of these numbers have
            // already gone.
            ClearMeasureLevelItems(k, false, true);
        }
    }
    // A score without staves has nothing to rebar.
    if (partial && CountInstSlots(kScoreIUList) > 0) {
        EREGION rebar;
        rebar.SetIUList(kScoreIUList);
        rebar.SetStart(1, cut.GetStartMeas(), 0);
        // GetMeasSpecCount is read again here because last still holds the count from before the
        // deletion.
        rebar.SetEnd(CountInstSlots(kScoreIUList), GetMeasSpecCount(), kEndOfMeasure);
        if (!RebarRegion(rebar, RebarOptions::ForMeasureDeletion()))
            return false;
    }
    int16_t part = -1;
    while (StepToNextPartIncludingScore(part)) {
        SetCurrentPartID(part, false);
        ShiftStaffStylesForDelete(t, n, partial, cut);
        ShiftMultiMeasRestsForDelete(t, n);
        const bool runsChanged = ShiftFreezeMeasuresForDelete(t, n);
        if (updateLayout) {
            // Changed frozen runs alter which measures are held together, so the whole layout is
            // reflowed; otherwise an update from the start is enough.
            if (runsChanged)
                ReflowWholeLayout();
            else
                UpdateLayoutFromMeasure(true, 1, -1, false, true);
        }
    }
    // The loop leaves the last visited part current, so the caller's part is put back before the
    // remaining repairs.
    callerPart.Restore();
    UpdateLyricSmartShapes(true, true, 0, false, false);
    // Only the first and last measures can be partial, so the whole ones are adjacent and one
    // start and count describe them all.
    if (wholeCount > 0)
        RenumberTextRepeatTargetsAfterDelete(uint16_t(lowestWhole), wholeCount);
    TrimLayoutToEnd();
    return true;
}

bool DeleteMeasuresWithProgress(const EREGION& region)
{
    const int16_t k = int16_t(region.GetEndMeas() - region.GetStartMeas() + 1);
    // Computed in 32 bits and held at 0, since a region may end past the last measure.
    const int16_t remaining = int16_t(std::max<int32_t>(0, GetMeasSpecCount() - region.GetEndMeas()));
    MassEditSession session;
    session.Begin(&region, remaining + 2 * k);
    const bool ok = DeleteMeasures(region, &session, true);
    if (ok) {
        // The page view goes to the page the deleted measures were on
        // (the one before when they were the last).
        const int32_t shown = GetCurrentPageNumber();
        RefreshViewAfterChange(kRefreshRedraw);
        int16_t page = GetPageOfMeasure(region.GetStartMeas());
        // Page 0 means the start measure no longer exists, as when the deletion reached the end of
        // the score.
        if (page == 0 && region.GetStartMeas() > 1)
            page = GetPageOfMeasure(int16_t(region.GetStartMeas() - 1));
        if (shown > 0 && page > 0 && page != shown)
            GoToPage(page, false);
    }
    // Read whatever ok says: after a break the measures already removed still have to be taken out
    // of the group ranges.
    const int16_t deleted = GetLastDeletedMeasureCount();
    if (deleted > 0)
        ShiftGroupMeasures(region.GetStartMeas(), false, deleted);
    session.End(ok);
    // A region that only touched parts of measures gives false, although its contents were
    // cleared.
    return ok && deleted > 0;
}

bool ClearRegion(const EREGION& region, bool keepRests, bool clearMeasureItems)
{
    const int16_t last = std::min<int16_t>(region.GetEndMeas(), GetMeasSpecCount());
    MassEditSession session;
    // The maximum keeps the step count from going negative when the region starts beyond the last
    // measure.
    session.Begin(nullptr, std::max(0, last - region.GetStartMeas() + 1));
    RemoveStaffStylesInRegion(region, kStyleScopeScoreAndParts);
    ClearRegionMeasureItems(region, false, true);
    const bool wholeColumns = region.IsWholeMeasuresAllSlots();
    if (!wholeColumns && clearMeasureItems)
        DeleteTempoRecordsInRegion(region);
    bool ok = true;
    for (int32_t at = region.GetStartMeas(); at <= last; ++at) {
        const int16_t i = int16_t(at);
        // The false argument keeps the measure's spec: the measure is emptied, not removed.
        if (wholeColumns)
            ClearMeasureLevelItems(i, false, clearMeasureItems);
        if (!IsValidMeasure(i))
            break;
        if (!session.Step(kBreakOnKey, 1, 0, i, -1)) {
            ok = false;
            break;
        }
        EREGION clip;
        if (!clip.ClipToMeasure(region, i))
            continue;
        // In a pickup measure the region's positions are moved back by the pickup's start and held
        // at 0. With a pickup start of 3072, a clip 2048-4096 becomes 0-1024. kEndOfMeasure is a
        // marker, not a position, so it is not shifted.
        if (const int32_t pickup = GetPickupStartPos(i); pickup > 0) {
            clip.SetStartVDU(std::max<int32_t>(0, clip.GetStartVDU() - pickup));
            if (clip.GetEndVDU() != kEndOfMeasure)
                clip.SetEndVDU(std::max<int32_t>(0, clip.GetEndVDU() - pickup));
        }
        ClearRegionMusic(clip, false, !keepRests, false);
    }
    session.End(ok);
    return ok;
}
