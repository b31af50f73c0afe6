// The driver's INI file as the percussion input maps read it: the eight
// [MMEDRVR] InPMMPath/InPMMName pairs of any bytes are matched against the
// library (the default map alone), then written back to a second file. A
// port ends on -2 or a library index, never anything else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/playback/percussion_input_maps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    const std::string path = stv_fuzz::WriteInputFile("STVMIDI.INI", data, size);
    if (path.empty())
        return 0;
    ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port)
        SetInputPortMapIndex(port, kNoPercussionInputMap);
    ReadPercussionInputMapsFromIni(path.c_str());
    const int32_t libraryCount = int32_t(PercussionMIDIMapLibrary().size());
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port) {
        const int32_t index = GetInputPortMapIndex(port);
        if (index != kNoPercussionInputMap && (index < 0 || index >= libraryCount))
            __builtin_trap();
    }
    const std::string copy = stv_fuzz::WriteInputFile("STVMIDI_COPY.INI", data, size);
    if (!copy.empty())
        WritePercussionInputMapsToIni(copy.c_str());
    return 0;
}
