#include "velmar/measuredraw/freeze_measures.h"

#include <cstdint>

#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/util/stvlist.h"

namespace {

// The stored payload: measure, mode, then eight zero bytes.
//
// The measure after a run that ends at the last measure a score can have
// (32767) is 32768, one more than a signed 16-bit word holds. The word keeps
// its layout and is stored as the 16 bits of the number, so a run to the last
// measure stores 0x8000; reading takes 0x8000 back as 32768. No run can end
// before the first measure, so the pattern never meant anything else, and
// every other stored value reads as it always did.
struct FreezePayload {
    int16_t measure = 0;
    int16_t mode = 1;
    int16_t zero[4] = {};
};
static_assert(sizeof(FreezePayload) == 12);

constexpr int32_t kPastLastMeasure = int32_t(kLastMeasure) + 1;

int32_t StoredToMeasure(int16_t stored)
{
    return stored == INT16_MIN ? kPastLastMeasure : stored;
}

int16_t MeasureToStored(int32_t measure)
{
    return int16_t(uint16_t(measure));
}

}  // namespace

FreezeMeasures::FreezeMeasures(int16_t k) : key(k)
{
    if (k > 0)
        Load(k);
}

bool FreezeMeasures::Load(int16_t k)
{
    key = k;
    measure = 0;
    mode = 1;
    if (k <= 0)
        return false;
    FreezePayload payload;
    if (!LoadOtherRecord(kFreezeMeasuresTag, uint16_t(k), 0, &payload, nullptr))
        return false;
    measure = StoredToMeasure(payload.measure);
    mode = payload.mode;
    return true;
}

bool FreezeMeasures::Save()
{
    if (key <= 0)
        return false;
    mode = 1;
    FreezePayload payload;
    payload.measure = MeasureToStored(measure);
    payload.mode = mode;
    if (OtherRecordExists(kFreezeMeasuresTag, uint16_t(key), 0))
        return SaveOtherRecord(kFreezeMeasuresTag, uint16_t(key), 0, &payload);
    return CreateOtherRecord(kFreezeMeasuresTag, uint16_t(key), &payload) >= 0;
}

bool FreezeMeasures::Next()
{
    if (key >= 0x7FFF)
        return false;
    STVLIST<uint16_t> keys;
    if (!CollectOtherCmpers(kFreezeMeasuresTag, uint16_t(key + 1), 0x7FFF, keys))
        return false;
    // A number whose record went (or that only another part holds) is
    // stepped over.
    const FreezeMeasures kept = *this;
    for (int32_t i = 0; i < keys.GetCount(); ++i)
        if (Load(int16_t(keys[i])))
            return true;
    *this = kept;
    return false;
}

bool FreezeMeasures::Previous()
{
    if (key <= 1)
        return false;
    STVLIST<uint16_t> keys;
    if (!CollectOtherCmpers(kFreezeMeasuresTag, 1, uint16_t(key - 1), keys))
        return false;
    const FreezeMeasures kept = *this;
    for (int32_t i = keys.GetCount() - 1; i >= 0; --i)
        if (Load(int16_t(keys[i])))
            return true;
    *this = kept;
    return false;
}

void UnfreezeMeasureRange(int16_t first, int16_t last)
{
    if (last < first || last < 1)
        return;
    STVLIST<uint16_t> keys;
    if (!CollectOtherCmpers(kFreezeMeasuresTag, uint16_t(first < 1 ? 1 : first), uint16_t(last), keys))
        return;
    for (int32_t i = 0; i < keys.GetCount(); ++i)
        DeleteOtherRecords(kFreezeMeasuresTag, keys[i], 0, CountOtherIncidents(kFreezeMeasuresTag, keys[i]));
}

void TruncateFreezeRanges(int16_t measure)
{
    FreezeMeasures run;
    while (run.Next() && run.key < measure) {
        if (measure < run.measure) {
            run.measure = measure;
            run.Save();
        }
    }
}

bool FreezeMeasureRange(int16_t first, int16_t last, int16_t mode, bool replace, bool clearBreaks)
{
    if (first < 1 || last < first)
        return false;
    // Counted in 32 bits, so that a run to the last measure a score can have
    // ends.
    for (int32_t at = first + 1; at <= last; ++at) {
        const int16_t i = int16_t(at);
        MSPEC spec;
        if (!spec.Load(i))
            continue;
        if (clearBreaks && (spec.record.meflag & kMeflagNewSystem)) {
            spec.record.meflag = uint16_t(spec.record.meflag & ~kMeflagNewSystem);
            spec.Save();
        }
        // A run never reaches over a page break.
        if (spec.record.newflag & kNewflagNewPage) {
            last = int16_t(i - 1);
            break;
        }
    }
    if (replace) {
        UnfreezeMeasureRange(first, last);
        TruncateFreezeRanges(first);
    }
    FreezeMeasures run(first);
    run.key = first;
    run.measure = int32_t(last) + 1;
    if (!run.Save())
        return false;
    // Save stores mode 1 (as the shifts do); a new run takes the caller's.
    if (mode != 1) {
        FreezePayload payload;
        payload.measure = MeasureToStored(run.measure);
        payload.mode = mode;
        return SaveOtherRecord(kFreezeMeasuresTag, uint16_t(first), 0, &payload);
    }
    return true;
}

bool GetSystemMeasureBounds(int16_t a, int16_t b, int16_t* first, int16_t* last)
{
    *first = 0;
    *last = 0;
    StaffSystemSpec system;
    if (const int16_t s = GetSystemOfMeasure(a); s != 0 && system.Load(s))
        *first = system.mestart;
    const int16_t s = GetSystemOfMeasure(b);
    if (s == 0 || !system.Load(s))
        return false;
    *last = int16_t(system.mend - 1);
    return true;
}

bool UnfreezeRegionSystems(const EREGION& region)
{
    int16_t s1 = GetSystemOfMeasure(region.GetStartMeas());
    int16_t s2 = GetSystemOfMeasure(region.GetEndMeas());
    if (s1 == 0 || s2 == 0) {
        // The layout has not placed the measures yet.
        EREGION selection;
        GetCurERegion(&selection, false);
        const int16_t page = GetPageOfMeasure(selection.GetStartMeas());
        UpdateLayout(0, page > 0 ? page : int16_t(1), false, -1, false, true, false);
        s1 = GetSystemOfMeasure(region.GetStartMeas());
        s2 = GetSystemOfMeasure(region.GetEndMeas());
    }
    if (s1 == 0 || s2 == 0)
        return false;
    StaffSystemSpec system;
    const int16_t first = system.Load(s1) ? system.mestart : int16_t(0);
    const int16_t end = system.Load(s2) ? system.mend : int16_t(0);
    if (first == 0 || end == 0)
        return false;
    UnfreezeMeasureRange(first, int16_t(end - 1));
    return true;
}

bool UnfreezeSelectedSystems()
{
    EREGION region;
    GetCurERegion(&region, false);
    return UnfreezeRegionSystems(region);
}
