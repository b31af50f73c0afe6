// zaLib::SoundInDx: the DirectSound microphone input. Its capture thread
// reads 16-bit PCM from a looping one-second capture buffer every 5 ms,
// hands each stretch to the capture clients as float blocks stamped with
// the time of their first frame, optionally high-passes the DC offset away
// and keeps the level and the measured sample rate. The device list is
// "No Microphone", "Default Microphone", then the capture devices; the
// product's own USB microphone ("Tutorix" ... "Microphone") is selected and
// started when it is there or arrives.
//
// The audio library's build (ZALIB_AUVEX_BUILD) is the older input: no
// zaCoInitialize base; Open only takes the rate, Start opens the device and
// its buffer and starts a capture thread of its own, Stop ends that thread
// (a stop request, 5 s) and releases the device. Its thread joins the
// scheduler's "Pro Audio" class when AVRT.DLL is already loaded, takes the
// DC offset of the first block after a start away from every block,
// multiplies the samples by the boost factor and keeps a level of 0-127.
// Its mixer search switches the microphone's hardware boost and every
// automatic gain control off.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "win32/mmsystem.h"
#include "zalib/library_loader.h"
#include "zalib/read_write_lock.h"
#include "zalib/sound_device_entry.h"
#include "zalib/sound_in.h"
#include "zalib/worker_thread.h"
#include "zalib/za_co_initialize.h"

namespace zaLib {

class DxCaptureBuffer;

#ifdef ZALIB_AUVEX_BUILD
inline namespace auvex_build {

// The switches the older build's mixer search finds among a microphone
// line's controls: the first on/off control named for a microphone boost
// ("Mic" and "Boost", or "dB"), and every on/off control named "AGC".
struct MicrophoneSwitches {
    int32_t boost = -1;  // index of the boost switch, -1 for none
    std::vector<int32_t> agc;
};
MicrophoneSwitches FindMicrophoneSwitches(const MIXERCONTROLA* controls, int32_t count);
#endif

class SoundInDx : public SoundIn
#ifndef ZALIB_AUVEX_BUILD
    ,
                  public zaCoInitialize
#endif
{
public:
    explicit SoundInDx(void* owner);
    // Waits for a device-change pass that is still running.
    ~SoundInDx() override;

#ifndef ZALIB_AUVEX_BUILD
    void LoadMicrophoneSettings(const CharString& name) override;
    // False without devices, for "No Microphone" and when the device cannot be made.
#else
    // "BoostOnFactor", "BoostOffFactor" and "CorrectForDCOffset" of the
    // default section, then of the device's own; the boost is then off.
    void LoadMicrophoneSettings(const CharString& name);
    // Only takes the rate (closing first when it changes); always true.
#endif
    bool Open(float rate) override;
    bool Close() override;
    bool Start() override;
    bool Stop() override;
    float GetInputVolume() override;
    bool SetInputVolume(float value) override;
    void GetDeviceName(CharString& name) override;
    bool SelectDevice(const CharString& name) override;
    int32_t GetDeviceList(PtrArray& list) override;
    int32_t GetMixerSwitch() override;
    bool SetMixerSwitch(int32_t on) override;
    bool HasMixerSwitch() override;
#ifndef ZALIB_AUVEX_BUILD
    virtual zaCoInitialize* AsCoInitialize();
#endif

    // How long a device-change pass lets the system settle (1000 ms); tests make it 0.
    void SetDeviceChangeSettleMs(int32_t ms) { settleMs = ms; }

private:
    bool EnumerateDevices(std::vector<SoundDeviceEntry>& list);
    bool OpenCaptureDevice();
    void ReleaseCaptureDevice();
    void FindInputMixer(const CharString& description);
    void CloseMixer();
    int32_t Capture();
    static int32_t CaptureThread(void* data);
    static int32_t OnInputDeviceChange(uintptr_t event, void* context);
    void InputDeviceChangePass();

    HMIXER mixer = nullptr;
    MIXERCONTROLA micVolumeControl{};
    MIXERCONTROLA micMuteControl{};
    MIXERCONTROLA sourceSelectControl{};
#ifdef ZALIB_AUVEX_BUILD
    MIXERCONTROLA boostSwitchControl{};
    // The buffer Start made, and where its thread takes over.
    std::unique_ptr<DxCaptureBuffer> captureBuffer;
    DWORD startReadPos = 0;
    int64_t captureStartMs = 0;
#endif
    int32_t mixerChannels = 1;
    int32_t micItemIndex = 0;
    LibraryLoader dsoundLibrary;
    ReadWriteLock deviceLock;
    IDirectSoundCapture* directSoundCapture = nullptr;
    ReadWriteLock listLock;
    std::vector<SoundDeviceEntry> devices;
    SoundDeviceEntry current;
    std::mutex passMutex;
    std::thread changePass;
    std::atomic<bool> changePassRunning{false};
    int32_t settleMs = 1000;
    WorkerThread captureThread;
    LibraryLoader voiceLibrary;
    SoundDeviceEntry noMicrophoneEntry;
    SoundDeviceEntry defaultEntry;
};

#ifdef ZALIB_AUVEX_BUILD
}  // namespace auvex_build
#endif

}  // namespace zaLib
