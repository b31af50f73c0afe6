// The notation program's standard MIDI file reader on any bytes: the header
// and its track search, every event of every track read one by one and by a
// sweeper, the automatic set-up of the import tracks (bit 0 of the
// input's last byte chooses split channels, bit 1 the piano split) and the
// staves, groups and instruments made from them in a new document, then
// the track cursors advanced measure by measure, all with undo recording
// off as the program's open keeps it.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/midifile/midi_file.h"
#include "win32/winuser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const std::string path = stv_fuzz::WriteInputFile("smf_import.mid", data, size);
    if (path.empty())
        return 0;
    StvClearMessageBoxLog();
    const uint8_t options = size > 0 ? data[size - 1] : 0;
    // The program opens a MIDI file as it opens any document, with undo
    // recording off for the whole read: the staves and instruments are made
    // as the import makes them, with no history kept of them.
    const stv_fuzz::UndoRecordingOff undoOff;
    MidiFile file(path.c_str());
    if (file.Open(kFileOpenRead) != 0 || !file.ReadHeader())
        return 0;
    if (file.trackCount < 0 || file.trackCount > kMidiMaxTracks || file.division <= 0)
        __builtin_trap();

    uint8_t event[kMidiEventBufferBytes] = {};
    static constexpr uint8_t kMetas[] = {0x01, 0x03, 0x05, 0x06, 0x51, 0x58, 0x59, 0x7F, 0};
    for (int32_t t = 0; t < file.trackCount; ++t) {
        if (file.SeekToTrack(t)) {
            int32_t time = 0;
            uint8_t running = 0;
            bool ended = false;
            for (int32_t n = 0; n < 100000 && !ended; ++n) {
                const int32_t before = time;
                if (!file.ReadEvent(&time, event, &running, true, true, true, kMetas, &ended, 0))
                    break;
                if (time < before)
                    __builtin_trap();  // time never goes back
                if (event[0] == 0xFF && event[2] > kMidiMetaDataKept)
                    __builtin_trap();
            }
        }
        MidiTrackChannelSweeper channels;
        file.SweepTrack(channels, t);
        int16_t first = -1;
        if (channels.CountUsedChannels(&first) > 0 && (first < 0 || first > 15))
            __builtin_trap();
    }

    if (file.AutoSetupTracks(file.trackCount, (options & 1) != 0, (options & 2) != 0)) {
        const int32_t tracks = file.CountImportTracks();
        if (tracks > kMidiMaxImportTracks)
            __builtin_trap();
        for (int32_t i = 0; i < tracks; ++i) {
            const MidiImportTrack* track = file.GetImportTrack(i);
            if (track->staffCount < 1 || track->staffCount > 2)
                __builtin_trap();
        }
        file.CreateStaves();
    }
    for (int32_t end = file.division; end > 0 && end < INT_MAX / 8; end *= 4)
        file.AdvanceTracks(end);
    return 0;
}
