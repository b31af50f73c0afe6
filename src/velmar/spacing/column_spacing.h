// Column spacing of one measure: every staff's entries measured as drawing
// would draw them, packed into columns, aligned across staves, and written
// into the measure's beat chart as its tight layout and widths.
#pragma once

#include <cstdint>

struct EREGION;
struct MSPEC;
struct MusicSpacer;
class ColInfoList;

// Spaces the measure's columns; only the MSPEC's width changes (in memory,
// never narrower); the beat chart is stored.
void SpaceMeasureColumns(const MusicSpacer& spacer, int16_t measure, MSPEC& spec, const EREGION& region,
                         bool byDurations);

// The last steps, once the columns are built: lyric room, alignment, full
// width, storing the chart and widening the measure to what it needs.
void FinishMeasureColumns(const MusicSpacer& spacer, ColInfoList& list, bool byDurations);
// Raises the MSPEC's width to the stored chart's minimum, tight and natural
// widths plus the measure's front and back space.
void WidenMeasureToChart(int16_t measure, MSPEC& spec);
