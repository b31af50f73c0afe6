// The last smart shapes of a staff system: those its mirroring staff
// measures show of the music they mirror.
#pragma once

#include "velmar/reports/smart_shape_reports.h"

// Draws what the staff measures of the span that mirror another measure's
// music show of that music's smart shapes, each shape once per staff and
// measure; nothing while draw flag 0x0004 is clear.
void DrawRangeMeasureShapes(const SmartShapeSystemSpan& span);
