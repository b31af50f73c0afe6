// Normalising and storing a staff's style assignments, adding one with the
// rules for conflicting styles, and cutting the timeline at their ends.
#include "velmar/layout/staff_style_clearing.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/staff_style_assign.h"

namespace {

bool StyleAssignBefore(const MeasPos& a, const MeasPos& b)
{
    return CompareMeasPos(&a, &b) < 0;
}

int CompareAssignRanges(const MeasRange& a, const MeasRange& b)
{
    const int byStart = CompareMeasPos(&a.start, &b.start);
    return byStart != 0 ? byStart : CompareMeasPos(&a.end, &b.end);
}

// By style, then range: items that may join stand side by side.
int CompareAssignByStyle(const void* a, const void* b)
{
    const auto* x = static_cast<const StaffStyleAssignRec*>(a);
    const auto* y = static_cast<const StaffStyleAssignRec*>(b);
    if (x->styleId != y->styleId)
        return uint16_t(x->styleId) < uint16_t(y->styleId) ? -1 : 1;
    return CompareAssignRanges(x->range, y->range);
}

// The stored order: by range, then style.
int CompareAssignByRange(const void* a, const void* b)
{
    const auto* x = static_cast<const StaffStyleAssignRec*>(a);
    const auto* y = static_cast<const StaffStyleAssignRec*>(b);
    const int byRange = CompareAssignRanges(x->range, y->range);
    if (byRange != 0)
        return byRange;
    if (x->styleId == y->styleId)
        return 0;
    return uint16_t(x->styleId) < uint16_t(y->styleId) ? -1 : 1;
}

int CompareStyleSegmentPoints(const void* a, const void* b)
{
    return CompareMeasPos(static_cast<const MeasPos*>(a), static_cast<const MeasPos*>(b));
}

// ExistsInScore against the score's set loaded once: in the score every
// assignment is the score's own.
class ScoreAssignLinks {
public:
    explicit ScoreAssignLinks(int16_t staff) : inPart(GetCurrentRecordPartID() != 0)
    {
        if (!inPart)
            return;
        const int16_t current = GetCurrentRecordPartID();
        SetCurrentPartID(0, false);
        score.Load(staff);
        SetCurrentPartID(current, false);
    }
    bool Linked(const StaffStyleAssignRec& item) const
    {
        if (!inPart)
            return true;
        for (int32_t i = 0; i < score.GetCount(); ++i) {
            const StaffStyleAssignRec& stored = score.GetItems()[i];
            if (stored.styleId == item.styleId && stored.range == item.range)
                return true;
        }
        return false;
    }

private:
    bool inPart;
    StaffStyleAssignList score;
};

}  // namespace

bool RefreshStaffStyleAssignFlag(int16_t staff, bool olderLayout)
{
    StaffSpec spec;
    if (!olderLayout) {
        // A staff without a record has no flag to keep.
        if (!spec.LoadStaff(staff))
            return false;
        return spec.RefreshHasStyleAssignments(staff) && spec.SaveStaff(staff);
    }
    // The older layout: the defaults with the oldest stored form over them.
    if (LoadOldestStaffRecord(&spec.record, staff) <= 0)
        return false;
    if (!spec.RefreshHasStyleAssignments(staff))
        return false;
    OldStaffSpec older;
    older.CopyFromStaffSpec(spec);
    return older.Save(staff);
}

bool StaffStyleAssignList::MergeAdjacent(int16_t staff, bool olderLayout)
{
    const ScoreAssignLinks links(staff);
    if (GetCount() >= 2)
        SortRangeIfNeeded(CompareAssignByStyle);
    for (int32_t i = 0; i < GetCount() - 1;) {
        const StaffStyleAssignRec& a = GetItems()[i];
        const StaffStyleAssignRec& b = GetItems()[i + 1];
        MeasRange joined;
        if (a.styleId != b.styleId || links.Linked(a) != links.Linked(b) ||
            !MeasRange::Union(a.range, b.range, &joined)) {
            ++i;
            continue;
        }
        const int16_t style = a.styleId;
        ElementAt(i).range = joined;
        RemoveAt(i + 1);
        // Whatever else of the style lies inside the union goes with it.
        for (int32_t j = 0; j < GetCount();) {
            if (j != i && GetItems()[j].styleId == style && joined.Contains(GetItems()[j].range)) {
                RemoveAt(j);
                if (j < i)
                    --i;
            } else {
                ++j;
            }
        }
    }
    SortRangeIfNeeded(CompareAssignByRange);
    const int32_t count = GetCount();
    for (int32_t k = 0; k < count; ++k) {
        SaveStaffStyleAssign(GetItems()[k], staff, int16_t(k));
        ElementAt(k).ordinal = int16_t(k);
    }
    DeleteStaffStyleAssignsFrom(staff, int16_t(count));
    return RefreshStaffStyleAssignFlag(staff, olderLayout);
}

bool StaffStyleAssignList::AddAssignment(const StaffStyleAssignRec& item, bool* firstConflict)
{
    const uint16_t newId = uint16_t(item.styleId);
    const StaffStyleRecord newStyle(newId);
    StaffStyleAssignRec added(newId, item.range);
    // A style that moves notes applies to whole measures.
    if (newStyle.AffectsNotePositions()) {
        added.range.start.position = 0;
        added.range.end.position = kEndOfMeasure;
    }
    // Existing items are cut at S and resume at E', the position after the
    // new end. A new end at the end of the score leaves nothing after it.
    MeasPos cutStart = added.range.start;
    MeasPos resume = added.range.end;
    bool resumes = resume.StepForward();
    int32_t end = GetCount();
    for (int32_t i = 0; i < end;) {
        const StaffStyleAssignRec existing = GetItems()[i];
        if (existing.styleId == added.styleId || !MeasRange::Intersect(existing.range, added.range, nullptr)) {
            ++i;
            continue;
        }
        const uint16_t oldId = uint16_t(existing.styleId);
        const StaffStyleRecord oldStyle(oldId);
        if (!newStyle.ConflictsWith(newId, oldId, oldStyle)) {
            ++i;
            continue;
        }
        if (firstConflict && *firstConflict)
            *firstConflict = false;
        if (ConflictingStaffStyleOption == kRefuseConflictingStaffStyles)
            return false;
        if (oldStyle.AffectsNotePositions()) {
            // What is left of a style that moves notes keeps whole measures:
            // the cut moves back to its measure's start, the resumption on to
            // the next measure's start (a position already at a measure's
            // start stays).
            cutStart.position = 0;
            if (resumes && resume.position != 0) {
                if (resume.measure >= kLastMeasure)
                    resumes = false;
                else
                    resume = MeasPos(int16_t(resume.measure + 1), 0);
            }
        }
        if (StyleAssignBefore(existing.range.start, cutStart)) {
            MeasPos lastKept = cutStart;
            lastKept.StepBack();
            ElementAt(i).range.end = lastKept;
            if (resumes && !StyleAssignBefore(existing.range.end, resume))
                Add(StaffStyleAssignRec(oldId, MeasRange{resume, existing.range.end}));
            ++i;
        } else if (resumes && StyleAssignBefore(existing.range.start, resume) &&
                   !StyleAssignBefore(existing.range.end, resume)) {
            ElementAt(i).range.start = resume;
            ++i;
        } else {
            RemoveAt(i);
            --end;
        }
    }
    Add(added);
    return true;
}

bool StaffStyleAssignList::AddAllTo(int16_t staff, bool* firstConflict)
{
    StaffStyleAssignList stored(staff);
    bool all = true;
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (!stored.AddAssignment(GetItems()[i], firstConflict))
            all = false;
    }
    if (all)
        stored.MergeAdjacent(staff, false);
    return all;
}

void StaffStyleAssignList::CollectSegments(MeasRangeList* out) const
{
    if (!out)
        return;
    out->SetCount(0);
    STVLIST<MeasPos> points;
    auto addOnce = [&points](const MeasPos& p) {
        for (int32_t i = 0; i < points.GetCount(); ++i)
            if (points.GetItems()[i] == p)
                return;
        points.Add(p);
    };
    addOnce(MeasPos(1, 0));
    for (int32_t i = 0; i < GetCount(); ++i) {
        const StaffStyleAssignRec& item = GetItems()[i];
        addOnce(item.range.start);
        MeasPos after = item.range.end;
        // An assignment to the end of the score has no boundary after it.
        if (after.StepForward())
            addOnce(after);
    }
    points.SortRangeIfNeeded(CompareStyleSegmentPoints);
    const MeasPos last(GetMeasureCount(), kEndOfMeasure);
    MeasPos current = points.GetItems()[0];
    for (int32_t i = 1; i < points.GetCount(); ++i) {
        const MeasPos& p = points.GetItems()[i];
        if (StyleAssignBefore(last, p))
            break;
        MeasPos before = p;
        before.StepBack();
        out->Add(MeasRange{current, before});
        current = p;
    }
    // A document without measures has no timeline to cut.
    if (!StyleAssignBefore(last, current))
        out->Add(MeasRange{current, last});
}
