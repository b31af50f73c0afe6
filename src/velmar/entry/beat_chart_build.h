// Positions from the cached beat chart: the x of every point and the end of
// its span for a measure width, blended from the chart's reference, tight,
// natural and full layouts; and the edits that work on the cache only
// (callers store them with SaveBeatChartCache). A measure argument of 0
// means the measure already cached.
#pragma once

#include <cstdint>

// Computes xAtWidth and endAtWidth of every point for a music width (VVPU,
// without front and back space). Nothing is computed again for the width
// last built; a measure without a measure spec is left alone.
void BuildBeatChart(int16_t measure, int16_t width);

// The narrowest width at which no span is squeezed below the larger of its
// reference and tight span; 0 for a chart without points.
int16_t GetBeatChartNaturalWidth(int16_t measure);

// Moves the point that holds a VDU position by `shift` and every later point
// by `laterShift`, keeping positions ascending; with keepWidth everything is
// held within the old reference width and the last span ends exactly at it.
// Returns the new reference width; 0 for a chart without points.
int16_t ShiftBeatChartPoint(int16_t measure, int32_t vdu, int16_t shift, int16_t laterShift, uint8_t keepWidth);

// Makes the positions built for a width the chart's reference positions, for
// a chart of the given duration.
void FreezeBeatChart(int16_t measure, int16_t width, int32_t duration);
