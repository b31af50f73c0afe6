// Stores a frame's entry range as a new incident of frame `frameId`.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "velmar/records/frame_record.h"
#include "velmar/records/typed_record.h"

inline void StoreRange(uint16_t frameId, int32_t first, int32_t last, uint16_t flags = 0)
{
    FrameRecord range;
    range.firstEntry = first;
    range.lastEntry = last;
    range.flags = flags;
    ASSERT_GE(range.Save(frameId, kAppendIncident), 0);
}
