// The layer count of the host the converter tests run against: only their
// executable exports it, so that the others meet a host that lacks it.
#include <cstdint>

#include "fake_host.h"

extern "C" __attribute__((visibility("default"))) int32_t SX_GetMaxLayers(uint32_t)
{
    return notexio_fake_host::Get().maxLayers;
}
