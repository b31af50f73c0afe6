#include "velmar/shapes/smart_shape.h"

#include <cstring>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/entryrec.h"
#include "velmar/layout/mspec.h"

namespace {

constexpr int16_t kShapeIncidences = 3;         // 36 bytes in 12-byte other records
constexpr int16_t kCenterShapeIncidences = 3;   // 22 bytes in 10-byte detail records
constexpr int16_t kLastShapeId = 0x7FFF;

void SetStoredSmartShapeFlag(int32_t entryNumber, bool on)
{
    ENTRYREC stored;
    if (!LoadEntry(entryNumber, &stored))
        return;
    const uint16_t flags2 = on ? uint16_t(stored.flags2 | kEntryHasSmartShapes)
                               : uint16_t(stored.flags2 & ~kEntryHasSmartShapes);
    if (flags2 == stored.flags2)
        return;
    stored.flags2 = flags2;
    SaveEntry(&stored);
}

void DeleteEntryMarksOfShape(int32_t entryNumber, int16_t shapeId)
{
    if (entryNumber == 0)
        return;
    for (int16_t i = CountEntryDetailIncidents(kSmartShapeEntMarkTag, entryNumber) - 1; i >= 0; --i) {
        SmartShapeEntMark mark;
        if (mark.Load(entryNumber, i) && mark.shapeId == shapeId)
            DeleteEntryDetailRecord(kSmartShapeEntMarkTag, entryNumber, i);
    }
    if (CountEntryDetailIncidents(kSmartShapeEntMarkTag, entryNumber) == 0)
        SetStoredSmartShapeFlag(entryNumber, false);
}

void DeleteMeasureMarksOfShape(int16_t measure, int16_t shapeId)
{
    for (int16_t i = CountOtherIncidents(kSmartShapeMeasMarkTag, uint16_t(measure)) - 1; i >= 0; --i) {
        SmartShapeMeasMark mark;
        if (mark.Load(measure, i) && mark.shapeId == shapeId)
            DeleteOtherRecord(kSmartShapeMeasMarkTag, uint16_t(measure), i);
    }
    if (CountOtherIncidents(kSmartShapeMeasMarkTag, uint16_t(measure)) > 0)
        return;
    MSPEC spec;
    if (spec.Load(measure) && (spec.record.auxflag & kAuxflagSmartShapes)) {
        spec.record.auxflag &= uint16_t(~kAuxflagSmartShapes);
        spec.Save();
    }
}

}  // namespace

// ---- SMARTSHAPE ---------------------------------------------------------------

bool SMARTSHAPE::Load(int16_t shapeId)
{
    char buffer[kShapeIncidences * 12] = {};
    SmartShapeData& data = *this;
    if (shapeId <= 0 ||
        LoadOtherRecords(kSmartShapeTag, uint16_t(shapeId), 0, kShapeIncidences, buffer, nullptr) != kShapeIncidences) {
        data = SmartShapeData();
        return false;
    }
    std::memcpy(static_cast<void*>(&data), buffer, sizeof(SmartShapeData));
    return true;
}

bool SMARTSHAPE::Save(int16_t shapeId, int16_t, int16_t) const
{
    if (shapeId <= 0)
        return false;
    char buffer[kShapeIncidences * 12] = {};
    std::memcpy(buffer, static_cast<const SmartShapeData*>(this), sizeof(SmartShapeData));
    if (CountOtherIncidents(kSmartShapeTag, uint16_t(shapeId)) == kShapeIncidences)
        return SaveOtherRecords(kSmartShapeTag, uint16_t(shapeId), 0, kShapeIncidences, buffer);
    DeleteOtherRecords(kSmartShapeTag, uint16_t(shapeId), 0, 0x7FFF);
    return CreateOtherRecords(kSmartShapeTag, uint16_t(shapeId), kShapeIncidences, buffer) == 0;
}

namespace {
void ReadEnd(const ShapeEndPoint& end, int16_t* staff, int16_t* measure, int32_t* entryNumber, int16_t* extra)
{
    if (staff)
        *staff = end.staff;
    if (measure)
        *measure = end.measure;
    if (entryNumber)
        *entryNumber = end.entryNumber;
    if (extra)
        *extra = end.noteId;
}
}  // namespace

void SMARTSHAPE::GetLeftEndpoint(int16_t* staff, int16_t* measure, int32_t* entryNumber, int16_t* extra) const
{
    ReadEnd(left, staff, measure, entryNumber, extra);
}

void SMARTSHAPE::GetRightEndpoint(int16_t* staff, int16_t* measure, int32_t* entryNumber, int16_t* extra) const
{
    ReadEnd(right, staff, measure, entryNumber, extra);
}

void SMARTSHAPE::SetLeftEndpoint(int16_t staff, int16_t measure, int32_t entryNumber, int16_t extra)
{
    left = {staff, measure, entryNumber, extra};
}

void SMARTSHAPE::SetRightEndpoint(int16_t staff, int16_t measure, int32_t entryNumber, int16_t extra)
{
    right = {staff, measure, entryNumber, extra};
}

void SMARTSHAPE::AdaptToEnds(const SMARTSHAPE& source)
{
    shapeType = source.shapeType;
}

bool SMARTSHAPE::CheckAttachFlags() const
{
    return !(flags & kSmartShapeNotMeasureAttached) && shapeType != 38 && shapeType != 39;
}

// ---- Marks and centre shapes ----------------------------------------------------

bool SmartShapeEntMark::Load(int32_t entryNumber, int16_t incidence)
{
    if (LoadEntryDetailRecord(kSmartShapeEntMarkTag, entryNumber, incidence, this, nullptr))
        return true;
    *this = SmartShapeEntMark();
    return false;
}

int16_t SmartShapeEntMark::Add(int32_t entryNumber) const
{
    if (entryNumber == 0 || shapeId <= 0)
        return -1;
    SetStoredSmartShapeFlag(entryNumber, true);
    return CreateEntryDetailRecord(kSmartShapeEntMarkTag, entryNumber, this);
}

bool SmartShapeMeasMark::Load(int16_t measure, int16_t incidence)
{
    if (measure > 0 && LoadOtherRecord(kSmartShapeMeasMarkTag, uint16_t(measure), incidence, this, nullptr))
        return true;
    *this = SmartShapeMeasMark();
    return false;
}

int16_t SmartShapeMeasMark::Find(int16_t shape, int16_t measure)
{
    const int16_t count = measure > 0 ? CountOtherIncidents(kSmartShapeMeasMarkTag, uint16_t(measure)) : 0;
    for (int16_t i = 0; i < count; ++i) {
        if (Load(measure, i) && shapeId == shape)
            return i;
    }
    *this = SmartShapeMeasMark();
    shapeId = shape;
    return -1;
}

int16_t SmartShapeMeasMark::StoreAt(int16_t measure) const
{
    MSPEC spec;
    if (measure <= 0 || !spec.Load(measure))
        return -1;
    if (!(spec.record.auxflag & kAuxflagSmartShapes)) {
        spec.record.auxflag |= kAuxflagSmartShapes;
        spec.Save();
    }
    return CreateOtherRecord(kSmartShapeMeasMarkTag, uint16_t(measure), this);
}

bool SmartShapeCenterShape::Load(int16_t shapeId, int16_t number)
{
    char buffer[kCenterShapeIncidences * 10] = {};
    if (shapeId > 0 && number > 0 &&
        LoadDetailRecords(kSmartShapeCenterShapeTag, uint16_t(shapeId), uint16_t(number), 0, kCenterShapeIncidences,
                          buffer, nullptr) == kCenterShapeIncidences) {
        std::memcpy(words, buffer, sizeof(words));
        return true;
    }
    *this = SmartShapeCenterShape();
    return false;
}

bool SmartShapeCenterShape::Save(int16_t shapeId, int16_t number) const
{
    if (shapeId <= 0 || number <= 0)
        return false;
    char buffer[kCenterShapeIncidences * 10] = {};
    std::memcpy(buffer, words, sizeof(words));
    const uint16_t c1 = uint16_t(shapeId), c2 = uint16_t(number);
    if (CountDetailIncidents(kSmartShapeCenterShapeTag, c1, c2) == kCenterShapeIncidences)
        return SaveDetailRecords(kSmartShapeCenterShapeTag, c1, c2, 0, kCenterShapeIncidences, buffer);
    DeleteDetailRecords(kSmartShapeCenterShapeTag, c1, c2, 0, 0x7FFF);
    return CreateDetailRecords(kSmartShapeCenterShapeTag, c1, c2, kCenterShapeIncidences, buffer) == 0;
}

// ---- Numbers and deletion ----------------------------------------------------

int16_t NewSmartShapeID()
{
    for (int16_t id = 1; id < kLastShapeId; ++id) {
        if (!OtherRecordExists(kSmartShapeTag, uint16_t(id), 0))
            return id;
    }
    return 0;
}

int16_t NewCenterShapeNumber(int16_t shapeId)
{
    for (int16_t n = 1; n < kLastShapeId; ++n) {
        if (!DetailRecordExists(kSmartShapeCenterShapeTag, uint16_t(shapeId), uint16_t(n), 0))
            return n;
    }
    return 0;
}

bool DeleteSmartShape(int16_t shapeId)
{
    SMARTSHAPE shape;
    if (!shape.Load(shapeId))
        return false;
    for (int16_t m = shape.left.measure; m > 0 && m <= shape.right.measure; ++m) {
        SmartShapeMeasMark mark;
        if (mark.Find(shapeId, m) >= 0 && mark.centerShape > 0)
            DeleteDetailRecords(kSmartShapeCenterShapeTag, uint16_t(shapeId), uint16_t(mark.centerShape), 0, 0x7FFF);
        DeleteMeasureMarksOfShape(m, shapeId);
    }
    DeleteEntryMarksOfShape(shape.left.entryNumber, shapeId);
    if (shape.right.entryNumber != shape.left.entryNumber)
        DeleteEntryMarksOfShape(shape.right.entryNumber, shapeId);
    return DeleteOtherRecords(kSmartShapeTag, uint16_t(shapeId), 0, 0x7FFF);
}

void DeleteSmartShapeEntMarks(int32_t entryNumber)
{
    DeleteEntryDetailRecords(kSmartShapeEntMarkTag, entryNumber, 0, 0x7FFF);
    SetStoredSmartShapeFlag(entryNumber, false);
}

bool DeleteSmartShapesOfEntry(int32_t entryNumber, int16_t noteId)
{
    bool deleted = false;
    for (int16_t i = CountEntryDetailIncidents(kSmartShapeEntMarkTag, entryNumber) - 1; i >= 0; --i) {
        SmartShapeEntMark mark;
        SMARTSHAPE shape;
        if (!mark.Load(entryNumber, i))
            continue;
        if (!shape.Load(mark.shapeId)) {
            DeleteEntryDetailRecord(kSmartShapeEntMarkTag, entryNumber, i);
            continue;
        }
        const bool onNote = (shape.left.entryNumber == entryNumber && shape.left.noteId == noteId) ||
                            (shape.right.entryNumber == entryNumber && shape.right.noteId == noteId);
        if (noteId != 0 && !onNote)
            continue;
        deleted = DeleteSmartShape(mark.shapeId) || deleted;
        // The index may now be past the end; the loop only counts down.
        const int16_t left = CountEntryDetailIncidents(kSmartShapeEntMarkTag, entryNumber);
        if (i > left)
            i = left;
    }
    if (noteId == 0 && CountEntryDetailIncidents(kSmartShapeEntMarkTag, entryNumber) == 0)
        SetStoredSmartShapeFlag(entryNumber, false);
    return deleted;
}

// ---- Moving and copying shapes between measures ------------------------------------

int16_t SmartShapeMeasMark::Add(int16_t measure) const
{
    MSPEC spec;
    if (measure <= 0 || shapeId <= 0 || !spec.Load(measure))
        return -1;
    if (!(spec.record.auxflag & kAuxflagSmartShapes)) {
        spec.record.auxflag |= kAuxflagSmartShapes;
        spec.Save();
    }
    SmartShapeMeasMark existing;
    const int16_t at = existing.Find(shapeId, measure);
    if (at >= 0)
        return SaveOtherRecord(kSmartShapeMeasMarkTag, uint16_t(measure), at, this) ? at : int16_t(-1);
    return CreateOtherRecord(kSmartShapeMeasMarkTag, uint16_t(measure), this);
}

int16_t DuplicateSmartShape(int16_t shapeId)
{
    SMARTSHAPE shape;
    if (!shape.Load(shapeId))
        return 0;
    const int16_t newId = NewSmartShapeID();
    if (newId <= 0 || !CopyOtherCmper(kSmartShapeTag, uint16_t(shapeId), uint16_t(newId)))
        return 0;
    return newId;
}

void DeleteSmartShapeMeasMarks(int16_t shapeId, int16_t measure)
{
    if (measure > 0)
        DeleteMeasureMarksOfShape(measure, shapeId);
}
