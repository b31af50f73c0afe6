// Making the columns of different staves and layers agree on each moment,
// and turning the result into the beat chart's tight layout and widths.
#include <algorithm>

#include "velmar/entry/beat_chart_access.h"
#include "velmar/spacing/column_info.h"
#include "velmar/util/engine_math.h"

namespace {

int CompareDurInfo(const void* a, const void* b)
{
    const DURINFO& x = *static_cast<const DURINFO*>(a);
    const DURINFO& y = *static_cast<const DURINFO*>(b);
    if (x.vdu != y.vdu)
        return x.vdu < y.vdu ? -1 : 1;
    if (x.column != y.column)
        return x.column < y.column ? -1 : 1;
    return 0;
}

int16_t ClampToI16(int32_t v)
{
    return int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// A group: sorted items [first, end) of one VDU position.
struct Group {
    int32_t first;
    int32_t end;
};

STVLIST<Group> FindGroups(const STVLIST<DURINFO>& sorted)
{
    STVLIST<Group> groups;
    const DURINFO* items = sorted.GetItems();
    for (int32_t i = 0; i < sorted.GetCount();) {
        int32_t j = i + 1;
        while (j < sorted.GetCount() && items[j].vdu == items[i].vdu)
            ++j;
        groups.Add(Group{i, j});
        i = j;
    }
    return groups;
}

}  // namespace

void ColInfoList::BuildDurInfo(STVLIST<DURINFO>& out) const
{
    out.SetCount(0);
    for (int32_t i = 0; i < GetCount(); ++i)
        out.Add(DURINFO{At(i).vdu, int16_t(i)});
    out.SortRangeIfNeeded(CompareDurInfo);
}

int32_t ColInfoList::GetGap(int32_t c) const
{
    if (c < 0 || c + 1 >= GetCount())
        return 0;
    return (At(c + 1).tightX + At(c + 1).left) - (At(c).tightX + At(c).right);
}

void ColInfoList::AlignColumnsByDuration(int16_t measureNumber)
{
    STVLIST<DURINFO> sorted;
    BuildDurInfo(sorted);
    const STVLIST<Group> groups = FindGroups(sorted);
    const DURINFO* items = sorted.GetItems();
    BEATCHARTSTUFF h;
    GetBeatChartHeader(measureNumber, &h);

    // Agreement: every column of a moment at one x, never left of the
    // moment before; a column that moves takes the rest of its run along.
    int32_t previous = -32768;
    for (int32_t g = 0; g < groups.GetCount(); ++g) {
        const Group group = groups.GetItems()[g];
        int32_t m = previous;
        for (int32_t i = group.first; i < group.end; ++i)
            m = std::max<int32_t>(m, At(items[i].column).tightX);
        for (int32_t i = group.first; i < group.end; ++i) {
            const int32_t c = items[i].column;
            const int32_t delta = m - At(c).tightX;
            if (delta <= 0)
                continue;
            for (int32_t k = c; k < GetCount(); ++k) {
                At(k).tightX = ClampToI16(At(k).tightX + delta);
                if (At(k).end)
                    break;
            }
        }
        previous = m;
    }

    // Anchoring: a moment whose columns all have room before an anchored
    // neighbour may float; the end of the measure never does.
    for (int32_t g = groups.GetCount() - 1; g >= 0; --g) {
        const Group group = groups.GetItems()[g];
        if (items[group.first].vdu >= h.dura)
            continue;
        int32_t counted = 0;
        bool touches = false;
        for (int32_t i = group.first; i < group.end; ++i) {
            const int32_t c = items[i].column;
            if (c == GetCount() - 1 || At(c).end)
                continue;
            ++counted;
            if (At(c + 1).anchored && GetGap(c) <= 0)
                touches = true;
        }
        if (counted != 0 && !touches) {
            for (int32_t i = group.first; i < group.end; ++i)
                At(items[i].column).anchored = 0;
        }
    }

    // Floating: a free moment moves toward its time-proportional place
    // between the anchored moments around it, never left, never further
    // than its largest gap.
    int32_t nextAnchor = -1;
    for (int32_t g = groups.GetCount() - 1; g >= 0; --g) {
        const Group group = groups.GetItems()[g];
        const int32_t last = items[group.end - 1].column;
        if (At(last).anchored) {
            nextAnchor = last;
            continue;
        }
        int32_t gap = INT32_MIN;
        for (int32_t i = group.first; i < group.end; ++i) {
            const int32_t c = items[i].column;
            if (c + 1 < GetCount())
                gap = std::max(gap, GetGap(c));
        }
        if (gap == INT32_MIN || gap == 0)
            continue;
        int32_t prevAnchor = -1;
        for (int32_t i = group.first - 1; i >= 0; --i) {
            if (At(items[i].column).anchored) {
                prevAnchor = items[i].column;
                break;
            }
        }
        if (prevAnchor < 0 || nextAnchor < 0)
            continue;
        const COLINFO& p = At(prevAnchor);
        const COLINFO& a = At(nextAnchor);
        const int32_t u = p.vdu;
        const int32_t w = a.vdu;
        const int32_t t = items[group.first].vdu;
        int32_t x = p.tightX + (w == u ? (a.tightX - p.tightX)
                                      : RoundHalfAwayToInt32(double(a.tightX - p.tightX) * double(t - u) /
                                                             double(w - u)));
        if (x - At(last).tightX > gap)
            x = p.tightX + gap;
        for (int32_t i = group.first; i < group.end; ++i) {
            COLINFO& c = At(items[i].column);
            c.tightX = ClampToI16(std::max<int32_t>(c.tightX, x));
        }
    }

    // The chart: each moment's tight x, and the minimum width.
    for (int32_t g = 0; g < groups.GetCount(); ++g) {
        const Group group = groups.GetItems()[g];
        const int32_t t = items[group.first].vdu;
        const COLINFO& c = At(items[group.first].column);
        if (t >= h.dura) {
            h.nextPosi = std::max(h.nextPosi, c.tightX);
            continue;
        }
        const int16_t k = FindBeatChartPoint(measureNumber, t, nullptr);
        BEATCHARTSTUFF* chart = GetBeatChartItems(measureNumber);
        if (k > 0 && chart && k < GetBeatChartCount(measureNumber)) {
            chart[k].minPos = std::max(chart[k].minPos, c.tightX);
            h.nextPosi = std::max(h.nextPosi, chart[k].minPos);
        }
    }
    SetBeatChartHeader(measureNumber, h);
}

bool ColInfoList::AlignColumnsByBeats(int16_t measureNumber)
{
    const int32_t n = GetBeatChartCount(measureNumber);
    BEATCHARTSTUFF* chart = GetBeatChartItems(measureNumber);
    if (!chart || n <= 0)
        return false;
    BEATCHARTSTUFF h = chart[0];
    for (int32_t j = 0; j < GetCount(); ++j) {
        const COLINFO& col = At(j);
        if (col.end || col.vdu >= h.dura || j + 1 >= GetCount())
            continue;
        const int32_t v = col.vdu;
        const int32_t k = FindBeatChartPoint(measureNumber, v, nullptr);
        if (k < 1 || k >= n)
            continue;
        chart = GetBeatChartItems(measureNumber);
        if (j == 0 || At(j - 1).end)
            chart[k].minPos = std::max<int16_t>(chart[k].minPos, ClampToI16(-col.left));
        const bool lastPoint = k == n - 1;
        const int32_t nextX = lastPoint ? h.posi : chart[k + 1].xAtWidth;
        const int32_t s = nextX - chart[k].xAtWidth;
        const int32_t span = lastPoint ? h.dura : chart[k + 1].dura;
        const COLINFO& next = At(j + 1);
        const int32_t vn = std::min(next.vdu, span);
        const int32_t overlap = (col.x + col.right) - (std::min<int32_t>(next.x, nextX) + next.left);
        const int32_t stretched =
            vn == v ? span - chart[k].dura
                    : RoundHalfAwayToInt32(double(span - chart[k].dura) * double(overlap) / double(vn - v));
        const int32_t target = chart[k].minPos + s + stretched;
        if (!lastPoint) {
            int32_t delta = target - chart[k + 1].minPos;
            if (delta > 0) {
                for (int32_t i = k + 1; i < n; ++i) {
                    int32_t moved = chart[i].minPos + delta;
                    if (moved < target) {
                        delta += target - moved;
                        moved = target;
                    }
                    chart[i].minPos = ClampToI16(moved);
                }
                h.nextPosi = ClampToI16(h.nextPosi + delta);
            }
        }
        h.nextPosi = ClampToI16(std::max<int32_t>(h.nextPosi, target));
    }
    return SetBeatChartHeader(measureNumber, h);
}

bool ColInfoList::SetChartFullWidth(int16_t measureNumber)
{
    int32_t worst = -1;
    int32_t worstOverlap = 0;
    for (int32_t k = 0; k + 1 < GetCount(); ++k) {
        const COLINFO& a = At(k);
        const COLINFO& b = At(k + 1);
        if (a.end || a.layer != b.layer || a.voice2 != b.voice2 || a.staff != b.staff)
            continue;
        const int32_t overlap = (a.x + a.right) - (b.x + b.left);
        if (worst < 0 || overlap > worstOverlap) {
            worst = k;
            worstOverlap = overlap;
        }
    }
    // Without a pair of columns there is nothing to measure the width by:
    // the header stays as it is.
    if (worst < 0)
        return false;
    const COLINFO& a = At(worst);
    const COLINFO& b = At(worst + 1);
    BEATCHARTSTUFF h;
    GetBeatChartHeader(measureNumber, &h);
    const int32_t span = b.x - a.x;
    const int32_t need = a.right - b.left;
    const int32_t full = span == 0 ? need : RoundHalfAwayToInt32(double(need) * double(h.posi) / double(span));
    BEATCHARTSTUFF first;
    FindBeatChartPoint(measureNumber, 0, &first);
    h.minPos = ClampToI16(full + first.minPos);
    return SetBeatChartHeader(measureNumber, h);
}
