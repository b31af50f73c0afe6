// Comparing two time signature values, composite lists by their contents.
#include <cstring>

#include "velmar/records/timesig.h"
#include "velmar/records/composite_time_sig.h"

namespace {

// Only these three bits take part in equality, so values that differ in some other flag bit can
// still compare equal.
constexpr uint16_t kComparedTimeSigFlags = kTimeSigCompositeTop | kTimeSigCompositeBottom | kTimeSigSymbol;

// Both composite lists of one side hold the same elements.
template <typename Element, int32_t Maximum>
bool SameLists(int32_t (*load)(uint16_t, Element*, int32_t), uint16_t a, uint16_t b)
{
    Element first[Maximum];
    Element second[Maximum];
    const int32_t n = load(a, first, Maximum);
    // The counts are compared first, so memcmp runs only over elements that both loads filled; the
    // unused tail of the arrays is never read.
    return n == load(b, second, Maximum) && std::memcmp(first, second, sizeof(first[0]) * size_t(n)) == 0;
}

}  // namespace

// The flag test comes first because the choices below look at this side's composite flags alone,
// which is enough once both sides are known to agree.
bool TIMESIG::IsEqual(const TIMESIG& other) const
{
    if ((flags & kComparedTimeSigFlags) != (other.flags & kComparedTimeSigFlags))
        return false;
    // With a composite top, beats is the number of a stored list, so two values naming different
    // lists are still equal when the lists hold the same elements.
    const bool top = IsCompositeTop() ? SameLists<CompositeTimeUpperElement, kCompositeUpperMaxElements>(
                                            LoadCompositeTimeUpper, uint16_t(beats), uint16_t(other.beats))
                                      : beats == other.beats;
    const bool bottom = IsCompositeBottom() ? SameLists<CompositeTimeLowerElement, kCompositeLowerMaxElements>(
                                                  LoadCompositeTimeLower, uint16_t(beatDuration),
                                                  uint16_t(other.beatDuration))
                                            : beatDuration == other.beatDuration;
    return top && bottom;
}
