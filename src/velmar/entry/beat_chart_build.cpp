/*
 * Turns a measure's cached beat chart into point positions for one width, and edits the chart's
 * reference positions. ReadWidths takes the widths and duration from the header; BuildBeatChart
 * then squeezes the tight layout, scales the reference layout or blends between layouts, depending
 * on where the asked width lies among them. Results go into the work fields of the shared cache,
 * and builtWidth records the width they belong to, so a second build for that width is skipped
 * until builtWidth is set back to 0. Edits stay in the cache until SaveBeatChartCache stores them.
 */
#include "velmar/entry/beat_chart_build.h"

#include <algorithm>

#include "velmar/entry/beat_chart_access.h"
#include "velmar/records/mspec.h"
#include "velmar/util/engine_math.h"

namespace {

// Header bit 0: set by every chart builder of the program; charts upgraded
// from older documents lack it and state their positions for the chart's
// own duration.
constexpr int16_t kChartBuiltHere = 0x0001;

// Narrows to 16 bits, so the scaled position has to fit that range.
int16_t RoundToChart(double value)
{
    return int16_t(RoundHalfAwayToInt32(value));
}

// A zero denominator, such as a measure duration of 0, gives 0 instead of a division by zero;
// distances scaled by it collapse onto their starting point.
double Ratio(double numerator, double denominator)
{
    return denominator == 0.0 ? 0.0 : numerator / denominator;
}

// The widths a header states, each at least 1 as every width computation
// takes them.
struct ChartWidths {
    int32_t reference = 1;  // g
    int32_t minimum = 1;    // d
    int32_t full = 1;       // h
    int32_t duration = 0;   // f
    int32_t offset = 0;     // m: the tight layout's x of the first point
    bool builtHere = false;
    bool raised = false;
};

// In the header the position fields hold widths: posi the reference width, nextPosi the minimum
// and minPos the full width, where 0 means the same as the reference. Item 1 is read too, so
// callers check for at least two items first.
ChartWidths ReadWidths(BEATCHARTSTUFF* items)
{
    BEATCHARTSTUFF& header = items[0];
    ChartWidths w;
    // Remembers that a stated width was below 1, so that BuildBeatChart can write the raised
    // values back to the header.
    w.raised = header.posi < 1 || header.nextPosi < 1;
    w.reference = std::max<int32_t>(header.posi, 1);
    w.minimum = std::max<int32_t>(header.nextPosi, 1);
    w.full = header.minPos != 0 ? header.minPos : w.reference;
    w.duration = header.dura;
    w.offset = items[1].minPos;
    w.builtHere = (header.inciZero & kChartBuiltHere) != 0;
    return w;
}

// The larger of a point's reference span and its tight span (the last
// point's spans end at the reference and the minimum width).
int32_t WiderSpan(const BEATCHARTSTUFF* items, int32_t count, int32_t i, const ChartWidths& w)
{
    // For a reference span from 100 to 160 and a tight span from 40 to 110, the answer is 70.
    // Taking the wider of the two keeps the natural layout from falling below either one.
    const bool last = i == count - 1;
    const int32_t referenceSpan = (last ? w.reference : items[i + 1].posi) - items[i].posi;
    const int32_t tightSpan = (last ? w.minimum : items[i + 1].minPos) - items[i].minPos;
    return std::max(referenceSpan, tightSpan);
}

// The tight, natural and full layouts of a chart whose header has bit 0;
// answers the natural width.
int32_t BuildThreeLayouts(BEATCHARTSTUFF* items, int32_t count, const ChartWidths& w)
{
    // Maps reference positions from [0, reference] onto [offset, full]. With full 500, offset 20
    // and reference 400, q is 1.2 and a posi of 100 lands at 20 + 120 = 140.
    const double q = Ratio(w.full - w.offset, w.reference);
    int32_t total = w.offset;
    for (int32_t i = 1; i < count; ++i) {
        BEATCHARTSTUFF& point = items[i];
        point.tightX = point.minPos;
        if (i > 1) {
            BEATCHARTSTUFF& prev = items[i - 1];
            prev.tightEnd = point.tightX;
            // Here total is the natural x of the current point, not yet advanced by its span. The
            // previous point's end keeps its reference distance from that x: nextPosi 90 before a
            // posi of 100 ends 10 to the left of it.
            prev.naturalEnd = int16_t(total + prev.nextPosi - point.posi);
        }
        point.naturalX = int16_t(total);
        total += WiderSpan(items, count, i, w);
        point.fullX = int16_t(w.offset + RoundToChart(point.posi * q));
        point.fullEnd = int16_t(w.offset + RoundToChart(point.nextPosi * q));
    }
    BEATCHARTSTUFF& last = items[count - 1];
    last.tightEnd = int16_t(w.minimum);
    last.naturalEnd = int16_t(total + last.nextPosi - w.reference);
    return total;
}

// Needs a width between the minimum and the full width. The tight spans add up to the minimum less
// the offset, so the natural width is never below the minimum and neither blend divides by zero.
// With minimum 200, natural 300 and width 250, p is 0.5, and a point at 80 tight and 120 natural
// goes to 100.
void BlendThreeLayouts(BEATCHARTSTUFF* items, int32_t count, const ChartWidths& w, int32_t width, int32_t measureDuration)
{
    const int32_t natural = BuildThreeLayouts(items, count, w);
    for (int32_t i = 1; i < count; ++i) {
        BEATCHARTSTUFF& point = items[i];
        if (width < natural) {
            const double p = Ratio(width - w.minimum, natural - w.minimum);
            point.xAtWidth = int16_t(point.tightX + RoundToChart((point.naturalX - point.tightX) * p));
            point.endAtWidth = int16_t(point.tightEnd + RoundToChart((point.naturalEnd - point.tightEnd) * p));
        } else {
            const double p = Ratio(width - natural, w.full - natural);
            point.xAtWidth = int16_t(point.naturalX + RoundToChart((point.fullX - point.naturalX) * p));
            point.endAtWidth = int16_t(point.naturalEnd + RoundToChart((point.fullEnd - point.naturalEnd) * p));
        }
    }
    if (measureDuration != w.duration) {
        // Positions were stated for the chart's duration: stretch them to the
        // measure's.
        const double s = Ratio(measureDuration, w.duration);
        for (int32_t i = 1; i < count; ++i) {
            BEATCHARTSTUFF& point = items[i];
            // Only the distance from the offset is scaled, so a point at the offset stays there.
            // With offset 20 and s = 0.75, an x of 100 becomes 20 + 60 = 80.
            point.xAtWidth = int16_t(w.offset + RoundToChart((point.xAtWidth - w.offset) * s));
            point.endAtWidth = int16_t(w.offset + RoundToChart((point.endAtWidth - w.offset) * s));
        }
    }
}

// For charts without header bit 0, blends straight from tight to full with no natural layout
// between. The first loop parks the full layout in xAtWidth and endAtWidth, and the second
// replaces it with the blend. They can't be merged, because a point's tightEnd is known only once
// the next point's tightX has been computed.
void BlendTwoLayouts(BEATCHARTSTUFF* items, int32_t count, const ChartWidths& w, int32_t width, int32_t measureDuration)
{
    const double a = Ratio(double(w.full - w.offset) * w.duration, double(w.reference) * measureDuration);
    const double b = Ratio(w.duration, measureDuration);
    for (int32_t i = 1; i < count; ++i) {
        BEATCHARTSTUFF& point = items[i];
        point.xAtWidth = int16_t(w.offset + RoundToChart(point.posi * a));
        point.endAtWidth = int16_t(w.offset + RoundToChart(point.nextPosi * a));
        point.tightX = RoundToChart(point.minPos * b);
        if (i > 1)
            items[i - 1].tightEnd = point.tightX;
    }
    items[count - 1].tightEnd = int16_t(w.minimum);
    const double p = Ratio(width - w.minimum, w.full - w.minimum);
    for (int32_t i = 1; i < count; ++i) {
        BEATCHARTSTUFF& point = items[i];
        point.xAtWidth = int16_t(point.tightX + RoundToChart((point.xAtWidth - point.tightX) * p));
        point.endAtWidth = int16_t(point.tightEnd + RoundToChart((point.endAtWidth - point.tightEnd) * p));
    }
}

}  // namespace

void BuildBeatChart(int16_t measure, int16_t width)
{
    EnsureBeatChartLoaded(measure);
    BeatChartCache& cache = TheBeatChartCache;
    // Checked after the load, since loading another chart resets builtWidth to 0.
    if (width == cache.builtWidth)
        return;
    const int32_t count = cache.items.GetCount();
    if (count < 2) {
        cache.builtWidth = width;
        return;
    }
    MSPEC spec;
    // Uses the cached measure number because the argument may be 0. A failed load leaves
    // builtWidth unchanged, so a later call tries again.
    if (!spec.Load(cache.measure))
        return;
    const int32_t measureDuration = spec.GetDuration(cache.measure, false);
    BEATCHARTSTUFF* items = cache.items.GetItems();
    const ChartWidths w = ReadWidths(items);
    if (w.raised) {
        // The fix stays in the cache; it reaches the document with the next save.
        items[0].posi = int16_t(w.reference);
        items[0].nextPosi = int16_t(w.minimum);
    }
    const int32_t W = width;
    if (W <= w.minimum) {
        // Narrower than the tight layout: squeeze it.
        const double product = double(w.minimum) * measureDuration;
        for (int32_t i = 1; i < count; ++i) {
            BEATCHARTSTUFF& point = items[i];
            // The unscaled position remains only when an older chart meets a zero product.
            // Otherwise, with bit 0 set, a minimum of 200 and a width of 150 take a minPos of 80
            // to 60. Each point ends where the next one starts.
            int16_t v = point.minPos;
            if (w.builtHere)
                v = RoundToChart(double(point.minPos) * W / w.minimum);
            else if (product != 0.0)
                v = RoundToChart(double(point.minPos) * W * w.duration / product);
            point.xAtWidth = v;
            if (i > 1)
                items[i - 1].endAtWidth = v;
        }
        items[count - 1].endAtWidth = width;
    } else if (w.minimum <= 1 || W >= w.full) {
        // Wide enough for the reference layout: scale it from [0, g] onto [m, W].
        const double r = w.builtHere ? Ratio(W - w.offset, w.reference)
                                     : Ratio(double(W - w.offset) * w.duration, double(w.reference) * measureDuration);
        // A minimum of 1 or less means there is no tight layout to blend from, which is how
        // FreezeBeatChart leaves a chart. With bit 0 set, W 620, offset 20 and reference 400, r is
        // 1.5 and a posi of 100 lands at 170.
        for (int32_t i = 1; i < count; ++i) {
            BEATCHARTSTUFF& point = items[i];
            point.xAtWidth = int16_t(w.offset + RoundToChart(point.posi * r));
            point.endAtWidth = int16_t(w.offset + RoundToChart(point.nextPosi * r));
        }
    } else if (w.builtHere) {
        BlendThreeLayouts(items, count, w, W, measureDuration);
    } else {
        BlendTwoLayouts(items, count, w, W, measureDuration);
    }
    // Starts and ends are scaled and rounded separately, so an end could pass the next start; it
    // is cut back there. The last point has no follower and keeps its end.
    for (int32_t i = 1; i + 1 < count; ++i)
        items[i].endAtWidth = std::min(items[i].endAtWidth, items[i + 1].xAtWidth);
    cache.builtWidth = width;
}

int16_t GetBeatChartNaturalWidth(int16_t measure)
{
    const int32_t count = GetBeatChartCount(measure);
    BEATCHARTSTUFF* items = GetBeatChartItems(0);
    if (count < 2 || !items)
        return 0;
    const ChartWidths w = ReadWidths(items);
    // The same sum as in BuildThreeLayouts, taken without touching the work fields.
    if (w.builtHere) {
        int32_t total = w.offset;
        for (int32_t i = 1; i < count; ++i)
            total += WiderSpan(items, count, i, w);
        return int16_t(total);
    }
    // The header's full width may be smaller than the reference width, so the larger of the two is
    // used.
    const int32_t widest = std::max<int32_t>(w.reference, items[0].minPos);
    const double q = Ratio(widest - w.offset, w.reference);
    int32_t result = w.minimum;
    for (int32_t i = 1; i < count; ++i) {
        const bool last = i == count - 1;
        const int32_t nextMin = last ? w.minimum : items[i + 1].minPos;
        const int32_t nextPosi = last ? w.reference : items[i + 1].posi;
        const int32_t tight = nextMin - items[i].minPos;
        const int32_t reference = nextPosi - items[i].posi;
        const int32_t scaled = (w.offset + RoundToChart(nextPosi * q)) - (w.offset + RoundToChart(items[i].posi * q));
        if (tight < reference && scaled != tight) {
            // Solves the blend for the width at which this span reaches its reference size. With
            // minimum 200, widest 500, tight 40, reference 60 and scaled 80, v is 20 x 300 / 40 =
            // 150, giving a width of 350. The span that needs the most width decides, up to the
            // widest.
            const int32_t v = RoundToChart(double(reference - tight) * (widest - w.minimum) / double(scaled - tight));
            result = std::max(result, w.minimum + v);
            result = std::min(result, widest);
        }
    }
    return int16_t(result);
}

// Moves the start of the point holding vdu by shift, and its end and all later points by
// laterShift. With points 0-100, 100-200 and 200-300, moving the second by 10 and 30 gives 0-110,
// 110-230 and 230-330, and a width of 330 unless keepWidth holds the old one.
int16_t ShiftBeatChartPoint(int16_t measure, int32_t vdu, int16_t shift, int16_t laterShift, uint8_t keepWidth)
{
    const int32_t count = GetBeatChartCount(measure);
    BEATCHARTSTUFF* items = GetBeatChartItems(0);
    if (count < 2 || !items)
        return 0;
    int32_t width = keepWidth ? items[0].posi : 0;
    const int32_t k = SearchBeatChartPoints(items, count, vdu);
    if (k >= 1) {
        // For the first point the item before is the header, whose nextPosi is the minimum width
        // and must not move.
        if (shift != 0 && k > 1)
            items[k - 1].nextPosi = int16_t(items[k - 1].nextPosi + shift);
        items[k].posi = int16_t(items[k].posi + shift);
        items[k].nextPosi = int16_t(items[k].nextPosi + laterShift);
    }
    for (int32_t i = std::max<int32_t>(k + 1, 1); i < count; ++i) {
        items[i].posi = int16_t(items[i].posi + laterShift);
        items[i].nextPosi = int16_t(items[i].nextPosi + laterShift);
    }
    // Positions may not run backwards after the move.
    int32_t running = 0;
    // Each start and end is raised to at least the position before it. With keepWidth both are
    // also capped at the old width; otherwise the width grows to the furthest end.
    for (int32_t i = 1; i < count; ++i) {
        BEATCHARTSTUFF& point = items[i];
        if (point.posi < running)
            point.posi = int16_t(running);
        else
            running = point.posi;
        if (point.nextPosi < running)
            point.nextPosi = int16_t(running);
        else
            running = point.nextPosi;
        if (keepWidth) {
            point.posi = int16_t(std::min<int32_t>(point.posi, width));
            point.nextPosi = int16_t(std::min<int32_t>(point.nextPosi, width));
            running = point.nextPosi;
        } else {
            width = std::max<int32_t>(width, point.nextPosi);
        }
    }
    if (keepWidth)
        items[count - 1].nextPosi = int16_t(width);
    items[0].posi = int16_t(width);
    TheBeatChartCache.builtWidth = 0;
    return int16_t(width);
}

void FreezeBeatChart(int16_t measure, int16_t width, int32_t duration)
{
    // Forces a fresh build even for the width last built, as the chart may have been edited since.
    TheBeatChartCache.builtWidth = 0;
    BuildBeatChart(measure, width);
    const int32_t count = GetBeatChartCount(0);
    BEATCHARTSTUFF* items = GetBeatChartItems(0);
    if (count < 2 || !items)
        return;
    items[0].dura = duration;
    items[0].posi = width;
    // The built positions become the reference layout. A minimum of 1 and tight positions of 0
    // drop the tight layout, so later builds for widths above 1 scale these positions directly.
    items[0].nextPosi = 1;
    for (int32_t i = 1; i < count; ++i) {
        items[i].posi = items[i].xAtWidth;
        items[i].nextPosi = items[i].endAtWidth;
        items[i].minPos = 0;
    }
}
