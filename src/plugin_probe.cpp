// StvPluginProbe: loads one VST library the program has not met before and
// tells the program what it is. The program starts it for each new library
// found in the plug-in folders, so that a library that crashes, hangs or
// ends its process takes only this process down.
//
// Usage: StvPluginProbe LIBRARY. The answer goes to descriptor 3: one byte
// (0 not loaded, 1 an instrument, 2 an effect), then, when it loaded, the
// library's descriptor as the program lays it out.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "stv/vihost/audio_driver_engine.h"

namespace {

constexpr int kAnswerFd = 3;

bool WriteWhole(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = write(kAnswerFd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    PluginDescriptor found;
    found.Clear();
    const int32_t outcome = TestLoadPluginHere(argv[1], &found);
    const uint8_t code = uint8_t(outcome);
    if (!WriteWhole(&code, 1) || (outcome != 0 && !WriteWhole(&found, sizeof found)))
        return 1;
    // The library's own clean-up at exit is not waited for: its answer is given.
    _exit(0);
}
