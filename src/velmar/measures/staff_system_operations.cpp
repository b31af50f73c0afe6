/*
 * Inserts, deletes and spaces staff systems by rewriting the system and page specs and the records
 * keyed by system number. Inserting and deleting renumber the systems behind the edit: specs are
 * copied to their new numbers but keep the measures of their place, and the keyed records follow.
 * Spacing turns the free height of each page into extra distances between its systems. Fitting
 * writes the first system of each following page and then runs the spacing. The public edits open
 * their own undo pair, and these pairs nest when one calls another. Handle mode and the recorded
 * page free space are kept for the session, outside the document.
 */
#include "velmar/measures/staff_system_operations.h"

#include <map>
#include <utility>
#include <vector>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/measures/measure_deletion.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/measures/page_operations.h"
#include "velmar/options/page_format.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/view_services.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/records/eregion.h"
#include "win32/winuser.h"

namespace {

constexpr int16_t kLastSystemNumber = 0x7FFF;
constexpr int32_t kLastSystemAllowance = 2;  // VVPU the last system keeps back
constexpr int32_t kDistanceStep = 10;

bool systemHandleMode = false;
std::map<int16_t, int32_t> pageFreeSpace;

// The cmper pairs of a detail tag (cmp1 filter 0: all), in key order.
std::vector<std::pair<uint16_t, uint16_t>> DetailPairsOf(uint16_t tag, uint16_t cmp1Filter)
{
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    DetailRecKey key;
    while (key.NextFor(tag, cmp1Filter, 0) && key.tag == tag) {
        if (cmp1Filter != 0 && key.cmp1 != cmp1Filter)
            break;
        // Records that share both cmpers follow each other in key order, so comparing with the
        // last pair is enough to drop repeats.
        if (pairs.empty() || pairs.back() != std::make_pair(key.cmp1, key.cmp2))
            pairs.emplace_back(key.cmp1, key.cmp2);
    }
    return pairs;
}

void MoveStaffSizes(int16_t from, int16_t to)
{
    // The pairs are collected before the first move, so the moves cannot disturb the key walk.
    const auto pairs = DetailPairsOf(kStaffSizeTag, uint16_t(from));
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        MoveDetailCmperPairReplacing(kStaffSizeTag, it->first, it->second, uint16_t(to), it->second);
}

// Spec `to` takes spec `from`'s words but keeps its own measures; its list
// and staff sizes come along.
void CopySystemInto(int16_t to, int16_t from)
{
    StaffSystemSpec target;
    StaffSystemSpec source;
    if (!target.Load(to) || !source.Load(from))
        return;
    const int16_t first = target.mestart;
    const int16_t end = target.mend;
    // Assign overwrites every word, so this one is set aside along with the measures: it too
    // belongs to the place and not to the system moving in.
    const int16_t own26 = target.extraEndSystemSpace;
    target.Assign(source);
    target.extraEndSystemSpace = own26;
    target.mestart = first;
    target.mend = end;
    target.Save(to);
    if (InstListExists(uint16_t(to)) && InstListExists(uint16_t(from)))
        MoveInstList(uint16_t(from), uint16_t(to));
    if (source.staveflag & kStaveflagStaffSizes)
        MoveStaffSizes(from, to);
}

// The system-keyed records with cmp1 >= from move by delta; walked so that
// no record lands on one not yet moved.
void MoveSystemKeyedRecords(int16_t from, int16_t delta)
{
    for (uint16_t tag = kFirstSystemKeyedTag; tag <= kLastSystemKeyedTag; ++tag) {
        std::vector<std::pair<uint16_t, uint16_t>> pairs;
        for (const auto& pair : DetailPairsOf(tag, 0))
            if (int16_t(pair.first) >= from)
                pairs.push_back(pair);
        const auto move = [&](const std::pair<uint16_t, uint16_t>& pair) {
            MoveDetailCmperPairReplacing(tag, pair.first, pair.second, uint16_t(pair.first + delta), pair.second);
        };
        // Moving up by 2 from system 3, 5 goes to 7 before 3 goes to 5; moving down by 2, 5 goes
        // to 3 before 7 goes to 5.
        if (delta > 0)
            for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
                move(*it);
        else
            for (const auto& pair : pairs)
                move(pair);
    }
}

void DeleteSystemKeyedRecords(int16_t system)
{
    for (uint16_t tag = kFirstSystemKeyedTag; tag <= kLastSystemKeyedTag; ++tag)
        DeleteAllDetailRecordsOfCmp1(tag, uint16_t(system));
}

void FinishSystemEdit()
{
    UpdateDocumentViews(kSystemsChangedHint);
    UpdateLyricSmartShapes(true, true, 0, false, false);
}

bool SaveExtraDistance(int16_t system, int16_t distance)
{
    StaffSystemSpec spec;
    if (!spec.Load(system))
        return false;
    spec.betweenSystems = distance;
    return spec.Save(system);
}

// The first system of a page; 0x7FFF for a page that does not exist.
int16_t FirstSystemOfPage(int16_t page)
{
    PageSpec spec;
    return spec.Load(page) ? spec.stavestr : kLastSystemNumber;
}

// Extra distance 0 for systems from page first's first system up to the
// first of page last + 1; the last system reset, 0 when none.
int16_t ResetExtraDistances(int16_t firstPage, int16_t lastPage)
{
    PageSpec page;
    if (!page.Load(firstPage) || page.stavestr <= 0)
        return 0;
    // Without a page after lastPage this is 0x7FFF, and the loop below then ends at the first
    // system that has no spec.
    const int16_t stop = FirstSystemOfPage(int16_t(lastPage + 1));
    int16_t last = 0;
    for (int32_t s = page.stavestr; s < (stop > 0 ? stop : kLastSystemNumber); ++s) {
        if (!SaveExtraDistance(int16_t(s), 0))
            break;
        last = int16_t(s);
    }
    return last;
}

int16_t RoundedThreshold(int32_t space, int32_t fillPercent)
{
    // The product is taken in 64 bits and rounded half away from zero: space 2550 at 33 percent
    // gives 170850, so 1709, and -2550 gives -1709.
    const int64_t product = int64_t(space) * (100 - fillPercent);
    const int64_t rounded = product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
    return int16_t(rounded);
}

// The format whose system distance a reset spreads with.
int16_t SystemDistanceOfFormat()
{
    return CurrentPageFormat().SystemValueE;
}

}  // namespace

void UpdateLayoutFromPage(int16_t firstPage, int16_t lastPage)
{
    UpdateLayout(GetScoreSpecialStaffFlag(), firstPage <= 0 ? int16_t(1) : firstPage, false, lastPage, true, false,
                 false);
}

// Puts n systems of m measures each before system a, inside an edit pair the caller has opened.
// With a = 3, n = 2, m = 4 and system 3 starting at measure 9, eight measures go in at 9, the old
// systems 3 and up become 5 and up, and 3 and 4 are set up anew.
void InsertSystemsInEdit(int16_t a, int16_t n, int16_t m, bool freeze)
{
    StaffSystemSpec target;
    bool exists = target.Load(a);
    if (!exists) {
        // The spec may be absent only because the layout is behind, so it is brought up to date
        // and the load tried once more. If it still fails, the measures go after the last one.
        UpdateLayoutFromPage(-1, -1);
        exists = target.Load(a);
    }
    const int32_t added = int32_t(n) * m;
    if (added > 0) {
        const int16_t at = exists ? target.mestart : int16_t(GetMeasureCount() + 1);
        // Both freeze runs, the one before the insertion point and the one starting at it, are
        // read before InsertMeasures so that their old extents are still known afterwards.
        StaffSystemSpec previous;
        FreezeMeasures previousRun;
        const bool previousFrozen = exists && a > 1 && previous.Load(int16_t(a - 1)) &&
                                    previousRun.Load(previous.mestart);
        FreezeMeasures ownRun;
        const bool ownFrozen = exists && ownRun.Load(target.mestart);
        InsertMeasures(int16_t(added), at, true);
        if (previousFrozen) {
            // The run before the new systems keeps its own measures.
            FreezeMeasures reloaded;
            if (reloaded.Load(previousRun.key)) {
                reloaded.measure = previousRun.measure;
                reloaded.Save();
            }
        }
        // Each new system is frozen as a run of its own: with eight measures added at 9 and m = 4,
        // these are 9 to 12 and 13 to 16.
        if (freeze)
            for (int32_t k = at; k < at + added; k += m)
                FreezeMeasureRange(int16_t(k), int16_t(k + m - 1), 1, false, false);
        if (ownFrozen) {
            FreezeMeasures moved;
            moved.key = int16_t(ownRun.key + added);
            moved.Load(moved.key);
            // Set again after the load, so that the record is saved under the shifted key whatever
            // the load left there. A run keyed 9 goes to 17 when eight measures are added, and its
            // measure rises by the same amount.
            moved.key = int16_t(ownRun.key + added);
            moved.measure = ownRun.measure + added;
            moved.Save();
        }
        // Has to come before the highest system number is read below, since the added measures can
        // change the number of systems.
        UpdateLayoutFromPage(-1, -1);
    }
    // With no system at a there is nothing behind the insertion to renumber.
    if (!exists)
        return;
    const HCURSOR previousCursor = SetCursor(WaitCursor);
    int16_t highest = 0;
    for (int16_t s = 0; NextSystemNum(&s);)
        highest = s;
    // Goes downward so that each spec is read before it is overwritten: with a = 3, n = 2 and
    // eight systems, 8 takes 6, 7 takes 5, 6 takes 4 and 5 takes 3.
    for (int32_t i = highest; i >= a + n; --i)
        CopySystemInto(int16_t(i), int16_t(i - n));
    MoveSystemKeyedRecords(a, n);
    const PAGEFORMAT& format = CurrentPageFormat();
    for (int32_t i = a; i < a + n; ++i) {
        StaffSystemSpec fresh;
        if (!fresh.Load(int16_t(i)))
            continue;
        // Numbers a to a + n - 1 still hold the words of the systems that moved away; all but
        // their measures are replaced from the page format.
        fresh.SetFromPageFormat(int16_t(i), fresh.mestart, fresh.mend, format);
        fresh.Save(int16_t(i));
    }
    SetCursor(previousCursor);
}

bool InsertSystems(int16_t a, int16_t n, int16_t m, bool space, bool freeze, bool finish)
{
    StartUndoEdit(kUndoInsertSystems, 0, 0, nullptr, 0, nullptr);
    InsertSystemsInEdit(a, n, m, freeze);
    // Without `finish` the caller has to reflow and refresh itself, and `space` has no effect.
    if (finish) {
        ReflowWholeLayout();
        if (space)
            SpaceSystemsOnPages(0, 0, 0, true, true, true, false);
        FinishSystemEdit();
    }
    return EndUndoEdit(1, 0);
}

void ShiftSystemsUp(int16_t k, int16_t start)
{
    // Goes upward, the reverse of insertion, because each source lies k above its target: with k =
    // 2 and start 3, 3 takes 5 and then 4 takes 6. It ends at the first missing spec, and the last
    // k specs are not deleted here.
    for (int32_t s = start;; ++s) {
        if (!SystemSpecExists(int16_t(s + k)) || !SystemSpecExists(int16_t(s)))
            break;
        CopySystemInto(int16_t(s), int16_t(s + k));
    }
    MoveSystemKeyedRecords(int16_t(start + k), int16_t(-k));
}

bool DeleteSystems(int16_t a, int16_t b, bool deleteMeasures, bool finish)
{
    // Both specs are kept from before the shift, which rewrites them, because the measure region
    // further down needs the old range. A missing spec or a reversed range returns before any edit
    // is opened.
    StaffSystemSpec first;
    StaffSystemSpec last;
    if (!first.Load(a) || !last.Load(b) || b < a)
        return false;
    StartUndoEdit(kUndoDeleteSystems, 0, 0, nullptr, 0, nullptr);
    const int16_t k = int16_t(b - a + 1);
    for (int32_t i = a; i <= b; ++i) {
        StaffSystemSpec spec;
        spec.Load(int16_t(i));
        if (spec.HasOwnInstList())
            DeleteInstListAndPair(uint16_t(i));
        if (spec.staveflag & kStaveflagStaffSizes)
            DeleteAllDetailRecordsOfCmp1(kStaffSizeTag, uint16_t(i));
        // Must precede the shift: afterwards this number belongs to a system that moved up, whose
        // records would be deleted instead.
        DeleteSystemKeyedRecords(int16_t(i));
    }
    ShiftSystemsUp(k, a);
    if (deleteMeasures) {
        EREGION region;
        region.SetIUList(kScoreIUList);
        region.SetStart(1, first.mestart, 0);
        // `mend` is the measure after the system's last, hence the minus one; the largest VDU
        // value takes in that whole measure.
        region.SetEnd(CountInstSlots(kScoreIUList), int16_t(last.mend - 1), 0x7FFFFFFF);
        DeleteMeasuresWithProgress(region);
    }
    if (finish) {
        UpdateLayoutFromPage(-1, -1);
        FinishSystemEdit();
    }
    EndUndoEdit(1, 0);
    return true;
}

bool SpaceSystemsOnPages(int16_t p1, int16_t p2, int16_t c, bool reset, bool command, bool force, bool skip)
{
    StartUndoEdit(kUndoSpaceSystems, 0, 0, nullptr, 0, nullptr);
    if (!skip) {
        if (command)
            DoUpdateLayoutCommand(force, false, false);
        else
            UpdateLayoutFromPage(p1, p2 <= 0 ? int16_t(-1) : int16_t(p2 + 1));
    }
    if (p1 == 0)
        p1 = 1;
    // Resolved only after the layout update, which can change the number of pages.
    if (p2 == 0)
        p2 = GetPageCount();
    if (reset && PageSpecExists(p1)) {
        ResetExtraDistances(p1, p2);
        UpdateLayoutFromPage(p1, p2);
    }
    for (int32_t j = p1; j <= p2; ++j) {
        PageSpec page;
        if (!page.Load(int16_t(j)))
            break;
        const int16_t s1 = page.stavestr;
        if (s1 <= 0)
            continue;
        // Pages marked -1 have no systems and are passed over. If no later page names a first
        // system this stays 0, and the loop below runs to the last system that loads.
        int16_t nextFirst = 0;
        for (int32_t q = j + 1; q <= 0x7FFF; ++q) {
            PageSpec next;
            if (!next.Load(int16_t(q)))
                break;
            if (next.stavestr != -1) {
                nextFirst = next.stavestr;
                break;
            }
        }
        const int32_t space = page.GetLayoutSpace();
        int32_t heights = 0;
        int32_t n = 0;
        for (int32_t s = s1; nextFirst <= 0 || s < nextFirst; ++s) {
            StaffSystemSpec system;
            if (!system.Load(int16_t(s)))
                break;
            heights += system.GetHeight(true);
            ++n;
        }
        const int32_t freeSpace = space + heights;
        // With c = 50 and a space of 3000 the threshold is 1500, so systems are spread only when
        // less than 1500 is free. With c = 0 the threshold is the whole space.
        const int32_t threshold = RoundedThreshold(space, c);
        if (freeSpace < threshold) {
            SaveExtraDistance(s1, 0);
            // Negative free space means the systems are too tall together. Taking off n - 1 first
            // makes the division round away from zero: -100 over three gaps gives -103 / 3 = -34,
            // not -33, so the gaps take up the whole excess.
            int32_t gap = freeSpace >= 0 ? freeSpace : freeSpace - (n - 1);
            if (n > 1)
                gap /= (n - 1);
            for (int32_t i = 1; i < n; ++i) {
                // A negative distance moves systems apart. With 100 free and four systems the gap
                // is 33, and the second to fourth get -33, -33 and -31, which leaves 3 unused; the
                // first system stays at 0.
                const int32_t distance = i == n - 1 ? -(gap - kLastSystemAllowance) : -gap;
                SaveExtraDistance(int16_t(s1 + i), int16_t(distance));
            }
        } else if (reset) {
            // Too empty to spread, so the format's distance is used, reduced in steps of 10 until
            // n times it fits: starting from 80 with four systems and 300 free, 320 is too much
            // and 70 gives 280. The lower bound keeps the value within 16 bits.
            int32_t d = -SystemDistanceOfFormat();
            while (n * d > freeSpace && d > -0x7FFF)
                d -= kDistanceStep;
            for (int32_t i = 1; i < n; ++i)
                SaveExtraDistance(int16_t(s1 + i), int16_t(-d));
            UpdateLayoutFromPage(p1, p2);
        }
    }
    return EndUndoEdit(1, 0);
}

int16_t LastSystemBeforeNewPage(int16_t s, int16_t t)
{
    if (t < s)
        return t;
    // Starts at s + 1 because s opens the page anyway, so its own new-page flag must not end the
    // search. With s = 5, t = 8 and the flag on system 7's first measure, the answer is 6; a
    // missing system ends it likewise.
    for (int32_t i = s + 1; i <= t; ++i) {
        StaffSystemSpec system;
        if (!system.Load(int16_t(i)))
            return int16_t(i - 1);
        MSPEC measure;
        if (measure.Load(system.mestart) && (measure.record.newflag & kNewflagNewPage))
            return int16_t(i - 1);
    }
    return t;
}

void FitSystemsPerPage(int16_t p1, int16_t p2, int16_t k, bool skip)
{
    if (p1 == 0)
        p1 = 1;
    if (p2 == 0)
        p2 = GetPageCount();
    if (k <= 1 || p1 < 1 || p2 < 1 || p2 < p1)
        return;
    StartUndoEdit(kUndoSpaceSystems, 0, 0, nullptr, 0, nullptr);
    if (!skip)
        DoUpdateLayoutCommand(false, false, true);
    // Taken before the page starts change, this is the last system to be placed and decides below
    // whether another page is needed.
    const int16_t last = ResetExtraDistances(p1, p2);
    int32_t j = p1;
    const int16_t g1 = FirstSystemOfPage(p1);
    int16_t g2 = LastSystemBeforeNewPage(g1, int16_t(g1 + k - 1));
    while (j <= p2) {
        PageSpec page;
        if (!page.Load(int16_t(j)))
            break;
        // Systems are left but no page follows, so one is appended and p2 grows with it, which
        // lets the loop reach the new page.
        if (!PageSpecExists(int16_t(j + 1)) && g2 < last) {
            AppendBlankPages(1, true);
            ++p2;
        }
        PageSpec next;
        if (next.Load(int16_t(j + 1))) {
            // A page ends where the next begins, so only the next page's start is written: with k
            // = 4 and page 1 starting at system 1, page 2 starts at 5, or at 4 if system 4 demands
            // a new page.
            next.stavestr = int16_t(g2 + 1);
            next.Save(int16_t(j + 1));
        }
        const int16_t start = int16_t(g2 + 1);
        g2 = LastSystemBeforeNewPage(start, int16_t(start + k - 1));
        ++j;
    }
    // `skip` is set so that no layout update runs between the page starts just written and the
    // spacing that reads them.
    SpaceSystemsOnPages(p1, p2, 0, false, false, false, true);
    if (!skip)
        DoUpdateLayoutCommand(false, false, true);
    EndUndoEdit(1, 0);
}

bool IsSystemHandleModeOn()
{
    return systemHandleMode;
}

void SetSystemHandleMode(bool on)
{
    systemHandleMode = on;
}

void RecordPageFreeSpace(int16_t page, int32_t freeSpace, bool newPass)
{
    if (newPass)
        pageFreeSpace.clear();
    // emplace leaves an existing entry alone, so the first value recorded for a page holds until a
    // new pass clears the map.
    pageFreeSpace.emplace(page, freeSpace);
}

int32_t GetRecordedPageFreeSpace(int16_t page)
{
    const auto found = pageFreeSpace.find(page);
    // A page without a record gives 0, the same as a page recorded with no free space.
    return found == pageFreeSpace.end() ? 0 : found->second;
}
