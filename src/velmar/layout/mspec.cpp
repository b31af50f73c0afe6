#include "velmar/layout/mspec.h"

#include <cstring>

#include "stv/parts/measure_pickup.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/layout/current_document_records.h"
#include "velmar/layout/timesig.h"

namespace {

// The displayed value's flag bits 8-9 sit in bits 12-13 of newflag.
constexpr int kDisplayValueShift = 4;

}  // namespace

void MSPEC::SwapBytes(MeasSpecData* data)
{
    if (!data)
        return;
    uint16_t words[kMeasSpecDataWords];
    std::memcpy(words, data, sizeof(words));
    for (uint16_t& word : words)
        SwapBytes16(&word);
    std::memcpy(static_cast<void*>(data), words, sizeof(words));
}

void MSPEC::GetTimeSig(TIMESIG* out) const
{
    if (!out)
        return;
    out->Set(record.beats, record.divBeat, (record.auxflag & kAuxflagCompositeTop) != 0,
             (record.auxflag & kAuxflagCompositeBottom) != 0);
}

void MSPEC::SetTimeSig(const TIMESIG& value)
{
    record.beats = value.beats;
    record.divBeat = value.beatDuration;
    uint16_t aux = uint16_t(record.auxflag & ~(kAuxflagCompositeTop | kAuxflagCompositeBottom));
    if (value.IsCompositeTop())
        aux |= kAuxflagCompositeTop;
    if (value.IsCompositeBottom())
        aux |= kAuxflagCompositeBottom;
    record.auxflag = aux;
}

void MSPEC::GetDisplayTimeSig(TIMESIG* out) const
{
    if (!out)
        return;
    const bool top = (record.newflag & kNewflagDisplayTop) != 0;
    const bool bottom = (record.newflag & kNewflagDisplayBottom) != 0;
    out->Set(record.dispBeats, record.dispDivBeat, top, bottom);
    if (!top && !bottom && (record.newflag & kNewflagDisplayAbbreviated) != 0)
        out->flags |= kTimeSigSymbol;
    out->flags |= uint16_t((record.newflag & kNewflagDisplayValueMask) >> kDisplayValueShift);
}

void MSPEC::SetDisplayTimeSig(const TIMESIG& value)
{
    record.dispBeats = value.beats;
    record.dispDivBeat = value.beatDuration;
    uint16_t flags = uint16_t(record.newflag & ~(kNewflagDisplayTop | kNewflagDisplayBottom |
                                                  kNewflagDisplayAbbreviated | kNewflagDisplayValueMask));
    if (value.IsCompositeTop())
        flags |= kNewflagDisplayTop;
    if (value.IsCompositeBottom())
        flags |= kNewflagDisplayBottom;
    if ((value.flags & kTimeSigSymbol) != 0)
        flags |= kNewflagDisplayAbbreviated;
    flags |= uint16_t((value.flags & kTimeSigDisplayValueMask) << kDisplayValueShift);
    record.newflag = flags;
}

bool MSPEC::Load(int32_t measureNumber)
{
    return LoadWithMgr(measureNumber, GetMeasSpecListMgr());
}

bool MSPEC::LoadWithMgr(int32_t measureNumber, const MeasSpecListMgr* mgr)
{
    if (mgr && mgr->LoadMeasure(measureNumber, &record)) {
        measure = uint16_t(measureNumber);
        return true;
    }
    record = MeasSpecData();
    measure = 0;
    return false;
}

int32_t MSPEC::GetDuration(int32_t measureNumber, bool actual) const
{
    if (actual && measureNumber == 1) {
        const int16_t pickup = GetPickupValue(1);
        if (pickup != 0)
            return pickup;
    }
    TIMESIG timeSig;
    GetTimeSig(&timeSig);
    return timeSig.GetMeasureDuration();
}

MeasSpecListMgr* GetMeasSpecListMgr()
{
    OtherTagList* tags = GetCurrentOtherTagList();
    if (!tags)
        return nullptr;
    if (MeasSpecListMgr* found = tags->FindMeasSpecListMgr())
        return found;
    // Not made yet: the current document makes it with its undo history, as
    // it makes every manager on first use.
    return GetDocumentList().GetMeasSpecListMgr();
}

int16_t GetMeasSpecCount()
{
    const MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    return mgr ? mgr->CountMeasureSpecs() : int16_t(0);
}

int16_t GetMeasureCount()
{
    return GetMeasSpecCount();
}
