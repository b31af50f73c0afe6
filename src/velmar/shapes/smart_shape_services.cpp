// Operations on whole smart shapes beyond the record itself: new ids,
// storing and deleting a shape with its marks, centre shapes and reports,
// comparing a part's copy with the score, copying placement aspects,
// switching bends between their tablature and standard forms, and the staff
// settings at both ends.
#include <cstring>

#include "velmar/reports/smart_shape_reports.h"
#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/smart_shape.h"

namespace {

// The value StaffSpec::GetNotationStyle gives for a tablature staff; both bend conversions below
// test against it.
constexpr int16_t kSmartShapeTabNotation = 4;
constexpr int16_t kSmartShapeLayers = 4;

// Builds the mask laid over a shape when a part's copy is compared with the score. Set bits are
// left out of the comparison, clear bits take part in it. Fields not assigned here keep what a
// fresh SmartShapeData holds.
SmartShapeData BuildSmartShapeScoreMask()
{
    SmartShapeData mask;
    mask.shapeType = 0;
    // Only bits 4 and 5 are clear, so those two flags alone can make a part differ here.
    mask.flag = 0xFFFFFFCFu;
    // Just the attachment point of each end is covered; the adjustments in endPtAdj are left as
    // constructed.
    for (SsTermSeg* end : {&mask.startTermSeg, &mask.endTermSeg})
        std::memset(static_cast<void*>(&end->endPt), 0xFF, sizeof(end->endPt));
    mask.startNoteID = -1;
    mask.endNoteID = -1;
    mask.ssLineStyleID = -1;
    // Bits 0, 12 and 13 are clear; the other thirteen are set.
    mask.flag2 = 0xCFFE;
    mask.startLyricNum = -1;
    mask.endLyricNum = -1;
    mask.startLyricTag = 0xFFFF;
    mask.endLyricTag = 0xFFFF;
    return mask;
}

// Lays the record out as the consecutive blocks the record manager works on. The record must not
// be larger than the array; the zero fill gives the bytes after it a defined value.
void SmartShapeGroups(const SmartShapeData& data, OTHERBLOCK blocks[kSmartShapeIncidents])
{
    std::memset(blocks, 0, sizeof(OTHERBLOCK) * kSmartShapeIncidents);
    std::memcpy(blocks, &data, sizeof(SmartShapeData));
}

// The position in the measure (VDU) of a stored entry, found through the
// layers of its staff measure; 0 when it is in none of them.
int32_t SmartShapeEntryPosition(int16_t staff, int16_t measure, int32_t entry)
{
    // Staff and measure are cast to unsigned below, so zero and negative values have to be turned
    // away first.
    if (staff <= 0 || measure <= 0 || entry == 0)
        return 0;
    for (int16_t layer = 0; layer < kSmartShapeLayers; ++layer) {
        TGRAF frame;
        if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), layer))
            continue;
        // The first layer holding the entry decides. An entry on the first beat also gives 0, so
        // the result alone can't tell "at the start" from "not found".
        if (const TENTRY* found = frame.FindEntryByNumber(entry))
            return found->elapsed;
    }
    return 0;
}

// Walks from the last stored note down to the first and returns the first id that isn't zero.
// Notes without an id are passed over, so the result may belong to a lower note; 0 means no note
// has one.
int16_t TopNoteIdOf(const TENTRY& entry)
{
    for (int32_t i = entry.noteCount - 1; i >= 0; --i) {
        // noteCount may exceed the array, so indexes past its end are skipped instead of read.
        if (i >= kMaxEntryNotes)
            continue;
        const int16_t id = int16_t((entry.notes[i].noteWord & kNoteIdMask) >> 16);
        if (id != 0)
            return id;
    }
    return 0;
}

// The vertical centre of a shape: its start height when level, else the
// mean of its two heights.
int32_t SmartShapeVerticalCentre(const SMARTSHAPE& shape)
{
    const int32_t start = shape.startTermSeg.endPtAdj.yoffset;
    if (shape.flag & kSmartShapeLevel)
        return start;
    // Whole-number division drops the fraction towards zero: heights 10 and 15 give 12, -10 and
    // -15 give -12.
    return (start + shape.endTermSeg.endPtAdj.yoffset) / 2;
}

}  // namespace

int32_t GetSmartShapeEndPosition(const SMARTSHAPE& shape, bool start)
{
    const SsEndPt& end = start ? shape.startTermSeg.endPt : shape.endTermSeg.endPt;
    // davOrEntry has two meanings: with the attach flags set it already is a position in the
    // measure, otherwise it is an entry number that must be looked up.
    return shape.CheckAttachFlags() ? end.davOrEntry : SmartShapeEntryPosition(end.inst, end.meas, end.davOrEntry);
}

// The mask is built on the first call and shared from then on, so callers that need to alter it
// must work on a copy, as CompareSmartShapeWithScore does.
const SmartShapeData& GetSmartShapeScoreMask()
{
    static const SmartShapeData mask = BuildSmartShapeScoreMask();
    return mask;
}

OtherCmperMapPartialSharedMgr* GetSmartShapePartialManager()
{
    // The cast gives null when the manager for this tag is of another class, so callers must test
    // the result.
    return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherClassicMgr(kSmartShapeTag));
}

uint16_t NewSmartShapeID()
{
    // The search starts at 1 because 0 stands for "no id" in CreateWithMarks.
    return FindFreeOtherCmper(kSmartShapeTag, 1, 0xFFFF, false);
}

// Stores the record under a new id, then the marks that lead back to it from its measures and
// entries. A result of 0 means no id was free or the save failed, and no mark has been written
// then.
uint16_t SMARTSHAPE::CreateWithMarks() const
{
    const uint16_t id = NewSmartShapeID();
    if (id == 0 || !Save(id, false, 0))
        return 0;
    const SsEndPt& left = startTermSeg.endPt;
    const SsEndPt& right = endTermSeg.endPt;
    // A start measure of 0 or less yields no marks. The counter is wider than the 16-bit measure
    // numbers passed on, so stepping past the largest one can't wrap and loop for ever.
    for (int32_t m = left.meas; m > 0 && m <= right.meas; ++m) {
        SmartShapeMeasMark mark;
        mark.shapeNum = int16_t(id);
        // Only measures strictly between the ends get a centre shape: a shape from measure 3 to 6
        // gets marks in 3, 4, 5 and 6, but centre shapes in 4 and 5 alone.
        if (m > left.meas && m < right.meas) {
            mark.centerShapeNum = NewCenterShapeNumber(int16_t(id));
            SmartShapeCenterShape().Save(int16_t(id), mark.centerShapeNum);
        }
        AddMeasMark(mark, int16_t(m));
    }
    if (!CheckAttachFlags()) {
        SmartShapeEntMark mark;
        mark.shapeNum = int16_t(id);
        mark.Add(left.davOrEntry);
        mark.Add(right.davOrEntry);
    }
    return id;
}

Smartshape_Object SmartShapeReportIdentity(const SMARTSHAPE& shape, uint16_t id)
{
    return Smartshape_Object(id, true, shape.GetShapeType(), 0);
}

// The attachment decides which report class is searched for. The note test comes first because a
// note-attached shape also passes the entry test and would otherwise be looked up by the wrong
// class.
void RemoveSmartShapeReports(const SMARTSHAPE& shape, uint16_t id)
{
    // Every segment: any system, any centre-shape key.
    Smartshape_Object identity = SmartShapeReportIdentity(shape, id);
    identity.system = 0;
    identity.centreKey = -1;
    const SsEndPt& a = shape.startTermSeg.endPt;
    const SsEndPt& b = shape.endTermSeg.endPt;
    MultiReportLists& lists = GetMultiReportLists();
    if (shape.IsEntryAttached() && shape.IsNoteAttached()) {
        const Note_Att_Smartshape_Object report(identity, a.inst, a.davOrEntry, shape.startNoteID, b.inst,
                                                b.davOrEntry, shape.endNoteID);
        // Remove is repeated until it finds no match, since a shape can have one report for each
        // drawn segment.
        while (lists.Remove(report)) {
        }
    } else if (shape.IsEntryAttached()) {
        const Entry_Att_Smartshape_Object report(identity, a.inst, a.davOrEntry, b.inst, b.davOrEntry);
        while (lists.Remove(report)) {
        }
    } else if (shape.IsType38Or39()) {
        const Lyric_Att_Smartshape_Object report(identity, a.inst, a.davOrEntry, shape.startLyricNum, b.inst,
                                                 b.davOrEntry, shape.endLyricNum);
        while (lists.Remove(report)) {
        }
    } else {
        const Meas_Att_Smartshape_Object report(identity, a.inst, a.meas, b.inst, b.meas);
        while (lists.Remove(report)) {
        }
    }
}

// Loads the record first, because its ends are what lead to the marks. Returns false, with nothing
// touched, when the id has no record.
bool DeleteSmartShape(uint16_t id)
{
    SMARTSHAPE shape;
    if (!shape.Load(id))
        return false;
    const SsEndPt& left = shape.startTermSeg.endPt;
    const SsEndPt& right = shape.endTermSeg.endPt;
    // The measures keep their smart-shape flag: the flag only says marks may
    // exist, and the next update of the measure settles it. Only the
    // measures that hold marks are visited: the ends may name measures far
    // past the last one with marks, and a lookup for each measure named
    // would cost more than the rest of the delete.
    for (int32_t m = left.meas; m > 0 && m <= right.meas; ++m) {
        // Jumps to the next measure with marks. With ends 2 and 500 and marks in 2 and 4, the loop
        // visits 2, asks again from 3, gets 4, and stops once the answer is 0 or lies past 500.
        m = NextMeasureWithSmartShapeMarks(int16_t(m));
        if (m <= 0 || m > right.meas)
            break;
        SmartShapeMeasMark mark;
        const int16_t at = mark.Create(int16_t(id), int16_t(m));
        // The marks of this measure all belong to other shapes, so they stay.
        if (at == int16_t(kNoSmartShapeMark))
            continue;
        DeleteCenterShape(int16_t(id), mark.centerShapeNum);
        DeleteSmartShapeMeasMark(int16_t(m), at);
    }
    if (!shape.CheckAttachFlags()) {
        DeleteShapeEntMark(int16_t(id), left.davOrEntry);
        // A shape that starts and ends on one entry needs a single removal.
        if (right.davOrEntry != left.davOrEntry)
            DeleteShapeEntMark(int16_t(id), right.davOrEntry);
    }
    DeleteOtherRecords(kSmartShapeTag, id, 0, 0x7FFF);
    // The reports are matched from the copy loaded above, so this still works with the stored
    // record gone.
    RemoveSmartShapeReports(shape, id);
    return true;
}

// Gives 1 as soon as one group of the record differs in some or all of its unmasked bits, and 2
// when none does or there is no suitable manager.
int32_t CompareSmartShapeWithScore(uint16_t id, bool measureAttached)
{
    (void)measureAttached;
    OtherCmperMapPartialSharedMgr* mgr = GetSmartShapePartialManager();
    if (!mgr)
        return 2;
    OTHERBLOCK zero[kSmartShapeIncidents] = {};
    OTHERBLOCK mask[kSmartShapeIncidents];
    // The tail fill must come after this call, which leaves those bytes zero and so open to
    // comparison.
    SmartShapeGroups(GetSmartShapeScoreMask(), mask);
    // The eighth group's four bytes past the record are never compared.
    std::memset(reinterpret_cast<unsigned char*>(&mask[kSmartShapeIncidents - 1]) + 8, 0xFF, 4);
    const int16_t part = GetCurrentRecordPartID();
    int32_t result = 2;
    for (int16_t i = 0; i < kSmartShapeIncidents && result != 1; ++i) {
        const int32_t r = mgr->CompareWithParts(id, part, i, &zero[i], &mask[i]);
        if (r == kMasksAllDiffer || r == kMasksMixed)
            result = 1;
    }
    return result;
}

void UpdateSmartShapePartMasks(int32_t a, uint16_t id, bool measureAttached, int32_t mode)
{
    (void)a;
    (void)measureAttached;
    (void)mode;
    OtherCmperMapPartialSharedMgr* mgr = GetSmartShapePartialManager();
    if (!mgr)
        return;
    // The record manager's push to the parts is its masked save, which
    // stores nothing: the parts keep what they have.
    OTHERBLOCK values[kSmartShapeIncidents] = {};
    OTHERBLOCK mask[kSmartShapeIncidents];
    SmartShapeGroups(GetSmartShapeScoreMask(), mask);
    for (int16_t i = 0; i < kSmartShapeIncidents; ++i)
        mgr->SaveMasked(OtherRecKey(kSmartShapeTag, id, 0, i), &values[i], &mask[i], mgr->GetUndoList());
}

// Besides the record's bytes, the load state and id must agree, so two shapes with the same
// content loaded from ids 5 and 6 are not equal.
bool SMARTSHAPE::Equals(const SMARTSHAPE& other) const
{
    return std::memcmp(static_cast<const SmartShapeData*>(this), static_cast<const SmartShapeData*>(&other),
                       sizeof(SmartShapeData)) == 0 &&
           loaded == other.loaded && loadedId == other.loadedId;
}

// Copies one placement aspect from the other shape and returns true only if this record's bytes
// changed. Matching equal values, or an aspect not listed, gives false.
bool SMARTSHAPE::MatchAttribute(const SMARTSHAPE& other, int32_t aspect)
{
    // For entry-attached shapes davOrEntry is an entry number, which can't be copied as a
    // position.
    if (IsEntryAttached() || other.IsEntryAttached())
        return false;
    const SMARTSHAPE before = *this;
    // The staff (inst) is left out on purpose of the copy, so the shape stays on its own staff.
    auto copyPlace = [](SsEndPt& to, const SsEndPt& from) {
        to.meas = from.meas;
        to.davOrEntry = from.davOrEntry;
    };
    switch (aspect) {
    case 0:
        copyPlace(startTermSeg.endPt, other.startTermSeg.endPt);
        break;
    case 2:
        copyPlace(endTermSeg.endPt, other.endTermSeg.endPt);
        break;
    case 3:
        copyPlace(startTermSeg.endPt, other.startTermSeg.endPt);
        copyPlace(endTermSeg.endPt, other.endTermSeg.endPt);
        break;
    case 4:
        startTermSeg.endPtAdj.yoffset = other.startTermSeg.endPtAdj.yoffset;
        break;
    // Moves both ends by the same amount, which keeps the slope. With heights 10 and 20 the centre
    // is 15; matching a centre of 40 adds 25 and gives 35 and 45.
    case 5: {
        const int32_t delta = SmartShapeVerticalCentre(other) - SmartShapeVerticalCentre(*this);
        if (delta != 0) {
            startTermSeg.endPtAdj.yoffset = int16_t(startTermSeg.endPtAdj.yoffset + delta);
            endTermSeg.endPtAdj.yoffset = int16_t(endTermSeg.endPtAdj.yoffset + delta);
        }
        break;
    }
    case 6:
        endTermSeg.endPtAdj.yoffset = other.endTermSeg.endPtAdj.yoffset;
        break;
    case 7:
        startTermSeg.endPtAdj.yoffset = other.startTermSeg.endPtAdj.yoffset;
        endTermSeg.endPtAdj.yoffset = other.endTermSeg.endPtAdj.yoffset;
        break;
    default:
        break;
    }
    return std::memcmp(static_cast<const SmartShapeData*>(this), static_cast<const SmartShapeData*>(&before),
                       sizeof(SmartShapeData)) != 0;
}

// Fits a bend to the notation of its start staff when that differs from the source's. True is
// returned only for the change to a curved bend; the change to an angled one also returns false,
// so the result doesn't tell whether the shape was altered.
bool SMARTSHAPE::AdjustBendKindForStaff(bool sourceOnTablature, const TENTRY& startEntry, const TENTRY& endEntry)
{
    const int16_t type = GetShapeType();
    if (type != kSmartShapeBendAngled && type != kSmartShapeBendCurved)
        return false;
    const StaffSpec spec(startTermSeg.endPt.inst, startTermSeg.endPt.meas, 0);
    const bool onTablature = spec.GetNotationStyle() == kSmartShapeTabNotation;
    if (sourceOnTablature) {
        if (!onTablature && type == kSmartShapeBendCurved) {
            flag |= kSmartShapeTypeValid;
            shapeType = kSmartShapeBendAngled;
            // The line style and note ids go with the curved form set below, so they are cleared
            // together with the type.
            ssLineStyleID = 0;
            startNoteID = 0;
            endNoteID = 0;
        }
        return false;
    }
    if (!onTablature || type != kSmartShapeBendAngled)
        return false;
    flag |= kSmartShapeTypeValid;
    shapeType = kSmartShapeBendCurved;
    ssLineStyleID = BendCurveLineStyle;
    // The curved bend is tied to notes, so each end takes an id from its own entry; 0 remains when
    // that entry has none.
    startNoteID = TopNoteIdOf(startEntry);
    endNoteID = TopNoteIdOf(endEntry);
    return true;
}

// The source supplies only the notation style of its start staff; the entries are this shape's
// own, so its ends must already hold their final entry numbers.
bool SMARTSHAPE::AdjustBendKindFrom(const SMARTSHAPE& source)
{
    const int16_t type = GetShapeType();
    if (type != kSmartShapeBendAngled && type != kSmartShapeBendCurved)
        return false;
    const StaffSpec sourceSpec(source.startTermSeg.endPt.inst, source.startTermSeg.endPt.meas, 0);
    const bool sourceOnTablature = sourceSpec.GetNotationStyle() == kSmartShapeTabNotation;
    ENTRYREC startStored;
    ENTRYREC endStored;
    LoadEntry(startTermSeg.endPt.davOrEntry, &startStored);
    LoadEntry(endTermSeg.endPt.davOrEntry, &endStored);
    const TENTRY startEntry = TENTRY::InitFromStoredEntry(startStored);
    const TENTRY endEntry = TENTRY::InitFromStoredEntry(endStored);
    return AdjustBendKindForStaff(sourceOnTablature, startEntry, endEntry);
}

// Gives the staff settings in force at each end's measure and position. Either pointer may be null
// when that end isn't wanted.
void SMARTSHAPE::GetEndStaffSpecs(StaffSpec* start, StaffSpec* end) const
{
    const SsEndPt& a = startTermSeg.endPt;
    const SsEndPt& b = endTermSeg.endPt;
    const StaffSpec first(a.inst, a.meas, GetSmartShapeEndPosition(*this, true));
    StaffSpec last = first;
    const int32_t endPosition = GetSmartShapeEndPosition(*this, false);
    // On a shared staff the start's settings are carried on to the end point; another staff needs
    // settings of its own.
    if (b.inst == a.inst)
        last.UpdateAtPoint(b.meas, endPosition);
    else
        last = StaffSpec(b.inst, b.meas, endPosition);
    if (start)
        *start = first;
    if (end)
        *end = last;
}

// Checks one mark of a measure and clears it away if its shape has no staff left. True means a
// whole shape was deleted; removing just a stray mark returns false, yet still changes the index.
bool CheckSmartShapeMeasMark(int16_t measure, int16_t* incident)
{
    if (!incident)
        return false;
    SmartShapeMeasMark mark;
    if (!mark.Load(measure, *incident))
        return false;
    const int16_t staff = GetSmartShapeStaff(uint16_t(mark.shapeNum));
    if (staff < 1) {
        DeleteSmartShapeMeasMark(measure, *incident);
        // The index steps back so that a caller counting upwards lands on the same slot again:
        // after removing mark 2 it holds 1, and the next step returns to 2.
        --*incident;
        return false;
    }
    StaffSpec spec;
    // The staff still exists, so the mark and its shape are kept.
    if (spec.LoadStaff(staff))
        return false;
    // This also removes the shape's marks in its measures, including the one being checked, hence
    // the step back below.
    if (!DeleteSmartShape(uint16_t(mark.shapeNum)))
        return false;
    --*incident;
    return true;
}
