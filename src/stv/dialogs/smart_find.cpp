/*
 * Searches a region of the score for runs of entries that match a pattern region, and copies the
 * pattern's markings onto an occurrence. One slot and layer at a time is flattened into a
 * SmartFindEntryList, which SmartFindSearch compares with the pattern while remembering where to
 * resume. The dialog starts the search when it opens, and each press of Find moves on to the next
 * occurrence and selects it. Painting works on the search's current occurrence and on the
 * candidate list it still holds, so the search must not be restarted between finding and painting.
 */
#include "stv/dialogs/smart_find.h"

#include <algorithm>

#include "stv/ui/music_view_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/services/view_services.h"
#include "velmar/shapes/smart_shape_region.h"
#include "velmar/view/busy_progress.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/layers.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/user_break.h"
#include "win32/winuser.h"

// All options are on at first. The dialog reads the word when it opens and writes it back on
// closing only if Paint was used.
uint32_t SmartFindOptions = 0xFFFFFFFF;

namespace {

constexpr uint16_t kArticulationDetailTag = 1009;
constexpr int16_t kLastLayer = 3;
constexpr int kSmartFindBreaks = kBreakOnMouseClick | kBreakOnKey;

// The dialog's m_options array uses the same index as this table, so a new option needs a row here
// and a matching change to the loops that count to five.
constexpr struct {
    int item;
    uint32_t bit;
} kOptionBoxes[5] = {
    {kSmartFindCopyEntryShapes, kSmartFindOptionEntryShapes},
    {kSmartFindCopyArticulations, kSmartFindOptionArticulations},
    {kSmartFindCopyMeasureShapes, kSmartFindOptionMeasureShapes},
    {kSmartFindCopyExpressions, kSmartFindOptionExpressions},
    {kSmartFindReplace, kSmartFindOptionReplace},
};

bool AnyNoteTiedOn(const TENTRY& entry)
{
    // The count is capped at kMaxEntryNotes so that a larger noteCount can't lead the loop past
    // the notes an entry can hold.
    const int16_t count = std::min<int16_t>(entry.noteCount, int16_t(kMaxEntryNotes));
    for (int16_t n = 0; n < count; ++n) {
        if (entry.notes[n].noteWord & kNoteTieStart)
            return true;
    }
    return false;
}

}  // namespace

void SmartFindEntryList::Reset()
{
    // The three vectors run in parallel: index i means the same entry in each. They have to be
    // cleared and filled together.
    entries.clear();
    points.clear();
    notated.clear();
}

// Flattens one slot and layer of the region into the list. False means several slots, no staff or
// a broken-off run, and the list is then empty. True can also come with an empty list, when no
// entry starts inside the region.
bool BuildSmartFindEntryList(const EREGION& region, int16_t layer, BUSYPROGRESS* progress, SmartFindEntryList* list)
{
    list->Reset();
    if (region.GetStartSlot() != region.GetEndSlot())
        return false;
    const int16_t slot = region.GetStartSlot();
    const int16_t staff = RegionSlotStaff(region, slot);
    if (staff <= 0)
        return false;
    for (int16_t measure = region.GetStartMeas(); measure > 0 && measure <= region.GetEndMeas(); ++measure) {
        if (progress && !progress->Update(kSmartFindBreaks, 1, staff, measure, layer)) {
            // The measures gathered so far are dropped, so that a caller never searches a partly
            // built list.
            list->Reset();
            return false;
        }
        int32_t from = 0;
        int32_t to = kEndOfMeasure;
        RegionSpanInMeasure(region, measure, kEndOfMeasure, &from, &to);
        STVMUSICPOINT point;
        point.iuList = region.GetIUList();
        point.slot = slot;
        point.measure = measure;
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr, false, false, nullptr);
        if (frame.GetEntryCount() == 0) {
            // A measure without entries in the layer reads as one rest of
            // the measure's whole length.
            MSPEC spec;
            // If the measure's spec can't be loaded, the rest gets length 0. Its entry number 0
            // marks it as having no stored entry, and painting passes over it for that reason.
            const int32_t length = spec.Load(measure) ? spec.GetDuration(measure, true) : 0;
            list->entries.push_back({0, length, false, false});
            point.position = 0;
            list->points.push_back(point);
            list->notated.push_back(length);
            continue;
        }
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY& entry = *frame.GetEntry(i);
            // The first entry without the valid flag ends the reading of this frame; nothing after
            // it is looked at.
            if (!(entry.flags & kEntryValid))
                break;
            // An entry belongs to the span when it starts inside it, with both ends included. One
            // that starts inside and sounds on past the end still counts.
            if (entry.elapsed < from || entry.elapsed > to)
                continue;
            // The actual duration goes into the entry that is matched, while the notated one is
            // kept apart to work out where an occurrence ends.
            list->entries.push_back(
                {entry.entryNumber, entry.actualDuration, (entry.flags & kEntryIsNote) != 0, AnyNoteTiedOn(entry)});
            point.position = entry.elapsed;
            list->points.push_back(point);
            list->notated.push_back(entry.notatedDuration);
        }
    }
    return true;
}

void SmartFindSearch::Start(const EREGION& patternIn, const EREGION& search, int16_t layer)
{
    patternRegion = patternIn;
    searchRegion = search;
    // The slots and measures below are walked upwards from the start, so the region has to be in
    // order before the start slot is read.
    searchRegion.Normalize();
    found.Clear();
    // A pattern over several staves gives an empty list: it matches nothing.
    BuildSmartFindEntryList(patternRegion, layer, nullptr, &pattern);
    candidates.Reset();
    // No real slot is -1, so the first call to Next() always builds its candidate list.
    cachedSlot = -1;
    cachedLayer = -1;
    resumeSlot = searchRegion.GetStartSlot();
    resumeLayer = 0;
    resumeIndex = 0;
    foundStart = -1;
    exhausted = false;
}

void SmartFindSearch::NextSlot()
{
    resumeIndex = 0;
    resumeLayer = 0;
    ++resumeSlot;
}

void SmartFindSearch::NextLayer()
{
    resumeIndex = 0;
    // Layers run from 0 to 3. After layer 3 the search goes on with layer 0 of the next slot.
    if (++resumeLayer > kLastLayer)
        NextSlot();
}

bool SmartFindSearch::Advance()
{
    // Moves one entry on, or to the next layer when the list is used up: with 5 candidates, index
    // 4 leads to the next layer at index 0. The return value tells whether a slot is left to
    // search.
    if (++resumeIndex >= candidates.Count())
        NextLayer();
    return resumeSlot <= searchRegion.GetEndSlot();
}

// Runs from the resume position to the next occurrence. The position is kept in members, so each
// call carries on where the last one stopped, and once exhausted is set the loop is not entered
// again.
SmartFindSearch::Outcome SmartFindSearch::Next(BUSYPROGRESS* progress)
{
    const int32_t n = pattern.Count();
    const int32_t patternFirst = n > 0 ? pattern.entries.front().number : 0;
    while (!exhausted && resumeSlot > 0 && resumeSlot <= searchRegion.GetEndSlot()) {
        if (RegionSlotStaff(searchRegion, resumeSlot) <= 0) {
            NextSlot();
            continue;
        }
        if (GetShowActiveLayerOnly() && resumeLayer != GetCurrentLayer()) {
            NextLayer();
            continue;
        }
        // The list is rebuilt only when the slot or layer changes. A further press within the same
        // layer goes on in the list already built.
        if (cachedSlot != resumeSlot || cachedLayer != resumeLayer) {
            EREGION slotRegion = searchRegion;
            slotRegion.SetStartSlot(resumeSlot);
            slotRegion.SetEndSlot(resumeSlot);
            if (!BuildSmartFindEntryList(slotRegion, resumeLayer, progress, &candidates)) {
                // Half a list is no list: build it again on the next press.
                cachedSlot = -1;
                cachedLayer = -1;
                return kBrokeOff;
            }
            cachedSlot = resumeSlot;
            cachedLayer = resumeLayer;
        }
        const int32_t m = candidates.Count();
        // An empty pattern also passes through here, so the search steps through the layers and
        // slots without a match and ends as not found.
        if (n == 0 || resumeIndex >= m) {
            NextLayer();
            continue;
        }
        const int32_t i = resumeIndex;
        // The jump goes past the whole pattern: with n = 4 and a hit at index 8, the search
        // resumes at 12. A pattern that opens with a measure rest has number 0 there and can't be
        // recognised this way.
        if (candidates.entries[size_t(i)].number == patternFirst && patternFirst != 0) {
            // The pattern itself is no occurrence of it.
            resumeIndex = i + n;
            continue;
        }
        const SmartFindMatch match = MatchSmartFindPattern(pattern.entries, candidates.entries, i);
        if (match.found) {
            const STVMUSICPOINT& first = candidates.points[size_t(i)];
            const STVMUSICPOINT& last = candidates.points[size_t(match.end)];
            found.start = first;
            found.end = last;
            // The end is the last entry's start plus its notated length: a start of 1024 and a
            // length of 512 give 1536.
            found.end.position = last.position + candidates.notated[size_t(match.end)];
            found.SetIUList(first.iuList);
            // A final rest may run longer than the pattern's: the occurrence
            // reaches no further than the pattern's own length.
            EREGION patternSpan = patternRegion;
            // The pattern region is stored just as it was handed in, so a copy is put in order
            // before it is measured.
            patternSpan.Normalize();
            const int32_t length = patternSpan.CalcDuration();
            // If the pattern lasts 3072 and the match would reach 4096 because of a long last
            // rest, the region is cut to 3072. A pattern length of 0 leaves it uncut.
            if (length > 0 && found.CalcDuration() > length)
                found.SetFromPointAndDuration(first, length);
            // Painting needs this index together with the candidate list. Advance() moves only the
            // resume position and leaves both alone. It goes on by a single entry, so the next
            // occurrence may overlap this one.
            foundStart = i;
            // The last occurrence is still shown; the next press ends.
            if (!Advance())
                exhausted = true;
            return kFound;
        }
        // Breaking off here leaves the resume position on this index, so the next call tries it
        // again and skips nothing.
        if (progress && !progress->Update(kSmartFindBreaks, 1, resumeSlot, candidates.points[size_t(i)].measure,
                                          resumeLayer))
            return kBrokeOff;
        Advance();
    }
    exhausted = true;
    return kNotFound;
}

namespace {

// The VDU from the region's start point to (measure, position), counted as
// the region counts its own span, and the point that lies that far from
// another region's start; a point filling its measure stays on that
// measure's last position rather than the end marker.
int32_t SmartFindDurationTo(const EREGION& region, int16_t measure, int32_t position)
{
    EREGION upTo = region;
    upTo.SetEndMeas(measure);
    upTo.SetEndVDU(position);
    return upTo.CalcDuration();
}

STVMUSICPOINT SmartFindPointAfterStart(const EREGION& region, int32_t length)
{
    STVMUSICPOINT start;
    region.GetStartPoint(&start);
    EREGION reach;
    reach.SetFromPointAndDuration(start, length);
    STVMUSICPOINT point;
    reach.GetEndPoint(&point);
    // If the spec can't be loaded, the position falls back to 0, the start of the measure.
    if (point.position == kEndOfMeasure) {
        MSPEC spec;
        point.position = spec.Load(point.measure) ? spec.GetDuration(point.measure, true) : 0;
    }
    return point;
}

// The region's start staff and, through `visit`, each measure expression of
// that staff lying in the region: (measure, index, assignment). The visitor
// answers whether the assignment at that index is gone, so the walk looks
// at the same index again.
template <typename Visit>
void ForEachRegionExpression(const EREGION& regionIn, Visit visit)
{
    EREGION region = regionIn;
    region.Normalize();
    const int16_t staff = RegionSlotStaff(region, region.GetStartSlot());
    if (staff <= 0)
        return;
    // The counter is wider than a measure number, so it can step past an end measure of 32767 and
    // leave the loop instead of wrapping round.
    for (int32_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
        const int16_t measure = int16_t(m);
        int32_t from = 0;
        int32_t to = kEndOfMeasure;
        RegionSpanInMeasure(region, measure, kEndOfMeasure, &from, &to);
        MEASEXPRASSIGN assign;
        // The loop ends when no assignment loads at the index. The index moves only if the
        // assignment stayed, so a visitor may answer true only after a real delete; otherwise the
        // same one would load for ever.
        for (int16_t index = 0; assign.Load(measure, index);) {
            const int32_t position = assign.GetMeasurePos();
            const bool inside = assign.GetStaff(region.GetIUList(), false) == staff && position >= from &&
                                position <= to;
            if (inside && visit(measure, index, assign))
                continue;
            ++index;
        }
    }
}

}  // namespace

int32_t CopySmartFindExpressions(const EREGION& patternIn, const EREGION& found)
{
    EREGION pattern = patternIn;
    pattern.Normalize();
    const int16_t staff = RegionSlotStaff(found, found.GetStartSlot());
    if (staff <= 0)
        return 0;
    // Gathered first: a found region sharing a measure with the pattern must
    // not copy its own copies.
    struct Copy {
        int16_t measure;
        MEASEXPRASSIGN assign;
    };
    std::vector<Copy> copies;
    ForEachRegionExpression(pattern, [&](int16_t measure, int16_t, const MEASEXPRASSIGN& assign) {
        // The expression keeps its distance from the start of the region. One lying 1024 after the
        // pattern's start lands 1024 after the occurrence's start, which may be in a later measure
        // of it when the barlines fall differently.
        const STVMUSICPOINT at =
            SmartFindPointAfterStart(found, SmartFindDurationTo(pattern, measure, assign.GetMeasurePos()));
        MEASEXPRASSIGN copy = assign;
        copy.staffAssign = staff;
        copy.SetMeasurePos(at.position);
        copies.push_back({at.measure, copy});
        // Nothing was removed, so the walk has to move on to the next index.
        return false;
    });
    int32_t copied = 0;
    for (const Copy& copy : copies) {
        // A point without a valid measure is skipped, and a negative answer from SaveNew is not
        // counted as a copy.
        if (copy.measure > 0 && copy.assign.SaveNew(copy.measure) >= 0)
            ++copied;
    }
    return copied;
}

int32_t DeleteRegionMeasureExpressions(const EREGION& region)
{
    int32_t deleted = 0;
    ForEachRegionExpression(region, [&](int16_t measure, int16_t index, const MEASEXPRASSIGN&) {
        // A delete that fails must answer false: the walk then steps over that assignment instead
        // of meeting it again without end.
        if (!DeleteMeasExprAssignAndUpdate(measure, index))
            return false;
        ++deleted;
        return true;
    });
    return deleted;
}

// Copies the chosen markings from the pattern to the current occurrence as one undoable edit.
// Returns true only if something changed, and redraws the views only then.
bool PaintSmartFindOccurrence(const SmartFindSearch& search, uint32_t options)
{
    const int32_t s = search.GetFoundStartIndex();
    const std::vector<SmartFindEntry>& pattern = search.GetPattern().entries;
    const SmartFindEntryList& candidates = search.GetCandidates();
    const std::vector<SmartFindEntry>& target = candidates.entries;
    // Covers a search that has found nothing yet, an empty pattern, and a candidate list too short
    // for the stored index.
    if (s < 0 || pattern.empty() || s >= int32_t(target.size()))
        return false;
    const bool entryShapes = (options & kSmartFindOptionEntryShapes) != 0;
    const bool articulations = (options & kSmartFindOptionArticulations) != 0;
    const bool measureShapes = (options & kSmartFindOptionMeasureShapes) != 0;
    const bool expressions = (options & kSmartFindOptionExpressions) != 0;
    const bool replace = (options & kSmartFindOptionReplace) != 0;
    const EREGION& found = search.GetFoundRegion();
    StartUndoEdit(kSmartFindPaintUndoText, 0, 0, nullptr, 0, nullptr);
    int32_t changes = 0;
    // Note-attached shapes follow the group heads: the one check box rules
    // slurs and every other shape attached to notes alike.
    SmartShapeCopyBatch shapeLog;
    shapeLog.copySlurs = entryShapes ? 1 : 0;
    shapeLog.copyOtherShapes = entryShapes ? 1 : 0;
    shapeLog.Begin();
    const int32_t n = int32_t(pattern.size());
    const int32_t m = int32_t(target.size());
    int32_t p = 0;
    int32_t c = s;
    // The two lists are walked group by group rather than index by index, since a group may hold a
    // different number of entries on each side. Only the first entry of each group gives or
    // receives markings.
    while (p < n && c < m) {
        // Entries of duration 0 are passed over on both sides, so one that exists on only one side
        // can't shift the pairing.
        while (p < n && pattern[size_t(p)].duration == 0)
            ++p;
        while (c < m && target[size_t(c)].duration == 0)
            ++c;
        if (p >= n || c >= m)
            break;
        const int32_t from = pattern[size_t(p)].number;
        const int32_t to = target[size_t(c)].number;
        ENTRYREC record;
        // Number 0 is the rest that stands for an empty measure; it has no stored entry to copy
        // from or to.
        if (from != 0 && to != 0 && LoadEntry(to, &record)) {
            if (entryShapes) {
                const STVMUSICPOINT& at = candidates.points[size_t(c)];
                const int16_t staff = GetInstFromSlot(at.iuList, at.slot);
                const int16_t noteId = record.noteCount > 0 ? GetNoteId(record.notes[0]) : int16_t(0);
                shapeLog.NoteEntryCopy(from, to, staff, at.measure, noteId);
            }
            if (articulations) {
                const bool done = replace ? ReplaceEntryDetails(kArticulationDetailTag, from, to)
                                          : CopyEntryDetails(kArticulationDetailTag, from, to);
                // The entry is loaded afresh after its details were written, so that saving the
                // flag does not put back a record read before that change.
                if (done && LoadEntry(to, &record)) {
                    record.flags |= kEntryHasArticulations;
                    SaveEntry(&record);
                    ++changes;
                }
            }
        }
        // The group's end is its last index, hence the + 1: a group over indexes 2 to 4 continues
        // at 5.
        p = GroupSmartFindEntries(pattern, p, n - 1).end + 1;
        c = GroupSmartFindEntries(target, c, m - 1).end + 1;
    }
    // The old shapes go before CopyRegionSmartShapes runs; the other way round, the fresh copies
    // would be deleted with them.
    if (replace && (entryShapes || measureShapes))
        changes += DeleteRegionSmartShapes(found, entryShapes, entryShapes, measureShapes);
    // Closed whatever the boxes say, so that the next paint starts a log of
    // its own.
    changes += shapeLog.End();
    if (measureShapes)
        changes += CopyRegionSmartShapes(search.GetPatternRegion(), found);
    if (expressions) {
        // The occurrence is emptied first for the same reason: a delete after the copy would
        // remove the new expressions.
        if (replace)
            changes += DeleteRegionMeasureExpressions(found);
        changes += CopySmartFindExpressions(search.GetPatternRegion(), found);
    }
    // An edit that changed nothing leaves no undo step behind.
    EndUndoEdit(0, 0);
    if (changes == 0)
        return false;
    UpdateDocumentViews(0);
    return true;
}

CSmartFindDlg::CSmartFindDlg(const EREGION& pattern, const EREGION& search, CWnd* parent)
    : SCStavioDialog(kSmartFindDialogId, parent), m_pattern(pattern), m_searchRegion(search)
{
}

BOOL CSmartFindDlg::OnInitDialog()
{
    const BOOL result = SCStavioDialog::OnInitDialog();
    for (size_t i = 0; i < 5; ++i) {
        m_options[i] = (SmartFindOptions & kOptionBoxes[i].bit) ? 1 : 0;
        ::CheckDlgButton(GetSafeHwnd(), kOptionBoxes[i].item, m_options[i] ? BST_CHECKED : BST_UNCHECKED);
    }
    // The dialog opens with only Find and Cancel on offer. Paint needs an occurrence, Close
    // appears with the first paint, and Find Next takes the place of Find after the first hit.
    m_painted = false;
    ::EnableWindow(GetItem(kSmartFindPaint), FALSE);
    ::ShowWindow(GetItem(kSmartFindClose), SW_HIDE);
    ::ShowWindow(GetItem(IDCANCEL), SW_SHOW);
    ::ShowWindow(GetItem(kSmartFindFindNext), SW_HIDE);
    ::ShowWindow(GetItem(kSmartFindFind), SW_SHOW);
    FocusItem(kSmartFindFind);
    // The pattern is read from the current layer alone, while the search looks through all four
    // layers unless only the active one is shown.
    m_search.Start(m_pattern, m_searchRegion, GetCurrentLayer());
    return result;
}

BOOL CSmartFindDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return SCStavioDialog::OnCommand(wParam, lParam);
    for (size_t i = 0; i < 5; ++i) {
        if (kOptionBoxes[i].item == item) {
            // The choice stays in m_options for now. Paint reads it from there, and OnCancel
            // decides whether it is kept.
            m_options[i] = ::IsDlgButtonChecked(GetSafeHwnd(), item) == BST_CHECKED ? 1 : 0;
            return TRUE;
        }
    }
    switch (item) {
    case kSmartFindFind:
    case kSmartFindFindNext:
        // Both buttons do the same, because the search itself remembers where to go on.
        Find();
        return TRUE;
    case kSmartFindPaint:
        Paint();
        return TRUE;
    case kSmartFindClose:
        OnCancel();
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

void CSmartFindDlg::Find()
{
    BUSYPROGRESS progress;
    progress.Begin(&m_searchRegion, 0);
    // A search that has shown its last occurrence is not run again; this press reports the end
    // instead.
    const SmartFindSearch::Outcome outcome =
        m_search.IsExhausted() ? SmartFindSearch::kNotFound : m_search.Next(&progress);
    progress.End(outcome != SmartFindSearch::kBrokeOff);
    if (outcome == SmartFindSearch::kNotFound) {
        EraseRegionSelection();
        StvMessageBox(GetSafeHwnd(), MB_ICONINFORMATION, kSmartFindEndMessage);
        // The end of the search also closes the dialog, through the same way out as Cancel, so the
        // selection is cleared and the options are kept if needed.
        OnCancel();
        return;
    }
    // After a break the dialog stays open with its buttons unchanged, and another press resumes
    // the search.
    if (outcome == SmartFindSearch::kBrokeOff)
        return;
    ShowFound();
    ::EnableWindow(GetItem(kSmartFindPaint), TRUE);
    ::ShowWindow(GetItem(kSmartFindFind), SW_HIDE);
    ::ShowWindow(GetItem(kSmartFindFindNext), SW_SHOW);
    FocusItem(kSmartFindFindNext);
}

void CSmartFindDlg::ShowFound()
{
    const EREGION& found = m_search.GetFoundRegion();
    const int16_t staff = RegionSlotStaff(found, found.GetStartSlot());
    if (staff > 0)
        ScrollToMeasure(staff, found.GetStartMeas(), kShowMeasure, nullptr, true, false, -1);
    // The old highlight is erased while its region is still the current one. Setting the new
    // region first would leave nothing to tell what has to be erased.
    EraseRegionSelection();
    if (found.IsVelmarRegionEmpty())
        return;
    SetCurERegionForPart(found, int16_t(CurrentPartID));
    DrawRegionSelection();
}

void CSmartFindDlg::Paint()
{
    if (m_search.GetFoundStartIndex() < 0)
        return;
    // Set by the first press on an occurrence, whether or not the paint changes anything. It
    // brings up the Close button and lets OnCancel store the options.
    if (!m_painted) {
        m_painted = true;
        ::ShowWindow(GetItem(kSmartFindClose), SW_SHOW);
    }
    uint32_t options = 0;
    for (size_t i = 0; i < 5; ++i) {
        if (m_options[i])
            options |= kOptionBoxes[i].bit;
    }
    PaintSmartFindOccurrence(m_search, options);
}

// Cancel, Close and the end of the search all leave through here. The occurrence's selection is
// replaced by an empty region, so the user's original selection does not come back.
void CSmartFindDlg::OnCancel()
{
    EraseRegionSelection();
    EREGION none;
    SetCurERegionForPart(none, int16_t(CurrentPartID));
    if (m_painted) {
        // Only the five known bits are set or cleared; the other bits of the stored word stay as
        // they were.
        uint32_t word = SmartFindOptions;
        for (size_t i = 0; i < 5; ++i)
            word = m_options[i] ? (word | kOptionBoxes[i].bit) : (word & ~kOptionBoxes[i].bit);
        SmartFindOptions = word;
    }
    SCStavioDialog::OnCancel();
}

bool CanRunSmartFind()
{
    EREGION pattern;
    GetCurERegion(&pattern, false);
    return !pattern.IsVelmarRegionEmpty();
}

bool RunSmartFind()
{
    if (!CanRunSmartFind())
        return false;
    // The selection is copied before the dialog opens, because the dialog replaces the current
    // selection with each occurrence it shows.
    EREGION pattern;
    GetCurERegion(&pattern, false);
    EREGION score;
    score.SelectAll(false);
    CSmartFindDlg dialog(pattern, score);
    dialog.DoModal();
    // True means that the dialog was run, not that anything was found or painted.
    return true;
}
