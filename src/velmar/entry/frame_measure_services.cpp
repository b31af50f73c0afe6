// What spacing asks of entry and measure drawing for a loaded frame: flag
// masks and the alternate notation of a layer (entry widths are entry
// drawing's, entry_widths.cpp; horizontal positions measure drawing's,
// position_entries.cpp).
#include <algorithm>

#include "velmar/entry/tgraf.h"
#include "velmar/records/alternate_notation.h"

namespace {

// Alternate notations that take a layer over.
constexpr uint32_t kAltNotationTakesLayerA = 3;
constexpr uint32_t kAltNotationTakesLayerB = 4;

}  // namespace

void LTGRAF::MaskEntryFlags(uint32_t flagsMask, uint16_t flags2Mask)
{
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TENTRY* entry = GetEntry(i);
        entry->flags &= flagsMask;
        entry->flags2 = uint16_t(entry->flags2 & flags2Mask);
    }
}

int16_t LTGRAF::ApplyAltNotation(LTGRAF* /*second*/, int32_t from, int32_t to, const AltNotationInfo& info,
                                 int16_t /*staff*/, int16_t /*measure*/, int16_t layer, const MSPEC& /*spec*/,
                                 const StaffSpec& /*staffSpec*/, const KeySpec* /*keySpec*/,
                                 const TIMESIG& /*timeSig*/)
{
    if (info.layer != layer || !info.IsNonDefault())
        return 0;
    // What the notation hides of the layer's entries is not laid out.
    ClearLayoutBitsInRange(info.GetClearedLayoutBits(true, false), from, to);
    if (info.kind == kAltNotationTakesLayerA || info.kind == kAltNotationTakesLayerB)
        return int16_t(info.kind);
    return 0;
}
