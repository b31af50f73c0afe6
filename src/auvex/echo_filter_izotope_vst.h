// zaLib::EchoFilter_IZotopeVST: echo cancellation by an outside VST 2 effect
// loaded by its module name. The filter hosts that one effect itself: it
// feeds the effect's two inputs, queues output 0 and reports the effect's
// initial delay as its latency. Settings come from "iZotope.dat" beside the
// running program.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "auvex/echo_filter.h"
#include "vst2/abi.h"
#include "win32/wintypes.h"

namespace zaLib {

class AudioFile;
class IniStore;

// What the settings file decides: parameters 0..6, the FFT size that gives
// parameter 6, the block size and the diagnostic recording path.
struct EchoSettings {
    static constexpr int32_t kParameterCount = 7;
    float parameters[kParameterCount] = {0.25f, 1.0f, 0.5f, 0.5f, 0.75f, 1.0f, 0.75f};
    int32_t fftSize = 100;
    int32_t blockSize = 4096;
    std::string recordingPath;
};

class EchoFilter_IZotopeVST : public EchoFilter {
public:
    static constexpr const char* kPluginModule = "DeEcho.dll";
    static constexpr const char* kSettingsFileName = "iZotope.dat";

    EchoFilter_IZotopeVST();
    ~EchoFilter_IZotopeVST() override;

    bool SetRunning(bool on) override;
    void SetRecording(bool on) override;
    bool Open(int32_t instrument) override;
    bool Close() override;
    float GetParameter(int32_t id) const override;
    void SetParameter(int32_t id, float value) override;
    int32_t GetLatency() const override { return latency; }
    bool NeedsPriming() const override { return primed < latency; }
    int32_t GetPrimingBlock() const override;
    int32_t GetBlockSize() const override { return settings.blockSize; }
    int32_t Prime(const float* in0, const float* in1, int32_t frames) override;
    int32_t Process(const float* in0, const float* in1, int32_t frames) override;
    int32_t GetAvailable() const override { return int32_t(queue.size()); }
    int32_t ReadMono(float* out, int32_t frames) override;
    int32_t ReadBuffer(AudioBufferSet& buffer) override;
    int32_t ReadStereo(float* left, float* right, int32_t frames) override;
    int32_t ReadInterleaved(float* out, int32_t frames, int32_t channels) override;

    bool IsOpen() const { return open; }
    int32_t GetBufferSize() const { return bufferSize; }
    AEffect* GetEffect() const { return effect; }

    // The two sections of the settings text in turn ("iZotopeAEC", then the
    // instrument's own), then the clamps and the FFT step of parameter 6.
    static void ApplySettings(const IniStore& store, int32_t instrument, EchoSettings& settings);
    // Parameter 6 for an FFT size: the index of the first step at least that
    // large, over 6; 1.0 above the last step.
    static float FftParameter(int32_t fftSize);
    // The second diagnostic file: "-Raw" before the path's extension.
    static std::string RawRecordingPath(const std::string& path);

private:
    void LoadSettings();
    bool LoadPlugin();
    void UnloadPlugin();
    // One run of the effect over the frames into the zeroed output buffers;
    // false when it cannot run (no effect, too many frames, or the effect threw).
    bool RunPlugin(const float* in0, const float* in1, int32_t frames);
    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    // Takes up to `frames` samples from the queue's front; -1 without a destination.
    template <typename Put>
    int32_t Take(bool haveDestination, int32_t frames, Put put);

    friend intptr_t VSTCALLBACK EchoHostCallback(AEffect*, int32_t, int32_t, intptr_t, void*, float);

    HMODULE module = nullptr;
    AEffect* effect = nullptr;
    bool open = false;
    int32_t instrument = 0;
    float pluginRate = 44100.0f;  // the rate announced to the effect
    EchoSettings settings;
    int32_t bufferSize = 0;
    int32_t latency = 0;
    int32_t primed = 0;
    std::vector<float> output0;
    std::vector<float> output1;
    std::deque<float> queue;

    std::mutex recordingLock;
    bool recording = false;
    std::unique_ptr<AudioFile> recordFile;
    std::unique_ptr<AudioFile> recordRawFile;
};

// The host side of the interface, as the effect sees it.
intptr_t VSTCALLBACK EchoHostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                      float opt);

}  // namespace zaLib
