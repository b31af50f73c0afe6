/*
 * Hands its callers one shared settings object, built on first use.
 */
#include "velmar/midifile/quantize_settings.h"

QuantizeSettings& GetQuantizeSettings()
{
    static QuantizeSettings settings;
    return settings;
}
