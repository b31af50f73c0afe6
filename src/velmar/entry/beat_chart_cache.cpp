#include "velmar/entry/beat_chart_cache.h"

#include "velmar/db/document_hooks.h"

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

namespace {

// Undo and redo may change the measures the cached charts were built from: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_beatChartHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.invalidateBeatChart = [] { InvalidateBeatChartCache(); };
    return true;
}();

}  // namespace
