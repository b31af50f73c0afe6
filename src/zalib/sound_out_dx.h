// zaLib::SoundOutDx: the DirectSound output. Its render thread pulls
// 441-frame blocks from the render clients and writes them as 16-bit PCM
// into a looping one-second buffer a fixed latency ahead of the play cursor;
// every block carries the time its first frame will sound (milliseconds of
// the library's clock). DSOUND.DLL is loaded at run time: without it the
// device list is empty and the output never opens. The device follows
// devices coming and going through the process's device-change notifier.
//
// The audio library's build (ZALIB_AUVEX_BUILD) is the older device: no
// zaCoInitialize base, CoInitialize in the constructor, the buffer and the
// render thread made by Start and ended by Stop (a stop event, 5 s), a chunk
// of 1/75 s with a notification at every chunk, and the scheduler's
// "Pro Audio" class when AVRT.DLL is already loaded. That build lives in an
// inline namespace of its own, so that it never takes the program build's
// definitions, nor they its.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "win32/mmsystem.h"
#include "zalib/library_loader.h"
#include "zalib/read_write_lock.h"
#include "zalib/sound_device_entry.h"
#include "zalib/sound_out.h"
#include "zalib/worker_thread.h"
#include "zalib/za_co_initialize.h"

namespace zaLib {

class DxSoundBuffer;

#ifdef ZALIB_AUVEX_BUILD
inline namespace auvex_build {
#endif

class SoundOutDx : public SoundOut
#ifndef ZALIB_AUVEX_BUILD
    ,
                   public zaCoInitialize
#endif
{
public:
    explicit SoundOutDx(void* owner);
    // Waits for a device-change pass that is still running, so that it never
    // outlives the device.
    ~SoundOutDx() override;

    // 1 open (or already open), 0 without devices (no DSOUND.DLL), -1 failed.
    int32_t Open(float rate) override;
    bool Close() override;
    // Whether a device is open: false before Open and after Close.
    bool IsOpen();
    bool Start() override;
    bool Stop() override;
    bool SetVolume(float gain) override;
    void GetDeviceName(CharString& name) override;
    // Compares with the device in use: selecting it again does nothing; a
    // name that is not listed opens the default device.
    bool SelectDevice(const CharString& name) override;
    int32_t GetDeviceList(PtrArray& list) override;
#ifndef ZALIB_AUVEX_BUILD
    virtual zaCoInitialize* AsCoInitialize();
#endif

    // DirectSound volume (hundredths of a decibel) the render thread applies.
    int32_t GetAttenuation() const { return attenuation; }
    // How long a device-change pass lets the system settle before it lists
    // the devices again (1000 ms); tests make it 0.
    void SetDeviceChangeSettleMs(int32_t ms) { settleMs = ms; }

    static constexpr int32_t kChunkFrames = 441;

private:
    bool EnumerateDevices(std::vector<SoundDeviceEntry>& list);
    int32_t OpenDevice(float rate);
    void ReleaseDevice();
    void FindOutputMixer(const CharString& description);
    void CloseMixer();
    int32_t Render();
    void StopPlaying(DxSoundBuffer& secondary, DWORD chunkBytes);
    static int32_t RenderThread(void* data);
    static int32_t OnOutputDeviceChange(uintptr_t event, void* context);
    void OutputDeviceChangePass();

    HMIXER mixer = nullptr;
    MIXERCONTROLA speakerVolumeControl{};
    MIXERCONTROLA waveVolumeControl{};
    MIXERCONTROLA waveMuteControl{};
    int32_t mixerChannels = 1;
    std::atomic<int32_t> attenuation{0};
    std::atomic<uint32_t> startCount{0};  // Start calls: each asks for a fresh buffer
    LibraryLoader dsoundLibrary;
    ReadWriteLock deviceLock;
    IDirectSound* directSound = nullptr;
    ReadWriteLock listLock;
    std::vector<SoundDeviceEntry> devices;
    SoundDeviceEntry current;
    // The device-change pass: at most one at a time.
    std::mutex passMutex;
    std::thread changePass;
    std::atomic<bool> changePassRunning{false};
    int32_t settleMs = 1000;
    WorkerThread renderThread;
    SoundDeviceEntry noOutputEntry;
    SoundDeviceEntry defaultEntry;
};

#ifdef ZALIB_AUVEX_BUILD
}  // namespace auvex_build
#endif

}  // namespace zaLib
