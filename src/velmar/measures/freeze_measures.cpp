/*
 * Keeps each frozen run of measures as one record stored under the run's first measure, with the
 * measure after the run as its main value. Stepping and range deletion both collect the stored
 * keys in a span first, then load or delete by key.
 */
#include "velmar/measures/freeze_measures.h"

#include "velmar/db/record_access_other.h"
#include "velmar/util/stvlist.h"

namespace {

// The stored payload: measure, mode, then eight zero bytes.
struct FreezePayload {
    int16_t measure = 0;
    int16_t mode = 1;
    int16_t zero[4] = {};
};
static_assert(sizeof(FreezePayload) == 12);

}  // namespace

FreezeMeasures::FreezeMeasures(int16_t k) : key(k)
{
    if (k > 0)
        Load(k);
}

bool FreezeMeasures::Load(int16_t k)
{
    // The fields are reset before the lookup, so a failed load leaves the new key with measure 0
    // and mode 1, not the values of the record held before.
    key = k;
    measure = 0;
    mode = 1;
    if (k <= 0)
        return false;
    FreezePayload payload;
    if (!LoadOtherRecord(kFreezeMeasuresTag, uint16_t(k), 0, &payload, nullptr))
        return false;
    measure = payload.measure;
    mode = payload.mode;
    return true;
}

bool FreezeMeasures::Save()
{
    if (key <= 0)
        return false;
    mode = 1;
    FreezePayload payload;
    payload.measure = measure;
    payload.mode = mode;
    // An existing record is overwritten; otherwise one is created, where a negative result means
    // failure.
    if (OtherRecordExists(kFreezeMeasuresTag, uint16_t(key), 0))
        return SaveOtherRecord(kFreezeMeasuresTag, uint16_t(key), 0, &payload);
    return CreateOtherRecord(kFreezeMeasuresTag, uint16_t(key), &payload) >= 0;
}

bool FreezeMeasures::Next()
{
    if (key >= 0x7FFF)
        return false;
    STVLIST<uint16_t> keys;
    if (!CollectOtherCmpers(kFreezeMeasuresTag, uint16_t(key + 1), 0x7FFF, keys) || keys.GetCount() == 0)
        return false;
    // Relies on the keys being collected in ascending order, so the first is the nearest.
    return Load(int16_t(keys[0]));
}

bool FreezeMeasures::Previous()
{
    if (key <= 1)
        return false;
    STVLIST<uint16_t> keys;
    if (!CollectOtherCmpers(kFreezeMeasuresTag, 1, uint16_t(key - 1), keys) || keys.GetCount() == 0)
        return false;
    return Load(int16_t(keys[keys.GetCount() - 1]));
}

void UnfreezeMeasureRange(int16_t first, int16_t last)
{
    if (last < first || last < 1)
        return;
    // Only the key decides: a run with key 3 and measure 9 survives a range of 5 to 8, though it
    // covers those measures.
    STVLIST<uint16_t> keys;
    if (!CollectOtherCmpers(kFreezeMeasuresTag, uint16_t(first < 1 ? 1 : first), uint16_t(last), keys))
        return;
    for (int32_t i = 0; i < keys.GetCount(); ++i)
        DeleteOtherRecords(kFreezeMeasuresTag, keys[i], 0, CountOtherIncidents(kFreezeMeasuresTag, keys[i]));
}
