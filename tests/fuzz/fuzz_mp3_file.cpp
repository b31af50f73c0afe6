// The MP3 reader on any bytes, as a file named ".mp3": the scan for the
// first Layer III frame (behind an ID3v2 tag or an "AiD" block), decoding
// frame by frame in blocks, a rewind to frame 0 and seeks both ways.
#include <cstddef>
#include <cstdint>

#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"

namespace {

constexpr int32_t kBlockFrames = 4096;
constexpr int32_t kMaxBlocks = 64;

void ReadAll(zaLib::AudioFile& audio)
{
    AudioBufferSet set(0, 2, 44100.0f);
    for (int32_t i = 0; i < kMaxBlocks; ++i) {
        const int32_t got = audio.ReadFrames(set, kBlockFrames);
        if (got < 0 || got > kBlockFrames || set.validFrames != got)
            __builtin_trap();
        if (got == 0)
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    zaLib::zaMemFile file("fuzz_input.mp3");
    if (!file.Create())
        return 0;
    if (size > 0)
        file.Write(data, int32_t(size));
    file.Close();
    {
        zaLib::AudioFile audio(file);
        if (audio.OpenRead()) {
            if (audio.GetKind() != zaLib::AUDIOFILE_MPEG || audio.GetChannelCount() < 1 ||
                audio.GetChannelCount() > 2 || !(audio.GetSampleRate() > 0.0f))
                __builtin_trap();
            ReadAll(audio);
            audio.SeekFrame(0);
            ReadAll(audio);
            audio.SeekFrame(3000);
            audio.SeekFrameRelative(-1000);
            ReadAll(audio);
        }
        audio.Close();
    }
    file.Delete();
    return 0;
}
