// DirectSound over ALSA PCM and the test devices, reached as the module
// "DSOUND.DLL"; the wave devices' names and the modules that are absent.
#include "win32/dsound.h"
#include "win32/mmsystem.h"
#include "win32/objbase.h"
#include "win32/wave_pcm_reader.h"
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace multimedia_dsound_test {

// Holds one reference to the module for its lifetime and looks up the entry points by name. If the
// module does not load, the pointers stay null, so a test has to check one before calling through
// it.
struct Dsound {
    HMODULE module = nullptr;
    LPDIRECTSOUNDENUMERATEA enumerate = nullptr;
    LPDIRECTSOUNDCAPTUREENUMERATEA captureEnumerate = nullptr;
    LPDIRECTSOUNDCREATE create = nullptr;
    LPDIRECTSOUNDCAPTURECREATE captureCreate = nullptr;
    LPGETDEVICEID getDeviceId = nullptr;

    Dsound()
    {
        module = LoadLibraryA("DSOUND.DLL");
        if (!module)
            return;
        // The step through void* avoids a direct cast between two unrelated function pointer
        // types.
        enumerate = reinterpret_cast<LPDIRECTSOUNDENUMERATEA>(
            reinterpret_cast<void*>(GetProcAddress(module, "DirectSoundEnumerateA")));
        captureEnumerate = reinterpret_cast<LPDIRECTSOUNDCAPTUREENUMERATEA>(
            reinterpret_cast<void*>(GetProcAddress(module, "DirectSoundCaptureEnumerateA")));
        create = reinterpret_cast<LPDIRECTSOUNDCREATE>(
            reinterpret_cast<void*>(GetProcAddress(module, "DirectSoundCreate")));
        captureCreate = reinterpret_cast<LPDIRECTSOUNDCAPTURECREATE>(
            reinterpret_cast<void*>(GetProcAddress(module, "DirectSoundCaptureCreate")));
        getDeviceId = reinterpret_cast<LPGETDEVICEID>(reinterpret_cast<void*>(GetProcAddress(module, "GetDeviceID")));
    }
    ~Dsound()
    {
        if (module)
            FreeLibrary(module);
    }
};

struct Listed {
    // False for the entry that stands for the primary driver, which is reported with a null GUID
    // pointer; guid is then all zeros and must not be used as an identity.
    bool hasGuid;
    GUID guid;
    std::string description;
    std::string module;
};

// The context is the caller's vector. The GUID and the strings are copied, so the list does not
// depend on the enumerator's pointers after the callback, and TRUE asks for the next device.
BOOL CALLBACK Collect(LPGUID guid, LPCSTR description, LPCSTR module, LPVOID context)
{
    auto* list = static_cast<std::vector<Listed>*>(context);
    list->push_back({guid != nullptr, guid ? *guid : GUID{}, description, module});
    return TRUE;
}

// Derives the byte rate and block size from 2 bytes per sample. Two channels at 44100 give a block
// of 4 bytes and 176400 bytes a second, so the tests write one second of such sound as 44100 * 4.
WAVEFORMATEX Pcm16(WORD channels, DWORD rate)
{
    return {WAVE_FORMAT_PCM, channels, rate, rate * channels * 2, WORD(channels * 2), 16, 0};
}

// Gives each test two playback devices and one capture device in place of the machine's own, with
// names split at the newline. The dsound member is built before SetUp and destroyed after
// TearDown, so the module stays loaded while the devices change.
class TestDevices : public ::testing::Test {
protected:
    void SetUp() override { StvUseTestSoundDevices("Desk Speakers\nHeadphones", "Desk Microphone"); }
    void TearDown() override { StvUseTestSoundDevices(nullptr, nullptr); }

    LPDIRECTSOUNDBUFFER MakeBuffer(LPDIRECTSOUND ds, const WAVEFORMATEX& format, DWORD bytes, DWORD flags)
    {
        // The description takes a pointer to a non-const format, hence the local copy.
        WAVEFORMATEX copy = format;
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, bytes, 0, &copy};
        LPDIRECTSOUNDBUFFER buffer = nullptr;
        // EXPECT, since ASSERT cannot be used in a function that returns a value. On failure the
        // caller gets whatever buffer holds, normally null. Apart from flags, the request needs
        // the priority level to have been set on ds first.
        EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        return buffer;
    }

    Dsound dsound;
};

TEST(DirectSoundModule, LoadsByItsNameAndCanBeHidden)
{
    HMODULE first = LoadLibraryA("dsound.dll");
    ASSERT_NE(first, nullptr);
    // Module names match whatever their case. GetModuleHandleA adds no reference, so the two
    // FreeLibrary calls at the end pair with the two successful loads.
    EXPECT_EQ(GetModuleHandleA("DSOUND.DLL"), first);
    EXPECT_NE(GetProcAddress(first, "DirectSoundCreate"), nullptr);
    EXPECT_EQ(GetProcAddress(first, "DirectSoundFullDuplexCreate"), nullptr);
    char path[MAX_PATH] = {};
    EXPECT_GT(GetModuleFileNameA(first, path, MAX_PATH), 0u);
    EXPECT_NE(std::strstr(path, "DSOUND.DLL"), nullptr);

    // Hiding works even while first is still held, and for the name without its extension too. It
    // has to be undone here, because later tests in the process load the same module.
    StvHideModule("DSOUND.DLL", TRUE);
    EXPECT_EQ(LoadLibraryA("DSOUND.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(GetModuleHandleA("dsound"), nullptr);
    StvHideModule("DSOUND.DLL", FALSE);
    HMODULE again = LoadLibraryA("DSOUND.DLL");
    // The module was never fully released, so loading it again gives the same handle.
    EXPECT_EQ(again, first);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_TRUE(FreeLibrary(first));
}

TEST(DirectSoundModule, TheSchedulerAndVoiceComponentsAreAbsent)
{
    EXPECT_EQ(LoadLibraryA("AVRT.DLL"), nullptr);
    EXPECT_EQ(GetModuleHandleA("AVRT.DLL"), nullptr);
    EXPECT_EQ(LoadLibraryA("AEADICom.dll"), nullptr);
}

TEST(DirectSoundModule, CoInitializeCountsPerThread)
{
    // S_FALSE means the thread was initialized already, yet that call counts as well and needs its
    // own CoUninitialize. The S_OK after two of them shows that the count is back at zero; the
    // test expects to start from zero too.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST_F(TestDevices, EnumerationListsThePrimaryDriverThenEachDevice)
{
    ASSERT_NE(dsound.enumerate, nullptr);
    std::vector<Listed> playback, capture;
    EXPECT_EQ(dsound.enumerate(Collect, &playback), DS_OK);
    EXPECT_EQ(dsound.captureEnumerate(Collect, &capture), DS_OK);
    // The entry for the primary driver comes first, so the named devices start at index 1 and the
    // list is one longer than the number of devices.
    ASSERT_EQ(playback.size(), 3u);
    EXPECT_FALSE(playback[0].hasGuid);
    EXPECT_EQ(playback[1].description, "Desk Speakers");
    EXPECT_EQ(playback[2].description, "Headphones");
    EXPECT_TRUE(playback[1].hasGuid);
    EXPECT_NE(std::memcmp(&playback[1].guid, &playback[2].guid, sizeof(GUID)), 0);
    ASSERT_EQ(capture.size(), 2u);
    EXPECT_FALSE(capture[0].hasGuid);
    EXPECT_EQ(capture[1].description, "Desk Microphone");

    // The same device keeps its GUID from one enumeration to the next.
    std::vector<Listed> again;
    dsound.enumerate(Collect, &again);
    EXPECT_EQ(std::memcmp(&again[1].guid, &playback[1].guid, sizeof(GUID)), 0);

    // The defaults turn into the first device of their direction.
    GUID mapped{};
    EXPECT_EQ(dsound.getDeviceId(&DSDEVID_DefaultPlayback, &mapped), DS_OK);
    EXPECT_EQ(std::memcmp(&mapped, &playback[1].guid, sizeof(GUID)), 0);
    EXPECT_EQ(dsound.getDeviceId(&DSDEVID_DefaultVoiceCapture, &mapped), DS_OK);
    EXPECT_EQ(std::memcmp(&mapped, &capture[1].guid, sizeof(GUID)), 0);
    EXPECT_EQ(dsound.getDeviceId(&playback[2].guid, &mapped), DS_OK);
    EXPECT_EQ(std::memcmp(&mapped, &playback[2].guid, sizeof(GUID)), 0);
    // A GUID that belongs to no listed device; both the lookup and the creation must refuse it,
    // and ds must stay null.
    GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(dsound.getDeviceId(&unknown, &mapped), DSERR_NODRIVER);
    LPDIRECTSOUND ds = nullptr;
    EXPECT_EQ(dsound.create(&unknown, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
}

TEST_F(TestDevices, BuffersRefuseBadRequestsWithTheirCodes)
{
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(dsound.create(nullptr, &ds, nullptr), DS_OK);
    WAVEFORMATEX format = Pcm16(2, 44100);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 44100 * 4, 0, &format};
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    // The description itself is valid; what is lacking is the cooperative level, which the next
    // line sets. A null window is accepted there.
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX odd = format;
    odd.wBitsPerSample = 12;
    desc.lpwfxFormat = &odd;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_BADFORMAT);
    // The valid format is put back so that the zero size is the only thing wrong with the next
    // request.
    desc.lpwfxFormat = &format;
    desc.dwBufferBytes = 0;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);

    // The primary buffer takes a format and plays, but holds no data.
    DSBUFFERDESC primaryDesc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    LPDIRECTSOUNDBUFFER primary = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    EXPECT_EQ(primary->Lock(0, 4, &part1, &bytes1, nullptr, nullptr, 0), DSERR_PRIOLEVELNEEDED);
    primary->Release();

    buffer = MakeBuffer(ds, format, 44100 * 4, DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2);
    ASSERT_NE(buffer, nullptr);
    // Volume is in hundredths of a decibel, from -10000 (silence) to 0 (full level), so 1 and
    // -10001 lie just outside the range on either side.
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(-600), DS_OK);
    LONG volume = 0;
    EXPECT_EQ(buffer->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -600);
    EXPECT_EQ(buffer->SetVolume(100), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -600);  // a refused value leaves the level as it was
    // The level set on the buffer has to reach the device it plays on, not merely be remembered
    // for GetVolume.
    EXPECT_EQ(StvTestSoundVolume("Desk Speakers"), -600);
    // The last valid offset lies below the buffer's size, so an offset equal to it is refused even
    // for 4 bytes. A length may not exceed the buffer either; wrapping does not make room for
    // more.
    EXPECT_EQ(buffer->Lock(44100 * 4, 4, &part1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 44100 * 4 + 4, &part1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    buffer->Release();

    // Without DSBCAPS_CTRLVOLUME the buffer has no volume control, so even the valid level 0 is
    // refused, and with a different code than a value out of range.
    LPDIRECTSOUNDBUFFER plain = MakeBuffer(ds, format, 4000, 0);
    EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
    plain->Release();
    ds->Release();
}

TEST_F(TestDevices, LockAcrossTheEndGivesTwoParts)
{
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(dsound.create(&DSDEVID_DefaultPlayback, &ds, nullptr), DS_OK);
    ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    LPDIRECTSOUNDBUFFER buffer = MakeBuffer(ds, Pcm16(2, 44100), 4000, 0);
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // The region runs from 3600 to 4600 in a buffer of 4000 bytes: 400 bytes fit before the end
    // and the other 600 continue at the start. The second part therefore begins at offset 0, which
    // puts the first part 3600 bytes after it.
    ASSERT_EQ(buffer->Lock(3600, 1000, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 400u);
    EXPECT_EQ(bytes2, 600u);
    EXPECT_EQ(static_cast<char*>(part1) - static_cast<char*>(part2), 3600);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
    // This region does not wrap. The second pointer and size still hold values from the lock
    // before, so the call has to clear them.
    ASSERT_EQ(buffer->Lock(0, 1000, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 1000u);
    EXPECT_EQ(part2, nullptr);
    EXPECT_EQ(bytes2, 0u);
    // Makes just the next lock fail; the one after it succeeds without the buffer being restored.
    StvTestSoundFailLocks(1);
    EXPECT_EQ(buffer->Lock(0, 4, &part1, &bytes1, &part2, &bytes2, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Lock(0, 4, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    buffer->Release();
    ds->Release();
}

TEST_F(TestDevices, APlayingBufferGivesUpFramesAsTheTestClockMoves)
{
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(dsound.create(nullptr, &ds, nullptr), DS_OK);
    ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    // One second of 16-bit stereo at 48000, with 4 bytes to a frame.
    const DWORD bytes = 48000 * 4;
    LPDIRECTSOUNDBUFFER buffer = MakeBuffer(ds, Pcm16(2, 48000), bytes, DSBCAPS_CTRLVOLUME);
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(buffer->Lock(0, bytes, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    auto* samples = static_cast<int16_t*>(part1);
    // A ramp that repeats after 1000 samples. Near the start a sample's value equals its index, so
    // a played value tells which place in the buffer it came from.
    for (DWORD i = 0; i < bytes / 2; ++i)
        samples[i] = int16_t(i % 1000);
    buffer->Unlock(part1, bytes1, nullptr, 0);

    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    // play starts at 1 so that the 0 expected below must have been written by the call. The write
    // cursor runs 240 frames, or 5 ms at 48000, ahead of the play cursor.
    DWORD play = 1, write = 0;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);  // the clock stands still until the test moves it
    EXPECT_EQ(write, 240u * 4);

    // The cursor is read on the moving thread itself, so no wait is due.
    EXPECT_EQ(StvTestSoundAdvance(0), 0);
    // 5 ms at 48000 are 240 frames, which moves the play cursor by 960 bytes.
    StvTestSoundAdvance(5);
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 240u * 4);
    EXPECT_EQ(StvTestSoundClock(), 5);

    // The return value counts frames while the vector holds single samples: 240 stereo frames fill
    // 480 of its 2000 places, so index 479 is the last one played.
    std::vector<int16_t> played(2000);
    int channels = 0, rate = 0;
    ASSERT_EQ(StvTestSoundPlayed("Desk Speakers", played.data(), int(played.size()), &channels, &rate), 240);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(played[0], 0);
    EXPECT_EQ(played[479], 479);
    // A known device that has played nothing gives 0 and an unknown name gives -1. Results that
    // are not wanted may be passed as null.
    EXPECT_EQ(StvTestSoundPlayed("Headphones", nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(StvTestSoundPlayed("Nowhere", nullptr, 0, nullptr, nullptr), -1);

    // At -600 (half the amplitude, near enough) the samples play quieter.
    StvTestSoundClearPlayed("Desk Speakers");
    ASSERT_EQ(buffer->SetVolume(-600), DS_OK);
    StvTestSoundAdvance(5);
    ASSERT_EQ(StvTestSoundPlayed("Desk Speakers", played.data(), int(played.size()), nullptr, nullptr), 240);
    // The first 5 ms used up samples 0 to 479, so played[1] comes from sample 481, whose value is
    // 481. The expected factor is 10 to the power of -0.3, about 0.501, and the tolerance leaves
    // room for rounding to whole sample values.
    EXPECT_NEAR(played[1] / double(481), std::pow(10.0, -600 / 2000.0), 0.01);

    // The clock moves on after Stop but the cursor does not: it stays at 480 frames, the sum of
    // the two steps of 5 ms.
    buffer->Stop();
    StvTestSoundAdvance(5);
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 480u * 4);
    buffer->Release();
    ds->Release();
}

TEST_F(TestDevices, WritesIntoALockedRegionSoundOnlyOnceUnlocked)
{
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(dsound.create(nullptr, &ds, nullptr), DS_OK);
    ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    const DWORD bytes = 48000 * 4;
    LPDIRECTSOUNDBUFFER buffer = MakeBuffer(ds, Pcm16(2, 48000), bytes, 0);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    // While the caller holds the region the feeder plays what was there
    // before (silence), never half of what is being written.
    ASSERT_EQ(buffer->Lock(0, 480 * 4, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    // Fills all 480 locked frames. The first step plays frames 0 to 239 while they are locked, the
    // second plays 240 to 479 after the unlock; both lie inside the region, so the unlock alone
    // explains the change from silence to 700.
    std::fill_n(static_cast<int16_t*>(part1), bytes1 / 2, int16_t(700));
    StvTestSoundAdvance(5);
    std::vector<int16_t> played(2000);
    ASSERT_EQ(StvTestSoundPlayed("Desk Speakers", played.data(), int(played.size()), nullptr, nullptr), 240);
    EXPECT_EQ(played[0], 0);
    EXPECT_EQ(played[479], 0);
    ASSERT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    StvTestSoundClearPlayed("Desk Speakers");
    StvTestSoundAdvance(5);
    ASSERT_EQ(StvTestSoundPlayed("Desk Speakers", played.data(), int(played.size()), nullptr, nullptr), 240);
    EXPECT_EQ(played[0], 700);
    EXPECT_EQ(played[479], 700);
    // A part that Lock never handed out is refused.
    int16_t elsewhere[4] = {};
    EXPECT_EQ(buffer->Unlock(elsewhere, sizeof elsewhere, nullptr, 0), DSERR_INVALIDPARAM);
    buffer->Stop();
    buffer->Release();
    ds->Release();
}

TEST_F(TestDevices, NotificationsAreSignalledAsTheCursorPassesThem)
{
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(dsound.create(nullptr, &ds, nullptr), DS_OK);
    ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    LPDIRECTSOUNDBUFFER buffer = MakeBuffer(ds, Pcm16(1, 8000), 8000 * 2, DSBCAPS_CTRLPOSITIONNOTIFY);
    LPDIRECTSOUNDNOTIFY notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), S_OK);
    // Both events reset themselves and start unsignalled, so a successful wait can only come from
    // the cursor passing the position.
    HANDLE early = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE late = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Positions are byte offsets. The cursor goes from 0 to 80, just past 79, while 8000 is half
    // way through the 16000 bytes and stays out of reach.
    DSBPOSITIONNOTIFY positions[2] = {{79, early}, {8000, late}};
    ASSERT_EQ(notify->SetNotificationPositions(2, positions), DS_OK);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    StvTestSoundAdvance(5);  // 40 frames, 80 bytes
    EXPECT_EQ(WaitForSingleObject(early, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(late, 0), DWORD(WAIT_TIMEOUT));
    notify->Release();
    // The buffer is still playing, so it is released before the events it could signal are closed.
    buffer->Release();
    CloseHandle(early);
    CloseHandle(late);
    ds->Release();
}

TEST_F(TestDevices, ACaptureBufferTakesTheTestSource)
{
    std::vector<float> source(400);
    // A ramp from 0 to 0.399 in steps of a thousandth, so that a captured value shows which source
    // frame it came from.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = float(i) / 1000.0f;
    StvTestSoundSetCapture("Desk Microphone", source.data(), int(source.size()), 1);
    LPDIRECTSOUNDCAPTURE capture = nullptr;
    ASSERT_EQ(dsound.captureCreate(&DSDEVID_DefaultVoiceCapture, &capture, nullptr), DS_OK);
    WAVEFORMATEX format = Pcm16(2, 44100);
    DSCBUFFERDESC desc{sizeof(DSCBUFFERDESC), 0, 44100 * 4, 0, &format, 0, nullptr};
    LPDIRECTSOUNDCAPTUREBUFFER buffer = nullptr;
    ASSERT_EQ(capture->CreateCaptureBuffer(&desc, &buffer, nullptr), DS_OK);
    ASSERT_EQ(buffer->Start(DSCBSTART_LOOPING), DS_OK);
    StvTestSoundAdvance(10);  // 441 frames: the source's 400, then silence
    DWORD captured = 0, read = 0;
    buffer->GetCurrentPosition(&captured, &read);
    // 10 ms at 44100 are 441 frames, or 1764 bytes; the read cursor marks how much captured data
    // may be locked.
    EXPECT_EQ(read, 441u * 4);
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(buffer->Lock(0, read, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    const auto* samples = static_cast<const int16_t*>(part1);
    EXPECT_EQ(samples[0], 0);
    // Captured stereo is interleaved, so frame 100 starts at index 200. Its source value 0.1
    // becomes 3276.8, which rounds to 3277.
    EXPECT_EQ(samples[2 * 100], int16_t(std::lround(0.1 * 32768)));
    EXPECT_EQ(samples[2 * 100 + 1], samples[2 * 100]);  // mono fills both channels
    EXPECT_EQ(samples[2 * 420], 0);
    buffer->Unlock(part1, bytes1, nullptr, 0);
    buffer->Stop();
    // Set to 1 so that the 0 expected after Stop must come from the call.
    DWORD status = 1;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    buffer->Release();
    capture->Release();
}

// A WAVE file built byte by byte: RIFF header, "fmt " of `formatBytes`
// (16 for plain PCM), then "data" with the samples.
std::vector<uint8_t> Wave(WORD tag, WORD channels, DWORD rate, WORD bits, const std::vector<uint8_t>& data,
                          DWORD formatBytes = 16, const char* form = "WAVE")
{
    std::vector<uint8_t> bytes;
    // Appends raw memory, so put32 writes in the host's byte order, which on a little-endian
    // machine is what RIFF uses. The format fields below are written low byte first explicitly.
    auto put = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    auto put32 = [&](DWORD v) { put(&v, 4); };
    put("RIFF", 4);
    // A RIFF size counts what follows it: the form name (4), the fmt header (8) and body, the data
    // header (8) and the samples. With a 16-byte format and 8 bytes of samples that is 44, in a
    // file of 52 bytes.
    put32(DWORD(4 + 8 + formatBytes + 8 + data.size()));
    put(form, 4);
    put("fmt ", 4);
    put32(formatBytes);
    // Bytes in one frame: 2 channels of 16 bits give 4. Zero channels give 0, a value a reader
    // must not divide by.
    const WORD align = WORD(channels * bits / 8);
    const std::vector<uint8_t> format = [&] {
        std::vector<uint8_t> f;
        auto add16 = [&](WORD v) { f.push_back(uint8_t(v)); f.push_back(uint8_t(v >> 8)); };
        auto add32 = [&](DWORD v) { add16(WORD(v)); add16(WORD(v >> 16)); };
        add16(tag);
        add16(channels);
        add32(rate);
        add32(rate * align);
        add16(align);
        add16(bits);
        return f;
    }();
    // The fields take 16 bytes. A smaller formatBytes cuts them short, as the 14-byte refusal case
    // needs, and the loop below pads a larger one with zeros, so the chunk's size is true in both
    // cases.
    put(format.data(), std::min<size_t>(formatBytes, format.size()));
    for (DWORD i = DWORD(format.size()); i < formatBytes; ++i)
        bytes.push_back(0);
    put("data", 4);
    put32(DWORD(data.size()));
    put(data.data(), data.size());
    return bytes;
}

TEST(WavePcmReader, ReadsWholeFramesAndRefusesWhatItCannotRead)
{
    // Samples are stored low byte first: 00 40 is 0x4000, or 16384, and divided by 32768 that is
    // 0.5; 00 80 is the lowest value and gives -1.
    const std::vector<uint8_t> samples = {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x00, 0x80};  // 0.5, -0.5, max, -1
    StvWavePcm wave;
    ASSERT_TRUE(StvReadWavePcm(Wave(1, 2, 22050, 16, samples).data(), Wave(1, 2, 22050, 16, samples).size(), &wave));
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.rate, 22050);
    // frames holds one value per channel, so two stereo frames make 4 entries.
    ASSERT_EQ(wave.frames.size(), 4u);
    EXPECT_EQ(wave.frames[0], 0.5f);
    EXPECT_EQ(wave.frames[1], -0.5f);
    EXPECT_EQ(wave.frames[3], -1.0f);

    // 8-bit samples are unsigned with silence at 0x80: 0xC0 lies 64 above it, and 64 / 128 is 0.5,
    // while 0x00 lies 128 below and gives -1.
    const std::vector<uint8_t> eight = Wave(1, 1, 8000, 8, {0x80, 0xC0, 0x00});
    ASSERT_TRUE(StvReadWavePcm(eight.data(), eight.size(), &wave));
    EXPECT_EQ(wave.frames, (std::vector<float>{0.0f, 0.5f, -1.0f}));

    // Data cut inside a frame keeps the whole frames before it.
    std::vector<uint8_t> cut = Wave(1, 2, 22050, 16, samples);
    // Of the 8 data bytes 5 remain: one whole frame of 4 bytes, two values, and a stray byte that
    // is dropped. The data header still says 8, so the reader has to go by the bytes it was given.
    cut.resize(cut.size() - 3);
    ASSERT_TRUE(StvReadWavePcm(cut.data(), cut.size(), &wave));
    EXPECT_EQ(wave.frames.size(), 2u);

    struct Refused {
        const char* why;
        std::vector<uint8_t> bytes;
    };
    // Each row is refused for its own reason, from a wrong field in an otherwise complete file to
    // no bytes at all.
    const Refused refused[] = {
        {"fmt shorter than 16 bytes", Wave(1, 2, 22050, 16, samples, 14)},
        {"float samples", Wave(3, 1, 22050, 32, samples)},
        {"24-bit samples", Wave(1, 1, 22050, 24, samples)},
        {"no channels", Wave(1, 0, 22050, 16, samples)},
        {"RIFF but not WAVE", Wave(1, 2, 22050, 16, samples, 16, "AVI ")},
        {"header only", std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"nothing", {}},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(StvReadWavePcm(r.bytes.data(), r.bytes.size(), &wave)) << r.why;
        // The same wave object is used throughout and still holds two values from the cut file
        // when the loop starts, so a refusal has to empty it.
        EXPECT_TRUE(wave.frames.empty()) << r.why;
    }
}

TEST_F(TestDevices, ACaptureDeviceTakesAWaveFileAsItsSource)
{
    const std::vector<uint8_t> samples = {0x00, 0x20, 0x00, 0xE0};  // 0.25, -0.25 (mono)
    const std::vector<uint8_t> bytes = Wave(1, 1, 44100, 16, samples);
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    const std::string path = std::string(folder) + "/dsound_capture_source.wav";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // A path that cannot be opened is reported as false, and the same device accepts a good file
    // afterwards.
    EXPECT_FALSE(StvTestSoundSetCaptureWav("Desk Microphone", (path + ".missing").c_str()));
    ASSERT_TRUE(StvTestSoundSetCaptureWav("Desk Microphone", path.c_str()));
    // The file is removed before capture starts, so the source may not go back to its path later.
    std::remove(path.c_str());

    LPDIRECTSOUNDCAPTURE capture = nullptr;
    ASSERT_EQ(dsound.captureCreate(nullptr, &capture, nullptr), DS_OK);
    WAVEFORMATEX format = Pcm16(1, 44100);
    DSCBUFFERDESC desc{sizeof(DSCBUFFERDESC), 0, 44100 * 2, 0, &format, 0, nullptr};
    LPDIRECTSOUNDCAPTUREBUFFER buffer = nullptr;
    ASSERT_EQ(capture->CreateCaptureBuffer(&desc, &buffer, nullptr), DS_OK);
    buffer->Start(DSCBSTART_LOOPING);
    // About 220 frames at 44100, far more than the four mono frames (8 bytes) locked below: two
    // from the file and two of silence.
    StvTestSoundAdvance(5);
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(buffer->Lock(0, 8, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    const auto* got = static_cast<const int16_t*>(part1);
    // 16-bit values come back exactly as they were stored, without a rounding error from the way
    // through the source.
    EXPECT_EQ(got[0], 0x2000);
    EXPECT_EQ(got[1], int16_t(0xE000));
    EXPECT_EQ(got[2], 0);  // silence after the file
    buffer->Unlock(part1, bytes1, nullptr, 0);
    buffer->Release();
    capture->Release();
}

TEST(DirectSoundAlsa, WithoutASoundCardTheNullDeviceKeepsTimeOnTheClock)
{
    // Runs only where no mixer is found, while the next test runs only where there is one, so a
    // machine takes one of the two. Neither uses the test devices.
    if (mixerGetNumDevs() != 0)
        GTEST_SKIP() << "this machine has a sound card";
    Dsound dsound;
    std::vector<Listed> playback, capture;
    dsound.enumerate(Collect, &playback);
    dsound.captureEnumerate(Collect, &capture);
    // The primary driver's entry plus one null device in each direction.
    ASSERT_EQ(playback.size(), 2u);
    EXPECT_EQ(playback[1].description, "Null Output");
    EXPECT_EQ(playback[1].module, "null");
    ASSERT_EQ(capture.size(), 2u);
    EXPECT_EQ(capture[1].description, "Null Input");
    // The wave functions do not count the null device: they report none and refuse index 0,
    // although DirectSound can still play on it.
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    WAVEOUTCAPSA caps{};
    EXPECT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMRESULT(MMSYSERR_NODRIVER));
    MIXERCAPSA mixerCaps{};
    EXPECT_EQ(mixerGetDevCapsA(0, &mixerCaps, sizeof mixerCaps), MMRESULT(MMSYSERR_NODRIVER));

    // The feeder's periods move the cursor; a notification 20 ms in tells
    // this thread it has, without polling.
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(dsound.create(&DSDEVID_DefaultPlayback, &ds, nullptr), DS_OK);
    ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    WAVEFORMATEX format = Pcm16(2, 44100);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLPOSITIONNOTIFY, 44100 * 4, 0, &format};
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    LPDIRECTSOUNDNOTIFY notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), S_OK);
    HANDLE passed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // 882 frames are 20 ms at 44100, given in bytes at 4 to a frame. It is set before Play so that
    // the first pass already signals it.
    DSBPOSITIONNOTIFY at{882 * 4, passed};
    notify->SetNotificationPositions(1, &at);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Real time passes here, unlike in the tests that move the clock themselves; the 5 seconds are
    // a limit for a feeder that does not run, not the expected wait.
    EXPECT_EQ(WaitForSingleObject(passed, 5000), DWORD(WAIT_OBJECT_0));
    DWORD play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    // The buffer lasts a second, so a thread that wakes soon after the notification reads the
    // cursor beyond it and before it wraps. It stands on a whole frame, a multiple of 4 bytes.
    EXPECT_GT(play, 882u * 4);
    EXPECT_EQ(play % 4, 0u);
    // The feeder is stopped and the buffer released before the event it signals is closed.
    buffer->Stop();
    notify->Release();
    buffer->Release();
    CloseHandle(passed);
    ds->Release();
}

TEST(DirectSoundAlsa, WaveDevicesAndMixersNameTheCards)
{
    if (mixerGetNumDevs() == 0)
        GTEST_SKIP() << "no sound card";
    MIXERCAPSA mixerCaps{};
    ASSERT_EQ(mixerGetDevCapsA(0, &mixerCaps, sizeof mixerCaps), MMRESULT(MMSYSERR_NOERROR));
    EXPECT_GT(std::strlen(mixerCaps.szPname), 0u);
    EXPECT_EQ(mixerCaps.cDestinations, 2u);
    // A card can have a mixer and no playback device, so the wave checks depend on a count of
    // their own.
    if (waveOutGetNumDevs() > 0) {
        WAVEOUTCAPSA caps{};
        ASSERT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMRESULT(MMSYSERR_NOERROR));
        EXPECT_GT(std::strlen(caps.szPname), 0u);
        HMIXER mixer = nullptr;
        // With this flag the id names a wave output device, so the call has to find the mixer that
        // belongs to output 0.
        EXPECT_EQ(mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_WAVEOUT), MMRESULT(MMSYSERR_NOERROR));
        mixerClose(mixer);
    }
}

}  // namespace multimedia_dsound_test
