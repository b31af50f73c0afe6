/*
 * Keeps a smart shape under edit consistent and stores it together with its marks. While an end is
 * dragged, the end methods work on the record in memory: they detect crossed ends, swap them and
 * reset adjustments. Commit and CommitNew then write to the document between StartUndoEdit and
 * EndUndoEdit, so that measure marks, centre shapes, entry marks and the record undo together. The
 * break records must be filled before the measure loops, which copy them into new centre shapes.
 * Both finish by rebuilding `centerInfo` from the marks just stored.
 */
#include "stv/tools/smart_shape_edit.h"

#include <algorithm>
#include <utility>

#include "velmar/db/undo_edit.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/entry_report_queries.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kSmartShapeToolId = STID_SmartShapes;

bool IsMeasureMarked(int16_t shape, int16_t measure, SmartShapeMeasMark* mark)
{
    // The constant is narrowed to int16_t to match the returned incident; otherwise the comparison
    // could fail through sign extension.
    return FindMeasMarkInci(shape, measure, mark) != int16_t(kNoSmartShapeMark);
}

// The shape's mark in a measure, added when missing; its incident (-1 when
// the measure has no spec).
int16_t EnsureMeasMark(int16_t shape, int16_t measure, SmartShapeMeasMark* mark)
{
    // An existing mark is loaded and left as it is, so its centre shape number survives. Only a
    // missing one is started afresh with the shape's number.
    int16_t incident = FindMeasMarkInci(shape, measure, mark);
    if (incident != int16_t(kNoSmartShapeMark))
        return incident;
    *mark = SmartShapeMeasMark();
    mark->shapeNum = shape;
    return AddMeasMark(*mark, measure);
}

// A new centre shape made from a break record and recorded in the mark.
void AddCenterShape(int16_t shape, int16_t measure, int16_t incident, SmartShapeMeasMark& mark,
                    const SmartShapeCenterShape& from)
{
    const int16_t number = NewCenterShapeNumber(shape);
    if (number <= 0)
        return;
    // The centre shape is stored under its number before the mark that refers to it.
    from.Save(shape, number);
    mark.centerShapeNum = number;
    if (incident >= 0)
        mark.Save(measure, incident);
}

bool CenterShapeLoads(int16_t shape, int16_t number)
{
    SmartShapeCenterShape probe;
    // Zero stands for no centre shape. A number whose record does not load counts as missing too,
    // which lets Commit make a new one.
    return number != 0 && probe.Load(shape, number);
}

void AddEntryMark(int16_t shape, int32_t entry)
{
    if (entry <= 0)
        return;
    SmartShapeEntMark mark;
    mark.shapeNum = shape;
    mark.Set(shape, entry);
}

// The two-bit side field and the low byte cleared, the active bit set.
SmartShapeCenterAdj ActiveBreakAdjustment(int16_t yoffset)
{
    SmartShapeCenterAdj adj;
    adj.yoffset = yoffset;
    adj.flag = kSmartShapeAdjUserSet;
    return adj;
}

}  // namespace

bool SmartShapeNeedsNoEntryMarks(const SMARTSHAPE& shape)
{
    return shape.CheckAttachFlags();
}

bool IsEntryOrGlissandoKind(int32_t kind)
{
    return SMARTSHAPE::IsSlurType(int16_t(kind)) || kind == kSmartShapeGlissando;
}

int32_t MirroredShapeKind(int32_t kind)
{
    // Each pair is listed once and searched both ways: 6 gives 32 and 32 gives 6, while 1 is in no
    // pair and gives -1.
    static constexpr std::pair<int32_t, int32_t> kPartners[] = {{2, 3},   {6, 32},  {7, 33}, {12, 31},
                                                                 {13, 30}, {34, 35}, {36, 37}};
    for (const auto& [a, b] : kPartners) {
        if (kind == a)
            return b;
        if (kind == b)
            return a;
    }
    return -1;
}

bool EndAdjustmentsEqual(const SmartShapeCenterAdj& a, const SmartShapeCenterAdj& b)
{
    return a.xoffset == b.xoffset && a.yoffset == b.yoffset && a.flag == b.flag;
}

bool ControlAdjustmentsEqual(const SmartShapeCenterCtl& a, const SmartShapeCenterCtl& b)
{
    return a.x1offset == b.x1offset && a.y1offset == b.y1offset && a.x2offset == b.x2offset &&
           a.y2offset == b.y2offset && a.flag == b.flag;
}

bool CenterShapesEqual(const SmartShapeCenterShape& a, const SmartShapeCenterShape& b)
{
    return EndAdjustmentsEqual(a.breakAdj1, b.breakAdj1) && EndAdjustmentsEqual(a.breakAdj2, b.breakAdj2) &&
           ControlAdjustmentsEqual(a.ctlPtAdj, b.ctlPtAdj);
}

// Bits outside the two masks pass through: flags 0x0805 with side word 0x0100 and point word
// 0x0007 become 0x0907.
uint16_t SetAdjustmentSegmentFlags(uint16_t flags, uint16_t sideWord, uint16_t pointWord)
{
    flags = uint16_t((flags & ~kSmartShapeAdjSideMask) | (sideWord & kSmartShapeAdjSideMask));
    return uint16_t((flags & ~kSmartShapeAdjPointMask) | (pointWord & kSmartShapeAdjPointMask));
}

// ---- Life --------------------------------------------------------------------------------------

SSEDIT::SSEDIT(const SSEDIT& other) : STVLIST<SYSDRAW>(other)
{
    *this = other;
}

// The copy constructor relies on this too, and the fields are copied by hand, so a field added to
// the class has to be added here or copies lose it.
SSEDIT& SSEDIT::operator=(const SSEDIT& other)
{
    if (this == &other)
        return *this;
    STVLIST<SYSDRAW>::operator=(other);
    segmentKind = other.segmentKind;
    grabbedEnd = other.grabbedEnd;
    activeEnd = other.activeEnd;
    systemRecord = other.systemRecord;
    span = other.span;
    shapeNumber = other.shapeNumber;
    record = other.record;
    recordLoaded = other.recordLoaded;
    loadedNumber = other.loadedNumber;
    centerShapeNumber = other.centerShapeNumber;
    leftBreak = other.leftBreak;
    rightBreak = other.rightBreak;
    spare1 = other.spare1;
    spare2 = other.spare2;
    newShape = other.newShape;
    drawingOption = other.drawingOption;
    centerInfo = other.centerInfo;
    return *this;
}

void SSEDIT::Reset()
{
    SetCount(0);
    centerInfo.SetCount(0);
    segmentKind = kSsSegmentNone;
    grabbedEnd = 0;
    activeEnd = 0;
    systemRecord = SsEditSystem();
    span = SmartShapeSystemSpan();
    shapeNumber = 0;
    record.Clear();
    centerShapeNumber = 0;
    leftBreak.Clear();
    rightBreak.Clear();
    spare1 = 0;
    spare2 = 0;
}

// `out` is a copy, so a change to it reaches the list only through PutSysDraw.
void SSEDIT::GetSysDraw(SYSDRAW& out, int16_t system)
{
    for (const SYSDRAW& item : *this) {
        if (item.system == system) {
            out = item;
            return;
        }
    }
    out = SYSDRAW{system, 0, 0};
    Add(out);
}

// Replacing in place keeps one item per system, which matters because GetSysDraw stops at the
// first match.
void SSEDIT::PutSysDraw(const SYSDRAW& item)
{
    for (SYSDRAW& held : *this) {
        if (held.system == item.system) {
            held = item;
            return;
        }
    }
    Add(item);
}

bool SSEDIT::IsLyricKind() const
{
    return record.IsType38Or39();
}

// ---- Storing -----------------------------------------------------------------------------------

void SSEDIT::InitBreakRecords()
{
    // For a middle segment `leftBreak` holds the centre shape being edited, which Commit saves;
    // clearing it here would lose the edit.
    if (segmentKind == kSsSegmentMiddle)
        return;
    leftBreak.Clear();
    rightBreak.Clear();
    const int16_t type = record.GetShapeType();
    const bool valid = (record.flag & kSmartShapeTypeValid) != 0;
    // Without entry attachment all but valid slur kinds are seeded; with it, only a glissando or a
    // tab slide is.
    bool seed = false;
    if (!record.IsEntryAttached())
        seed = !valid || !SMARTSHAPE::IsSlurType(type);
    else
        seed = valid && (type == kSmartShapeGlissando || type == kSmartShapeTabSlide);
    // Any break mode bit set in the record's flags leaves both break records cleared.
    if (!seed || (record.flag & kSmartShapeBreakModeMask) != 0)
        return;
    // A line keeps the height its ends were given on the systems it breaks
    // over.
    for (SmartShapeCenterShape* brk : {&leftBreak, &rightBreak}) {
        // Each break record takes one end's height for both its adjustments: a start offset of 24
        // puts 24 in both of `leftBreak`, while `rightBreak` follows the end segment.
        const SsEndPtAdj& own = brk == &leftBreak ? record.startTermSeg.endPtAdj : record.endTermSeg.endPtAdj;
        brk->breakAdj1 = ActiveBreakAdjustment(own.yoffset);
        brk->breakAdj2 = ActiveBreakAdjustment(own.yoffset);
    }
}

void SSEDIT::BuildCenterInfo()
{
    BuildCenterInfo(record);
}

void SSEDIT::BuildCenterInfo(const SMARTSHAPE& shape)
{
    centerInfo.SetCount(0);
    const int16_t id = int16_t(shapeNumber);
    // The `m > 0` test makes the list empty for a shape whose left measure is zero or negative.
    for (int32_t m = shape.GetLeftEnd().meas; m > 0 && m <= shape.GetRightEnd().meas; ++m) {
        SmartShapeMeasMark mark;
        if (IsMeasureMarked(id, int16_t(m), &mark))
            centerInfo.Add(CENTERINFO{int16_t(m), mark.centerShapeNum});
    }
}

// Stores a changed shape by one of two routes. A middle segment writes just the centre shape of
// its system's first measure; the other segments reconcile the marks of the old and new spans.
// Either way the record itself is saved at the end.
bool SSEDIT::Commit(bool allParts)
{
    if (newShape)
        return CommitNew();
    const int16_t id = int16_t(shapeNumber);
    StartUndoEdit(record.GetShapeType() == kSmartShapeWordExtension ? kSsLyricEditUndoId : kSsEditUndoId, 0,
                  kSmartShapeToolId, nullptr, 0, nullptr);
    if (segmentKind == kSsSegmentMiddle) {
        // A middle segment's centre shape belongs to the first measure of the edited system, so
        // the mark is looked up there.
        const int16_t measure = systemRecord.firstMeasure;
        SmartShapeMeasMark mark;
        int16_t incident = FindMeasMarkInci(id, measure, &mark);
        if (incident == int16_t(kNoSmartShapeMark)) {
            mark = SmartShapeMeasMark();
            mark.shapeNum = id;
            incident = -1;
        }
        // An existing centre shape number is reused. A new one goes into the mark before the mark
        // is written, by Save when the measure already had one and by AddMeasMark when not.
        if (mark.centerShapeNum == 0) {
            mark.centerShapeNum = NewCenterShapeNumber(id);
            if (incident >= 0)
                mark.Save(measure, incident);
            else
                AddMeasMark(mark, measure);
        }
        centerShapeNumber = mark.centerShapeNum;
        leftBreak.Save(id, mark.centerShapeNum);
    } else {
        InitBreakRecords();
        SMARTSHAPE old;
        // The stored version has to be read before record.Save replaces it; its ends tell which
        // marks are out of date.
        const bool hadOld = old.Load(shapeNumber);
        const SsEndPt& newLeft = record.GetLeftEnd();
        const SsEndPt& newRight = record.GetRightEnd();
        const int32_t oldRightMeasure = hadOld ? old.GetRightEnd().meas : newRight.meas;
        const int32_t low = hadOld ? std::min<int32_t>(old.GetLeftEnd().meas, newLeft.meas) : newLeft.meas;
        const int32_t high = hadOld ? std::max<int32_t>(old.GetRightEnd().meas, newRight.meas) : newRight.meas;
        // The loop covers both spans. Going from measures 3-8 to 5-10, it visits 3 to 10: 3 and 4
        // lose their marks, 5 to 10 are ensured one, and 6 to 9 need a centre shape as well.
        // Without a stored version just the new span is walked.
        for (int32_t m = std::max<int32_t>(low, 1); m <= high; ++m) {
            const int16_t measure = int16_t(m);
            SmartShapeMeasMark mark;
            if (m < newLeft.meas || m > newRight.meas) {
                if (IsMeasureMarked(id, measure, &mark)) {
                    // The centre shape goes first, since its number is known only from the mark.
                    if (mark.centerShapeNum != 0)
                        DeleteCenterShape(id, mark.centerShapeNum);
                    DeleteSmartShapeMeasMarks(id, measure);
                }
                continue;
            }
            const int16_t incident = EnsureMeasMark(id, measure, &mark);
            // The end measures get no centre shape, and one that loads is kept with its
            // adjustments. In the 3-8 to 5-10 case a new one in measure 9 copies `rightBreak`,
            // being past the old right end, while one in measure 8 copies `leftBreak`.
            if (m > newLeft.meas && m < newRight.meas && !CenterShapeLoads(id, mark.centerShapeNum))
                AddCenterShape(id, measure, incident, mark, m > oldRightMeasure ? rightBreak : leftBreak);
        }
        // Old entry marks are removed before new ones are added. In the opposite order an end that
        // stayed on its entry would lose the mark just written.
        if (hadOld && !SmartShapeNeedsNoEntryMarks(old)) {
            DeleteShapeEntMark(id, old.GetLeftEnd().davOrEntry);
            DeleteShapeEntMark(id, old.GetRightEnd().davOrEntry);
        }
        if (!SmartShapeNeedsNoEntryMarks(record)) {
            AddEntryMark(id, newLeft.davOrEntry);
            AddEntryMark(id, newRight.davOrEntry);
        }
    }
    const bool saved = record.Save(shapeNumber, allParts, 0);
    EndUndoEdit(0, 0);
    BuildCenterInfo();
    return saved;
}

bool SSEDIT::CommitNew()
{
    // A shape drawn within one segment has its control points in `fullCtlPtAdj`; both ends receive
    // a copy before the record is saved.
    if (segmentKind == kSsSegmentWhole) {
        record.startTermSeg.ctlPtAdj = record.fullCtlPtAdj;
        record.endTermSeg.ctlPtAdj = record.fullCtlPtAdj;
    }
    const int16_t id = int16_t(shapeNumber);
    StartUndoEdit(kSsNewShapeUndoId, 0, kSmartShapeToolId, nullptr, 0, nullptr);
    const bool saved = record.Save(shapeNumber, true, 0);
    InitBreakRecords();
    const SsEndPt& left = record.GetLeftEnd();
    const SsEndPt& right = record.GetRightEnd();
    for (int32_t m = std::max<int32_t>(left.meas, 1); m <= right.meas; ++m) {
        const int16_t measure = int16_t(m);
        SmartShapeMeasMark mark;
        const int16_t incident = EnsureMeasMark(id, measure, &mark);
        // Inner measures of a new shape all start from `leftBreak`: a shape over measures 2 to 5
        // gets centre shapes in 3 and 4, and one over 2 and 3 gets none.
        if (m > left.meas && m < right.meas)
            AddCenterShape(id, measure, incident, mark, leftBreak);
    }
    if (!SmartShapeNeedsNoEntryMarks(record)) {
        AddEntryMark(id, left.davOrEntry);
        AddEntryMark(id, right.davOrEntry);
    }
    // From here on Commit takes the route for existing shapes.
    newShape = 0;
    EndUndoEdit(0, 0);
    BuildCenterInfo();
    return saved;
}

// ---- Ends --------------------------------------------------------------------------------------

int32_t SSEDIT::EndOrder(int32_t pointX) const
{
    const SsEndPt& left = record.GetLeftEnd();
    const SsEndPt& right = record.GetRightEnd();
    // The measure decides first; just the sign of the result counts, as the differences are in
    // different units.
    if (left.meas != right.meas)
        return left.meas - right.meas;
    if (!record.IsEntryAttached())
        return left.davOrEntry - right.davOrEntry;
    if (left.davOrEntry != right.davOrEntry) {
        ENTREPORT leftReport;
        ENTREPORT rightReport;
        // Entry numbers say nothing about order in time, so the elapsed positions of the two
        // entries are compared. If either report is not found, the answer is 0, which
        // FlipIfEndsCrossed takes as not crossed.
        if (GetEntryReportAnywhere(left.inst, left.meas, left.davOrEntry, &leftReport) == 1 &&
            GetEntryReportAnywhere(right.inst, right.meas, right.davOrEntry, &rightReport) == 1)
            return leftReport.elapsed - rightReport.elapsed;
        return 0;
    }
    ENTREPORT report;
    if (GetEntryReportAnywhere(left.inst, left.meas, left.davOrEntry, &report) != 1)
        return 0;
    const ERECT rect = report.GetRect().FromVvpu64();
    const int32_t middle = (rect.left + rect.right) / 2;
    // With both ends on one entry the pointer decides, its sign depending on the active end. For
    // an entry from 100 to 140 the middle is 120: a pointer at 110 gives 10 (crossed) for the
    // right end and -10 for the left.
    return activeEnd == kSsHandleRightEnd ? middle - pointX : pointX - middle;
}

bool SSEDIT::FlipIfEndsCrossed(const SSEDIT& trackerCopy, int32_t pointX)
{
    if (EndOrder(pointX) <= 0)
        return false;
    // Whole end segments change places, so each end's adjustments travel with it.
    std::swap(record.startTermSeg, record.endTermSeg);
    // The active end changes its name with the swap, so the drag goes on holding the same physical
    // end.
    if (activeEnd == kSsHandleLeftEnd)
        activeEnd = kSsHandleRightEnd;
    else if (activeEnd == kSsHandleRightEnd)
        activeEnd = kSsHandleLeftEnd;
    if (activeEnd == grabbedEnd) {
        // Back on the side the drag started from: the adjustments it began with.
        const SMARTSHAPE& from = trackerCopy.record;
        for (auto [to, src] : {std::pair{&record.startTermSeg, &from.startTermSeg},
                               std::pair{&record.endTermSeg, &from.endTermSeg}}) {
            // Only the adjustments return; the end points keep the measures and entries the drag
            // has reached.
            to->endPtAdj = src->endPtAdj;
            to->ctlPtAdj = src->ctlPtAdj;
            to->breakAdj = src->breakAdj;
        }
        record.fullCtlPtAdj = from.fullCtlPtAdj;
    }
    const int16_t type = record.GetShapeType();
    if ((record.flag & kSmartShapeTypeValid) && type >= 2 && type <= 37) {
        // A kind without a partner keeps its type even though its ends were swapped.
        const int32_t partner = MirroredShapeKind(type);
        if (partner >= 0) {
            record.shapeType = int16_t(partner);
            // Hairpins turn into each other here and take the full control adjustment from the
            // start of the drag, even when the grabbed end is not active again.
            if (type == kSmartShapeDecrescendo || type == kSmartShapeCrescendo)
                record.fullCtlPtAdj = trackerCopy.record.fullCtlPtAdj;
        }
    }
    return true;
}

bool SSEDIT::ClearAdjustmentsIfEndsMoved(const SSEDIT& other)
{
    if (!record.IsEntryAttached())
        return false;
    // One changed entry is enough to clear both ends; the `breakAdj` fields are not touched.
    if (record.GetLeftEnd().davOrEntry == other.record.GetLeftEnd().davOrEntry &&
        record.GetRightEnd().davOrEntry == other.record.GetRightEnd().davOrEntry)
        return false;
    for (SsTermSeg* end : {&record.startTermSeg, &record.endTermSeg}) {
        end->endPtAdj = SsEndPtAdj();
        end->ctlPtAdj = SsCtlPtAdj();
    }
    record.fullCtlPtAdj = SsCtlPtAdj();
    return true;
}

bool SSEDIT::IsEntryEndEditable() const
{
    if (segmentKind == kSsSegmentMiddle)
        return false;
    // A lyric shape that is not entry-attached qualifies only while `endLyricNum` is 0, a value
    // NormalizeLyricRightEnd sets or replaces.
    return record.IsEntryAttached() || (IsLyricKind() && record.endLyricNum == 0);
}

void SSEDIT::NormalizeLyricRightEnd()
{
    if (!IsLyricKind())
        return;
    SsEndPt& left = record.startTermSeg.endPt;
    SsEndPt& right = record.endTermSeg.endPt;
    // A right end at or before the left end collapses onto it: left in measure 5 and right in
    // measure 4 puts both in 5, with -2 as the end lyric number and the start's tag. The same
    // position counts as not after, so repeated calls give the same result.
    if (right.meas < left.meas || (right.meas == left.meas && right.davOrEntry <= left.davOrEntry)) {
        right.inst = left.inst;
        right.meas = left.meas;
        right.davOrEntry = left.davOrEntry;
        record.endLyricNum = -2;
        record.endLyricTag = record.startLyricTag;
    } else if (record.endLyricNum != 0) {
        record.endLyricNum = 0;
        record.endLyricTag = 0;
    }
}
