// The library's own analysers heard through Auvex.so: tones the test writes
// as wave files go in through the wave-file input (AUVEX_GetSoundInInstance
// and AUVEX_InitPitchRecCustom) and come out as the driver takes them
// (AUVEX_GetPRecMessage). The note and cents conversion is checked alone.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/auvex_api.h"
#include "auvex/pitch_rec_wave_in.h"
#include "auvex/sound_in_file.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"

namespace test_pitch_rec_wave_in {

namespace fs = std::filesystem;

constexpr float kRate = 44100.0f;
constexpr double kPi = 3.14159265358979323846;

template <typename Proc>
Proc Bind(HMODULE module, const char* name)
{
    // The step through void (*)() marks the change of function type as meant, which keeps
    // compilers from warning about it. A name the module lacks gives a null pointer, and the casts
    // keep it null.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

struct Exports {
    // Must stay the first member: members are initialised in the order they are declared, and each
    // Bind below looks its name up in this module.
    HMODULE module = LoadLibraryA("Auvex.dll");
    decltype(&AUVEX_GetSoundInInstance) soundIn = Bind<decltype(&AUVEX_GetSoundInInstance)>(module, "AUVEX_GetSoundInInstance");
    decltype(&AUVEX_InitPitchRecCustom) initCustom =
        Bind<decltype(&AUVEX_InitPitchRecCustom)>(module, "AUVEX_InitPitchRecCustom");
    decltype(&AUVEX_FreePitchRec) free = Bind<decltype(&AUVEX_FreePitchRec)>(module, "AUVEX_FreePitchRec");
    decltype(&AUVEX_SetPRecParameter) set = Bind<decltype(&AUVEX_SetPRecParameter)>(module, "AUVEX_SetPRecParameter");
    decltype(&AUVEX_GetPRecMessage) message = Bind<decltype(&AUVEX_GetPRecMessage)>(module, "AUVEX_GetPRecMessage");
    decltype(&AUVEX_SetDebugLevel) debug = Bind<decltype(&AUVEX_SetDebugLevel)>(module, "AUVEX_SetDebugLevel");
};

Exports& Auvex()
{
    // Loaded on the first call and kept for the rest of the process, so the tests share one copy
    // of the library.
    static Exports exports;
    return exports;
}

// A mono 16-bit WAVE in the test's working folder.
std::string WriteWave(const std::string& name, const std::vector<float>& samples)
{
    const std::string path = (fs::current_path() / name).string();
    zaLib::zaFile file(path.c_str());
    zaLib::AudioFile audio(file);
    EXPECT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 1, kRate, 0x1002));
    AudioBufferSet set(int32_t(samples.size()), 1, kRate);
    for (size_t i = 0; i < samples.size(); ++i)
        set.GetChannel(0)[int32_t(i)] = samples[i];
    // The samples were stored through GetChannel one by one, so the number of filled frames is
    // told to the set separately before it is written.
    set.validFrames = int32_t(samples.size());
    EXPECT_EQ(audio.WriteFrames(set, -1), int32_t(samples.size()));
    EXPECT_TRUE(audio.Close());
    return path;
}

std::vector<float> Tone(double hz, float level, int32_t frames, int32_t silentFrames)
{
    // The vector starts as zeros and the loop fills only its front, so the silence is whatever the
    // loop leaves. With 20 windows of tone and 4 of silence, 30720 samples sound and 6144 stay
    // zero.
    std::vector<float> samples(size_t(frames + silentFrames), 0.0f);
    for (int32_t i = 0; i < frames; ++i)
        samples[size_t(i)] = level * float(std::sin(2.0 * kPi * hz * i / kRate));
    return samples;
}

struct Message {
    int32_t time;
    int32_t status;
    int32_t data1;
    int32_t data2;
};

// Runs the file through a new handle on its wave-file input, read as fast
// as it goes, and answers every message recognised.
std::vector<Message> Recognise(const std::string& path, int32_t instrument, int32_t referenceA)
{
    Exports& x = Auvex();
    EXPECT_NE(x.module, nullptr);
    x.debug(0);
    void* input = x.soundIn(path.c_str());
    EXPECT_NE(input, nullptr);
    AUVEX_PRECHANDLE h = x.initCustom(int32_t(kRate), input);
    EXPECT_NE(h, nullptr);
    std::vector<Message> messages;
    // The ASSERT macros return without a value and cannot stand in a function that answers a
    // vector, so a null handle is turned away by hand.
    if (!h)
        return messages;
    const std::string device = zaLib::SoundInFile::kNonRealTimeName;
    // The device name travels as a global memory handle. A moveable block has an address only
    // while it is locked, and the extra byte holds the terminating zero.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, device.size() + 1);
    std::memcpy(GlobalLock(block), device.c_str(), device.size() + 1);
    GlobalUnlock(block);
    EXPECT_EQ(x.set(h, AUVEX_PREC_MICSOURCENAME, AuvexHandleValue(block)), 1);
    GlobalFree(block);
    EXPECT_EQ(x.set(h, AUVEX_PREC_AFREQUENCY, referenceA), 1);
    EXPECT_EQ(x.set(h, AUVEX_PREC_PITCHBEND, 1), 1);
    EXPECT_EQ(x.set(h, AUVEX_PREC_INSTRUMENTTYPE, instrument), 1);
    // Enabling comes after the other settings: the file is read as fast as it goes, so a setting
    // made later could miss the first windows.
    EXPECT_EQ(x.set(h, AUVEX_PREC_ENABLE, 1), 1);
    // The void pointer is taken as SoundIn first and only then as SoundInFile. A straight cast to
    // the derived class would skip any adjustment between the two addresses.
    EXPECT_TRUE(static_cast<zaLib::SoundInFile*>(static_cast<zaLib::SoundIn*>(input))->WaitForEnd(20000));
    int32_t stamp = 0, word = 0;
    while (x.message(h, &stamp, &word) == 1) {
        EXPECT_EQ((word >> 16) & 0x0F, 0) << "analysers report on MIDI channel 0";
        // A word holds status, data1 and data2 from the top down: 0x904540 is status 0x90 on
        // channel 0, note 0x45 = 69 and velocity 0x40 = 64.
        messages.push_back({stamp, (word >> 16) & 0xF0, (word >> 8) & 0xFF, word & 0xFF});
    }
    EXPECT_EQ(x.set(h, AUVEX_PREC_ENABLE, 0), 1);
    EXPECT_EQ(x.free(h), 1);
    // The input belongs to the test. It goes last, after recognition is switched off and the
    // handle that was given it is freed.
    delete static_cast<zaLib::SoundIn*>(input);
    x.debug(1);
    return messages;
}

int32_t CentsOfBend(const Message& m)
{
    // data2 carries the upper seven bits, data1 the lower seven, and 8192 is the centre, with one
    // step to a cent. For 63 and 120 the value is 8064 + 120 = 8184, so -8 cents.
    return (m.data2 << 7 | m.data1) - 8192;
}

// Instrument 5: a general instrument (method 0) whose range gives windows
// of three 512-sample hops.
constexpr int32_t kGeneralInstrument = 5;
constexpr int32_t kClapInstrument = 57;
constexpr int32_t kWindow = 1536;

TEST(PitchRecWaveIn, NotesAndCentsFollowTheReferenceA)
{
    struct Case {
        float hz, a;
        int32_t note, bend;
    };
    // The nearest note wins and the bend is what remains. 452 Hz lies 46.6 cents above A and stays
    // note 69 with 47; 454 Hz lies 54.2 above, past the half-way point, so it becomes note 70 with
    // -46. 0 Hz has no logarithm and must give 0 and 0.
    const Case cases[] = {{440.0f, 440.0f, 69, 0},   {440.0f, 442.0f, 69, -8}, {261.6256f, 440.0f, 60, 0},
                          {452.0f, 440.0f, 69, 47},  {454.0f, 440.0f, 70, -46}, {0.0f, 440.0f, 0, 0}};
    for (const Case& c : cases) {
        // Neither value is -1 in the table, so an output that was never written shows up.
        int32_t note = -1, bend = -1;
        zaLib::NoteOfFrequency(c.hz, c.a, note, bend);
        EXPECT_EQ(note, c.note) << c.hz;
        EXPECT_EQ(bend, c.bend) << c.hz;
    }
}

TEST(PitchRecWaveIn, SteadyToneIsNoteSixtyNineAfterTwoWindowsAndSilenceEndsIt)
{
    const int32_t toneWindows = 20;
    const std::string path = WriteWave("prec_tone_440.wav", Tone(440.0, 0.5f, toneWindows * kWindow, 4 * kWindow));
    const std::vector<Message> got = Recognise(path, kGeneralInstrument, 440);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0].status, 0xE0);
    EXPECT_LE(std::abs(CentsOfBend(got[0])), 4);
    EXPECT_EQ(got[1].status, 0x90);
    EXPECT_EQ(got[1].data1, 69);
    // round(peak x 127) of a 0.5 peak; 16-bit samples may land just below it.
    EXPECT_NEAR(got[1].data2, 64, 1);
    EXPECT_EQ(got[0].time, got[1].time);
    const Message& off = got.back();
    EXPECT_EQ(off.status, 0x80);
    EXPECT_EQ(off.data1, 69);
    // The note came with the second window and ends with the first silent one.
    const double noteToOff = double((toneWindows - 1) * kWindow) * 1000.0 / kRate;
    EXPECT_NEAR(double(off.time - got[1].time), noteToOff, 3.0);
    for (size_t i = 2; i + 1 < got.size(); ++i)
        EXPECT_EQ(got[i].status, 0xE0) << "only bends while the note sounds";
}

TEST(PitchRecWaveIn, HigherReferenceAGivesABendAboutEightCentsLower)
{
    // Both runs hear the same samples, so an error in measuring the tone falls out of the
    // difference and only the reference remains.
    const std::vector<float> tone = Tone(440.0, 0.5f, 8 * kWindow, 2 * kWindow);
    const std::vector<Message> at440 = Recognise(WriteWave("prec_tone_a440.wav", tone), kGeneralInstrument, 440);
    const std::vector<Message> at442 = Recognise(WriteWave("prec_tone_a442.wav", tone), kGeneralInstrument, 442);
    ASSERT_GE(at440.size(), 2u);
    ASSERT_GE(at442.size(), 2u);
    EXPECT_EQ(at442[1].status, 0x90);
    EXPECT_EQ(at442[1].data1, 69);
    // 1200 x log2(442 / 440) is 7.85 cents. Each bend is rounded to whole cents by itself, hence
    // the margin of one.
    EXPECT_NEAR(CentsOfBend(at440[0]) - CentsOfBend(at442[0]), 8, 1);
}

TEST(PitchRecWaveIn, ClapIsNoteSixtyNineEndingAtTheFirstQuietPiece)
{
    // Eight pieces of 512 samples. The burst fills samples 2100 to 2219 and so stays inside the
    // piece from 2048 to 2559, which leaves the next piece fully silent.
    std::vector<float> samples(4 * 1024, 0.0f);
    // A short burst in the fifth 512-sample piece peaking at 0.8.
    for (int32_t i = 0; i < 120; ++i)
        samples[size_t(2100 + i)] = 0.8f * float(std::exp(-i / 40.0)) * (i % 2 ? -1.0f : 1.0f);
    const std::vector<Message> got = Recognise(WriteWave("prec_clap.wav", samples), kClapInstrument, 440);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].status, 0x90);
    EXPECT_EQ(got[0].data1, 69);
    // The peak of 0.8 x 127 is 101.6, rounded to 102.
    EXPECT_EQ(got[0].data2, 102);
    EXPECT_EQ(got[1].status, 0x80);
    EXPECT_EQ(got[1].data1, 69);
    // On at the burst (sample 2100), off at the piece from 2560 on.
    EXPECT_EQ(got[1].time - got[0].time, int32_t(std::lround(2560 * 1000.0 / kRate)) -
                                              int32_t(std::lround(2100 * 1000.0 / kRate)));
}

TEST(PitchRecWaveIn, InstrumentFourTakesItsOwnThresholds)
{
    const zaLib::TrackerConstants four = zaLib::TrackerConstantsFor(4);
    EXPECT_FLOAT_EQ(four.onsetThreshold, 0.11f);
    EXPECT_FLOAT_EQ(four.holdThreshold, 0.055f);
    EXPECT_FLOAT_EQ(four.dominantFactor, 0.9f);
    EXPECT_FLOAT_EQ(four.otherFactor, 0.9f);
    // Instrument 5 serves as the contrast: its 0.157 and 0.667 show that the 0.11 and 0.9 above
    // belong to instrument 4 and are not shared by both.
    const zaLib::TrackerConstants other = zaLib::TrackerConstantsFor(5);
    EXPECT_FLOAT_EQ(other.onsetThreshold, 0.157f);
    EXPECT_FLOAT_EQ(other.dominantFactor, 0.667f);
}

}  // namespace test_pitch_rec_wave_in
