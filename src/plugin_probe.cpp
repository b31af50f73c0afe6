// StvPluginProbe: loads one VST library the program has not met before and
// tells the program what it is. The program starts it for each new library
// found in the plug-in folders, so that a library that crashes, hangs or
// ends its process takes only this process down.
//
// Usage: StvPluginProbe LIBRARY. The answer goes to descriptor 3: one byte
// (0 not loaded, 1 an instrument, 2 an effect), then, when it loaded, the
// library's descriptor as the program lays it out, else why it did not
// load (WritePluginProbeAnswer).
#include <unistd.h>

#include <cstdint>

#include "stv/vihost/audio_driver_engine.h"

namespace {

constexpr int kAnswerFd = 3;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    PluginDescriptor found;
    found.Clear();
    PluginLoadFailure why;
    const int32_t outcome = TestLoadPluginHere(argv[1], &found, &why);
    if (!WritePluginProbeAnswer(kAnswerFd, outcome, found, why))
        return 1;
    // The library's own clean-up at exit is not waited for: its answer is given.
    _exit(0);
}
