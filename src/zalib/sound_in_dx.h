// zaLib::SoundInDx: the DirectSound microphone input. Its capture thread
// reads 16-bit PCM from a looping one-second capture buffer every 5 ms,
// hands each stretch to the capture clients as float blocks stamped with
// the time of their first frame, optionally high-passes the DC offset away
// and keeps the level and the measured sample rate. The device list is
// "No Microphone", "Default Microphone", then the capture devices; the
// product's own USB microphone ("Tutorix" ... "Microphone") is selected and
// started when it is there or arrives.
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
#include "zalib/sound_in.h"
#include "zalib/worker_thread.h"
#include "zalib/za_co_initialize.h"

namespace zaLib {

class SoundInDx : public SoundIn, public zaCoInitialize {
public:
    explicit SoundInDx(void* owner);
    // Waits for a device-change pass that is still running.
    ~SoundInDx() override;

    void LoadMicrophoneSettings(const CharString& name) override;
    // False without devices, for "No Microphone" and when the device cannot be made.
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
    virtual zaCoInitialize* AsCoInitialize();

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

}  // namespace zaLib
