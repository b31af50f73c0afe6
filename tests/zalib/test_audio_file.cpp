// WAVE, AIFF and headerless audio files: headers as written byte by byte,
// the probe's choice on files put together in memory, rate conversion on
// reading, appending, and write-behind on a real file.
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/audio_file_format_aiff.h"
#include "zalib/za_file.h"

namespace test_audio_file {

using zaLib::AudioFile;
using Bytes = std::vector<uint8_t>;

// Puts WAVE and AIFF files together byte by byte, runs them through AudioFile and compares
// headers, frame counts and samples with numbers worked out by hand. Wave and Aiff build whole
// file images, Store puts one into a file, and FileBytes fetches what AudioFile left there. Frames
// makes the sample blocks that are written. Most files live in memory; the write-behind test at
// the end uses a real folder. Header sizes are checked after Close, so a test closes its AudioFile
// before it looks at the bytes.
constexpr double kPi = 3.14159265358979323846;

// Takes exactly four characters and no terminator, so a shorter id needs its trailing space, as in
// "fmt ".
void AddId(Bytes& b, const char* id)
{
    b.insert(b.end(), id, id + 4);
}
void AddLe16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Lowest byte first, as RIFF wants its numbers; the Be pair below writes the order AIFF uses.
void AddLe32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void AddBe16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void AddBe32(Bytes& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}
// Nothing checks the range: `at` + 3 must lie inside the bytes, which is why the tests assert the
// size first. The casts come before the shifts so that a top byte of 0x80 or more does not shift
// into the sign of an int.
uint32_t Le32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// The result is unsigned; a caller that wants a sample casts it to int16_t.
uint32_t Le16(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}
uint32_t Be32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

// The defaults describe a file the probe accepts, so a test changes just the field whose effect it
// wants to see.
struct WaveSpec {
    uint32_t tag = 1;
    uint32_t channels = 2;
    uint32_t rate = 44100;
    uint32_t bits = 16;
    int32_t fmtSize = 16;  // the chunk's stated size
    uint32_t form = 0;     // 0: "WAVE"
    bool dataFirst = false;
};

// RIFF/WAVE with a "fmt " chunk as specified and `frames` frames of data.
Bytes Wave(const WaveSpec& s, const Bytes& data)
{
    Bytes fmt;
    // Bytes per frame: 2 channels of 16 bits give 2 * 2 = 4.
    const uint32_t align = s.channels * (s.bits / 8);
    AddLe16(fmt, s.tag);
    AddLe16(fmt, s.channels);
    AddLe32(fmt, s.rate);
    AddLe32(fmt, s.rate * align);
    AddLe16(fmt, align);
    AddLe16(fmt, s.bits);
    // Cuts or zero-fills the 16 bytes written so far. The stated size below is taken from the
    // result, so the chunk stays consistent: at 14 the bit depth is gone, at 40 there are 24 zeros
    // after it.
    fmt.resize(size_t(std::max(s.fmtSize, 0)), 0);
    Bytes fmtChunk;
    AddId(fmtChunk, "fmt ");
    AddLe32(fmtChunk, uint32_t(fmt.size()));
    fmtChunk.insert(fmtChunk.end(), fmt.begin(), fmt.end());
    Bytes dataChunk;
    AddId(dataChunk, "data");
    AddLe32(dataChunk, uint32_t(data.size()));
    dataChunk.insert(dataChunk.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets. The pad byte is left out of the chunk's own size but
    // counts in the RIFF size, which is taken from the whole body.
    if (data.size() % 2)
        dataChunk.push_back(0);
    Bytes body;
    if (s.form)
        AddBe32(body, s.form);
    else
        AddId(body, "WAVE");
    const Bytes& a = s.dataFirst ? dataChunk : fmtChunk;
    const Bytes& b = s.dataFirst ? fmtChunk : dataChunk;
    body.insert(body.end(), a.begin(), a.end());
    body.insert(body.end(), b.begin(), b.end());
    Bytes file;
    AddId(file, "RIFF");
    // Counts from the form id on, so it is the file's length less 8.
    AddLe32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The default commSize is the full COMM chunk: 2 bytes of channels, 4 of frame count, 2 of bits
// and 10 of rate.
struct AiffSpec {
    uint32_t channels = 1;
    uint32_t bits = 16;
    float rate = 44100.0f;
    uint32_t commSize = 18;
};

Bytes Aiff(const AiffSpec& s, uint32_t frames, const Bytes& data)
{
    Bytes comm;
    AddBe16(comm, s.channels);
    AddBe32(comm, frames);
    AddBe16(comm, s.bits);
    uint8_t rate[10];
    // This uses the library's own encoder, whose bytes are checked against fixed ones in the
    // sample rate test further down.
    zaLib::zaAudioFileFormat_AIFF::EncodeSampleRate(s.rate, rate);
    comm.insert(comm.end(), rate, rate + 10);
    // A size of 10 leaves just two of the ten rate bytes, since the fields before the rate take 8.
    comm.resize(s.commSize);
    Bytes body;
    AddId(body, "AIFF");
    AddId(body, "COMM");
    AddBe32(body, uint32_t(comm.size()));
    body.insert(body.end(), comm.begin(), comm.end());
    AddId(body, "SSND");
    // The 8 extra bytes are the offset and block size fields, both written as zero. No pad byte
    // follows the data, so callers pass an even number of bytes.
    AddBe32(body, uint32_t(data.size() + 8));
    AddBe32(body, 0);
    AddBe32(body, 0);
    body.insert(body.end(), data.begin(), data.end());
    Bytes file;
    AddId(file, "FORM");
    AddBe32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Works on an open or a closed file and leaves it in the same state, except that the position of
// an open file ends up after the last byte read.
Bytes FileBytes(zaLib::zaFile& file)
{
    const bool wasOpen = file.IsOpen();
    if (!wasOpen)
        file.OpenRead();
    // A negative size becomes an empty vector; cast directly to size_t it would ask for a huge
    // one.
    Bytes bytes(size_t(std::max(file.GetSize(), 0)));
    file.SeekAbsolute(0);
    file.Read(bytes.data(), int32_t(bytes.size()));
    if (!wasOpen)
        file.Close();
    return bytes;
}

// Leaves the file closed, ready for AudioFile or the kind probe to open. A failed ASSERT leaves
// just this helper, and the calling test runs on.
void Store(zaLib::zaFile& file, const Bytes& bytes)
{
    ASSERT_TRUE(file.Create());
    if (!bytes.empty()) {
        ASSERT_EQ(file.Write(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
    }
    ASSERT_TRUE(file.Close());
}

// A set of `frames` frames: channel c holds value(c, i).
template <typename F>
AudioBufferSet Frames(int32_t frames, int32_t channels, F value)
{
    AudioBufferSet set(frames, channels, 44100.0f);
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < frames; ++i)
            set.GetChannel(c)[i] = value(c, i);
    // A new set has no valid frames, and WriteFrames with -1 goes by this count, so without this
    // line nothing would be written.
    set.validFrames = frames;
    return set;
}

// Puts the running test's name in front to keep files of different tests apart. The given name
// stays last because the probe reads its extension. Works just while a test is running, as there
// is no current test otherwise.
std::string Unique(const char* name)
{
    return std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + name;
}

TEST(WaveFile, TwoChannelsOfThreeFramesMakeA58ByteFile)
{
    zaLib::zaMemFile memory(Unique("three.wav").c_str());
    AudioFile audio(memory);
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002));
    EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_WAVE);
    const AudioBufferSet set = Frames(3, 2, [](int32_t c, int32_t i) { return c == 0 ? 0.5f : -0.25f * float(i); });
    EXPECT_EQ(audio.WriteFrames(set, -1), 3);
    ASSERT_TRUE(audio.Close());
    const Bytes b = FileBytes(audio.GetFile());
    // 46 bytes of header and 3 frames of 4 bytes.
    ASSERT_EQ(b.size(), 58u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(b, 4), 50u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    // The fmt chunk written here has 18 bytes, the usual 16 and a zero 16-bit field at 36, so
    // "data" starts at 38 and the samples at 46. Files built by Wave with the default size have
    // their samples at 44.
    EXPECT_EQ(Le32(b, 16), 18u);
    EXPECT_EQ(Le16(b, 20), 1u);
    EXPECT_EQ(Le16(b, 22), 2u);
    EXPECT_EQ(Le32(b, 24), 44100u);
    EXPECT_EQ(Le32(b, 28), 176400u);
    EXPECT_EQ(Le16(b, 32), 4u);
    EXPECT_EQ(Le16(b, 34), 16u);
    EXPECT_EQ(Le16(b, 36), 0u);
    EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 42), "data");
    EXPECT_EQ(Le32(b, 42), 12u);
    EXPECT_EQ(int16_t(Le16(b, 46)), 16384);
    // Byte 56 is 46 + 2 * 4 + 2, the second channel of frame 2: -0.25 * 2 = -0.5, or -16384.
    EXPECT_EQ(int16_t(Le16(b, 56)), -16384);

    // And it reads back as it was written.
    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_WAVE);
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetFrameCount(), 3u);
    EXPECT_EQ(audio.GetFormatFlags(), 0x1002u);
    // Starts without capacity; ReadFrames makes room for the frames asked for and answers how many
    // it got.
    AudioBufferSet back(0, 2, 44100.0f);
    EXPECT_EQ(audio.ReadFrames(back, 10), 3);
    EXPECT_FLOAT_EQ(back.GetChannel(0)[2], 0.5f);
    EXPECT_FLOAT_EQ(back.GetChannel(1)[2], -0.5f);
}

// Blocks made at the file's own rate (a render at 48000 Hz), once the file
// is told so, are written frame for frame; blocks at the memory rate still
// convert to the file's.
TEST(WaveFile, BlocksAtTheFilesOwnRateAreWrittenWholeAtAnyRate)
{
    for (const float rate : {22050.0f, 32000.0f, 48000.0f, 88200.0f, 96000.0f}) {
        zaLib::zaMemFile memory(Unique("own_rate.wav").c_str());
        AudioFile audio(memory);
        ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, rate, 0x1002));
        // Without this call the blocks would count as 44100 Hz and be converted to the file's
        // rate.
        ASSERT_TRUE(audio.SetBlockRate(rate));
        // 1008 is no multiple of 100, so the ramp jumps back at each block's start and a frame
        // lost or added there would show.
        AudioBufferSet set = Frames(1008, 2, [](int32_t, int32_t i) { return float(i % 100) / 200.0f; });
        set.sampleRate = rate;
        for (int32_t n = 0; n < 3; ++n)
            EXPECT_EQ(audio.WriteFrames(set, -1), 1008) << rate;
        ASSERT_TRUE(audio.Close());
        const Bytes b = FileBytes(audio.GetFile());
        ASSERT_EQ(b.size(), 46u + 3 * 1008 * 4) << rate;
        EXPECT_EQ(Le32(b, 24), uint32_t(rate));
        EXPECT_EQ(Le32(b, 42), 3u * 1008 * 4);
        // Frame 1008 + 99 holds the block's 99th value exactly.
        EXPECT_EQ(int16_t(Le16(b, 46 + (1008 + 99) * 4)), int16_t(99.0f / 200.0f * 32768.0f)) << rate;
    }
    zaLib::zaMemFile memory(Unique("memory_rate.wav").c_str());
    AudioFile audio(memory);
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 1, 22050.0f, 0x1002));
    const AudioBufferSet set = Frames(4410, 1, [](int32_t, int32_t) { return 0.25f; });
    // The answer counts the frames taken from the block, not the roughly 2205 that reach the file.
    EXPECT_EQ(audio.WriteFrames(set, -1), 4410);
    ASSERT_TRUE(audio.Close());
    // Two bytes per mono frame give the frame count; the converter may differ by a frame or two at
    // the ends.
    EXPECT_NEAR(double(Le32(FileBytes(audio.GetFile()), 42)) / 2.0, 2205.0, 2.0);
}

TEST(WaveFile, AnOddNumberOfDataBytesGetsAPadByteThatOnlyTheRiffSizeCounts)
{
    zaLib::zaMemFile memory(Unique("odd.wav").c_str());
    AudioFile audio(memory);
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 1, 44100.0f, 0x1001));
    const AudioBufferSet set = Frames(3, 1, [](int32_t, int32_t i) { return float(i) * 0.5f - 0.5f; });
    EXPECT_EQ(audio.WriteFrames(set, 3), 3);
    ASSERT_TRUE(audio.Close());
    const Bytes b = FileBytes(audio.GetFile());
    // 46 bytes of header, 3 samples and the pad byte; the RIFF size is 50 - 8 = 42, while the data
    // size stays 3.
    ASSERT_EQ(b.size(), 50u);
    EXPECT_EQ(Le32(b, 4), 42u);
    EXPECT_EQ(Le16(b, 32), 1u);
    EXPECT_EQ(Le16(b, 34), 8u);
    EXPECT_EQ(Le32(b, 42), 3u);
    // 8-bit WAVE samples are unsigned: -0.5, 0, 0.5 around 128.
    EXPECT_EQ(b[46], 64);
    EXPECT_EQ(b[47], 128);
    EXPECT_EQ(b[48], 192);
    EXPECT_EQ(b[49], 0);
    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetFrameCount(), 3u);
    // The flags come back with 0x100 added to the 0x1001 given to Create, so for 8-bit WAVE the
    // two cannot be compared directly.
    EXPECT_EQ(audio.GetFormatFlags(), 0x1101u);
}

TEST(WaveFile, SizesOnCloseCountToTheFilesEndEvenAfterASeekBack)
{
    zaLib::zaMemFile memory("seek_back.wav");
    AudioFile audio(memory);
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002));
    EXPECT_EQ(audio.WriteFrames(Frames(10, 2, [](int32_t, int32_t) { return 0.25f; }), -1), 10);
    // Leaves the position at the first sample. A Close that took the position for the end of the
    // data would write a data size of 0 instead of 40.
    ASSERT_TRUE(audio.SeekFrame(0));
    ASSERT_TRUE(audio.Close());
    const Bytes b = FileBytes(audio.GetFile());
    ASSERT_EQ(b.size(), 86u);
    EXPECT_EQ(Le32(b, 4), 78u);
    EXPECT_EQ(Le32(b, 42), 40u);
}

TEST(AiffFile, OneChannelOfTenFramesGetsItsSizesCountAndRate)
{
    zaLib::zaMemFile memory(Unique("ten.aif").c_str());
    AudioFile audio(memory);
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_AIFF, 1, 44100.0f, 0x1002));
    const AudioBufferSet set = Frames(10, 1, [](int32_t, int32_t i) { return float(i) / 16.0f; });
    EXPECT_EQ(audio.WriteFrames(set, -1), 10);
    ASSERT_TRUE(audio.Close());
    const Bytes b = FileBytes(audio.GetFile());
    // The samples start at 54: 12 bytes of FORM header, 26 of COMM chunk, 8 of SSND header and its
    // 8 bytes of offset and block size. Ten 16-bit frames add 20.
    ASSERT_EQ(b.size(), 74u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "FORM");
    EXPECT_EQ(Be32(b, 4), uint32_t(b.size() - 8));
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "AIFFCOMM");
    EXPECT_EQ(Be32(b, 16), 18u);
    EXPECT_EQ(Be32(b, 22), 10u);
    // 44100 as an 80-bit extended number: the exponent is 0x3FFF + 15 = 0x400E, and 0xAC44 is
    // 44100 itself.
    EXPECT_EQ(Bytes(b.begin() + 28, b.begin() + 38), (Bytes{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 42), "SSND");
    // 20 bytes of samples and the 8 bytes of offset and block size.
    EXPECT_EQ(Be32(b, 42), 28u);
    // Big-endian samples: frame 1 is 1/16 of full scale.
    EXPECT_EQ(b[56], 0x08);
    EXPECT_EQ(b[57], 0x00);

    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_AIFF);
    EXPECT_EQ(audio.GetFrameCount(), 10u);
    EXPECT_EQ(audio.GetSampleRate(), 44100.0f);
    AudioBufferSet back(0, 1, 44100.0f);
    EXPECT_EQ(audio.ReadFrames(back, -1), 0);  // no capacity asked for
    EXPECT_EQ(audio.ReadFrames(back, 20), 10);
    EXPECT_FLOAT_EQ(back.GetChannel(0)[9], 9.0f / 16.0f);
}

TEST(AudioFile, FramesAppendedToAWaveOrAiffFileAreCountedByItsHeader)
{
    struct Case {
        int32_t kind;
        uint32_t flags;
        size_t frameBytes;
    };
    // 16-bit frames, and 8-bit mono whose odd data ends in a pad byte: the
    // appended frames go over the pad, and the new end gets one again.
    const Case cases[] = {{zaLib::AUDIOFILE_WAVE, 0x1002, 2},
                          {zaLib::AUDIOFILE_AIFF, 0x1002, 2},
                          {zaLib::AUDIOFILE_WAVE, 0x1001, 1},
                          {zaLib::AUDIOFILE_AIFF, 0x1001, 1}};
    for (const Case& c : cases) {
        const bool aiff = c.kind == zaLib::AUDIOFILE_AIFF;
        // The frame size in the name keeps the 8-bit file apart from the 16-bit one of the same
        // kind.
        const std::string name = Unique(aiff ? "append.aif" : "append.wav") + std::to_string(c.frameBytes);
        zaLib::zaMemFile memory(name.c_str());
        AudioFile audio(memory);
        ASSERT_TRUE(audio.Create(c.kind, 1, 44100.0f, c.flags));
        // Eleven frames are an odd number of bytes at 8 bits, so this first Close adds a pad byte
        // that the append has to deal with.
        audio.WriteFrames(Frames(11, 1, [](int32_t, int32_t) { return 0.25f; }), -1);
        ASSERT_TRUE(audio.Close());
        const Bytes before = FileBytes(audio.GetFile());
        ASSERT_TRUE(audio.OpenForAppend());
        EXPECT_EQ(audio.WriteFrames(Frames(5, 1, [](int32_t, int32_t) { return -0.25f; }), -1), 5);
        ASSERT_TRUE(audio.Close());
        const Bytes after = FileBytes(audio.GetFile());
        const size_t header = aiff ? 54 : 46;
        const size_t data = 16 * c.frameBytes;
        // Here 11 + 5 frames make an even 16 bytes at 8 bits, so the finished file has no pad
        // byte.
        const size_t padded = data + data % 2;
        ASSERT_EQ(after.size(), header + padded) << name;
        // The samples that were there stay; the sizes are their own fields'.
        const size_t kept = 11 * c.frameBytes;
        // Compares the samples alone, because the header's size fields are meant to change.
        EXPECT_EQ(Bytes(after.begin() + long(header), after.begin() + long(header + kept)),
                  Bytes(before.begin() + long(header), before.begin() + long(header + kept)))
            << name;
        if (aiff) {
            EXPECT_EQ(std::string(after.begin(), after.begin() + 4), "FORM") << name;
            EXPECT_EQ(Be32(after, 4), uint32_t(after.size() - 8)) << name;
            EXPECT_EQ(std::string(after.begin() + 8, after.begin() + 16), "AIFFCOMM") << name;
            EXPECT_EQ(Be32(after, 22), 16u) << name;  // the COMM frame count
            EXPECT_EQ(std::string(after.begin() + 38, after.begin() + 42), "SSND") << name;
            // As in a new file, SSND counts the samples and 8 bytes more; the WAVE data size below
            // counts the samples alone.
            EXPECT_EQ(Be32(after, 42), uint32_t(data + 8)) << name;
        } else {
            EXPECT_EQ(std::string(after.begin(), after.begin() + 4), "RIFF") << name;
            EXPECT_EQ(Le32(after, 4), uint32_t(after.size() - 8)) << name;
            EXPECT_EQ(std::string(after.begin() + 8, after.begin() + 12), "WAVE") << name;
            EXPECT_EQ(std::string(after.begin() + 38, after.begin() + 42), "data") << name;
            EXPECT_EQ(Le32(after, 42), uint32_t(data)) << name;
        }
        ASSERT_TRUE(audio.OpenRead());
        EXPECT_EQ(audio.GetFrameCount(), 16u) << name;
        AudioBufferSet back(0, 1, 44100.0f);
        ASSERT_EQ(audio.ReadFrames(back, 32), 16) << name;
        // The tolerance covers the coarser 8-bit samples, whose step is 1 / 128, about 0.008.
        EXPECT_NEAR(back.GetChannel(0)[10], 0.25f, 0.01f) << name;
        // The first appended frame. A pad byte left in the middle would turn up here and push the
        // rest back by one.
        EXPECT_NEAR(back.GetChannel(0)[11], -0.25f, 0.01f) << name;
        EXPECT_NEAR(back.GetChannel(0)[15], -0.25f, 0.01f) << name;
        audio.Close();
    }
}

TEST(AudioFile, OpeningForAppendingWithoutWritingLeavesTheFileAsItWas)
{
    zaLib::zaMemFile memory(Unique("untouched.wav").c_str());
    AudioFile audio(memory);
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002));
    audio.WriteFrames(Frames(7, 2, [](int32_t, int32_t) { return 0.5f; }), -1);
    ASSERT_TRUE(audio.Close());
    const Bytes before = FileBytes(audio.GetFile());
    // Opening alone must not touch the header or the pad, and the Close after it has no new sizes
    // to write.
    ASSERT_TRUE(audio.OpenForAppend());
    ASSERT_TRUE(audio.Close());
    EXPECT_EQ(FileBytes(audio.GetFile()), before);
}

TEST(AudioFile, FilesWhoseSamplesAreNotTheirLastBytesAreNotOpenedForAppending)
{
    // A chunk after the samples: appended frames would land after it, outside "data".
    Bytes trailing = Wave(WaveSpec{}, Bytes(8, 0));
    AddId(trailing, "LIST");
    AddLe32(trailing, 4);
    AddId(trailing, "INFO");
    // The RIFF size is brought up to date so that the chunk after the samples is the one reason to
    // refuse the file.
    const uint32_t riffSize = uint32_t(trailing.size() - 8);
    for (int i = 0; i < 4; ++i)
        trailing[size_t(4 + i)] = uint8_t(riffSize >> (8 * i));
    // A sound chunk cut inside its own header: the samples would begin past the file's end.
    Bytes cut = Aiff(AiffSpec{}, 0, Bytes{});
    // Without samples the file ends in the 8 bytes of offset and block size. Three of them are
    // left, so the file has 49 bytes while its samples would start at 54.
    cut.resize(cut.size() - 5);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {{"trailing.wav", trailing}, {"cut_sound_header.aif", cut}};
    for (const Case& c : cases) {
        zaLib::zaMemFile memory(Unique(c.name).c_str());
        Store(memory, c.bytes);
        AudioFile audio(memory);
        // Both files can still be opened for reading; it is appending that is refused.
        EXPECT_TRUE(audio.OpenRead()) << c.name;
        audio.Close();
        EXPECT_FALSE(audio.OpenForAppend()) << c.name;
        // A refusal has to come before anything is written, so the bytes are the same as those
        // stored.
        EXPECT_EQ(FileBytes(memory), c.bytes) << c.name;
    }
}

TEST(AiffFile, SampleRatesWriteAsExtendedNumbersAndReadBack)
{
    // The rate is cut to whole hertz before it is encoded, so 22050.9 gives the bytes of 22050,
    // and a rate of 0 gives those of 1. For 8000 the number is shifted up until its top bit is
    // set, 0x1F40 to 0xFA00, and the exponent drops by the same 3 places, from 0x400E to 0x400B.
    struct Case {
        float rate;
        Bytes bytes;
    } cases[] = {
        {44100.0f, {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
        {48000.0f, {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}},
        {8000.0f, {0x40, 0x0B, 0xFA, 0x00, 0, 0, 0, 0, 0, 0}},
        {22050.9f, {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
        {2.0f, {0x40, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {1.0f, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {0.0f, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {2000000000.0f, {0x40, 0x1D, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint8_t out[10];
        zaLib::zaAudioFileFormat_AIFF::EncodeSampleRate(c.rate, out);
        EXPECT_EQ(Bytes(out, out + 10), c.bytes) << c.rate;
    }
    const uint32_t rates[] = {8000, 11025, 22050, 32000, 44100, 48000, 96000};
    for (uint32_t rate : rates) {
        uint8_t out[10];
        zaLib::zaAudioFileFormat_AIFF::EncodeSampleRate(float(rate), out);
        EXPECT_EQ(zaLib::zaAudioFileFormat_AIFF::DecodeSampleRate(out), rate);
    }
    // The top bit of the first byte is the sign, and a negative rate reads as 0. Bytes not listed
    // in these arrays are zero.
    const uint8_t negative[10] = {0xC0, 0x0E, 0xAC, 0x44};
    EXPECT_EQ(zaLib::zaAudioFileFormat_AIFF::DecodeSampleRate(negative), 0u);
    // An exponent this large does not overflow; the answer stops at 67108864, which is 2 to the
    // 26th.
    const uint8_t huge[10] = {0x41, 0x00, 0x80};
    EXPECT_EQ(zaLib::zaAudioFileFormat_AIFF::DecodeSampleRate(huge), 67108864u);
    // A positive number far below 1 reads as 1, not as 0.
    const uint8_t tiny[10] = {0x3F, 0x00, 0x80};
    EXPECT_EQ(zaLib::zaAudioFileFormat_AIFF::DecodeSampleRate(tiny), 1u);
}

TEST(AudioFileProbe, EachFileOpensAsItsContentAllowsOrIsRefused)
{
    // Sixteen bytes that carry no header id, which make four frames of 16-bit stereo.
    const Bytes four(16, 0x10);
    WaveSpec fmt14;
    // One field short: the bits per sample are the last two of the usual 16 bytes.
    fmt14.fmtSize = 14;
    WaveSpec fmt40;
    fmt40.fmtSize = 40;
    WaveSpec rate48;
    rate48.rate = 48000;
    WaveSpec bits24;
    bits24.bits = 24;
    WaveSpec three;
    three.channels = 3;
    WaveSpec extensible;
    extensible.tag = 0xFFFE;
    WaveSpec riffOther;
    riffOther.form = 0x41564920;  // "AVI "
    WaveSpec dataFirst;
    // The samples come before the chunk that describes them, and the probe refuses that order.
    dataFirst.dataFirst = true;
    WaveSpec none;
    none.channels = 0;
    WaveSpec rate0;
    rate0.rate = 0;
    WaveSpec floats;
    floats.tag = 3;
    floats.bits = 32;
    floats.channels = 1;
    WaveSpec mono8;
    mono8.channels = 1;
    mono8.bits = 8;
    AiffSpec aiffShortComm;
    aiffShortComm.commSize = 10;
    AiffSpec aiff3;
    aiff3.channels = 3;
    AiffSpec aiff24;
    aiff24.bits = 24;
    AiffSpec aiff48;
    aiff48.rate = 48000.0f;
    Bytes truncatedFmt = Wave(WaveSpec(), {});
    // 12 bytes of RIFF header and 8 of chunk header leave 10 of the 16 format bytes that the chunk
    // promises.
    truncatedFmt.resize(30);

    // A refused file reports kind 0 and 0 channels. The content counts before the name: AIFF bytes
    // open as AIFF under .wav. The name decides where no known header is found, so the same
    // foreign RIFF form is refused as .wav and read as headerless samples as .raw.
    struct Case {
        const char* name;
        Bytes bytes;
        bool opens;
        int32_t kind;
        int32_t channels;
    } cases[] = {
        {"plain.wav", Wave(WaveSpec(), four), true, zaLib::AUDIOFILE_WAVE, 2},
        {"plain.bin", Wave(WaveSpec(), four), true, zaLib::AUDIOFILE_WAVE, 2},
        {"long_fmt.wav", Wave(fmt40, four), true, zaLib::AUDIOFILE_WAVE, 2},
        {"mono8.wav", Wave(mono8, four), true, zaLib::AUDIOFILE_WAVE, 1},
        {"float.wav", Wave(floats, four), true, zaLib::AUDIOFILE_WAVE, 1},
        {"aiff_inside.wav", Aiff(AiffSpec(), 8, four), true, zaLib::AUDIOFILE_AIFF, 1},
        {"plain.aiff", Aiff(AiffSpec(), 8, four), true, zaLib::AUDIOFILE_AIFF, 1},
        {"headerless.raw", four, true, zaLib::AUDIOFILE_RAW, 2},
        {"rate48.wav", Wave(rate48, four), false, 0, 0},
        {"bits24.wav", Wave(bits24, four), false, 0, 0},
        {"three.wav", Wave(three, Bytes(18, 0)), false, 0, 0},
        {"extensible.wav", Wave(extensible, four), false, 0, 0},
        {"riff_other.wav", Wave(riffOther, four), false, 0, 0},
        {"riff_other.raw", Wave(riffOther, four), true, zaLib::AUDIOFILE_RAW, 2},
        {"short_fmt.wav", Wave(fmt14, four), false, 0, 0},
        {"cut_fmt.wav", truncatedFmt, false, 0, 0},
        {"data_first.wav", Wave(dataFirst, four), false, 0, 0},
        {"no_channels.wav", Wave(none, four), false, 0, 0},
        {"rate0.wav", Wave(rate0, four), false, 0, 0},
        {"short_comm.aif", Aiff(aiffShortComm, 8, four), false, 0, 0},
        {"three.aif", Aiff(aiff3, 8, four), false, 0, 0},
        {"bits24.aif", Aiff(aiff24, 8, four), false, 0, 0},
        {"rate48.aif", Aiff(aiff48, 8, four), false, 0, 0},
        {"not_mpeg.mp3", four, false, 0, 0},
        {"empty.wav", {}, false, 0, 0},
        {"text.txt", four, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Named after the case, with the extension the probe reads.
        zaLib::zaMemFile named(c.name);
        Store(named, c.bytes);
        AudioFile audio(named);
        EXPECT_EQ(audio.OpenRead(), c.opens) << c.name;
        EXPECT_EQ(audio.GetKind(), c.kind) << c.name;
        EXPECT_EQ(audio.GetChannelCount(), c.channels) << c.name;
        // The format object is there exactly when the open succeeded.
        EXPECT_EQ(audio.GetFormat() != nullptr, c.opens) << c.name;
        audio.Close();
        named.Delete();
    }
}

TEST(AudioFileProbe, ADataSizeBeyondTheFileCountsOnlyTheFramesThere)
{
    Bytes bytes = Wave(WaveSpec(), Bytes(40, 0));
    bytes[40 + 2] = 0xFF;  // data size 0xFF0028
    zaLib::zaMemFile memory("big_data.wav");
    Store(memory, bytes);
    AudioFile audio(memory);
    ASSERT_TRUE(audio.OpenRead());
    // The 40 bytes that are really there hold ten frames of 4 bytes.
    EXPECT_EQ(audio.GetFrameCount(), 10u);
    audio.Close();
    memory.Delete();
}

TEST(AudioFileProbe, ChunksAfterTheSampleDataAreNotReadAsSamples)
{
    // Ten stereo frames of 0.5, then a LIST chunk of bytes 0x7F inside RIFF.
    Bytes data;
    for (int i = 0; i < 20; ++i)
        AddLe16(data, 16384);
    Bytes wave = Wave(WaveSpec(), data);
    Bytes list;
    AddId(list, "LIST");
    // Read as samples, this chunk's 408 bytes would add 102 frames to the stereo WAVE and 204 to
    // the mono AIFF.
    AddLe32(list, 400);
    list.resize(list.size() + 400, 0x7F);
    wave.insert(wave.end(), list.begin(), list.end());
    // The WAVE's outer size is corrected to take in the new chunk; the AIFF's FORM size is left as
    // it was, so its LIST lies beyond it.
    const uint32_t riffSize = uint32_t(wave.size() - 8);
    for (int i = 0; i < 4; ++i)
        wave[4 + size_t(i)] = uint8_t(riffSize >> (8 * i));
    Bytes sound;
    for (int i = 0; i < 10; ++i)
        AddBe16(sound, 16384);
    Bytes aiff = Aiff(AiffSpec(), 10, sound);
    aiff.insert(aiff.end(), list.begin(), list.end());
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"listed.wav", wave}, {"annotated.aif", aiff}};
    for (const auto& c : cases) {
        zaLib::zaMemFile memory(c.name);
        Store(memory, c.bytes);
        AudioFile audio(memory);
        ASSERT_TRUE(audio.OpenRead()) << c.name;
        EXPECT_EQ(audio.GetFrameCount(), 10u) << c.name;
        AudioBufferSet set(0, 2, 44100.0f);
        EXPECT_EQ(audio.ReadFrames(set, 4096), 10) << c.name;
        EXPECT_FLOAT_EQ(set.GetChannel(0)[9], 0.5f) << c.name;
        // The answer is 0 at the end of the samples although the file itself goes on.
        EXPECT_EQ(audio.ReadFrames(set, 4096), 0) << c.name;
        // A seek inside the data reads on to its end, and no further.
        ASSERT_TRUE(audio.SeekFrame(7)) << c.name;
        EXPECT_EQ(audio.ReadFrames(set, 4096), 3) << c.name;
        audio.Close();
    }
}

TEST(AudioFileKind, TheFirstChunkDecidesBeforeTheExtension)
{
    // Sixteen bytes of no known header leave the choice to the extension, in upper or lower case.
    // A RIFF file of another form stays unknown even as .wav, and so do four bytes, too few to
    // tell the form.
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t kind;
    } cases[] = {
        {"wave_inside.mp3", Wave(WaveSpec(), Bytes(4, 0)), zaLib::AUDIOFILE_WAVE},
        {"aiff_inside.raw", Aiff(AiffSpec(), 0, {}), zaLib::AUDIOFILE_AIFF},
        {"empty.txt", {}, zaLib::AUDIOFILE_UNKNOWN},
        {"short.wav", {'R', 'I', 'F', 'F'}, zaLib::AUDIOFILE_UNKNOWN},
        {"other_form.wav", Wave([] { WaveSpec s; s.form = 0x41564920; return s; }(), {}), zaLib::AUDIOFILE_UNKNOWN},
        {"junk.wav", Bytes(16, 1), zaLib::AUDIOFILE_WAVE},
        {"junk.AIFF", Bytes(16, 1), zaLib::AUDIOFILE_AIFF},
        {"junk.Mp3", Bytes(16, 1), zaLib::AUDIOFILE_MPEG},
        {"junk.raw", Bytes(16, 1), zaLib::AUDIOFILE_RAW},
        {"junk.txt", Bytes(16, 1), zaLib::AUDIOFILE_UNKNOWN},
    };
    for (const Case& c : cases) {
        zaLib::zaMemFile memory(c.name);
        Store(memory, c.bytes);
        EXPECT_EQ(memory.GetAudioKind(), c.kind) << c.name;
        // The probe opens a closed file to look inside and has to close it again.
        EXPECT_FALSE(memory.IsOpen()) << c.name;
        // An open file keeps its place.
        ASSERT_TRUE(memory.OpenRead());
        memory.SeekAbsolute(3);
        EXPECT_EQ(memory.GetAudioKind(), c.kind) << c.name;
        // The seek to 3 stops at the end of a shorter file, so for the empty one the place to keep
        // is 0.
        EXPECT_EQ(memory.Tell(), std::min<int32_t>(3, int32_t(c.bytes.size()))) << c.name;
        memory.Close();
        memory.Delete();
    }
}

TEST(AudioFileRate, A22050HzMonoFileReadsAsAboutTwiceItsFrames)
{
    Bytes data;
    constexpr int32_t kFrames = 2205;
    // 441 Hz at 22050 frames a second is a period of 50 frames. The casts through int16_t and
    // uint16_t keep the bit pattern of negative samples.
    for (int32_t i = 0; i < kFrames; ++i)
        AddLe16(data, uint32_t(uint16_t(int16_t(16000.0 * std::sin(2.0 * kPi * 441.0 * i / 22050.0)))));
    WaveSpec spec;
    spec.channels = 1;
    spec.rate = 22050;
    zaLib::zaMemFile memory("half_rate.wav");
    Store(memory, Wave(spec, data));
    AudioFile audio(memory);
    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetFrameCount(), uint32_t(kFrames));
    EXPECT_EQ(audio.GetFrameCountAt(44100.0f), 2 * kFrames);
    // A rate of 0 means no conversion: the file's own count comes back.
    EXPECT_EQ(audio.GetFrameCountAt(0.0f), kFrames);
    EXPECT_EQ(audio.GetDurationMs(), 100);
    AudioBufferSet set(0, 2, 44100.0f);
    int32_t total = 0;
    int32_t crossings = 0;
    float last = 0.0f;
    float peak = 0.0f;
    // Reading in pieces of 1000 makes the converter carry on across calls; a break between two
    // pieces could show as an extra crossing or peak.
    for (int32_t got; (got = audio.ReadFrames(set, 1000)) > 0;) {
        for (int32_t i = 0; i < got; ++i) {
            const float x = set.GetChannel(0)[i];
            // Both channels of the set get the file's one channel.
            ASSERT_EQ(set.GetChannel(1)[i], x);
            // Counts rising crossings, one a period. `last` starts at 0, so the sine's own start
            // is not counted, and 44.1 periods give 44.
            if (last < 0.0f && x >= 0.0f)
                ++crossings;
            last = x;
            peak = std::max(peak, std::fabs(x));
        }
        total += got;
    }
    // The converter may come out a few frames short or long at the file's ends.
    EXPECT_NEAR(total, 2 * kFrames, 8);
    // 441 Hz for 0.1 s.
    EXPECT_NEAR(crossings, 44, 1);
    EXPECT_NEAR(peak, 16000.0f / 32768.0f, 0.01f);
}

TEST(AudioFileRate, FramesWrittenToA22050HzFileAreHalvedAndReadBackWhole)
{
    zaLib::zaMemFile memory("written_half.wav");
    AudioFile audio(memory);
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 1, 22050.0f, 0x1002));
    const AudioBufferSet tone =
        Frames(4410, 1, [](int32_t, int32_t i) { return float(0.5 * std::sin(2.0 * kPi * 441.0 * i / 44100.0)); });
    EXPECT_EQ(audio.WriteFrames(tone, -1), 4410);
    ASSERT_TRUE(audio.Close());
    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetSampleRate(), 22050.0f);
    EXPECT_NEAR(double(audio.GetFrameCount()), 2205.0, 2.0);
    AudioBufferSet back(0, 1, 44100.0f);
    // More than the file holds, so a single call has to bring all of it.
    const int32_t got = audio.ReadFrames(back, 8192);
    EXPECT_NEAR(got, 4410, 8);
    float peak = 0.0f;
    for (int32_t i = 0; i < got; ++i)
        peak = std::max(peak, std::fabs(back.GetChannel(0)[i]));
    // Halving the rate and doubling it again must leave the tone's height as it was.
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST(RawFile, HeaderlessFilesSeekAndTruncateByFrames)
{
    zaLib::zaMemFile memory("frames.raw");
    {
        AudioFile audio(memory);
        ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_RAW, 1, 44100.0f, 0x1002));
        // Steps of 1 / 128 are exact in 16 bits, so a sample tells which frame was read: frame 40
        // holds 40 / 128.
        EXPECT_EQ(audio.WriteFrames(Frames(100, 1, [](int32_t, int32_t i) { return float(i) / 128.0f; }), -1), 100);
        ASSERT_TRUE(audio.Close());
        EXPECT_EQ(FileBytes(audio.GetFile()).size(), 200u);
    }
    AudioFile audio(memory);
    // Nothing in the file tells its shape, so channels, rate and flags have to match those given
    // to Create.
    ASSERT_TRUE(audio.OpenHeaderless(1, 44100.0f, 0x1002));
    EXPECT_EQ(audio.GetFrameCount(), 100u);
    ASSERT_TRUE(audio.SeekFrame(40));
    AudioBufferSet set(0, 1, 44100.0f);
    ASSERT_EQ(audio.ReadFrames(set, 1), 1);
    EXPECT_FLOAT_EQ(set.GetChannel(0)[0], 40.0f / 128.0f);
    // Reading frame 40 moved the position to 41, and 41 - 11 = 30.
    ASSERT_TRUE(audio.SeekFrameRelative(-11));
    ASSERT_EQ(audio.ReadFrames(set, 1), 1);
    EXPECT_FLOAT_EQ(set.GetChannel(0)[0], 30.0f / 128.0f);
    // Counted from the start of the samples, not from the current place: 44.1 frames round to 44.
    ASSERT_TRUE(audio.SeekMs(1));  // 44 frames
    ASSERT_EQ(audio.ReadFrames(set, 1), 1);
    EXPECT_FLOAT_EQ(set.GetChannel(0)[0], 44.0f / 128.0f);
    audio.Close();

    // Without a header the raw probe assumes CD frames.
    ASSERT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetChannelCount(), 2);
    // The same 200 bytes, now taken as 4-byte stereo frames.
    EXPECT_EQ(audio.GetFrameCount(), 50u);
    audio.Close();
}

TEST(AudioFile, WithoutAFormatEverythingAnswersNothing)
{
    AudioFile audio;
    AudioBufferSet set(16, 1, 44100.0f);
    // Gives WriteFrames something to write, so its 0 comes from the missing format and not from an
    // empty set.
    set.validFrames = 16;
    EXPECT_FALSE(audio.OpenRead());
    EXPECT_EQ(audio.ReadFrames(set, 16), 0);
    EXPECT_EQ(audio.WriteFrames(set, 16), 0);
    EXPECT_FALSE(audio.SeekFrame(0));
    EXPECT_FALSE(audio.SetWriteBehind(true, 32768));
    EXPECT_EQ(audio.GetChannelCount(), 0);
    EXPECT_EQ(audio.GetKind(), 0);
    EXPECT_EQ(audio.GetDurationMs(), 0);
    // Closing what was never opened counts as success.
    EXPECT_TRUE(audio.Close());
    zaLib::zaMemFile memory("kind.wav");
    AudioFile unknown(memory);
    // A kind that Create does not know is refused and leaves no format behind.
    EXPECT_FALSE(unknown.Create(7, 2, 44100.0f, 0x1002));
    EXPECT_EQ(unknown.GetFormat(), nullptr);
}

// Shared with the callback below, which decides by how many entries it finds, so it has to be
// cleared before each copy.
std::vector<int32_t> progressCalls;

// Without a limit it lets the copy go on. With one it answers false from the call that reaches it,
// so a limit of 1 stops at the first call. The int behind stopAfter must outlive the copy.
bool NoteProgress(int32_t percent, void* stopAfter)
{
    progressCalls.push_back(percent);
    return stopAfter == nullptr || int32_t(progressCalls.size()) < *static_cast<int32_t*>(stopAfter);
}

TEST(AudioFile, AppendingCopiesEveryFrameOfTheSourceWithProgress)
{
    zaLib::zaMemFile target("target.raw");
    zaLib::zaMemFile source("source.wav");
    {
        AudioFile a(target);
        ASSERT_TRUE(a.Create(zaLib::AUDIOFILE_RAW, 2, 44100.0f, 0x1002));
        a.WriteFrames(Frames(100, 2, [](int32_t, int32_t) { return 0.25f; }), -1);
        AudioFile b(source);
        ASSERT_TRUE(b.Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002));
        // Neither file is closed by name: leaving the scope has to finish them, the source's
        // header sizes included, before they are opened again below.
        b.WriteFrames(Frames(20000, 2, [](int32_t c, int32_t i) { return c ? 0.0f : float(i % 100) / 100.0f; }), -1);
    }
    AudioFile a(target);
    AudioFile b(source);
    progressCalls.clear();
    // Both files are closed at this point; AppendFrom opens them itself.
    EXPECT_TRUE(a.AppendFrom(b, NoteProgress, nullptr));
    EXPECT_EQ(FileBytes(target).size(), size_t(100 + 20000) * 4);
    EXPECT_FALSE(progressCalls.empty());
    ASSERT_TRUE(a.OpenHeaderless(2, 44100.0f, 0x1002));
    // The target's own 100 frames hold 0.25. Frame 250 is frame 150 of the source, where 150 % 100
    // / 100 gives 0.5.
    ASSERT_TRUE(a.SeekFrame(100 + 150));
    AudioBufferSet set(0, 2, 44100.0f);
    ASSERT_EQ(a.ReadFrames(set, 1), 1);
    EXPECT_NEAR(set.GetChannel(0)[0], 0.5f, 1e-4f);
    a.Close();

    // A callback that answers false stops the copy and is the answer.
    int32_t stopAfter = 1;
    progressCalls.clear();
    EXPECT_FALSE(a.AppendFrom(b, NoteProgress, &stopAfter));
    EXPECT_EQ(progressCalls.size(), 1u);
    // Fewer frames than a full second copy would leave; how many were written before the stop is
    // not fixed here.
    EXPECT_LT(FileBytes(target).size(), size_t(100 + 40000) * 4);
}

// Gives each test a fresh folder on disk and removes it with everything in it afterwards.
class DiskFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in the string itself, so the folder's name is taken
        // from it after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "stv_audio_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

TEST_F(DiskFolder, AWaveWrittenBehindGetsEveryFrameAndItsSizesOnClose)
{
    const std::string path = folder + "/behind.wav";
    AudioFile audio{zaLib::zaFile(path.c_str())};
    ASSERT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002));
    // Comes after Create, since it needs a format to work on; without one it answers false.
    ASSERT_TRUE(audio.SetWriteBehind(true, 32768));
    EXPECT_TRUE(audio.GetFormat()->GetCache().IsActive());
    // Steps of 1 / 64 survive 16-bit samples exactly, which allows the plain comparison on reading
    // back.
    const AudioBufferSet block = Frames(1000, 2, [](int32_t c, int32_t i) { return float((i + c) % 50) / 64.0f; });
    for (int k = 0; k < 25; ++k)
        ASSERT_EQ(audio.WriteFrames(block, -1), 1000);
    ASSERT_TRUE(audio.Close());
    const Bytes b = FileBytes(audio.GetFile());
    ASSERT_EQ(b.size(), 46u + 100000u);
    EXPECT_EQ(Le32(b, 4), 38u + 100000u);
    EXPECT_EQ(Le32(b, 42), 100000u);

    ASSERT_TRUE(audio.OpenRead());
    ASSERT_TRUE(audio.SetReadAhead(true, 32768));
    AudioBufferSet back(0, 2, 44100.0f);
    int32_t total = 0;
    bool same = true;
    // A read that finds the worker behind ends early; the next one goes on.
    for (long tries = 0; total < 25000 && tries < 10000000; ++tries) {
        // A 0 here may just mean that no block is ready yet, so the loop ends on the total; the
        // limit on tries keeps a stuck worker from hanging the test.
        const int32_t got = audio.ReadFrames(back, 4096);
        for (int32_t i = 0; i < got; ++i)
            same = same && back.GetChannel(1)[i] == float((total + i + 1) % 50) / 64.0f;
        total += got;
    }
    EXPECT_EQ(total, 25000);
    EXPECT_TRUE(same);
    audio.Close();
}

}  // namespace test_audio_file
