/*
 * Collects the shapes marked on a range of measures into a sorted list with one loaded element per
 * shape, and draws each element's segment on one staff system. BuildRange remembers the span it
 * was given and DrawAll draws against that span, so a list has to be built before it is drawn. A
 * second path serves cells that mirror another measure's music: it goes from the current trackers
 * through frame options and entry reports to the entry marks, moves a loaded copy of each shape
 * into the cell and draws it there. That path saves nothing; a list of (shape, left staff, left
 * measure) keeps a shape from being drawn twice in one place.
 */
#include "velmar/shapes/smart_shape_list.h"

#include <algorithm>
#include <vector>

#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/frame_options.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/shapes/smart_shape_context.h"
#include "velmar/shapes/smart_shape_placement.h"

namespace {

// Shapes are drawn only while the drawing options include them.
constexpr uint16_t kSmartShapeListDrawFlag = 0x0004;

// The staff's switches that say whether markings of the layer its
// alternate notation names, and of the other layers, are shown.
constexpr uint16_t kSmartShapeListNamedLayerShown = 0x0400;  // notation word
constexpr uint16_t kSmartShapeListOtherLayersShown = 0x0002;  // flag word D
// A staff whose lyrics are hidden (flag word A).
constexpr uint16_t kSmartShapeListLyricsHidden = 0x0010;

// A mirror frame whose options reset the entries keeps their shapes only
// when the kept entry flags include the one that says so.
constexpr uint16_t kSmartShapeListFrameReset = 0x8000;
constexpr uint32_t kSmartShapeListResetKeepsShapes = 0x8000;

// The shape number leads so that all marks of one shape become neighbours, which the pass after
// the sort in BuildRange relies on. The kind follows so that the mark to keep comes first: shape 7
// with kind 3, shape 5 with kind 1 and shape 7 with kind 2 sort to 5/1, 7/2, 7/3.
int SmartShapeListCompare(const void* a, const void* b)
{
    const SS_LIST_ELEM& x = *static_cast<const SS_LIST_ELEM*>(a);
    const SS_LIST_ELEM& y = *static_cast<const SS_LIST_ELEM*>(b);
    if (x.shapeNum != y.shapeNum)
        return x.shapeNum < y.shapeNum ? -1 : 1;
    if (x.kind != y.kind)
        return x.kind < y.kind ? -1 : 1;
    // Not asked for, but it keeps equal kinds in a fixed order.
    if (x.measure != y.measure)
        return x.measure < y.measure ? -1 : 1;
    return 0;
}

// Whether the staff hides the markings of an end's entry on `layer`.
bool SmartShapeListLayerHidden(const StaffSpec& spec, int16_t layer)
{
    // The named layer sits in bits 4 to 7 of the notation word: 0x0420 names layer 2 and, through
    // 0x0400, shows its markings, while 0x0020 names the same layer and hides them.
    const int16_t named = int16_t((spec.record.notationWord >> 4) & 0x000F);
    if ((spec.record.notationWord & kSmartShapeListNamedLayerShown) == 0 && named == layer)
        return true;
    return (spec.record.flagsD & kSmartShapeListOtherLayersShown) == 0 && named != layer;
}

}  // namespace

SmartShapeList& SmartShapeList::BuildRange(const SmartShapeSystemSpan& forSpan, int16_t a, int16_t b,
                                           const SmartShapeListFilter& filter)
{
    span = forSpan;
    SetCount(0);
    // Zero picks the span's own bound and other values are pulled inside it. In a span 10..20, a =
    // 5 and b = 25 give 10..20; a = 15 and b = 12 give 15..15, since the end is never put before
    // the start.
    int16_t c = span.firstMeasure;
    if (a != 0)
        c = std::max(span.firstMeasure, std::min(a, span.lastMeasure));
    int16_t d = span.lastMeasure;
    if (b != 0)
        d = std::max(c, std::min(b, span.lastMeasure));

    // The counter is wider than a measure number, so a range ending at 32767 still ends instead of
    // wrapping.
    for (int32_t i = c; i <= d; ++i) {
        const int16_t measure = int16_t(i);
        SmartShapeMeasMark mark;
        for (int16_t incident = 0; mark.Load(measure, incident); ++incident) {
            // The filter sees the trimmed bounds c and d, and a list that is still being filled:
            // unsorted, possibly with several marks of one shape, and with no shape loaded yet.
            if (filter && !filter(span.system, *this, c, d, mark.shapeNum, mark.centerShapeNum))
                continue;
            // The first measure is the trimmed one, c, not the span's. In a range 10..12 a centre
            // shape marked in all three measures gets kind 2 in measure 10 and kind 3 in 11 and
            // 12, so the mark of measure 10 is the one kept.
            const int32_t kind = mark.centerShapeNum == 0 ? kSmartShapeListPlain
                                 : measure == c           ? kSmartShapeListCentreFirst
                                                          : kSmartShapeListCentreLater;
            if (!AddElement(mark.shapeNum, mark.centerShapeNum, kind, measure))
                return *this;
        }
    }
    if (IsEmpty())
        return *this;
    SortRangeIfNeeded(SmartShapeListCompare);

    // One element per shape: the first of its id after sorting, i.e. its
    // smallest kind; a shape that no longer loads is dropped.
    SS_LIST_ELEM* items = GetItems();
    // The list is packed in place: kept is the next slot to write and never overtakes i. With ids
    // 5, 7, 7, 9 where 7 does not load, slots 0 and 1 end up holding 5 and 9.
    int32_t kept = 0;
    int16_t previous = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const SS_LIST_ELEM element = items[i];
        if (element.shapeNum == 0 || element.shapeNum == previous)
            continue;
        // Noted before the load, so a shape that fails to load is not tried again for its other
        // marks.
        previous = element.shapeNum;
        SS_LIST_ELEM& slot = items[kept];
        // Loads straight into the target slot. After a failure kept stays put, and the next shape
        // takes the same slot.
        if (!slot.shape.Load(uint16_t(element.shapeNum)))
            continue;
        slot.shapeNum = element.shapeNum;
        slot.centerShapeNum = element.centerShapeNum;
        slot.measure = element.measure;
        slot.kind = element.kind;
        ++kept;
    }
    SetCount(kept);
    return *this;
}

bool SmartShapeList::AddElement(int16_t shapeNum, int16_t centerShapeNum, int32_t kind, int16_t measure)
{
    // The shape stays empty here; BuildRange loads it once per id, after the duplicates are out.
    SS_LIST_ELEM element;
    element.shapeNum = shapeNum;
    element.centerShapeNum = centerShapeNum;
    element.kind = kind;
    element.measure = measure;
    return Add(element) >= 0;
}

void SmartShapeList::DrawAll(uint32_t groups) const
{
    if ((GetDrawFlags() & kSmartShapeListDrawFlag) == 0)
        return;
    for (int32_t i = 0; i < GetCount(); ++i)
        DrawElement(GetItems()[i], span, groups);
}

// An entry-attached lyric shape belongs to two groups, so separate passes for 0x2 and 0x4 would
// both draw it. A pass for 0x1 followed by one for 0x6 covers each shape exactly once, because the
// measure group takes only shapes that are neither.
bool SmartShapeInDrawGroup(const SMARTSHAPE& shape, uint32_t groups)
{
    if ((groups & kSmartShapeGroupAll) == kSmartShapeGroupAll)
        return true;
    const bool entry = shape.IsEntryAttached();
    const bool lyric = shape.IsType38Or39();
    return ((groups & kSmartShapeGroupEntry) && entry) || ((groups & kSmartShapeGroupLyric) && lyric) ||
           ((groups & kSmartShapeGroupMeasure) && !entry && !lyric);
}

bool SmartShapeShownOnStaves(const SMARTSHAPE& shape, const StaffSpec& startSpec, const StaffSpec& endSpec)
{
    // One visible staff is enough here: a shape running from a hidden staff to a shown one passes
    // this test.
    if (startSpec.IsStaffHidden() && endSpec.IsStaffHidden())
        return false;
    if (shape.IsEntryAttached()) {
        int16_t startLayer = 0;
        int16_t endLayer = 0;
        FindEntryLayer(shape.GetLeftEnd(), &startLayer, nullptr);
        FindEntryLayer(shape.GetRightEnd(), &endLayer, nullptr);
        // Each end is judged by the settings of its own staff, and one hidden end is enough to
        // drop the whole shape.
        if (SmartShapeListLayerHidden(startSpec, startLayer) || SmartShapeListLayerHidden(endSpec, endLayer))
            return false;
    }
    return !(shape.IsType38Or39() && (startSpec.record.flagsA & kSmartShapeListLyricsHidden));
}

void SmartShapeList::DrawElement(const SS_LIST_ELEM& element, const SmartShapeSystemSpan& R, uint32_t groups) const
{
    const SMARTSHAPE& shape = element.shape;
    if (!SmartShapeInDrawGroup(shape, groups))
        return;
    if (FindTrackerInRange(R.system, shape.GetLeftEnd().inst, R.firstMeasure, nullptr) < 0)
        return;
    StaffSpec startSpec;
    StaffSpec endSpec;
    shape.GetEndStaffSpecs(&startSpec, &endSpec);
    if (!SmartShapeShownOnStaves(shape, startSpec, endSpec))
        return;

    const int32_t kind = shape.ClassifySegment(R);
    SmartShapeCenterShape centre;
    // Only a middle segment uses stored centre-shape adjustments. With centre number 0, Load just
    // clears the object, so the segment is drawn without any.
    if (kind == kSegmentMiddle)
        centre.Load(element.shapeNum, element.centerShapeNum);
    shape.DrawAndReportSegment(&centre, element.centerShapeNum, startSpec, endSpec, kind, R, false, true, 0);
}

bool ForEachSmartShapeInRange(const SmartShapeSystemSpan& span, SmartShapeRangeCallback callback, void* context)
{
    // The list is finished before the first callback, so marks that a callback adds or deletes do
    // not change which shapes follow.
    SmartShapeList list;
    list.Build(span);
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const SS_LIST_ELEM& element = list.GetItems()[i];
        if (!callback(span, element.shapeNum, element.centerShapeNum, context))
            return false;
    }
    return true;
}

// ---- Mirroring cells ---------------------------------------------------------

int32_t DrawMirroredSmartShapes(const SmartShapeSystemSpan& span)
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if ((GetDrawFlags() & kSmartShapeListDrawFlag) == 0 || !trackers)
        return 0;
    STVLIST<MIRROR_SS_LIST_ELEM> drawn;
    // Finds the system's first tracker; the main loop stops at the first one of another system.
    // This needs the trackers of a system to lie next to each other in the list.
    int32_t i = 0;
    while (i < trackers->GetTrackerCount() && trackers->GetTracker(i)->system != span.system)
        ++i;
    for (; i < trackers->GetTrackerCount(); ++i) {
        const IMTRACKER tracker = *trackers->GetTracker(i);
        if (tracker.system != span.system)
            break;
        if ((tracker.flags & kMeasSharedFrame) == 0)
            continue;
        GFHOLD holder;
        holder.Load(uint16_t(tracker.staff), uint16_t(tracker.measure));
        for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
            if (holder.frames[layer] == 0)
                continue;
            FrameOptionsRecord options{};
            if (!LoadOtherRecord(kFrameOptionsTag, uint16_t(holder.frames[layer]), 0, &options, nullptr))
                continue;
            // The entry flag mask matters only when the reset option is set: options 0x8000 with
            // mask 0 skip the layer, options 0x8000 with mask 0x8000 go on, and without the option
            // the mask is not looked at.
            if ((options.optionFlags & kSmartShapeListFrameReset) != 0 &&
                (options.entryFlagMask & kSmartShapeListResetKeepsShapes) == 0)
                continue;
            // Copied first: drawing may add reports to the list.
            std::vector<ENTREPORT> shown;
            // Reports of every layer are fetched, not just those of this one. A cell with two
            // qualifying layers therefore walks the same entries twice, and the drawn list stops
            // the second drawing.
            for (const IMTREPORTLIST::SystemEntryReport& found :
                 trackers->GetSystemEntryReports(tracker.staff, tracker.measure, kEveryReportLayer)) {
                if (found.system == tracker.system && found.report)
                    shown.push_back(*found.report);
            }
            for (const ENTREPORT& report : shown)
                MirrorEntryShapes(tracker, report, drawn, span);
        }
    }
    // Counts the shapes entered in the list, including those whose segment on this system is a
    // middle one and was not drawn.
    return drawn.GetCount();
}

void MirrorEntryShapes(const IMTRACKER& tracker, const ENTREPORT& report, STVLIST<MIRROR_SS_LIST_ELEM>& list,
                       const SmartShapeSystemSpan& span)
{
    // The result of MirrorShape is ignored on purpose of the walk: a shape that cannot be moved,
    // or is already listed, does not stop the marks after it.
    SmartShapeEntMark mark;
    for (int16_t incident = 0; mark.Load(report.entryNumber, incident); ++incident)
        MirrorShape(mark.shapeNum, report.entryNumber, tracker.staff, tracker.measure, list, span);
}

// Works on the loaded shape only and writes the ends back at the very end, so a false result
// leaves them unchanged. An entry that is not the left end's is taken to be the right end's, so
// pass only entries the shape is marked on.
bool MirrorShapeEnds(SMARTSHAPE& shape, int32_t entry, int16_t b, int16_t c)
{
    SsEndPt left = shape.GetLeftEnd();
    SsEndPt right = shape.GetRightEnd();
    const bool fromLeft = entry == left.davOrEntry;
    if (fromLeft) {
        // The far end is worked out first because it needs the near end's old measure. A shape
        // over measures 5..7 moved to cell 20 becomes 20..22 from its left entry and 18..20 from
        // its right.
        right.meas = int16_t(c + right.meas - left.meas);
        left.meas = c;
    } else {
        left.meas = int16_t(c + left.meas - right.meas);
        right.meas = c;
    }
    if (left.inst == right.inst) {
        left.inst = b;
        right.inst = b;
    } else {
        // Across two staves the distance is kept in list slots, not staff numbers. With ends in
        // slots 2 and 4 and the cell in slot 5, the left entry gives 5 and 7, the right entry 3
        // and 5.
        const int16_t leftSlot = GetSlotFromInst(kScoreIUList, left.inst);
        const int16_t rightSlot = GetSlotFromInst(kScoreIUList, right.inst);
        const int16_t cellSlot = GetSlotFromInst(kScoreIUList, b);
        if (leftSlot == 0 || rightSlot == 0 || cellSlot == 0)
            return false;
        int16_t newLeft = cellSlot;
        int16_t newRight = cellSlot;
        if (fromLeft)
            newRight = int16_t(rightSlot + (cellSlot - leftSlot));
        else
            newLeft = int16_t(leftSlot + (cellSlot - rightSlot));
        left.inst = newLeft > 0 ? GetInstFromSlot(kScoreIUList, newLeft) : int16_t(0);
        right.inst = newRight > 0 ? GetInstFromSlot(kScoreIUList, newRight) : int16_t(0);
        if (left.inst == 0 || right.inst == 0)
            return false;
    }
    shape.SetLeftEnd(left);
    shape.SetRightEnd(right);
    return true;
}

bool MirrorShape(int16_t shapeId, int32_t entry, int16_t staff, int16_t measure, STVLIST<MIRROR_SS_LIST_ELEM>& list,
                 const SmartShapeSystemSpan& span)
{
    SMARTSHAPE shape;
    if (!shape.Load(uint16_t(shapeId)) || !MirrorShapeEnds(shape, entry, staff, measure))
        return false;
    const SsEndPt& left = shape.GetLeftEnd();
    const SsEndPt& right = shape.GetRightEnd();
    // The key uses the moved left end, so both marks of a shape lead to one key. A shape over
    // measures 5..6 mirrored into cells 20 and 21 gives left measure 20 from its left entry in
    // cell 20, and 21 + 5 - 6 = 20 from its right entry in cell 21.
    const MIRROR_SS_LIST_ELEM key{shapeId, left.inst, left.meas};
    if (list.Find(key) >= 0 || list.Add(key) < 0)
        return false;
    const int32_t kind = shape.ClassifySegment(span);
    if (kind != kSegmentWhole && kind != kSegmentFirst && kind != kSegmentLast)
        return true;
    const StaffSpec startSpec(left.inst, left.meas, 0);
    // On a single staff the start spec is reused and only brought forward to the right end's
    // measure; another staff needs a load of its own.
    StaffSpec endSpec = startSpec;
    if (right.inst == left.inst)
        endSpec.UpdateAtPoint(right.meas, 0);
    else
        endSpec.LoadAt(right.inst, right.meas, 0, kStaffVersionWord);
    shape.DrawAndReportSegment(nullptr, 0, startSpec, endSpec, kind, span, false, true, 0);
    return true;
}
