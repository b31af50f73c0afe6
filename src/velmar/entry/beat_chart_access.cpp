#include "velmar/entry/beat_chart_access.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"

namespace {

void ReloadBeatChartCache(int16_t measure)
{
    BeatChartCache& cache = TheBeatChartCache;
    cache.items.SetCount(0);
    STVLIST<OTHERBLOCK> stored;
    LoadAllOtherRecords(kBeatChartTag, uint16_t(measure), stored);
    if (stored.GetCount() > 0 && cache.items.SetCount(stored.GetCount())) {
        for (int32_t i = 0; i < stored.GetCount(); ++i) {
            BEATCHARTSTUFF item;
            std::memcpy(static_cast<void*>(&item), stored.GetItems() + i, sizeof(OTHERBLOCK));
            cache.items.GetItems()[i] = item;
        }
    }
    cache.builtWidth = 0;
}

}  // namespace

void EnsureBeatChartLoaded(int16_t measure)
{
    if (measure == 0)
        return;
    BeatChartCache& cache = TheBeatChartCache;
    const int16_t part = int16_t(CurrentPartID);
    if (cache.measure == measure && cache.document == CurrentDocumentNumber && cache.partId == part)
        return;
    cache.measure = measure;
    cache.document = CurrentDocumentNumber;
    cache.partId = part;
    ReloadBeatChartCache(measure);
}

int16_t GetBeatChartCount(int16_t measure)
{
    EnsureBeatChartLoaded(measure);
    return int16_t(TheBeatChartCache.items.GetCount());
}

BEATCHARTSTUFF* GetBeatChartItems(int16_t measure)
{
    EnsureBeatChartLoaded(measure);
    return TheBeatChartCache.items.GetCount() > 0 ? TheBeatChartCache.items.GetItems() : nullptr;
}

bool GetBeatChartHeader(int16_t measure, BEATCHARTSTUFF* out)
{
    if (!out)
        return false;
    *out = BEATCHARTSTUFF();
    out->inciZero = 1;
    const BEATCHARTSTUFF* items = GetBeatChartItems(measure);
    if (!items)
        return false;
    std::memcpy(static_cast<void*>(out), items, sizeof(OTHERBLOCK));
    return true;
}
