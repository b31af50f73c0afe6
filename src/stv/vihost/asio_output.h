// AsioOutput: the audio engine's ASIO output. It lists the usable drivers,
// opens one at 44100 Hz, groups the device's channels into stereo pairs the
// user picks from, and on each buffer switch of the driver has the engine
// render a block, which it converts into the driver's sample format for the
// selected output pair (and hands the selected input pair, as float, to a
// registered input consumer). No lock: the driver state changes on the UI
// thread only while the stream is stopped.
#pragma once

#include <cstdint>

#include "asio/asio.h"
#include "velmar/util/zalib/ptr_array.h"

class AudioBufferSet;
class AudioDriverEngine;

constexpr int32_t kAsioMaxBuffersPerDirection = 32;
constexpr int32_t kAsioMaxBuffers = 64;
constexpr int32_t kAsioRenderThroughEngine = 3;
constexpr double kAsioWantedRate = 44100.0;
constexpr int kAsioRateMessageStringId = 55100;

struct AsioChannelPair {
    int32_t direction = 0;  // 1 input, 0 output
    int32_t number = 0;
    char firstName[32] = {};
    char secondName[32] = {};
    // The first name, or "first / second".
    void DisplayName(char* out, int32_t size) const;
};

struct AsioDriverState {
    ASIODriverInfo driverInfo;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    int32_t minSize = 0;
    int32_t maxSize = 0;
    int32_t preferredSize = 0;
    int32_t granularity = 0;
    double sampleRate = 0.0;
    bool postOutput = false;
    int32_t inputLatency = 0;
    int32_t outputLatency = 0;
    int32_t inputBuffers = 0;
    int32_t outputBuffers = 0;
    ASIOBufferInfo bufferInfos[kAsioMaxBuffers];
    ASIOChannelInfo channelInfos[kAsioMaxBuffers];
    int32_t pairIndex[kAsioMaxBuffers] = {};
    int32_t pairCount = 0;
    AsioChannelPair pairs[kAsioMaxBuffers];
};

using AsioInputConsumer = void (*)(AudioBufferSet* block, intptr_t context);

class AsioOutput {
public:
    AsioOutput();
    ~AsioOutput();

    int32_t GetDriverCount() const { return driverNames.GetCount(); }
    bool GetDriverName(int32_t index, char* buffer, int32_t size) const;
    bool GetCurrentDriverName(char* buffer) const;
    void BuildDriverList();
    bool OpenDriver(const char* name, bool showRateMessage, bool pauseHost);
    bool InitDriver(const char* name, bool showRateMessage);
    void CloseDriver();
    bool ResetDriver();
    bool StartStreaming();
    void StopStreaming();
    void AttachEngine(AudioDriverEngine* attached);
    // The consumer of the selected input pair (null: none).
    void SetInputConsumer(AsioInputConsumer consumer, intptr_t context);
    AsioInputConsumer GetInputConsumer() const { return inputConsumer; }
    intptr_t GetInputContext() const { return inputContext; }
    int32_t ListInputPairs(PtrArray& names) const;
    int32_t ListOutputPairs(PtrArray& names) const;
    void SelectDefaultPairs();
    bool SelectInputByNumber(int32_t number);
    bool SelectOutputByNumber(int32_t number);
    int32_t GetSelectedInputNumber() const;
    int32_t GetSelectedOutputNumber() const;
    bool SelectInputByName(const char* name);
    bool SelectOutputByName(const char* name);
    bool GetSelectedInputName(char* out, int32_t size) const;
    bool GetSelectedOutputName(char* out, int32_t size) const;

    bool IsLoaded() const { return loaded; }
    bool IsInitialised() const { return initialised; }
    bool IsStarted() const { return started; }
    AudioDriverEngine* GetEngine() const { return engine; }
    int32_t GetRenderMode() const { return renderMode; }

    // The driver's callbacks (run on its thread).
    ASIOTime* BufferSwitchTimeInfo(ASIOTime* time, int32_t half, ASIOBool directProcess);

private:
    struct Snapshot {
        char name[1024] = {};
        char input[72] = {};
        char output[72] = {};
        bool started = false;
    };
    void TakeSnapshot(Snapshot& snapshot) const;
    void RestoreSnapshot(const Snapshot& snapshot);
    int32_t ReadAsioDriverProperties();
    ASIOError CreateAsioBuffers();
    int32_t ListPairs(PtrArray& names, int32_t direction) const;
    bool SelectByName(const char* name, int32_t direction, int32_t& selected);
    bool SelectedName(int32_t selected, char* out, int32_t size) const;

    bool loaded = false;
    bool initialised = false;
    bool started = false;
    PtrArray driverNames{true};
    AsioInputConsumer inputConsumer = nullptr;
    intptr_t inputContext = 0;
    int32_t renderMode = 0;
    AudioDriverEngine* engine = nullptr;
    int32_t selectedInputPair = -1;
    int32_t selectedOutputPair = -1;
};

AsioOutput* GetAsioOutput();
AsioDriverState& GetAsioDriverState();

// The pairing test of two channel names: a common prefix and at most five
// characters more in the longer name.
bool IsAsioPairName(const char* a, const char* b);
// Groups the state's channel records into pairs and numbers them.
void BuildAsioChannelPairs(AsioDriverState& state);
// The conversions of one channel of n frames; false (and, for outputs, zero
// bytes written) for a type that is not converted, whose text goes to the
// debugger output the first time its group is met.
bool ConvertAsioOutput(const float* in, void* out, int32_t frames, ASIOSampleType type);
bool ConvertAsioInput(const void* in, float* out, int32_t frames, ASIOSampleType type);
int32_t AsioMessageHandler(int32_t selector, int32_t value, void* message, double* opt);
void AsioBufferSwitch(int32_t half, ASIOBool directProcess);
// The input gain the host reports with the ASIO kind.
float GetAsioInputGain();
