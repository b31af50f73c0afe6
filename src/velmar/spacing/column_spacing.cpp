/*
 * Finishes the spacing of a measure whose columns are already built, and raises the measure's
 * width to what its beat chart needs. Lyric room comes first because it works on the columns
 * before they are aligned by durations or beats; the full width is set last. Widening reads the
 * chart back, so the chart must be up to date by then.
 */
#include "velmar/spacing/column_spacing.h"

#include <algorithm>

#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/beat_chart_build.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/spacing/column_info.h"
#include "velmar/options/music_spacer.h"

void FinishMeasureColumns(const MusicSpacer& spacer, ColInfoList& list, bool byDurations)
{
    if (list.IsEmpty())
        return;
    if (spacer.spacingFlags & kSpacingLyrics)
        list.FitLyrics();
    if (byDurations)
        list.AlignColumnsByDuration(list.measure);
    else
        list.AlignColumnsByBeats(list.measure);
    list.SetChartFullWidth(list.measure);
}

void WidenMeasureToChart(int16_t measure, MSPEC& spec)
{
    const MeasSpacingOpts& opts = GetMeasSpacingOpts();
    const int32_t extra = opts.GetFrontSpaceOfMSPEC(spec.record) + opts.GetBackSpaceOfMSPEC(spec.record);
    // Front and back space are set aside while comparing with the chart and added again
    // afterwards: a width of 600 with 100 extra and a chart needing 550 becomes 650.
    int32_t width = spec.record.measpace - extra;
    BEATCHARTSTUFF header;
    GetBeatChartHeader(measure, &header);
    BEATCHARTSTUFF first;
    FindBeatChartPoint(measure, 0, &first);
    width = std::max<int32_t>(width, header.nextPosi);
    width = std::max<int32_t>(width, header.posi + first.minPos);
    width = std::max<int32_t>(width, GetBeatChartNaturalWidth(measure));
    const int32_t total = width + extra;
    // The record holds a 16-bit width, so a larger total is capped instead of wrapping.
    spec.record.measpace = int16_t(total > 32767 ? 32767 : total);
}
