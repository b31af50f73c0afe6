// The echo filter's settings text on any bytes: both sections read for a
// few instrument numbers, and the parameters that must lie in 0..1 after
// the clamps checked (an NaN or a value outside would reach the effect).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "auvex/echo_filter_izotope_vst.h"
#include "zalib/ini_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    zaLib::IniStore store(reinterpret_cast<const char*>(data), int32_t(size));
    const int32_t instruments[] = {0, 3, 12, -1};
    for (int32_t instrument : instruments) {
        zaLib::EchoSettings settings;
        zaLib::EchoFilter_IZotopeVST::ApplySettings(store, instrument, settings);
        for (int32_t id : {0, 1, 2, 3, 4, 6}) {
            const float value = settings.parameters[id];
            if (!(value >= 0.0f && value <= 1.0f))
                __builtin_trap();
        }
        zaLib::EchoFilter_IZotopeVST::RawRecordingPath(settings.recordingPath);
    }
    return 0;
}
