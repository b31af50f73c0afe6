// Comparing two time signature values, composite lists by their contents.
#include <cstring>

#include "velmar/layout/timesig.h"
#include "velmar/records/composite_time_sig.h"

namespace {

constexpr uint16_t kComparedTimeSigFlags = kTimeSigCompositeTop | kTimeSigCompositeBottom | kTimeSigSymbol;

bool SameUpperLists(uint16_t a, uint16_t b)
{
    CompositeTimeUpperElement first[kCompositeUpperMaxElements];
    CompositeTimeUpperElement second[kCompositeUpperMaxElements];
    const int32_t n = LoadCompositeTimeUpper(a, first, kCompositeUpperMaxElements);
    return n == LoadCompositeTimeUpper(b, second, kCompositeUpperMaxElements) &&
           std::memcmp(first, second, sizeof(first[0]) * size_t(n)) == 0;
}

bool SameLowerLists(uint16_t a, uint16_t b)
{
    CompositeTimeLowerElement first[kCompositeLowerMaxElements];
    CompositeTimeLowerElement second[kCompositeLowerMaxElements];
    const int32_t n = LoadCompositeTimeLower(a, first, kCompositeLowerMaxElements);
    return n == LoadCompositeTimeLower(b, second, kCompositeLowerMaxElements) &&
           std::memcmp(first, second, sizeof(first[0]) * size_t(n)) == 0;
}

}  // namespace

bool TIMESIG::IsEqual(const TIMESIG& other) const
{
    if ((flags & kComparedTimeSigFlags) != (other.flags & kComparedTimeSigFlags))
        return false;
    const bool top = IsCompositeTop() ? SameUpperLists(uint16_t(beats), uint16_t(other.beats)) : beats == other.beats;
    const bool bottom = IsCompositeBottom()
                            ? SameLowerLists(uint16_t(beatDuration), uint16_t(other.beatDuration))
                            : beatDuration == other.beatDuration;
    return top && bottom;
}
