// The pieces of the DirectSound stand-in: the device list, the looping
// buffer that a feeder consumes (playback) or fills (capture), the ALSA
// feeder threads and the test devices. Internal to the platform layer.
#pragma once

#include "win32/dsound.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct StvSoundDevice {
    GUID guid{};
    std::string description;  // what enumeration shows
    std::string module;       // the ALSA PCM name; the test device's description
    bool capture = false;
    bool test = false;
};

// The devices of one direction as they are listed now.
std::vector<StvSoundDevice> StvSoundDeviceList(bool capture);
// The device a GUID names: null and the default GUIDs of the direction give
// the first listed (ALSA's "default" when it is there). False when none does.
bool StvFindSoundDevice(LPCGUID guid, bool capture, StvSoundDevice* out);
bool StvSameGuid(const GUID& a, const GUID& b);

// One looping buffer of PCM bytes with its cursor. Shared between the COM
// object, its feeder and the test devices, under its own lock.
struct StvLoopBuffer {
    std::mutex mutex;
    std::condition_variable changed;  // the cursor was read, or it stopped
    std::vector<uint8_t> data;
    // What Lock hands out: a copy of the locked region, taken under the lock
    // and, for playback, put back under it by Unlock, so the caller's writes
    // never meet the feeder's reads of the same bytes.
    std::vector<uint8_t> staging;
    WAVEFORMATEX format{};
    StvSoundDevice device;
    bool capture = false;
    bool primary = false;
    DWORD flags = 0;
    DWORD position = 0;     // play or capture cursor, in bytes
    bool running = false;
    bool looping = false;
    LONG volume = 0;        // hundredths of a decibel
    uint64_t cursorReads = 0;
    uint64_t startReads = 0;  // cursorReads when it last started
    std::thread::id lastReader;  // the thread that read the cursor last
    // The test clock's frames this buffer has moved since it started.
    uint64_t clockFrames = 0;
    int startClockMs = 0;
    std::vector<DSBPOSITIONNOTIFY> notifications;

    // The feeder thread of an ALSA device while running.
    std::thread feeder;
    bool stopFeeder = false;

    DWORD BlockAlign() const { return format.nBlockAlign ? format.nBlockAlign : 1; }
    DWORD WriteLead() const;
    // Playback: takes `frames` from the cursor into `out` (at the buffer's
    // volume), moving the cursor and signalling notifications it passes; a
    // buffer that does not loop stops at its end. Capture: puts `bytes` at
    // the cursor. Both under the lock held by the caller.
    void ConsumeLocked(DWORD frames, std::vector<uint8_t>& out);
    void ProduceLocked(const uint8_t* bytes, DWORD count);
    void AdvanceLocked(DWORD bytes);
};

// Feeders: starting and stopping the thread or test registration that moves
// a buffer's cursor. Called without the buffer's lock.
void StvStartFeeder(const std::shared_ptr<StvLoopBuffer>& buffer);
void StvStopFeeder(const std::shared_ptr<StvLoopBuffer>& buffer);
void StvStartAlsaFeeder(const std::shared_ptr<StvLoopBuffer>& buffer);
void StvStopAlsaFeeder(StvLoopBuffer& buffer);
void StvRegisterTestBuffer(const std::shared_ptr<StvLoopBuffer>& buffer);
void StvUnregisterTestBuffer(const StvLoopBuffer& buffer);

// The test devices: whether they stand in for ALSA, and their names.
bool StvTestSoundActive();
std::vector<std::string> StvTestSoundNames(bool capture);
// Counts an enumeration of test devices.
void StvTestSoundNoteEnumeration(bool capture);
// The test's failure of a Lock (DSERR_BUFFERLOST) is due.
bool StvTestSoundTakeLockFailure();
// A buffer's volume set on a test device, for the test to read back.
void StvTestSoundNoteVolume(const std::string& device, LONG volume);

// The COM objects.
HRESULT StvCreateDirectSound(const StvSoundDevice& device, LPDIRECTSOUND* out);
HRESULT StvCreateDirectSoundCapture(const StvSoundDevice& device, LPDIRECTSOUNDCAPTURE* out);
