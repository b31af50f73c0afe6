// Sample-format conversion on any bytes: the input is decoded block by block
// into a set of audio (with the rate change the header chooses), and each
// decoded block is encoded back; the frame counts must stay within the set
// and the output.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sample_conversion_input.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/sample_format_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace stv_fuzz;
    if (size < kFuzzSampleHeaderBytes)
        return 0;
    const int32_t flags = FuzzPick(kFuzzSampleFormats, data[0]);
    const int32_t channels = 1 + data[1] % 8;
    const float* rates = FuzzPick(kFuzzSampleRates, data[2]);
    const int32_t setChannels = 1 + (data[3] & 3);
    const int32_t blockBytes = 1 + 4 * (data[3] >> 2);
    data += kFuzzSampleHeaderBytes;
    size -= kFuzzSampleHeaderBytes;

    SampleFormatConverter decoder;
    decoder.Init(flags, channels, rates[0], rates[1]);
    SampleFormatConverter encoder;
    encoder.Init(flags, channels, rates[1] > 0.0f ? rates[1] : rates[0], rates[0]);
    constexpr int32_t kCapacity = 512;
    AudioBufferSet set(kCapacity, setChannels, 44100.0f);
    std::vector<uint8_t> out(size_t(kCapacity) * size_t(decoder.GetFrameBytes()) * 4 + 16);
    for (size_t at = 0; at < size; at += size_t(blockBytes)) {
        const int32_t n = int32_t(size - at < size_t(blockBytes) ? size - at : size_t(blockBytes));
        const int32_t frames = decoder.DecodeFrames(set, data + at, n, 0, -1);
        if (frames < 0 || frames > kCapacity)
            __builtin_trap();
        set.validFrames = frames;
        int32_t written = 0;
        const int32_t taken = encoder.EncodeFrames(set, out.data(), int32_t(out.size()), 0, -1, &written);
        if (taken < 0 || taken > frames || int64_t(written) * encoder.GetFrameBytes() > int64_t(out.size()))
            __builtin_trap();
        set.HardLimit(1.0f);
        set.GetChannelPeak(0, true);
    }
    return 0;
}
