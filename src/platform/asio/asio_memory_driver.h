// A scripted ASIO driver in memory, for tests: its channels (names and
// sample types), its rate and which rates it takes, the calls it refuses,
// and a buffer switch run on demand (on the caller's thread). The script is
// shared between the test and every driver object the collection makes
// from it, so the test sees the buffers the host was given.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "asio/asio.h"

// One scripted channel as GetChannelInfo reports it; its number is its position in the inputs or
// outputs list.
struct AsioMemoryChannel {
    std::string name;
    ASIOSampleType type = ASIOSTFloat32LSB;
};

// The first part is set by the test and read at each call, so a refusal can be switched on between
// two calls. The rest is written by the driver and outlives it, which lets a test look at counts
// after the driver was removed.
struct AsioMemoryScript {
    std::vector<AsioMemoryChannel> inputs;
    std::vector<AsioMemoryChannel> outputs;
    ASIOSampleRate rate = 44100.0;
    // Rates CanSampleRate and SetSampleRate accept.
    std::vector<ASIOSampleRate> rates = {44100.0, 48000.0};
    int32_t preferredSize = 256;
    int32_t maxSize = 1024;
    bool refuseInit = false;
    bool refuseChannels = false;
    bool refuseBuffers = false;
    // When set, OutputReady succeeds and is counted; otherwise it answers ASE_NotPresent.
    bool postOutput = false;
    // What the driver saw.
    int32_t initCount = 0;
    int32_t starts = 0;
    int32_t stops = 0;
    int32_t outputReadyCount = 0;
    bool started = false;
    // Empty before CreateBuffers and again after DisposeBuffers, which is when Switch returns
    // false.
    ASIOCallbacks callbacks;
    // The host's records in its own order, with the pointers it was given filled in.
    std::vector<ASIOBufferInfo> buffers;
    // Buffer i has its halves at 2 * i and 2 * i + 1, so half 1 of buffer 3 is entry 7.
    std::vector<std::vector<uint8_t>> storage;  // two halves per buffer
    // Goes up and down with the driver objects, so 0 shows that the collection has deleted what it
    // made.
    int32_t liveDrivers = 0;

    // The host's half-buffer of buffer i (in the order the host created them).
    uint8_t* Half(size_t i, int32_t half) { return static_cast<uint8_t*>(buffers[i].buffers[half]); }
    // Runs one buffer switch as the driver's thread would.
    bool Switch(int32_t half)
    {
        // Only the callback is looked at, not the started flag, so a test can run a switch without
        // Start.
        if (!callbacks.bufferSwitch)
            return false;
        callbacks.bufferSwitch(half, ASIOTrue);
        return true;
    }
};

// Keeps no state of its own: everything is in the shared script, so a driver loaded later from the
// same script finds the rate and counts the earlier one left.
class AsioMemoryDriver : public AsioDriver {
public:
    explicit AsioMemoryDriver(std::shared_ptr<AsioMemoryScript> s) : script(std::move(s)) { ++script->liveDrivers; }
    ~AsioMemoryDriver() override { --script->liveDrivers; }

    ASIOError Init(ASIODriverInfo* info) override
    {
        // Counted before the refusal, so refused attempts show up as well.
        ++script->initCount;
        if (script->refuseInit)
            return ASE_NotPresent;
        if (info) {
            info->asioVersion = 2;
            info->driverVersion = 7;
            std::strncpy(info->name, "Memory", sizeof info->name - 1);
        }
        return ASE_OK;
    }
    ASIOError Start() override
    {
        ++script->starts;
        script->started = true;
        return ASE_OK;
    }
    ASIOError Stop() override
    {
        // Counts each call, even when the driver was not started.
        ++script->stops;
        script->started = false;
        return ASE_OK;
    }
    ASIOError GetChannels(int32_t* inputs, int32_t* outputs) override
    {
        if (script->refuseChannels)
            return ASE_NotPresent;
        *inputs = int32_t(script->inputs.size());
        *outputs = int32_t(script->outputs.size());
        return ASE_OK;
    }
    // With the preferred size of 256 this reports 256 frames in and 512 out.
    ASIOError GetLatencies(int32_t* input, int32_t* output) override
    {
        *input = script->preferredSize;
        *output = script->preferredSize * 2;
        return ASE_OK;
    }
    // A granularity of -1 means sizes in powers of two: with the default maximum these are 64,
    // 128, 256, 512 and 1024.
    ASIOError GetBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferred, int32_t* granularity) override
    {
        *minSize = 64;
        *maxSize = script->maxSize;
        *preferred = script->preferredSize;
        *granularity = -1;
        return ASE_OK;
    }
    ASIOError CanSampleRate(ASIOSampleRate rate) override
    {
        // Exact comparison against the scripted list; an empty list refuses every rate.
        for (ASIOSampleRate r : script->rates)
            if (r == rate)
                return ASE_OK;
        return ASE_NoClock;
    }
    ASIOError GetSampleRate(ASIOSampleRate* rate) override
    {
        *rate = script->rate;
        return ASE_OK;
    }
    ASIOError SetSampleRate(ASIOSampleRate rate) override
    {
        // A refused rate leaves the script's rate as it was.
        if (CanSampleRate(rate) != ASE_OK)
            return ASE_NoClock;
        script->rate = rate;
        return ASE_OK;
    }
    ASIOError GetChannelInfo(ASIOChannelInfo* info) override
    {
        // The caller sets isInput and channel beforehand; they choose the list and the entry.
        const std::vector<AsioMemoryChannel>& list = info->isInput ? script->inputs : script->outputs;
        if (info->channel < 0 || size_t(info->channel) >= list.size())
            return ASE_InvalidParameter;
        const AsioMemoryChannel& channel = list[size_t(info->channel)];
        info->isActive = ASIOTrue;
        info->type = channel.type;
        // Copies at most 31 characters and leaves the last byte alone, which is zero in a
        // default-made record.
        std::strncpy(info->name, channel.name.c_str(), sizeof info->name - 1);
        return ASE_OK;
    }
    ASIOError CreateBuffers(ASIOBufferInfo* infos, int32_t count, int32_t frames,
                            const ASIOCallbacks* callbacks) override
    {
        // Refused before anything is changed, so earlier buffers and callbacks stay in place.
        if (script->refuseBuffers)
            return ASE_NoMemory;
        script->buffers.assign(infos, infos + count);
        // Eight bytes per frame hold the widest sample type, Float64, so the channel's type need
        // not be looked up; 256 frames take 2048 bytes. All the vectors are made before pointers
        // into them are handed out, so none of them moves afterwards.
        script->storage.assign(size_t(count) * 2, std::vector<uint8_t>(size_t(frames) * 8, 0));
        for (int32_t i = 0; i < count; ++i) {
            for (int half = 0; half < 2; ++half) {
                infos[i].buffers[half] = script->storage[size_t(i) * 2 + size_t(half)].data();
                // The script's copy was taken before the pointers existed, so it needs them too
                // for Half to work.
                script->buffers[size_t(i)].buffers[half] = infos[i].buffers[half];
            }
        }
        script->callbacks = *callbacks;
        return ASE_OK;
    }
    ASIOError DisposeBuffers() override
    {
        // From here the pointers the host holds are invalid, and Half must not be called until
        // buffers are made again.
        script->buffers.clear();
        script->storage.clear();
        script->callbacks = ASIOCallbacks();
        return ASE_OK;
    }
    ASIOError GetSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp) override
    {
        *position = ASIOSamples();
        *stamp = ASIOTimeStamp();
        return ASE_OK;
    }
    ASIOError OutputReady() override
    {
        if (!script->postOutput)
            return ASE_NotPresent;
        ++script->outputReadyCount;
        return ASE_OK;
    }

private:
    std::shared_ptr<AsioMemoryScript> script;
};
