#include "zalib/audio_file_format_mpeg.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "velmar/util/engine_math.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/za_file.h"

namespace zaLib {

struct zaAudioFileFormat_MPEG::StreamInfo {
    mp3data_struct data;
};

namespace {

constexpr float kPcmScale = 32767.0f;
constexpr int32_t kScanBufferBytes = 4096;
constexpr int32_t kId3HeaderRest = 6;
constexpr int32_t kAidLengthBytes = 2;
constexpr int32_t kAidBlockHeader = 6;
constexpr double kKbitToBytes = 0.008;
// The stream information's sample count when no header tells it.
constexpr unsigned long kUnknownSamples = static_cast<unsigned long>(-1);

// The library's messages are not the program's: a damaged stream is told by
// the answers.
void Silent(const char*, va_list) {}

lame_t NewEncoder()
{
    lame_t encoder = lame_init();
    if (encoder) {
        lame_set_errorf(encoder, Silent);
        lame_set_debugf(encoder, Silent);
        lame_set_msgf(encoder, Silent);
    }
    return encoder;
}

hip_t NewDecoder()
{
    hip_t decoder = hip_decode_init();
    if (decoder) {
        hip_set_errorf(decoder, Silent);
        hip_set_debugf(decoder, Silent);
        hip_set_msgf(decoder, Silent);
    }
    return decoder;
}

// Reads of the scan through a buffer of its own, so that the byte-by-byte
// search for a frame header costs no call per byte; the file is put at the
// scan's position when the scan hands over.
class ScanReader {
public:
    ScanReader(zaFile& file) : file(file), bufferStart(std::max(file.Tell(), 0)) {}

    int32_t Read(uint8_t* out, int32_t count)
    {
        int32_t done = 0;
        while (done < count) {
            if (at >= held && !Refill())
                break;
            const int32_t n = std::min(count - done, held - at);
            std::memcpy(out + done, buffer + at, size_t(n));
            at += n;
            done += n;
        }
        return done;
    }
    // Forward only.
    void Skip(uint32_t count)
    {
        if (uint32_t(held - at) >= count) {
            at += int32_t(count);
            return;
        }
        const int64_t target = Tell() + int64_t(count);
        bufferStart = target > INT32_MAX ? INT32_MAX : int32_t(target);
        at = held = 0;
        pastEnd = !file.SeekAbsolute(bufferStart) || file.Tell() != bufferStart;
    }
    int64_t Tell() const { return int64_t(bufferStart) + at; }
    void HandOver() { file.SeekAbsolute(int32_t(std::min<int64_t>(Tell(), INT32_MAX))); }

private:
    bool Refill()
    {
        if (pastEnd)
            return false;
        bufferStart += held;
        at = 0;
        file.SeekAbsolute(bufferStart);
        held = std::max(file.Read(buffer, kScanBufferBytes), 0);
        return held > 0;
    }

    zaFile& file;
    uint8_t buffer[kScanBufferBytes];
    int32_t bufferStart;
    int32_t at = 0;
    int32_t held = 0;
    bool pastEnd = false;
};

// Decoded samples as the reader delivers them, eight at a time as one vector:
// the same conversion and scaling of each sample, with one load and one
// store per eight instead of per sample (each checked in an instrumented
// build).
using PcmEight = int16_t __attribute__((vector_size(16)));
using SampleEight = float __attribute__((vector_size(32)));

void PcmToSamples(const int16_t* source, float* out, int32_t count)
{
    constexpr float kScale = 1.0f / kPcmScale;
    for (; count >= 8; count -= 8, source += 8, out += 8) {
        PcmEight pcm;
        std::memcpy(&pcm, source, sizeof pcm);
        const SampleEight samples = __builtin_convertvector(pcm, SampleEight) * kScale;
        std::memcpy(out, &samples, sizeof samples);
    }
    for (; count > 0; --count)
        *out++ = float(*source++) * kScale;
}

}  // namespace

// The encoder, the decoder and the output buffer are made when a file is
// made or opened: probing a file of another kind makes none of them.
zaAudioFileFormat_MPEG::zaAudioFileFormat_MPEG() : info(std::make_unique<StreamInfo>())
{
    std::memset(&info->data, 0, sizeof info->data);
}

zaAudioFileFormat_MPEG::~zaAudioFileFormat_MPEG()
{
    Close();
    if (encoder)
        lame_close(encoder);
    if (decoder)
        hip_decode_exit(decoder);
}

int16_t zaAudioFileFormat_MPEG::SampleToPcm(float x)
{
    const int32_t v = RoundHalfAwayToInt32(double(x) * kPcmScale);
    return int16_t(std::clamp(v, -32767, 32767));
}

bool zaAudioFileFormat_MPEG::IsMp3FrameHeader(const uint8_t* h)
{
    return h[0] == 0xFF && h[1] >= 0xE0 && (h[1] & 0x18) != 0x08 && (h[1] & 0x06) == 0x02 && (h[2] >> 4) != 15 &&
           ((h[2] >> 2) & 3) != 3 && (h[3] & 3) != 2;
}

int16_t zaAudioFileFormat_MPEG::GetPcmSample(int32_t channel, int32_t index) const
{
    if (index < 0 || index >= kPcmSamples)
        return 0;
    return channel == 0 ? pcmLeft[index] : pcmRight[index];
}

bool zaAudioFileFormat_MPEG::Probe(zaFile& target)
{
    return HasExtension(target, ".MP3");
}

bool zaAudioFileFormat_MPEG::FreshEncoder()
{
    // LAME sets its parameters up once per handle.
    if (encoderUsed || encoder == nullptr) {
        if (encoder)
            lame_close(encoder);
        encoder = NewEncoder();
        encoderUsed = false;
    }
    return encoder != nullptr;
}

void zaAudioFileFormat_MPEG::FreshDecoder()
{
    if (decoder)
        hip_decode_exit(decoder);
    decoder = NewDecoder();
}

// ---- Writing ----

bool zaAudioFileFormat_MPEG::Create(zaFile* target, int32_t channelCount, float rate, uint32_t flags)
{
    Close();
    if (target == nullptr || !target->IsOpen() || !FreshEncoder())
        return false;
    const int r = int(std::clamp(std::trunc(double(rate)), 0.0, double(INT32_MAX)));
    lame_set_quality(encoder, 2);
    lame_set_num_channels(encoder, channelCount);
    lame_set_in_samplerate(encoder, r);
    lame_set_out_samplerate(encoder, r);
    lame_set_num_samples(encoder, 0xFFFFFFFFul);
    encoderUsed = true;
    if (lame_init_params(encoder) < 0)
        return false;
    // Only writing needs room for an encoded block: a file opened to be read
    // never clears it.
    output.resize(size_t(kEncodeBufferBytes));
    file = target;
    channels = channelCount;
    sampleRate = rate;
    formatFlags = flags;
    frameBytes = std::clamp(lame_get_framesize(encoder), 1, kPcmSamples);
    frameCount = 0;
    dataStart = file->Tell();
    pcmCount = 0;
    pcmStart = 0;
    position = 0;
    written = true;
    return true;
}

bool zaAudioFileFormat_MPEG::EncodeHeld()
{
    const int n = lame_encode_buffer(encoder, pcmLeft, pcmRight, pcmCount, output.data(), kEncodeBufferBytes);
    pcmCount = 0;
    if (n > 0 && WriteBytes(output.data(), n) < n)
        return false;
    return true;
}

int32_t zaAudioFileFormat_MPEG::WriteFrames(const AudioBufferSet& buffers, int32_t frames)
{
    if (file == nullptr || !written || encoder == nullptr)
        return 0;
    if (frames < 0 || frames > buffers.validFrames)
        frames = buffers.validFrames;
    frames = std::min(frames, buffers.GetFrameCapacity());
    if (buffers.GetChannelCount() < 1)
        return 0;
    const SampleBuffer& left = buffers.GetChannel(0);
    const SampleBuffer& right = buffers.GetChannel(buffers.GetChannelCount() > 1 ? 1 : 0);
    frames = std::min({frames, left.GetCount(), right.GetCount()});
    for (int32_t i = 0; i < frames; ++i) {
        if (pcmCount >= frameBytes && !EncodeHeld())
            return -1;
        pcmLeft[pcmCount] = SampleToPcm(left[i]);
        pcmRight[pcmCount] = SampleToPcm(right[i]);
        ++pcmCount;
    }
    position += std::max(frames, 0);
    return std::max(frames, 0);
}

bool zaAudioFileFormat_MPEG::Close()
{
    // The last frames are encoded and written here: a failure then is the
    // answer, so that a cut stream is not taken for a whole one.
    bool flushed = true;
    if (file != nullptr) {
        CachesOff();
        if (written && encoder != nullptr) {
            if (pcmCount > 0)
                flushed = EncodeHeld();
            const int n = lame_encode_flush(encoder, output.data(), kEncodeBufferBytes);
            if (n < 0 || (n > 0 && WriteBytes(output.data(), n) < n))
                flushed = false;
            written = false;
        }
    }
    pcmCount = 0;
    pcmStart = 0;
    position = 0;
    const bool closed = zaAudioFileFormat::Close();
    return flushed && closed;
}

// ---- Reading ----

int32_t zaAudioFileFormat_MPEG::ScanMp3Stream()
{
    mp3data_struct& data = info->data;
    for (;;) {
        std::memset(&data, 0, sizeof data);
        ScanReader reader(*file);
        uint8_t window[8];
        if (reader.Read(window, 4) != 4)
            return -1;
        if (window[0] == 'I' && window[1] == 'D' && window[2] == '3') {
            uint8_t rest[kId3HeaderRest];
            if (reader.Read(rest, kId3HeaderRest) != kId3HeaderRest)
                return -1;
            const uint32_t size = (uint32_t(rest[2] & 0x7F) << 21) | (uint32_t(rest[3] & 0x7F) << 14) |
                                  (uint32_t(rest[4] & 0x7F) << 7) | uint32_t(rest[5] & 0x7F);
            reader.Skip(size);
            if (reader.Read(window, 4) != 4)
                return -1;
        }
        if (window[0] == 0x41 && window[1] == 0x69 && window[2] == 0x44 && window[3] == 0x01) {
            uint8_t length[kAidLengthBytes];
            if (reader.Read(length, kAidLengthBytes) != kAidLengthBytes)
                return -1;
            // The length counts the block's own 6 bytes; a shorter one would
            // send the scan backwards.
            const uint32_t blockLength = std::max<uint32_t>(uint32_t(length[0]) | (uint32_t(length[1]) << 8),
                                                            uint32_t(kAidBlockHeader));
            reader.Skip(blockLength - kAidBlockHeader);
            if (reader.Read(window, 4) != 4)
                return -1;
        }
        if (reader.Read(window + 4, 4) != 4)
            return -1;
        while (!IsMp3FrameHeader(window)) {
            std::memmove(window, window + 1, 7);
            if (reader.Read(window + 7, 1) != 1)
                return -1;
        }
        firstFrameOffset = int32_t(std::min<int64_t>(reader.Tell() - 8, INT32_MAX));
        freeFormat = window[2] < 16;
        reader.HandOver();
        FreshDecoder();
        if (decoder == nullptr)
            return -1;
        int answer = hip_decode1_headers(decoder, window, 8, pcmLeft, pcmRight, &data);
        uint8_t feed[kScanFeedBytes];
        while (answer >= 0 && !data.header_parsed) {
            const int32_t got = file->Read(feed, kScanFeedBytes);
            if (got > 0)
                answer = hip_decode1_headers(decoder, feed, size_t(got), pcmLeft, pcmRight, &data);
            if (got < kScanFeedBytes)
                break;
        }
        if (answer < 0 || !data.header_parsed)
            return -1;
        // Samples the header's frame gave already wait to be delivered.
        pcmCount = std::clamp(answer, 0, kPcmSamples);
        pcmStart = 0;
        if (data.bitrate == 0 && !freeFormat) {
            pcmCount = 0;
            continue;
        }
        if (data.totalframes <= 0)
            data.nsamp = kUnknownSamples;
        return 0;
    }
}

bool zaAudioFileFormat_MPEG::OpenRead(zaFile* target)
{
    Close();
    if (target == nullptr || !target->IsOpen())
        return false;
    // Reading needs no encoder: setting one up computes its whole
    // psychoacoustic model, far more work than opening a short file takes.
    // What the stream information gives is taken as it is.
    file = target;
    if (ScanMp3Stream() < 0) {
        Close();
        return false;
    }
    const mp3data_struct& data = info->data;
    uint32_t frames = 0;
    if (data.nsamp == kUnknownSamples) {
        // Estimated from the size at the first frame's bit rate; without a
        // bit rate (free format) the length stays unknown, counted as 0.
        const int32_t size = file->GetSize();
        if (size >= 0 && data.bitrate > 0) {
            const double estimate = double(data.samplerate) * double(size) * kKbitToBytes / double(data.bitrate);
            frames = uint32_t(std::clamp(RoundHalfAwayToInt32(estimate), 0, INT32_MAX));
            info->data.nsamp = frames;
        }
    } else {
        frames = uint32_t(std::min<unsigned long>(data.nsamp, 0xFFFFFFFFul));
    }
    channels = data.stereo;
    sampleRate = float(data.samplerate);
    if (channels < 1 || channels > 2 || !(sampleRate > 0.0f)) {
        Close();
        return false;
    }
    frameCount = frames;
    // A read stream reports the samples of an MPEG-1 Layer III frame,
    // whatever its own rate.
    frameBytes = kPcmSamples;
    formatFlags = SAMPLE_LITTLE_ENDIAN | 2;
    position = 0;
    dataStart = file->Tell();
    written = false;
    writeBehindOn = false;
    return true;
}

int32_t zaAudioFileFormat_MPEG::DecodeMp3Frame()
{
    if (decoder == nullptr)
        return -1;
    pcmStart = 0;
    int answer = hip_decode1_headers(decoder, nullptr, 0, pcmLeft, pcmRight, &info->data);
    if (answer != 0)
        return std::min(answer, kPcmSamples);
    uint8_t bytes[kDecodeReadBytes];
    for (;;) {
        const int32_t got = ReadBytes(bytes, kDecodeReadBytes);
        if (got < 1) {
            answer = hip_decode1_headers(decoder, nullptr, 0, pcmLeft, pcmRight, &info->data);
            return answer > 0 ? std::min(answer, kPcmSamples) : -1;
        }
        answer = hip_decode1_headers(decoder, bytes, size_t(got), pcmLeft, pcmRight, &info->data);
        if (answer != 0)
            return std::min(answer, kPcmSamples);
    }
}

int32_t zaAudioFileFormat_MPEG::ReadFrames(AudioBufferSet& buffers, int32_t frames)
{
    if (file == nullptr || written)
        return 0;
    if (frames < 0)
        frames = buffers.GetFrameCapacity();
    if (frames > buffers.GetFrameCapacity())
        buffers.SetFrameCapacity(frames);
    const int32_t fileChannels = std::min(channels, buffers.GetChannelCount());
    int32_t done = 0;
    while (done < frames) {
        if (pcmCount <= 0) {
            pcmCount = DecodeMp3Frame();
            if (pcmCount < 1) {
                pcmCount = 0;
                break;
            }
        }
        const int32_t n = std::min(frames - done, pcmCount);
        for (int32_t c = 0; c < fileChannels; ++c)
            PcmToSamples((c == 0 ? pcmLeft : pcmRight) + pcmStart, buffers.GetChannel(c).GetData() + done, n);
        pcmStart += n;
        pcmCount -= n;
        done += n;
    }
    // A mono file's samples go to every further channel as they are.
    const float* const first = buffers.GetChannel(0).GetData();
    for (int32_t c = fileChannels; c < buffers.GetChannelCount() && done > 0; ++c)
        std::copy_n(first, done, buffers.GetChannel(c).GetData());
    buffers.validFrames = done;
    position += done;
    return done;
}

bool zaAudioFileFormat_MPEG::RewindMp3Stream()
{
    // Draining the decoder would leave the bytes of the frames it had taken
    // in; a fresh decoder fed again from the first header starts exactly
    // where the first read did.
    FreshDecoder();
    pcmCount = 0;
    pcmStart = 0;
    position = 0;
    return file->SeekAbsolute(firstFrameOffset);
}

void zaAudioFileFormat_MPEG::SkipFrames(int32_t frames)
{
    // The frames are decoded as a read decodes them, in blocks of the same
    // size (a block cut short by a failed decode ends it, and the next block
    // asks the decoder again), but their samples are dropped where they lie
    // instead of being turned into floats nobody reads.
    if (file == nullptr || written)
        return;
    while (frames > 0) {
        const int32_t block = std::min(frames, kSeekScratchFrames);
        int32_t got = 0;
        while (got < block) {
            if (pcmCount <= 0) {
                pcmCount = DecodeMp3Frame();
                if (pcmCount < 1) {
                    pcmCount = 0;
                    break;
                }
            }
            const int32_t n = std::min(block - got, pcmCount);
            pcmStart += n;
            pcmCount -= n;
            got += n;
        }
        position += got;
        if (got < 1)
            break;
        frames -= got;
    }
}

bool zaAudioFileFormat_MPEG::SeekFrameRelative(int32_t frames)
{
    if (file == nullptr)
        return false;
    CachesOff();
    if (frames == 0)
        return true;
    if (frames > 0) {
        SkipFrames(frames);
        return true;
    }
    const int32_t target = std::max(int32_t(int64_t(position) + frames), 0);
    RewindMp3Stream();
    SkipFrames(target);
    return true;
}

bool zaAudioFileFormat_MPEG::SeekFrame(int32_t frame)
{
    return SeekFrameRelative(int32_t(std::clamp<int64_t>(int64_t(frame) - position, INT32_MIN, INT32_MAX)));
}

}  // namespace zaLib
