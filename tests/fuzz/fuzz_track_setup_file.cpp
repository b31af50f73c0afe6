// The track setup file reader on any bytes: containers with block 12 in
// either byte order and either platform's row layout, the older counted
// form, and anything else refused. Whatever loads must keep every setup's
// staff count and mode as they were read, inside the 128-setup table, and
// a file written from what loaded must load again to the same stored parts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/track_setup_file.h"
#include "velmar/util/velmarfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 18)
        return 0;
    stv_fuzz::PrepareProcess();
    const std::string path = stv_fuzz::WriteInputFile("track_setup.stv", data, size);
    if (path.empty())
        return 0;
    MidiFile midi;
    VELMARFILE in(path.c_str());
    if (ReadTrackSetupFile(midi, in) != 0)
        return 0;
    const std::string again = stv_fuzz::ProcessFolder() + "track_setup_again.stv";
    VELMARFILE out(again.c_str());
    if (WriteTrackSetupFile(midi, out) != 0)
        __builtin_trap();
    MidiFile reread;
    VELMARFILE back(again.c_str());
    if (ReadTrackSetupFile(reread, back) != 0)
        __builtin_trap();
    for (int32_t i = 0; i < kMidiMaxImportTracks; ++i) {
        const MidiImportTrack* a = midi.GetImportTrack(i);
        const MidiImportTrack* b = reread.GetImportTrack(i);
        if ((a == nullptr) != (b == nullptr))
            __builtin_trap();
        if (a && std::memcmp(a, b, size_t(kMidiImportTrackStoredSize)) != 0)
            __builtin_trap();
    }
    return 0;
}
