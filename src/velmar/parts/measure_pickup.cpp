#include "velmar/parts/measure_pickup.h"

#include "velmar/layout/mspec.h"

namespace {

constexpr int32_t kLargestPickup = 32767;

// One of the current document's option values. The document-option loader
// sets it when a document's options are read; until then it is 0 (no pickup).
int16_t pickupValue = 0;

}  // namespace

int16_t SetPickupValue(int32_t value)
{
    if (value < 0)
        value = 0;
    if (value > kLargestPickup)
        value = kLargestPickup;
    pickupValue = int16_t(value);
    return pickupValue;
}

int16_t GetPickupValue(int16_t measure)
{
    return measure == 1 ? pickupValue : int16_t(0);
}

int32_t GetPickupStartPos(int16_t measure)
{
    const int16_t pickup = GetPickupValue(measure);
    if (pickup == 0)
        return 0;
    MSPEC spec;
    if (!spec.Load(measure))
        return 0;
    return spec.GetDuration(measure, false) - pickup;
}
