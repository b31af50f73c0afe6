/*
 * Reads, writes and deletes a system's record under one fixed tag, keyed by the system number cast
 * to unsigned.
 */
#include "velmar/layout/split_measure_rec.h"

#include "velmar/db/record_access_other.h"

void SplitMeasureRec::Init(int16_t system)
{
    *this = SplitMeasureRec();
    // The result is dropped, since a system without a record just keeps the zeros.
    Load(system);
}

bool SplitMeasureRec::Load(int16_t system)
{
    // A missing record loads as zeros.
    return LoadOtherRecord(kSplitMeasureTag, uint16_t(system), 0, this, nullptr);
}

bool SplitMeasureRec::Save(int16_t system) const
{
    return SaveOtherRecord(kSplitMeasureTag, uint16_t(system), 0, this);
}

bool DeleteSplitMeasureRec(int16_t system)
{
    return DeleteOtherRecords(kSplitMeasureTag, uint16_t(system), 0, kIncidentAfterLast);
}
