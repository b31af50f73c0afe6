#include "velmar/measures/measure_item_moves.h"

#include <algorithm>
#include <vector>

#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_range_deletion.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/beat_chart_cache.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/entry/measure_item_tags.h"
#include "velmar/clip/region_clearing.h"
#include "velmar/entry/separates.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/records/repeat_records.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/records/eregion.h"
#include "velmar/util/stvlist.h"

namespace {

constexpr int32_t kLastMeasureNumber = 0x7FFF;

// The staff-measure items that move with replacement, in the order they go.
constexpr uint16_t kMovedStaffMeasureTags[] = {kMeasureTextAssignTag, kMeasNumbIndivPosTag, kMeasOssiaAssignTag,
                                               kMidiControllerDataTag, kMeasureGraphicAssignTag};

bool InMeasureRange(int32_t measure)
{
    return measure >= 1 && measure <= kLastMeasureNumber;
}

// Every staff whose measures hold items: the staves of the all-staves list
// (the beat staff among them), then any staff of the score's list that the
// all-staves list lacks, and the beat staff when that list lacks it too. A
// document whose all-staves list is missing or out of step with the score's
// list still has all its music moved, not left behind to be overwritten.
std::vector<int16_t> StavesToMove()
{
    std::vector<int16_t> staves;
    const auto add = [&staves](int16_t staff) {
        if (staff > 0 && std::find(staves.begin(), staves.end(), staff) == staves.end())
            staves.push_back(staff);
    };
    for (const uint16_t id : {kAllStavesIUList, kScoreIUList}) {
        const IULIST list(id);
        const int16_t slots = list.CountSlots();
        for (int16_t slot = 1; slot <= slots; ++slot)
            add(list.GetInstFromSlot(slot));
    }
    add(int16_t(kPlaceholderStaff));
    return staves;
}

}  // namespace

namespace {

// The measures a shape moved by `distance` needs beyond the last one. An end
// already past the last measure names no measure of the score: it must not
// make the score grow.
int16_t MeasuresNeededForShapeMove(int16_t oldLeft, int16_t oldRight, int32_t distance)
{
    if (distance <= 0)
        return 0;
    const int32_t count = GetMeasureCount();
    int32_t furthest = 0;
    for (int32_t end : {int32_t(oldLeft), int32_t(oldRight)}) {
        if (end >= 1 && end <= count)
            furthest = std::max(furthest, end + distance);
    }
    return int16_t(std::clamp<int32_t>(furthest - count, 0, kLastMeasureNumber));
}

}  // namespace

int16_t LoadShapeAtMark(int16_t measure, int16_t incidence, SMARTSHAPE& shape)
{
    SmartShapeMeasMark mark;
    return mark.Load(measure, incidence) && shape.Load(mark.shapeNum) ? mark.shapeNum : int16_t(0);
}

bool ShiftShapeEnds(SMARTSHAPE& shape, int16_t destStaff, int32_t distance)
{
    const int32_t left = shape.startTermSeg.endPt.meas + distance, right = shape.endTermSeg.endPt.meas + distance;
    if (!InMeasureRange(left) || !InMeasureRange(right))
        return false;
    if (const int16_t missing = MeasuresNeededForShapeMove(shape.startTermSeg.endPt.meas, shape.endTermSeg.endPt.meas, distance))
        AppendMeasures(missing, false, 0);
    shape.startTermSeg.endPt.inst = destStaff;
    shape.endTermSeg.endPt.inst = destStaff;
    shape.startTermSeg.endPt.meas = int16_t(left);
    shape.endTermSeg.endPt.meas = int16_t(right);
    return true;
}

void MoveMeasureStaffItems(int16_t from, int16_t to)
{
    // Measure numbers below 1 name no measure.
    if (from == to || from <= 0 || to <= 0)
        return;
    MoveSmartShapeMeasureRefs(from, to);
    MoveMeasExprAssigns(from, to);
    bool movedChords = false;
    for (const int16_t staff : StavesToMove()) {
        MoveGFHOLD(uint16_t(staff), uint16_t(from), uint16_t(staff), uint16_t(to));
        MoveStaffSmartShapes(staff, from, staff, to);
        for (uint16_t tag : kMovedStaffMeasureTags)
            MoveDetailCmperPairReplacing(tag, uint16_t(staff), uint16_t(from), uint16_t(staff), uint16_t(to));
        // Only chords that were there make the measure one with chords.
        if (CountDetailIncidents(kChordAssignTag, uint16_t(staff), uint16_t(from)) > 0)
            movedChords = true;
        MoveDetailCmperPairReplacing(kChordAssignTag, uint16_t(staff), uint16_t(from), uint16_t(staff),
                                     uint16_t(to));
    }
    if (movedChords)
        SetChordDisplayFlag(to, true);
}

void MoveMeasureLevelItems(int16_t from, int16_t to)
{
    if (from == to || from <= 0 || to <= 0)
        return;
    const uint16_t source = uint16_t(from), target = uint16_t(to);
    CopyIndepSigsToMeasure(from, to);
    if (CopyOtherCmper(kTempoRecordTag, source, target))
        PlaybackDataChanged(0, 0);
    CopyRepeatBack(source, target);
    CopyOtherCmper(kSeparatesRepeatBackTag, source, target);
    CopyBeatChart(from, to);
    // The cache may hold the chart `to` had before.
    InvalidateBeatChartCache();
    DeleteMeasExprAssigns(to);
    for (uint16_t tag : {kRepeatEndingTextTag, kRepeatEndingPassesTag, kMeasureRecord221Tag})
        CopyOtherCmper(tag, source, target);
    CopyRepeatEndingStart(source, target);
    for (uint16_t tag : {kSeparatesRepeatEndingLineTag, kSeparatesRepeatEndingTextTag, kSeparatesTextRepeatTag})
        CopyOtherCmper(tag, source, target);
    CopyTextRepeatAssigns(source, target);
}

void CopyIndepSigsToMeasure(int16_t from, int16_t to)
{
    if (from == to || from <= 0 || to <= 0)
        return;
    const IULIST scoreList(kScoreIUList);
    const int16_t slots = scoreList.CountSlots();
    for (int16_t slot = 1; slot <= slots; ++slot) {
        const int16_t staff = scoreList.GetInstFromSlot(slot);
        if (staff <= 0)
            continue;
        IndepSigRec replaced;
        if (replaced.Load(staff, to)) {
            // The record's composite lists are its own and would be orphaned.
            replaced.ReleaseTimeSig();
            replaced.ReleaseDisplayTimeSig();
        }
        DeleteIndepSigRec(staff, to);
        IndepSigRec source;
        if (!source.Load(staff, from))
            continue;
        IndepSigRec copy;
        copy.CopyFrom(source);
        copy.Save(staff, to);
    }
}

void MoveSmartShapeMeasureRefs(int16_t from, int16_t to)
{
    if (from == to || from <= 0 || to <= 0)
        return;
    for (int16_t i = 0;;) {
        int16_t count = 0;
        SmartShapeMeasMark mark;
        if (!LoadOtherRecord(kSmartShapeMeasMarkTag, uint16_t(from), i, &mark, &count) || i >= count)
            break;
        SMARTSHAPE shape;
        if (!shape.Load(mark.shapeNum) || shape.CheckAttachFlags()) {
            ++i;
            continue;
        }
        bool changed = false;
        if (shape.startTermSeg.endPt.meas == from) {
            shape.startTermSeg.endPt.meas = to;
            changed = true;
        }
        if (shape.endTermSeg.endPt.meas == from) {
            shape.endTermSeg.endPt.meas = to;
            changed = true;
        }
        if (changed)
            shape.Save(mark.shapeNum, 0, 0);
        DeleteSmartShapeMeasMarks(mark.shapeNum, from);
        DeleteSmartShapeMeasMarks(mark.shapeNum, to);
        mark.Add(mark.shapeNum, to);
        // The later marks of `from` moved down onto this incidence; a mark
        // that could not be removed is stepped over.
        if (CountOtherIncidents(kSmartShapeMeasMarkTag, uint16_t(from)) >= count)
            ++i;
    }
}

void MoveStaffSmartShapes(int16_t staff, int16_t from, int16_t destStaff, int16_t to)
{
    if (from <= 0 || to <= 0)
        return;
    DeleteSmartShapesInSpan(destStaff, to, nullptr);
    // Each move takes one mark out of `from`, so the marks there bound the
    // walk even when a move puts its mark back into the same measure.
    int16_t budget = CountOtherIncidents(kSmartShapeMeasMarkTag, uint16_t(from));
    for (int16_t at = 0; budget-- > 0 && (at = FindSmartShapeInSpan(staff, from, nullptr, at)) >= 0;) {
        if (!MoveSmartShapeToMeasure(from, at, destStaff, to))
            ++at;
    }
}

bool MoveSmartShapeToMeasure(int16_t measure, int16_t incidence, int16_t destStaff, int16_t to)
{
    SMARTSHAPE shape;
    const int16_t shapeId = LoadShapeAtMark(measure, incidence, shape);
    if (shapeId == 0)
        return false;
    const int16_t oldLeft = shape.startTermSeg.endPt.meas;
    const int16_t oldRight = shape.endTermSeg.endPt.meas;
    const int32_t distance = int32_t(to) - measure;
    if (!ShiftShapeEnds(shape, destStaff, distance))
        return false;
    shape.Save(shapeId, 0, 0);
    STVLIST<MeasMarkListItem> marks;
    for (int32_t m = oldLeft; m >= 1 && m <= oldRight; ++m) {
        SmartShapeMeasMark found;
        const int16_t at = found.Create(shapeId, int16_t(m));
        if (at < 0)
            continue;
        marks.Add({int16_t(m), shapeId, found.centerShapeNum});
        // Also clears the measure's smart-shape bit when no mark is left.
        DeleteSmartShapeMeasMarks(shapeId, int16_t(m));
    }
    for (int32_t i = 0; i < marks.GetCount(); ++i) {
        const MeasMarkListItem& item = marks[i];
        SmartShapeMeasMark moved;
        moved.shapeNum = item.shapeId;
        moved.centerShapeNum = item.centerShape;
        moved.Add(moved.shapeNum, int16_t(item.measure + distance));
    }
    return true;
}
