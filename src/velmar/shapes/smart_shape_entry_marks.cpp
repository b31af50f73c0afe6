#include "velmar/shapes/smart_shape_entry_marks.h"

#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/entryrec.h"

// Least form: the shape's marks on its other entry and in its measures stay
// until the smart-shape records themselves are read here.
bool DeleteSmartShapesOfEntry(int32_t entryNumber, int16_t noteId)
{
    if (noteId != 0)
        return false;
    bool deleted = false;
    int16_t count = 0;
    for (int16_t incident = 0; incident == 0 || incident < count; ++incident) {
        uint16_t mark[5] = {};
        if (!LoadEntryDetailRecord(kSmartShapeEntryMarkTag, entryNumber, incident, mark, &count))
            break;
        if (mark[0] != 0 && DeleteOtherRecords(kSmartShapeTag, mark[0], 0, 0x7FFF))
            deleted = true;
    }
    DeleteEntryDetailRecords(kSmartShapeEntryMarkTag, entryNumber, 0, 0x7FFF);
    ENTRYREC stored;
    if (LoadEntry(entryNumber, &stored) && (stored.flags2 & kEntryFlags2HasSmartShapes)) {
        stored.flags2 &= uint16_t(~kEntryFlags2HasSmartShapes);
        SaveEntry(&stored);
    }
    return deleted;
}
