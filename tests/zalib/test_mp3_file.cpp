// MP3 files through the encoder and decoder: what is held before encoding,
// the scan for the first frame behind tags, the length estimate, and seeks
// that decode again from the start.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/audio_file_format_mpeg.h"
#include "zalib/za_file.h"

namespace test_mp3_file {

using zaLib::AudioFile;
using zaLib::zaAudioFileFormat_MPEG;
using Bytes = std::vector<uint8_t>;

// Runs generated sine waves through the MP3 encoder into memory files and reads them back, so no
// sample files are needed. Most tests first build a byte stream, some put tags, padding or damage
// around it, store it in a memory file and open that through AudioFile. The format object behind
// the AudioFile is then asked for what the public interface does not show, such as samples held,
// position and first frame offset. MP3 is lossy, so decoded audio is compared exactly only with an
// earlier decode of the same stream, and with the source only by length and peak.
constexpr double kPi = 3.14159265358979323846;

// Gives every channel the same wave, sample i being level * sin(2 * pi * hz * i / 44100). The
// valid count is set by hand after the samples are filled in.
AudioBufferSet Sine(int32_t frames, int32_t channels, double hz, float level)
{
    AudioBufferSet set(frames, channels, 44100.0f);
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < frames; ++i)
            set.GetChannel(c)[i] = float(level * std::sin(2.0 * kPi * hz * i / 44100.0));
    set.validFrames = frames;
    return set;
}

Bytes FileBytes(zaLib::zaFile& file)
{
    file.OpenRead();
    // The size is clamped at 0 first, because a negative one converted to size_t would ask for a
    // huge vector.
    Bytes bytes(size_t(std::max(file.GetSize(), 0)));
    file.Read(bytes.data(), int32_t(bytes.size()));
    file.Close();
    return bytes;
}

// Returns void because the fatal ASSERT macros leave the function with a plain return.
void Store(zaLib::zaFile& file, const Bytes& bytes)
{
    ASSERT_TRUE(file.Create());
    // An empty vector is stored as a file that is created and closed with nothing written; the
    // refusal test uses this case.
    if (!bytes.empty()) {
        ASSERT_EQ(file.Write(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
    }
    ASSERT_TRUE(file.Close());
}

// A stream of the frames of a sine, from the encoder.
Bytes EncodedSine(int32_t frames, int32_t channels)
{
    // The audio file is closed before the bytes are taken, as the close encodes the samples still
    // held. A failed Create gives an empty result, which most callers assert against before going
    // on.
    zaLib::zaMemFile memory("encoded.mp3");
    AudioFile audio(memory);
    if (!audio.Create(zaLib::AUDIOFILE_MPEG, channels, 44100.0f, 0x1002))
        return {};
    audio.WriteFrames(Sine(frames, channels, 440.0, 0.5f), -1);
    audio.Close();
    return FileBytes(memory);
}

// The stream from its first frame header on.
Bytes FromFirstFrame(const Bytes& stream)
{
    // A header is four bytes, so the last start tried is size - 4; a stream shorter than that
    // gives an empty result. Cutting off whatever comes before the first frame lets the tag tests
    // know exactly where that frame lies in the files they build.
    for (size_t i = 0; i + 4 <= stream.size(); ++i)
        if (zaAudioFileFormat_MPEG::IsMp3FrameHeader(&stream[i]))
            return Bytes(stream.begin() + long(i), stream.end());
    return {};
}

// Null when there is no format or it is of another type, so callers use it only after Create or
// OpenRead has succeeded.
zaAudioFileFormat_MPEG* Mpeg(AudioFile& audio)
{
    return dynamic_cast<zaAudioFileFormat_MPEG*>(audio.GetFormat());
}

TEST(Mp3File, SamplesAreHeldUntilAFullFrameAndTheCloseEncodesTheRest)
{
    zaLib::zaMemFile memory("thousand.mp3");
    AudioFile audio(memory);
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_MPEG, 2, 44100.0f, 0x1002));
    EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_MPEG);
    ASSERT_NE(Mpeg(audio), nullptr);
    EXPECT_EQ(Mpeg(audio)->GetFrameBytes(), 1152);
    EXPECT_EQ(audio.WriteFrames(Sine(1000, 2, 440.0, 0.5f), -1), 1000);
    // No frame of 1152 samples was reached: nothing is encoded yet.
    EXPECT_EQ(memory.GetSize(), 0);
    // The position counts samples accepted, not samples encoded, so it already stands at 1000
    // while all of them are still held.
    EXPECT_EQ(Mpeg(audio)->GetPcmCount(), 1000);
    EXPECT_EQ(Mpeg(audio)->GetPosition(), 1000);
    ASSERT_TRUE(audio.Close());
    EXPECT_GT(FileBytes(memory).size(), 100u);

    // Two full frames and one sample more: the 1153rd and the 2305th
    // sample each find a full frame held and encode it first.
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_MPEG, 1, 44100.0f, 0x1002));
    EXPECT_EQ(audio.WriteFrames(Sine(2 * 1152 + 1, 1, 440.0, 0.5f), -1), 2305);
    EXPECT_EQ(Mpeg(audio)->GetPcmCount(), 1);
    audio.Close();
}

TEST(Mp3File, SamplesBeyondFullScaleAreHeldAtTheLimit)
{
    // The limits are symmetric: even -1.2 gives -32767, not -32768. The -2e30 row needs the limit
    // applied before the conversion to an integer, since a float that far out of range has no
    // defined integer value.
    const struct {
        float in;
        int16_t out;
    } cases[] = {{1.2f, 32767}, {-1.2f, -32767}, {1.0f, 32767}, {-1.0f, -32767}, {0.5f, 16384},
                 {-0.5f, -16384}, {0.0f, 0},     {1e-5f, 0},       {-2e30f, -32767}};
    for (const auto& c : cases)
        EXPECT_EQ(zaAudioFileFormat_MPEG::SampleToPcm(c.in), c.out) << c.in;

    zaLib::zaMemFile memory("loud.mp3");
    AudioFile audio(memory);
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_MPEG, 2, 44100.0f, 0x1002));
    // Opposite signs in both channels and both frames show that each sample is limited by itself.
    // Two samples stay far below a full frame, so they can still be looked at in the held data.
    AudioBufferSet loud(2, 2, 44100.0f);
    loud.GetChannel(0)[0] = 1.2f;
    loud.GetChannel(1)[0] = -1.2f;
    loud.GetChannel(0)[1] = -1.2f;
    loud.GetChannel(1)[1] = 1.2f;
    loud.validFrames = 2;
    ASSERT_EQ(audio.WriteFrames(loud, -1), 2);
    EXPECT_EQ(Mpeg(audio)->GetPcmSample(0, 0), 32767);
    EXPECT_EQ(Mpeg(audio)->GetPcmSample(1, 0), -32767);
    EXPECT_EQ(Mpeg(audio)->GetPcmSample(0, 1), -32767);
    EXPECT_EQ(Mpeg(audio)->GetPcmSample(1, 1), 32767);
}

TEST(Mp3File, OnlyLayerThreeFrameHeadersAreTaken)
{
    // Each refused row spoils one field of the first header. In 0xF0 the upper four bits are 15,
    // in 0x9C bits 2 and 3 are both set, and 0x66 ends in binary 10. The last two rows break the
    // eleven set bits of the sync: 0xFE lacks one in the first byte, and 0xDB starts with 110
    // instead of 111.
    const struct {
        Bytes header;
        bool taken;
    } cases[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, true},   // MPEG-1 Layer III, 128 kbit/s, 44100 Hz
        {{0xFF, 0xF3, 0x60, 0xC4}, true},   // MPEG-2 Layer III
        {{0xFF, 0xE3, 0x60, 0xC4}, true},   // MPEG-2.5 Layer III
        {{0xFF, 0xFB, 0x00, 0x64}, true},   // free format
        {{0xFF, 0xFD, 0x90, 0x64}, false},  // Layer II
        {{0xFF, 0xFF, 0x90, 0x64}, false},  // Layer I
        {{0xFF, 0xEB, 0x90, 0x64}, false},  // reserved version
        {{0xFF, 0xFB, 0xF0, 0x64}, false},  // bit-rate index 15
        {{0xFF, 0xFB, 0x9C, 0x64}, false},  // sampling-rate index 3
        {{0xFF, 0xFB, 0x90, 0x66}, false},  // emphasis 2
        {{0xFE, 0xFB, 0x90, 0x64}, false},
        {{0xFF, 0xDB, 0x90, 0x64}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zaAudioFileFormat_MPEG::IsMp3FrameHeader(c.header.data()), c.taken)
            << int(c.header[1]) << " " << int(c.header[2]) << " " << int(c.header[3]);
}

TEST(Mp3File, AnId3TagOfSize1000IsSkippedAndTheScanStartsAt1010)
{
    const Bytes stream = FromFirstFrame(EncodedSine(8000, 2));
    ASSERT_FALSE(stream.empty());
    // The size bytes carry seven bits each: 0x07 * 128 + 0x68 = 896 + 104 = 1000. It does not
    // count the ten header bytes, hence the first frame at 1010.
    Bytes file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x07, 0x68};  // 7-bit groups: 1000
    Bytes tag(1000, 0);
    // A frame header inside the tag is never looked at.
    tag[100] = 0xFF;
    tag[101] = 0xFB;
    tag[102] = 0x90;
    tag[103] = 0x64;
    file.insert(file.end(), tag.begin(), tag.end());
    file.insert(file.end(), stream.begin(), stream.end());
    zaLib::zaMemFile memory("tagged.mp3");
    Store(memory, file);
    AudioFile audio(memory);
    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(Mpeg(audio)->GetFirstFrameOffset(), 1010);
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetSampleRate(), 44100.0f);
    AudioBufferSet set(0, 2, 44100.0f);
    EXPECT_EQ(audio.ReadFrames(set, 4000), 4000);
}

TEST(Mp3File, AnAidBlockIsSkippedByItsLengthAndNeverBackwards)
{
    const Bytes stream = FromFirstFrame(EncodedSine(4000, 1));
    ASSERT_FALSE(stream.empty());
    // The block's own six bytes are the least that is skipped, so the first frame is expected at
    // the larger of 6 and the length: 40 gives 40, while 3 and 0 give 6.
    const struct {
        uint16_t length;
        int32_t firstFrame;
    } cases[] = {{40, 40}, {6, 6}, {3, 6}, {0, 6}};
    for (const auto& c : cases) {
        // The length is stored low byte first, after the three letters and one more byte.
        Bytes file = {0x41, 0x69, 0x44, 0x01, uint8_t(c.length), uint8_t(c.length >> 8)};
        file.resize(std::max<size_t>(file.size(), c.length), 0);
        file.insert(file.end(), stream.begin(), stream.end());
        zaLib::zaMemFile memory("aid.mp3");
        Store(memory, file);
        AudioFile audio(memory);
        ASSERT_TRUE(audio.OpenRead()) << c.length;
        EXPECT_EQ(Mpeg(audio)->GetFirstFrameOffset(), c.firstFrame) << c.length;
        EXPECT_EQ(audio.GetChannelCount(), 1);
    }
}

TEST(Mp3File, FilesWithoutALayerThreeStreamAreRefused)
{
    // The filler 0x55 never looks like the start of a frame, so the Layer II header is the only
    // candidate in the file. The last case below declares a tag of 2^28 - 1 bytes, far beyond the
    // end of its ten-byte file.
    Bytes layerTwo = {0xFF, 0xFD, 0x90, 0x64};
    layerTwo.resize(2000, 0x55);
    const Bytes cases[] = {{}, {'I', 'D', '3'}, Bytes(5000, 0), layerTwo, {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}};
    for (const Bytes& bytes : cases) {
        zaLib::zaMemFile memory("refused.mp3");
        Store(memory, bytes);
        AudioFile audio(memory);
        EXPECT_FALSE(audio.OpenRead()) << bytes.size();
        EXPECT_EQ(audio.GetFormat(), nullptr);
    }
}

TEST(Mp3File, WithoutAFrameCountTheLengthIsEstimatedFromSizeAndBitRate)
{
    Bytes file = EncodedSine(44100, 2);
    ASSERT_FALSE(file.empty());
    // The padding makes the size a round figure: 8,000,000 bits at 128,000 bit/s last 62.5 s, or
    // 2,756,250 frames. The one second really encoded does not enter into it.
    file.resize(1000000, 0);
    zaLib::zaMemFile memory("padded.mp3");
    Store(memory, file);
    AudioFile audio(memory);
    ASSERT_TRUE(audio.OpenRead());
    // 44100 x 1000000 x 0.008 / 128
    EXPECT_EQ(audio.GetFrameCount(), 2756250u);
}

TEST(Mp3File, SeekingToFrameZeroRewindsAndTheSameFramesComeAgain)
{
    zaLib::zaMemFile memory("rewind.mp3");
    Store(memory, EncodedSine(20000, 2));
    AudioFile audio(memory);
    ASSERT_TRUE(audio.OpenRead());
    AudioBufferSet first(0, 2, 44100.0f);
    ASSERT_EQ(audio.ReadFrames(first, 6000), 6000);
    EXPECT_EQ(Mpeg(audio)->GetPosition(), 6000);

    ASSERT_TRUE(audio.SeekFrame(0));
    // Nothing is decoded by the seek itself.
    EXPECT_EQ(Mpeg(audio)->GetPosition(), 0);
    EXPECT_EQ(Mpeg(audio)->GetPcmCount(), 0);
    AudioBufferSet again(0, 2, 44100.0f);
    ASSERT_EQ(audio.ReadFrames(again, 6000), 6000);
    // Exact equality is right here: decoding the same bytes again from a fresh start must give the
    // same floats.
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < 6000; ++i)
            ASSERT_EQ(again.GetChannel(c)[i], first.GetChannel(c)[i]) << c << " " << i;

    // Backwards and forwards to frame 2500.
    ASSERT_TRUE(audio.SeekFrame(2500));
    EXPECT_EQ(Mpeg(audio)->GetPosition(), 2500);
    ASSERT_EQ(audio.ReadFrames(again, 100), 100);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(again.GetChannel(0)[i], first.GetChannel(0)[2500 + i]) << i;
    // 100 + 4000 = 4100, so index 3 of the next read is frame 4103 of the first pass.
    ASSERT_TRUE(audio.SeekFrame(100));
    ASSERT_TRUE(audio.SeekFrameRelative(4000));
    ASSERT_EQ(audio.ReadFrames(again, 10), 10);
    EXPECT_EQ(again.GetChannel(1)[3], first.GetChannel(1)[4103]);
}

TEST(Mp3File, ASeekPastTheLastFrameStopsAtTheEnd)
{
    zaLib::zaMemFile memory("past_end.mp3");
    Store(memory, EncodedSine(5000, 1));
    AudioFile audio(memory);
    ASSERT_TRUE(audio.OpenRead());
    AudioBufferSet whole(0, 1, 44100.0f);
    // Asking for more than the stream holds makes the returned count the true decoded length. It
    // is not fixed at 5000, because the encoder adds samples of its own.
    const int32_t total = audio.ReadFrames(whole, 20000);
    ASSERT_GE(total, 5000);
    ASSERT_LT(total, 20000);

    ASSERT_TRUE(audio.SeekFrame(0));
    // The seek reports success although its target lies 5000 frames past the end; only the
    // position tells where it stopped.
    ASSERT_TRUE(audio.SeekFrame(total + 5000));
    EXPECT_EQ(Mpeg(audio)->GetPosition(), total) << "the seek ends with the last frame";
    AudioBufferSet tail(0, 1, 44100.0f);
    EXPECT_EQ(audio.ReadFrames(tail, 100), 0);

    // Back by an odd count: the frames come again, sample for sample.
    ASSERT_TRUE(audio.SeekFrameRelative(-13));
    EXPECT_EQ(Mpeg(audio)->GetPosition(), total - 13);
    // 100 frames are asked for but 13 remain, so the read returns the short count.
    ASSERT_EQ(audio.ReadFrames(tail, 100), 13);
    for (int32_t i = 0; i < 13; ++i)
        ASSERT_EQ(tail.GetChannel(0)[i], whole.GetChannel(0)[total - 13 + i]) << i;
}

TEST(Mp3File, ADecodedStreamHoldsItsFramesAndKeepsTheLevel)
{
    zaLib::zaMemFile memory("level.mp3");
    Store(memory, EncodedSine(22050, 1));
    AudioFile audio(memory);
    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetChannelCount(), 1);
    // The set has two channels and the file one; the loop checks that the single channel is given
    // to both.
    AudioBufferSet set(0, 2, 44100.0f);
    int32_t total = 0;
    float peak = 0.0f;
    for (int32_t got; (got = audio.ReadFrames(set, 4096)) > 0;) {
        for (int32_t i = 0; i < got; ++i) {
            peak = std::max(peak, std::fabs(set.GetChannel(0)[i]));
            ASSERT_EQ(set.GetChannel(1)[i], set.GetChannel(0)[i]);
        }
        total += got;
    }
    // The encoder's delay and last frame's padding come on top.
    EXPECT_GE(total, 22050);
    // At most four frames more than were written: 22050 + 4608 = 26658.
    EXPECT_LE(total, 22050 + 4 * 1152);
    EXPECT_NEAR(peak, 0.5f, 0.06f);
    EXPECT_EQ(audio.ReadFrames(set, 4096), 0);
}

}  // namespace test_mp3_file
