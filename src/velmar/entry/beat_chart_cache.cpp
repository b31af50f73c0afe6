#include "velmar/entry/beat_chart_cache.h"

BeatChartCache TheBeatChartCache;

void InvalidateBeatChartCache()
{
    if (TheBeatChartCache.measure != 0) {
        TheBeatChartCache.items.SetCount(0);
        TheBeatChartCache.measure = 0;
    }
    TheBeatChartCache.builtWidth = 0;
}

int16_t GetCachedBeatChartMeasure()
{
    return TheBeatChartCache.measure;
}

int16_t GetBeatChartBuiltWidth()
{
    return TheBeatChartCache.builtWidth;
}
