/*
 * Searches one cell's entry reports by entry number and turns a query rectangle into hits. The
 * list's hit test filters entries by layer and voice, lets the note table of an entry that passes
 * test its notes, articulations and lyrics, and then measures the entry itself, so one results
 * list gathers both levels. Queries come in whole VVPU while the stored rectangles are in 1/64
 * VVPU, so note and entry rectangles are converted before they are compared. Item references
 * resolve in two steps: the entry by its number, then the attached report in that entry's table.
 */
#include "velmar/reports/entry_report_list.h"

#include "velmar/reports/report_hit.h"

namespace {

// The distance of a whole-VVPU rectangle from the query's first corner, 0 on
// a hit; an empty rectangle is never near.
uint32_t HitDistance(const ERECT& query, const ERECT& rect, bool* hit)
{
    *hit = ReportRectHit(query, rect);
    if (*hit)
        return 0;
    if (rect.IsEmpty())
        return kEntryHitNoDistance;
    // The distance runs from the query's left top corner, so the size of the query matters for a
    // hit but not for how near a missed rectangle counts.
    return uint32_t(rect.DistanceToPoint(query.left, query.top));
}

bool OptionalRectHit(const ERECT& query, const std::optional<ERECT>& rect)
{
    return rect && ReportRectHit(query, rect->FromVvpu64());
}

bool PassesFilters(const ENTREPORT& report, uint16_t layerFilter, uint16_t voiceFilter)
{
    // Without the any bit a filter is compared as a whole value: layer filter 2 takes layer 2
    // alone, voice filter 1 takes the entries flagged as voice two and 0 takes the others.
    if (!(layerFilter & kEntryHitAnyLayer) && report.layer != int16_t(layerFilter))
        return false;
    const uint16_t voice = (report.entryFlags & kEntryReportVoiceTwo) ? 1 : 0;
    return (voiceFilter & kEntryHitAnyLayer) || voice == voiceFilter;
}

// The notes under the query, or the nearest one in nearest mode; whether
// the results grew.
bool NoteHitTest(const NOTERPTTABLE& notes, const ERECT& query, uint32_t options, int32_t index,
                 const ENTREPORT& entry, STVLIST<ITEMREF>& results)
{
    const int32_t before = results.GetCount();
    uint32_t least = kEntryHitNoDistance;
    int32_t nearest = -1;
    for (size_t i = 0; i < notes.size(); ++i) {
        const NOTEREPORT& note = notes[i];
        bool hit = false;
        uint32_t distance = HitDistance(query, note.GetScaledRect(true).FromVvpu64(), &hit);
        if (!hit && (options & kEntryHitAccidentals))
            hit = OptionalRectHit(query, note.accidentalRect);
        if (!hit && (options & kEntryHitDots))
            hit = OptionalRectHit(query, note.dotRect);
        if (hit)
            distance = 0;
        // The <= moves the choice on to the later of equally near notes: distances 5, 3 and 3
        // leave index 2 as the nearest.
        if (distance != kEntryHitNoDistance && distance <= least) {
            least = distance;
            nearest = int32_t(i);
        }
        if (hit)
            AppendReportHit(note, &entry, index, results);
    }
    // The nearest note stands in only when no note of this entry was hit. The test runs once per
    // entry, so in nearest mode several entries can each add a note of their own.
    if ((options & kEntryHitNearest) && results.GetCount() == before && nearest >= 0)
        AppendReportHit(notes[size_t(nearest)], &entry, index, results);
    return results.GetCount() != before;
}

}  // namespace

bool NOTERPTTABLE::HitTest(const ERECT& query, uint32_t kinds, uint32_t options, int32_t index,
                           const ENTREPORT& entry, STVLIST<ITEMREF>& results) const
{
    const int32_t before = results.GetCount();
    bool hit = false;
    if (kinds & kEntryHitNotes)
        hit = NoteHitTest(*this, query, options, index, entry, results);
    // The options are not handed on to this context; nearest mode, accidentals and dots concern
    // the note test above only.
    ReportHitContext context;
    context.query = query;
    context.result = &results;
    context.entryReport = &entry;
    context.index = index;
    if (kinds & kEntryHitArticulations) {
        for (const Articulation_Object& articulation : articulations)
            CollectReportHit(articulation, context);
    }
    if (kinds & kEntryHitLyrics) {
        for (const Lyric_Object& lyric : lyrics)
            CollectReportHit(lyric, context);
    }
    return hit || results.GetCount() != before;
}

EntryReportList& EntryReportList::operator=(const EntryReportList& other)
{
    if (this != &other) {
        STVLIST<ENTREPORT>::operator=(other);
        word = other.word;
    }
    return *this;
}

int16_t EntryReportList::FindByEntryNumber(int32_t number, ENTREPORT* out) const
{
    const ENTREPORT* items = GetItems();
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (items[i].entryNumber == number) {
            if (out)
                *out = items[i];
            return int16_t(i);
        }
    }
    return -1;
}

ENTREPORT* EntryReportList::FindEntryReport(int32_t number)
{
    // The pointer leads into the list's own storage, so it must not be kept across a call that
    // adds or removes reports.
    const int16_t found = FindByEntryNumber(number);
    return found >= 0 ? &GetItems()[found] : nullptr;
}

const ENTREPORT* EntryReportList::FindEntryReport(int32_t number) const
{
    return const_cast<EntryReportList*>(this)->FindEntryReport(number);
}

bool EntryReportList::AddOrReplace(const ENTREPORT& report)
{
    if (ENTREPORT* stored = FindEntryReport(report.entryNumber)) {
        // The caller may hand back the very report stored here, for instance after changing it
        // through FindEntryReport; copying it onto itself is skipped.
        if (stored != &report)
            *stored = report;
        return true;
    }
    return Add(report) >= 0;
}

int32_t EntryReportList::IndexOf(const ENTREPORT& report, ENTREPORT* out) const
{
    const ENTREPORT* items = GetItems();
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (items[i] == report) {
            if (out)
                *out = items[i];
            return i;
        }
    }
    return -1;
}

bool EntryReportList::SetAt(int32_t index, const ENTREPORT& report)
{
    if (index < 0 || index >= GetCount())
        return false;
    GetItems()[index] = report;
    return true;
}

ENTREPORT* EntryReportList::ItemAt(int32_t index)
{
    return index >= 0 && index < GetCount() ? &GetItems()[index] : nullptr;
}

const Report_Object* EntryReportList::FindAttachedReport(const ITEMREF& item) const
{
    if (!item.report)
        return nullptr;
    // An entry is looked up by number alone, so a reference holding an older copy still finds the
    // report now stored.
    if (const auto* entry = dynamic_cast<const ENTREPORT*>(item.report))
        return FindEntryReport(entry->entryNumber);
    // A note, articulation or lyric does not name its entry; without the entry report beside it in
    // the reference there is no table to search.
    if (!item.entryReport || !dynamic_cast<const Entry_Attached_Report_Obj*>(item.report))
        return nullptr;
    const ENTREPORT* stored = FindEntryReport(item.entryReport->entryNumber);
    return stored ? stored->noteTable.FindAttached(*item.report) : nullptr;
}

bool EntryReportList::RemoveAttachedReport(const ITEMREF& item)
{
    if (!item.report)
        return false;
    if (const auto* entry = dynamic_cast<const ENTREPORT*>(item.report)) {
        // Removal compares every field, unlike the lookup by number in FindAttachedReport: a copy
        // that differs from the stored report in any field removes nothing.
        const int32_t found = IndexOf(*entry);
        return found >= 0 && RemoveAt(found);
    }
    if (!item.entryReport || !dynamic_cast<const Entry_Attached_Report_Obj*>(item.report))
        return false;
    ENTREPORT* stored = FindEntryReport(item.entryReport->entryNumber);
    return stored && stored->noteTable.RemoveAttached(*item.report);
}

uint32_t EntryReportList::HitTest(const ERECT& query, uint32_t kinds, uint16_t layerFilter, uint16_t voiceFilter,
                                  uint32_t options, int32_t index, STVLIST<ITEMREF>& results, ENTREPORT* out) const
{
    uint32_t least = kEntryHitNoDistance;
    const ENTREPORT* items = GetItems();
    for (int32_t i = 0; i < GetCount(); ++i) {
        const ENTREPORT& entry = items[i];
        if (!PassesFilters(entry, layerFilter, voiceFilter))
            continue;
        // The table is tested before the rest and hidden checks below, so those options govern
        // only the entry's own rectangle, not what hangs on it.
        entry.noteTable.HitTest(query, kinds, options, index, entry, results);
        if (!(entry.IsNoteEntry() || (options & kEntryHitRests)))
            continue;
        if ((entry.reportFlags & kEntryReportHidden) && !(options & kEntryHitHidden))
            continue;
        ERECT rect = (options & kEntryHitPlainRect) ? entry.Report_Object::GetRect() : entry.GetScaledRect(true);
        if ((options & kEntryHitHorizontal) && !rect.IsEmpty()) {
            // Giving the rectangle the query's own height, scaled to 1/64 VVPU (a query top of 10
            // becomes 640), leaves only the horizontal gap to count. Empty rectangles are left
            // alone so that they stay without a distance.
            rect.top = query.top * 64;
            rect.bottom = query.bottom * 64;
        }
        bool hit = false;
        const uint32_t distance = HitDistance(query, rect.FromVvpu64(), &hit);
        // A hit has distance 0 and passes <= even after an earlier hit, so every hit entry is
        // appended, while `out` ends up with the last of them. An entry that is merely nearest is
        // copied to `out` but never appended to the results.
        if ((hit || (options & kEntryHitNearest)) && distance <= least && distance != kEntryHitNoDistance) {
            least = distance;
            if (out)
                *out = entry;
            if (hit && (kinds & kEntryHitEntries))
                AppendReportHit(entry, nullptr, index, results);
        }
    }
    // Only the entries' own rectangles set this answer; a hit note or lyric may have been appended
    // even when it is kEntryHitNoDistance.
    return least;
}
