// The staves a linked part holds, as its tests read them back.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/iulist.h"

// The staves of the part's staff list, top to bottom; the current part is
// kept.
inline std::vector<int16_t> PartStaves(int16_t part)
{
    const int16_t kept = GetCurrentRecordPartID();
    SetCurrentPartID(part, false);
    std::vector<int16_t> staves;
    const IULIST list(kScoreIUList);
    for (int32_t slot = 1; slot <= list.GetCount(); ++slot)
        staves.push_back(list.GetInstFromSlot(slot));
    SetCurrentPartID(kept, false);
    return staves;
}
