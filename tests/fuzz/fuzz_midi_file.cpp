// The Standard MIDI File reader on any bytes: the file read into tracks at
// 480 ticks a quarter, then every event of every track turned into the soft
// synthesiser's messages through one tempo map, track by track, each track
// on its own port, and every event cloned and its record written and read
// back. The file is read once more at its own division and every event of
// the merged tracks given its frame through the offline render's clock,
// which must never run backwards.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "auvex/midi_file_reader.h"
#include "auvex/midi_render.h"
#include "auvex/zev_event_messages.h"
#include "auvex/zev_track.h"
#include "zalib/chunk_file.h"
#include "zalib/za_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    zaLib::zaMemFile file("fuzz_song.mid");
    if (!file.Create())
        return 0;
    if (size > 0)
        file.Write(data, int32_t(size));
    file.Close();
    std::vector<std::unique_ptr<zaLib::ZevTrack>> tracks;
    if (!zaLib::ReadMidiFileTracks(file, tracks, 480, zaLib::MakeChunkId('M', 'T', 'h', 'd'),
                                   zaLib::MakeChunkId('M', 'T', 'r', 'k'))) {
        file.Delete();
        return 0;
    }
    file.Delete();
    for (size_t i = 0; i < tracks.size(); ++i)
        tracks[i]->port = int32_t(i % 4);
    zaLib::ZevTempoState tempo;
    zaLib::zaMemFile records("fuzz_records");
    records.Create();
    zaLib::ChunkFile chunks(records);
    for (const auto& track : tracks) {
        int32_t last = 0;
        for (const auto& event : track->Events()) {
            if (event->time < last)
                __builtin_trap();  // tracks keep time order
            last = event->time;
            zaLib::ZevMessage out[zaLib::kZevMaxMessages];
            int32_t count = 0;
            zaLib::ZevEventMessages(&tracks, *event, tempo, out, count);
            if (count < 0 || count > zaLib::kZevMaxMessages)
                __builtin_trap();
            std::unique_ptr<zaLib::ZevEvent> copy = event->Clone();
            chunks.Seek(0);
            copy->Write(chunks, 7);
            chunks.Seek(0);
            copy->Read(chunks, 7);
        }
    }
    records.Close();
    records.Delete();

    std::vector<std::unique_ptr<zaLib::ZevTrack>> own;
    int32_t resolution = 0;
    zaLib::zaMemFile again("fuzz_song_own.mid");
    if (!again.Create())
        return 0;
    if (size > 0)
        again.Write(data, int32_t(size));
    again.Close();
    zaLib::ReadMidiFileTracks(again, own, 0, zaLib::MakeChunkId('M', 'T', 'h', 'd'),
                              zaLib::MakeChunkId('M', 'T', 'r', 'k'), &resolution);
    again.Delete();
    if (resolution < 1)
        __builtin_trap();
    std::vector<const zaLib::ZevEvent*> merged;
    zaLib::MergeTrackEvents(own, merged, nullptr);
    zaLib::ZevFrameClock clock(48000, resolution);
    int64_t lastFrame = 0;
    for (const zaLib::ZevEvent* event : merged) {
        const int64_t frame = clock.FrameAt(event->time);
        if (frame < lastFrame)
            __builtin_trap();  // merged events never go back in time
        lastFrame = frame;
        if (event->type == zaLib::kZevTempo)
            clock.Apply(static_cast<const zaLib::TempoEvent&>(*event));
    }
    return 0;
}
