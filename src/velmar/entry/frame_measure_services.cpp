// What spacing asks of entry and measure drawing for a loaded frame: flag
// masks, the alternate notation of a layer and horizontal
// positions across the measure.
#include <algorithm>

#include "velmar/entry/entryrec.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/timesig.h"
#include "velmar/records/alternate_notation.h"

namespace {

constexpr int32_t kMeasureOwnSpace = 0x7FFFFFFF;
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

void LTGRAF::PositionEntries(int32_t musicWidth, int32_t /*musicWidth2*/, const TIMESIG& timeSig, uint16_t flags,
                             int16_t mode, int16_t measure, int32_t frontSpace, int32_t /*backSpace*/,
                             bool /*loneWholeRest*/)
{
    if (frontSpace == kMeasureOwnSpace)
        frontSpace = GetMeasSpacingOpts().GetFrontSpaceOfMeasure(measure);
    // An overfull frame still maps into the measure.
    const int32_t duration = std::max(timeSig.GetMeasureDuration(), GetDuration());
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TENTRY* entry = GetEntry(i);
        if ((entry->flags & kEntryValid) == 0)
            break;
        entry->xPos = int16_t(VduToMeasPosCore(measure, entry->elapsed, mode, musicWidth, duration, frontSpace,
                                               uint16_t(flags | kMeasPosMusicArea)));
    }
}
