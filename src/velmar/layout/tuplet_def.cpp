#include "velmar/layout/tuplet_def.h"

#include "velmar/db/record_access_entry_detail.h"

namespace {

// The lowest set bit of a span among 1 ... 2048; 2048 when none of those is
// set, 64 for a zero span.
int32_t SpanUnit(int32_t span)
{
    if (span == 0)
        return 64;
    for (int32_t unit = 1; unit < 2048; unit <<= 1) {
        if (span & unit)
            return unit;
    }
    return 2048;
}

}  // namespace

bool TupletDef::Load(int32_t entryNumber, int16_t index, int16_t* count)
{
    int16_t total = 0;
    if (index >= 0 && entryNumber != 0 &&
        LoadEntryDetailRecords(kTupletDefTag, entryNumber, int16_t(index * kTupletDefIncidences),
                               kTupletDefIncidences, this, &total) == kTupletDefIncidences) {
        if (count)
            *count = int16_t(total / kTupletDefIncidences);
        return true;
    }
    *this = TupletDef();
    return false;
}

bool TupletDef::Save(int32_t entryNumber, int16_t index, bool, int16_t) const
{
    if (index < 0)
        return false;
    const int16_t first = int16_t(index * kTupletDefIncidences);
    if (EntryDetailRecordExists(kTupletDefTag, entryNumber, first))
        return SaveEntryDetailRecords(kTupletDefTag, entryNumber, first, kTupletDefIncidences, this);
    return CreateForEntry(entryNumber) >= 0;
}

int16_t TupletDef::CreateForEntry(int32_t entryNumber) const
{
    const int16_t first = CreateEntryDetailRecords(kTupletDefTag, entryNumber, kTupletDefIncidences, this);
    return first < 0 ? int16_t(-1) : int16_t(first / kTupletDefIncidences);
}

void TupletDef::SetFromDurations(int32_t span, int32_t referenceSpan)
{
    const int32_t unit = SpanUnit(span);
    tupNum = int16_t(span / unit);
    tupSymDur = int16_t(unit);
    int32_t refUnit = SpanUnit(referenceSpan);
    if (refUnit % unit == 0)
        refUnit = unit;
    refDur = int16_t(refUnit);
    refNum = int16_t(referenceSpan / refUnit);
}

bool TupletExists(int32_t entryNumber, int16_t index)
{
    return index >= 0 && EntryDetailRecordExists(kTupletDefTag, entryNumber, int16_t(index * kTupletDefIncidences));
}

bool DeleteEntryTuplet(int32_t entryNumber, int16_t index)
{
    if (index < 0)
        return false;
    return DeleteEntryDetailRecords(kTupletDefTag, entryNumber, int16_t(index * kTupletDefIncidences),
                                    kTupletDefIncidences);
}

bool DeleteEntryTuplets(int32_t entryNumber)
{
    return DeleteAllEntryDetailRecords(kTupletDefTag, entryNumber);
}
