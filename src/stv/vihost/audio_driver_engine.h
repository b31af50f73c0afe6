// The audio driver side of the instrument host as far as the host's
// device queries need it: which driver kind plays (1 the shared sound
// output, 2 an ASIO driver), the output device while it plays, and the
// stop and start the host forwards. Nothing in the program initialises the
// engine, so it is never ready: it never starts and holds no output device.
#pragma once

#include <cstdint>
#include <memory>

namespace zaLib {
class SoundOutDx;
}

constexpr int32_t kAudioDriverSoundOut = 1;
constexpr int32_t kAudioDriverAsio = 2;

class AudioDriverEngine {
public:
    int32_t GetDriverKind() const { return driverKind; }
    // The output device (kind 1 only); null while the engine has none.
    zaLib::SoundOutDx* GetSoundOut() const { return driverKind == kAudioDriverSoundOut ? output.get() : nullptr; }
    bool IsRunning() const { return running; }
    bool IsReady() const { return ready; }
    // Stops the driver when running.
    void Stop();
    // Starts when stopped and ready; the shared output is taken then.
    void Start();
    // For the driver set-up: the kind and the ready flag.
    void SetDriverKind(int32_t kind) { driverKind = kind; }
    void SetReady(bool on) { ready = on; }

private:
    int32_t driverKind = kAudioDriverSoundOut;
    std::shared_ptr<zaLib::SoundOutDx> output;
    bool running = false;
    bool ready = false;
};

AudioDriverEngine& GetAudioDriverEngine();
