// Deleting the measure graphics of a staff measure by position.
#pragma once

#include <cstdint>

// The measure graphics' tag and incidences (kMeasureGraphicTag).
#include "velmar/db/record_keys.h"

// Deletes the graphics whose position, as a moment of the measure, lies in
// [from, to] (all of them, unread, for 0 to INT32_MAX; one in front of the
// measure when the pickup start is at or after from). The number deleted.
int32_t DeleteMeasureGraphicsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to);
