/*
 * Builds the notehead table of a staff or staff style from detail records, answers lookups in it
 * and writes it back. Load first gives each entry the document default and then lays the stored
 * characters over it, so missing records need no case of their own. GetChar falls back to the same
 * defaults. Save ends a column at its first 0, while in Load a 0 ends only the current incidence.
 */
#include "velmar/records/notehead_shapes.h"

#include "velmar/records/notehead_options.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/detail_array_storage.h"

namespace {

constexpr int32_t kCharsPerIncidence = kDetailRecordSize / 2;

}  // namespace

uint16_t NoteShapesColumnForDuration(int32_t duration)
{
    // The thresholds run from the longest down and the first that fits wins, so dotted values need
    // no case: 6144 takes the whole, 3072 the half and 1536 the quarter.
    if (duration >= 8192)
        return kNoteShapesDwhole;
    if (duration >= 4096)
        return kNoteShapesWhole;
    if (duration >= 2048)
        return kNoteShapesHalf;
    return kNoteShapesQuarter;
}

uint16_t DefaultNoteShapesChar(uint16_t column)
{
    switch (column) {
    case kNoteShapesDwhole:
        return symDwholeHead;
    case kNoteShapesWhole:
        return symWholeHead;
    case kNoteShapesHalf:
        return symHalfHead;
    case kNoteShapesQuarter:
        return symQuartHead;
    default:
        return 0;
    }
}

bool NOTESHAPES_LIST::Load(uint16_t tag, uint16_t id)
{
    if (!SetCount(kNoteShapesEntryCount))
        return false;
    NOTESHAPES_ENTRY* entries = GetItems();
    // The defaults are copied as they stand now. A later change of the document's defaults does
    // not reach these entries, whereas an entry holding 0 follows it through GetChar.
    for (int32_t i = 0; i < kNoteShapesEntryCount; ++i)
        for (uint16_t c = 0; c < kNoteShapesColumnCount; ++c)
            entries[i].chars[c] = DefaultNoteShapesChar(c);
    for (uint16_t c = 0; c < kNoteShapesColumnCount; ++c) {
        int32_t j = 0;
        // An incidence stops at its first 0; the next one goes on at the next
        // entry. Characters past the last entry are not read.
        for (int16_t e = 0; j < kNoteShapesEntryCount && e < kIncidentAfterLast; ++e) {
            DETAILBLOCK block{};
            if (!LoadDetailRecord(tag, id, c, e, &block, nullptr))
                break;
            // j counts entries across incidences while k restarts in each. At five characters
            // each, a full column of 101 takes 21 incidences: 20 give 100 characters and the last
            // gives one before the test on j ends both loops.
            for (int32_t k = 0; k < kCharsPerIncidence && j < kNoteShapesEntryCount; ++k) {
                const uint16_t character = uint16_t(block.words[k]);
                if (character == 0)
                    break;
                entries[j++].chars[c] = character;
            }
        }
    }
    DETAILBLOCK flagRecord{};
    if (LoadDetailRecord(tag, id, kNoteShapesFlagCmp2, 0, &flagRecord, nullptr))
        flag = flagRecord.words[0] != 0;
    return true;
}

bool NOTESHAPES_LIST::Save(uint16_t tag, uint16_t id) const
{
    const int32_t n = GetCount();
    if (n <= 0)
        return false;
    const NOTESHAPES_ENTRY* entries = GetItems();
    for (uint16_t c = 0; c < kNoteShapesColumnCount; ++c) {
        uint16_t column[kNoteShapesEntryCount] = {};
        int32_t length = 0;
        // With a 0 in entry 3, only entries 0 to 2 of this column are stored.
        while (length < n && length < kNoteShapesEntryCount && entries[length].chars[c] != 0) {
            column[length] = entries[length].chars[c];
            ++length;
        }
        SaveDetailArrayData(tag, id, c, 0, column, length * 2, true);
    }
    DETAILBLOCK flagRecord{};
    flagRecord.words[0] = flag ? 1 : 0;
    SaveDetailRecord(tag, id, kNoteShapesFlagCmp2, 0, &flagRecord);
    return true;
}

bool NOTESHAPES_LIST::Equals(const NOTESHAPES_LIST& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    const NOTESHAPES_ENTRY* a = GetItems();
    const NOTESHAPES_ENTRY* b = other.GetItems();
    for (int32_t i = 0; i < GetCount(); ++i)
        for (uint16_t c = 0; c < kNoteShapesColumnCount; ++c)
            if (a[i].chars[c] != b[i].chars[c])
                return false;
    return true;
}

uint16_t NOTESHAPES_LIST::GetChar(int32_t index, uint16_t column) const
{
    if (column >= kNoteShapesColumnCount)
        return 0;
    if (index < 0 || index >= kNoteShapesEntryCount || index >= GetCount() || !GetItems())
        return DefaultNoteShapesChar(column);
    const uint16_t character = GetItems()[index].chars[column];
    return character != 0 ? character : DefaultNoteShapesChar(column);
}

void NOTESHAPES_LIST::SetChar(int32_t index, uint16_t column, uint16_t character)
{
    if (column >= kNoteShapesColumnCount || index < 0 || index >= kNoteShapesEntryCount || index >= GetCount() ||
        !GetItems())
        return;
    GetItems()[index].chars[column] = character;
}

bool DeleteNoteShapes(uint16_t tag, uint16_t id)
{
    bool deleted = false;
    for (uint16_t c = 0; c <= kNoteShapesFlagCmp2; ++c)
        if (DetailRecordExists(tag, id, c, 0))
            deleted = DeleteDetailRecords(tag, id, c, 0, kIncidentAfterLast) || deleted;
    return deleted;
}
