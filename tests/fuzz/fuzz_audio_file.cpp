// The audio file readers on any bytes: the kind probe, the choice of WAVE,
// AIFF or headerless reading by probing, frames read in blocks, a rewind and
// a relative seek. Byte 0 chooses the file's extension (bits 0-1: ".wav",
// ".aif", ".raw", ".dat") and, with bit 2 set, a headerless reading as well
// (bits 3-4: channels - 1, bit 5: 8-bit samples); with bit 6 set, frames are
// appended to a WAVE or AIFF file, which must then count them; the rest is
// the file.
#include <cstddef>
#include <cstdint>

#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"

namespace {

constexpr int32_t kBlockFrames = 4096;
// Enough blocks for every seed; a low file rate reads many frames per byte.
constexpr int32_t kMaxBlocks = 48;

// Into one set per input, as a player reads a file block after block into
// the same buffers.
void ReadAll(zaLib::AudioFile& audio, AudioBufferSet& set)
{
    for (int32_t i = 0; i < kMaxBlocks; ++i) {
        const int32_t got = audio.ReadFrames(set, kBlockFrames);
        if (got < 0 || got > kBlockFrames || set.validFrames != got)
            __builtin_trap();
        if (got == 0)
            break;
    }
}

// Appends frames at the file's own rate; a WAVE or AIFF file that took them
// reads back with its frames and those.
void AppendAndCount(zaLib::zaFile& file, AudioBufferSet& blocks)
{
    constexpr int32_t kAppended = 5;
    zaLib::AudioFile audio(file);
    if (!audio.OpenRead())
        return;
    const int32_t kind = audio.GetKind();
    const uint32_t before = audio.GetFrameCount();
    audio.Close();
    if ((kind != zaLib::AUDIOFILE_WAVE && kind != zaLib::AUDIOFILE_AIFF) || !audio.OpenForAppend())
        return;
    AudioBufferSet set(kAppended, audio.GetChannelCount(), audio.GetSampleRate());
    set.validFrames = kAppended;
    const int32_t written = audio.WriteFrames(set, kAppended);
    if (!audio.Close() || written != kAppended)
        return;
    if (!audio.OpenRead() || audio.GetKind() != kind || audio.GetFrameCount() != before + kAppended)
        __builtin_trap();
    ReadAll(audio, blocks);
    audio.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    static const char* const kNames[] = {"fuzz_input.wav", "fuzz_input.aif", "fuzz_input.raw", "fuzz_input.dat"};
    const uint8_t choice = data[0];
    zaLib::zaMemFile file(kNames[choice & 3]);
    if (!file.Create())
        return 0;
    file.Write(data + 1, int32_t(size - 1));
    file.Close();
    const int32_t kind = file.GetAudioKind();
    if (kind != zaLib::AUDIOFILE_UNKNOWN && (kind < zaLib::AUDIOFILE_RAW || kind > zaLib::AUDIOFILE_MPEG))
        __builtin_trap();
    AudioBufferSet blocks(0, 2, 44100.0f);
    {
        zaLib::AudioFile audio(file);
        if (audio.OpenRead()) {
            const int32_t channels = audio.GetChannelCount();
            const float rate = audio.GetSampleRate();
            // The probes let nothing through that the readers cannot take.
            if (audio.GetKind() != zaLib::AUDIOFILE_RAW && (channels < 1 || channels > 2 || rate < 1.0f || rate > 44100.0f))
                __builtin_trap();
            audio.GetFrameCountAt(44100.0f);
            audio.GetDurationMs();
            ReadAll(audio, blocks);
            audio.SeekFrame(0);
            ReadAll(audio, blocks);
            audio.SeekFrameRelative(-1);
            audio.SeekMs(10);
            ReadAll(audio, blocks);
        }
        audio.Close();
        if (choice & 4) {
            const int32_t channels = 1 + ((choice >> 3) & 3);
            const uint32_t flags = (choice & 0x20) ? 0x0001 : 0x1002;
            if (audio.OpenHeaderless(channels, 22050.0f, flags)) {
                ReadAll(audio, blocks);
                audio.SeekFrame(1);
                ReadAll(audio, blocks);
            }
            audio.Close();
        }
    }
    if (choice & 0x40)
        AppendAndCount(file, blocks);
    file.Delete();
    return 0;
}
