/*
 * Hands out one shared settings object, created on the first call and changed in place.
 */
#include "velmar/options/quantize_settings.h"

QuantizeSettings& GetQuantizeSettings()
{
    static QuantizeSettings settings;
    return settings;
}
