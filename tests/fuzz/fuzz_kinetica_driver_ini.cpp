// The MIDI driver's settings text as the interpretation plug-in reads it to
// name the device a channel plays on. Byte 0: the channel (as a signed
// byte, so that -1, no channel, is reached); the rest is the text. The
// name is "softsynth" or "external" and a port name, always in the
// normalised form: lower case, without blanks, hyphens, stops, colons,
// semicolons or line ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kinetica/model/kn_string.h"
#include "kinetica/settings/device_detection.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const auto channel = int16_t(int8_t(data[0]));
    const char* text = reinterpret_cast<const char*>(data + 1);
    const kinetica::KnString name = kinetica::DriverDeviceName(text, int32_t(size - 1), channel);
    Require(name.Length() == int32_t(std::strlen(name.CStr())));
    Require(name.Equals("softsynth") || std::strncmp(name.CStr(), "external", 8) == 0);
    for (int32_t i = 0; i < name.Length(); ++i) {
        const char c = name.CStr()[i];
        Require(c != ' ' && c != '-' && c != '.' && c != ':' && c != ';' && c != '\n' && c != '\r');
        Require(!(c >= 'A' && c <= 'Z'));
    }
    if (channel < 0)
        Require(name.Equals("softsynth"));
    return 0;
}
