/*
 * A scale of timed notes is sent through the driver to the synthesiser, and the sound the test
 * device played is measured for pitch. The fixture sets up the test devices and a temporary
 * program folder that links to the library. The test then advances the device step by step, shuts
 * the driver down and fetches the samples. They are written as a wave file and decoded again from
 * its bytes, so the measurement covers the file as well as the sound.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "stvmidi/fake_auvex_support.h"
#include "stvmidi_test_binding.h"
#include "win32/dsound.h"
#include "win32/winbase.h"

// The synthesiser ports of the driver on the real Auvex library: the driver
// loads it from its "Audio Support" folder, the library plays on the
// platform's test output device, and what the device played is kept as a
// wave file a person can listen to.
namespace soft_synth_real_library_test {

using namespace stvmidi_test_binding;

// Must equal a name in the newline-separated device list given in SetUp, since the test waits for
// and reads the device by it.
constexpr const char* kSpeakers = "Desk Speakers";
constexpr int kRate = 44100;
constexpr int kStepMs = 300;
// A major scale from middle C as MIDI keys; the differences from the first entry are the semitones
// checked at the end.
constexpr int kScale[8] = {60, 62, 64, 65, 67, 69, 71, 72};

std::string ProgramFolder()
{
    const std::string fake = fake_auvex::FakeLibraryFolder();
    return fake.substr(0, fake.rfind('/'));
}

// The library's clock: the performance counter in milliseconds.
int32_t LibraryClockMs()
{
    LARGE_INTEGER count{}, frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    // The frequency is divided first, giving counts per millisecond: at 10,000,000 counts a second
    // that is 10,000. The result is cut to 32 bits and wraps.
    return int32_t(uint32_t(uint64_t(count.QuadPart) / (uint64_t(frequency.QuadPart) / 1000u)));
}

// Writes the low byte first whatever the host's byte order, as the wave format requires.
void Put16(std::ofstream& out, uint32_t v)
{
    const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
uint32_t Get32(const std::vector<char>& b, size_t at)
{
    // Each byte passes through uint8_t, because a signed char of 0x80 or more would extend its
    // sign over the higher bytes.
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Writes a 44-byte header and then the interleaved 16-bit samples. The RIFF size leaves out its
// own first 8 bytes, hence 36 + data. The stream closes on return, so the file can be read back at
// once.
void WriteWave(const std::string& path, const std::vector<int16_t>& samples, int channels)
{
    std::ofstream out(path, std::ios::binary);
    const uint32_t data = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + data);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint32_t(channels));
    Put32(out, kRate);
    Put32(out, uint32_t(kRate * channels * 2));
    Put16(out, uint32_t(channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, data);
    for (int16_t s : samples)
        Put16(out, uint16_t(s));
}

// Counts upward zero crossings between the two sample positions; n crossings span n - 1 periods.
// Crossings 100 samples apart give 44100 / 100 = 441 Hz. Fewer than two give 0, which callers must
// rule out before taking a logarithm.
double ZeroCrossingHz(const std::vector<float>& v, size_t from, size_t to)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, v.size()); ++i) {
        if (v[i - 1] < 0.0f && v[i] >= 0.0f) {
            // Places the crossing between the samples by a straight line: from -1 to 3 it lies a
            // quarter of the way.
            const double at = double(i - 1) + double(-v[i - 1]) / double(v[i] - v[i - 1]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? double(crossings - 1) * kRate / (last - first) : 0.0;
}

class SoftSynthRealLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Library().bound, 38);
        RemoveFakeSubDrivers();
        StvHideModule("Auvex.dll", FALSE);
        StvUseMemoryMidi("Loop Out A", "");
        StvUseTestSoundDevices("Desk Speakers\nHeadphones", "Desk Microphone");
        char pattern[] = "/tmp/stvmidi_real_synth_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        std::filesystem::create_directory(folder + "/Audio Support");
        std::filesystem::create_symlink(ProgramFolder() + "/Audio Support/Auvex.so",
                                        folder + "/Audio Support/Auvex.so");
        // The wave file goes to this folder, because the temporary one is deleted in TearDown.
        previousFolder = std::filesystem::current_path();
        const char* modulePath = std::getenv("STV_MODULE_PATH");
        previousModulePath = modulePath ? std::optional<std::string>(modulePath) : std::nullopt;
        setenv("STV_MODULE_PATH", folder.c_str(), 1);
    }
    void TearDown() override
    {
        // The driver lets go of the output before the test devices are withdrawn.
        Library().sysTerm();
        StvUseMemoryMidi(nullptr, nullptr);
        StvUseTestSoundDevices(nullptr, nullptr);
        if (previousModulePath)
            setenv("STV_MODULE_PATH", previousModulePath->c_str(), 1);
        else
            unsetenv("STV_MODULE_PATH");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::filesystem::path previousFolder;
    std::optional<std::string> previousModulePath;
};

TEST_F(SoftSynthRealLibraryTest, AScaleQueuedOnASynthesiserPortIsPlayedByTheOutputDevice)
{
    std::string ports = "[MMEDRVR]\nOutName1=Tutorix SoftSynth 1\nOutBase1=1\n";
    for (int port = 2; port <= 8; ++port)
        ports += "OutName" + std::to_string(port) + "=(none)\n";
    std::ofstream(folder + "/STVMIDI.INI") << ports << "[SSYNTHDRVR]\nSoundFontPath=" << STV_TEST_SINE_BANK << "\n";
    ASSERT_EQ(Library().sysInit(true, true, false, true, folder.c_str()), -1);
    // The device stamps its blocks from the moment it started on, by the
    // frames it played: the clock before the start bounds that moment.
    const int32_t beforeStart = LibraryClockMs();
    ASSERT_TRUE(Library().start(false));
    ASSERT_TRUE(StvTestSoundWaitPlaying(kSpeakers, 10000));
    StvTestSoundAdvance(0);
    // The start lies 100 ms ahead, so the notes can be sent in one go and still be in the future.
    const int32_t origin = LibraryClockMs() + 100;
    for (int k = 0; k < 8; ++k) {
        MIDIPACKET on = MakeMidiPacket(0x90, origin + k * kStepMs, uint8_t(kScale[k]), 100);
        on.virtChannel = 0;
        EXPECT_TRUE(Library().xmit(-1, &on)) << k;
        // Note k sounds from 300k to 300k + 250 ms, which leaves 50 ms before the next one begins.
        MIDIPACKET off = MakeMidiPacket(0x80, origin + k * kStepMs + kStepMs - 50, uint8_t(kScale[k]), 0);
        off.virtChannel = 0;
        EXPECT_TRUE(Library().xmit(-1, &off)) << k;
    }
    // Covers the time since before the start, the 2400 ms of the scale and one more second for the
    // last note to fade.
    const int32_t playMs = origin - beforeStart + 8 * kStepMs + 1000;
    for (int ms = 0; ms < playMs; ms += 100)
        StvTestSoundAdvance(100);
    Library().sysTerm();

    // Sized in samples for two channels. The division drops part of a second, and the 4 added
    // seconds more than make up for it.
    std::vector<int16_t> played(size_t(kRate) * 2 * size_t(playMs / 1000 + 4));
    int channels = 0;
    const int frames = StvTestSoundPlayed(kSpeakers, played.data(), int(played.size()), &channels, nullptr);
    ASSERT_EQ(channels, 2);
    ASSERT_GT(frames, kRate * 8 * kStepMs / 1000);
    played.resize(size_t(frames) * 2);
    // Kept beside the tests for a listener, then read back as a listener's tool would.
    const std::string wave = previousFolder.string() + "/driver-scale.wav";
    WriteWave(wave, played, channels);
    std::ifstream in(wave, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVE", 4), 0);
    EXPECT_EQ(Get32(bytes, 24), uint32_t(kRate));
    // A frame is two channels of two bytes, so the data size is four times the frame count.
    ASSERT_EQ(Get32(bytes, 40), uint32_t(frames) * 4u);
    std::vector<float> left;
    double peak = 0.0;
    for (int f = 0; f < frames; ++f) {
        const int16_t s = int16_t(uint16_t(uint8_t(bytes[44 + size_t(f) * 4])) |
                                  uint16_t(uint8_t(bytes[45 + size_t(f) * 4])) << 8);
        left.push_back(float(s) / 32768.0f);
        peak = std::max(peak, std::fabs(double(left.back())));
    }
    EXPECT_GT(peak, 0.02);
    size_t first = 0;
    // Skips the silence before the first note; the limit of 1e-4 passes over sample values up to
    // 3.
    while (first < left.size() && std::fabs(left[first]) < 1e-4f)
        ++first;
    ASSERT_LT(first, left.size());
    // Each note's pitch, taken inside its own step, stands its interval above the first.
    const size_t step = size_t(kRate * kStepMs / 1000);
    const double base = ZeroCrossingHz(left, first + step / 5, first + step * 3 / 5);
    ASSERT_GT(base, 100.0);
    for (int k = 0; k < 8; ++k) {
        const size_t at = first + size_t(k) * step;
        const double hz = ZeroCrossingHz(left, at + step / 5, at + step * 3 / 5);
        ASSERT_GT(hz, 0.0) << k;
        // Measures in cents, 100 to a semitone: key 67 must stand 700 above key 60, within 10. The
        // comparison is with the first note, so the bank's absolute tuning does not matter.
        EXPECT_NEAR(1200.0 * std::log2(hz / base), 100.0 * (kScale[k] - kScale[0]), 10.0) << k;
    }
}

}  // namespace soft_synth_real_library_test
