// What spacing asks of entry and measure drawing for a loaded frame: flag
// masks (alternate notation is measure drawing's, alt_notation_draw.cpp;
// entry widths are entry drawing's, entry_widths.cpp; horizontal positions
// measure drawing's, position_entries.cpp).
#include <algorithm>

#include "velmar/entry/tgraf.h"

void LTGRAF::MaskEntryFlags(uint32_t flagsMask, uint16_t flags2Mask)
{
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TENTRY* entry = GetEntry(i);
        entry->flags &= flagsMask;
        entry->flags2 = uint16_t(entry->flags2 & flags2Mask);
    }
}
