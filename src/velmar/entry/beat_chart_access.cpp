/*
 * Keeps one measure's beat chart in a single shared cache and moves it between that cache and the
 * stored records. The getters first make sure the asked measure is loaded, keyed by measure,
 * document and part. They hand out pointers into the cache, which hold only until the list is
 * loaded again. Changes made through them reach the document when SaveBeatChartCache runs.
 */
#include "velmar/entry/beat_chart_access.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"

void ReloadBeatChartCache(int16_t measure)
{
    BeatChartCache& cache = TheBeatChartCache;
    cache.items.SetCount(0);
    STVLIST<OTHERBLOCK> stored;
    LoadAllOtherRecords(kBeatChartTag, uint16_t(measure), stored);
    if (stored.GetCount() > 0 && cache.items.SetCount(stored.GetCount())) {
        for (int32_t i = 0; i < stored.GetCount(); ++i) {
            BEATCHARTSTUFF item;
            // Only the stored bytes come from the record; the work positions keep their defaults
            // until a chart build fills them.
            std::memcpy(static_cast<void*>(&item), stored.GetItems() + i, sizeof(OTHERBLOCK));
            cache.items.GetItems()[i] = item;
        }
    }
    cache.builtWidth = 0;
}

void EnsureBeatChartLoaded(int16_t measure)
{
    if (measure == 0)
        return;
    BeatChartCache& cache = TheBeatChartCache;
    const int16_t part = int16_t(CurrentPartID);
    if (cache.measure == measure && cache.document == CurrentDocumentIdentity() && cache.partId == part)
        return;
    // The key is set before the load, so a measure without a chart stays cached as empty and is
    // not read again on each call.
    cache.measure = measure;
    cache.document = CurrentDocumentIdentity();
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

bool SetBeatChartHeader(int16_t measure, const BEATCHARTSTUFF& header)
{
    BEATCHARTSTUFF* items = GetBeatChartItems(measure);
    if (!items)
        return false;
    std::memcpy(static_cast<void*>(items), &header, sizeof(OTHERBLOCK));
    return true;
}

// Points must be in ascending dura. With points at 0, 1024 and 2048 in items 1 to 3, vdu 1500
// stops at item 3 and gives 2.
int16_t SearchBeatChartPoints(const BEATCHARTSTUFF* items, int32_t count, int32_t vdu)
{
    for (int32_t i = 1; i < count; ++i) {
        if (items[i].dura == vdu)
            return int16_t(i);
        if (items[i].dura > vdu)
            return int16_t(i - 1);
    }
    return int16_t(count - 1);
}

int16_t FindBeatChartPoint(int16_t measure, int32_t vdu, BEATCHARTSTUFF* out)
{
    if (out)
        std::memset(static_cast<void*>(out), 0, sizeof(OTHERBLOCK));
    const int16_t count = GetBeatChartCount(measure);
    const BEATCHARTSTUFF* items = GetBeatChartItems(0);
    if (count < 2 || !items)
        return -1;
    const int16_t index = SearchBeatChartPoints(items, count, vdu);
    if (index < 1)
        return -1;
    if (out)
        std::memcpy(static_cast<void*>(out), items + index, sizeof(OTHERBLOCK));
    return index;
}

void SaveBeatChartCache(int16_t measure)
{
    BeatChartCache& cache = TheBeatChartCache;
    const int16_t count = GetBeatChartCount(measure);
    BEATCHARTSTUFF* items = GetBeatChartItems(0);
    // With an empty cache nothing is written or deleted, so stored records stay as they are.
    if (count == 0 || !items) {
        cache.builtWidth = 0;
        return;
    }
    const uint16_t cmper = uint16_t(cache.measure);
    for (int16_t i = 0; i < count; ++i)
        SaveOtherRecord(kBeatChartTag, cmper, i, items + i);
    // A point whose tight position was never set takes the next point's, so
    // the tight layout never runs backwards; the first point stays at 0.
    int16_t carried = items[0].nextPosi;
    // Walking backwards lets a run of zeros take one value: with minPos 40, 0, 0 in points 1 to 3
    // and a header nextPosi of 120, points 2 and 3 both become 120.
    for (int16_t i = int16_t(count - 1); i >= 1; --i) {
        if (i > 1 && items[i].minPos == 0) {
            items[i].minPos = carried;
            SaveOtherRecord(kBeatChartTag, cmper, i, items + i);
        }
        carried = items[i].minPos;
    }
    // A failed delete ends the loop, which could otherwise test the same index forever.
    while (OtherRecordExists(kBeatChartTag, cmper, count))
        if (!DeleteOtherRecord(kBeatChartTag, cmper, count))
            break;
    cache.builtWidth = 0;
}
