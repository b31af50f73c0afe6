/*
 * Sends each record operation to the page, shape or measure functions according to the record
 * type, and defines the sort order of keys. An unknown type makes every operation fail. Only
 * measure graphics use key2 to reach their record. Save hands over to SaveNew when the key is
 * incomplete, and SaveNew writes the number it obtained back into the key.
 */
#include "velmar/placed/graphic_id.h"

#include <tuple>

#include "velmar/db/current_state.h"
#include "velmar/placed/graphic_records.h"

bool GraphicID::Load(GraphicRecord* record) const
{
    switch (recordType) {
    case kPageGraphicType: return PageGraphicExists(record, key1, number);
    case kShapeGraphicType: return ShapeGraphicExists(record, key1, number);
    case kMeasureGraphicType: return MeasureGraphicExists(record, key1, key2, number);
    default: return false;
    }
}

bool GraphicID::Save(const GraphicRecord& record, int16_t linkFlag, int16_t partFlag)
{
    // On this path the link and part flags are dropped, since SaveNew passes zeros for them.
    if (key1 == -1 || number == -1)
        return SaveNew(record);
    int16_t stored = -1;
    switch (recordType) {
    case kPageGraphicType: stored = SavePageGraphic(record, key1, number, linkFlag, partFlag); break;
    case kShapeGraphicType: stored = SaveShapeGraphic(record, key1, number); break;
    case kMeasureGraphicType: stored = SaveMeasureGraphic(record, key1, key2, number, linkFlag, partFlag); break;
    default: return false;
    }
    return stored >= 0;
}

bool GraphicID::SaveNew(const GraphicRecord& record)
{
    int16_t stored = -1;
    switch (recordType) {
    case kPageGraphicType: stored = SavePageGraphic(record, key1, kGraphicAppend, 0, 0); break;
    case kShapeGraphicType:
        // Only shape graphics can have their first key word assigned here; it must be set before
        // the save, which stores under it.
        if (key1 == -1)
            key1 = NewShapeGraphicNumber();
        stored = SaveShapeGraphic(record, key1, kGraphicAppend);
        break;
    case kMeasureGraphicType: stored = SaveMeasureGraphic(record, key1, key2, kGraphicAppend, 0, 0); break;
    default: return false;
    }
    if (stored < 0)
        return false;
    // Set only after a successful save, so a failed one leaves the number as it was.
    number = stored;
    return true;
}

bool GraphicID::Delete()
{
    switch (recordType) {
    case kPageGraphicType: return DeletePageGraphicRecord(key1, number);
    case kShapeGraphicType: return DeleteShapeGraphicRecord(key1, number);
    case kMeasureGraphicType: return DeleteMeasureGraphicRecord(key1, key2, number);
    default: return false;
    }
}

void GraphicID::DecrementIfAfter(const GraphicID& removed)
{
    // After number 3 is removed, 4 becomes 3 and 5 becomes 4, while 2 stays. A removed number of
    // -1 was never stored and shifts nothing.
    if (SameKey(removed) && removed.number >= 0 && number > removed.number)
        --number;
}

bool GraphicID::operator<(const GraphicID& other) const
{
    return std::tie(document, recordType, key1, key2, number) <
           std::tie(other.document, other.recordType, other.key1, other.key2, other.number);
}

NullGraphicID::NullGraphicID() : GraphicID(CurrentDocumentNumber, 0, -2, -2, -1) {}

bool GraphicKeyPageLess(const GraphicID& a, int16_t pageA, const GraphicID& b, int16_t pageB)
{
    // Equal keys are those where neither is less, and only then does the page decide: number 3 on
    // page 9 sorts before number 4 on page 1.
    if (a < b)
        return true;
    if (b < a)
        return false;
    return pageA < pageB;
}
