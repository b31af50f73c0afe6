// The ASIO driver interface as the audio engine's output uses it: the host
// functions over the one loaded driver, the records they fill and the
// driver collection that lists, loads and removes drivers. Written for this
// platform: drivers are C++ objects registered in the collection by name (an
// "ALSA" driver over the sound card's PCM, and whatever a test registers).
// Every host function answers ASE_NotPresent while no driver is loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win32/wintypes.h"

typedef int32_t ASIOError;
typedef int32_t ASIOBool;
typedef double ASIOSampleRate;
typedef int32_t ASIOSampleType;

enum : ASIOError {
    ASE_OK = 0,
    ASE_SUCCESS = 0x3f4847a0,
    ASE_NotPresent = -1000,
    ASE_HWMalfunction = -999,
    ASE_InvalidParameter = -998,
    ASE_InvalidMode = -997,
    ASE_SPNotAdvancing = -996,
    ASE_NoClock = -995,
    ASE_NoMemory = -994,
};
enum : ASIOBool { ASIOFalse = 0, ASIOTrue = 1 };

enum : ASIOSampleType {
    ASIOSTInt16MSB = 0,
    ASIOSTInt24MSB = 1,
    ASIOSTInt32MSB = 2,
    ASIOSTFloat32MSB = 3,
    ASIOSTFloat64MSB = 4,
    ASIOSTInt32MSB16 = 8,
    ASIOSTInt32MSB18 = 9,
    ASIOSTInt32MSB20 = 10,
    ASIOSTInt32MSB24 = 11,
    ASIOSTInt16LSB = 16,
    ASIOSTInt24LSB = 17,
    ASIOSTInt32LSB = 18,
    ASIOSTFloat32LSB = 19,
    ASIOSTFloat64LSB = 20,
    ASIOSTInt32LSB16 = 24,
    ASIOSTInt32LSB18 = 25,
    ASIOSTInt32LSB20 = 26,
    ASIOSTInt32LSB24 = 27,
};

// Message selectors of the host's message callback.
enum : int32_t {
    kAsioSelectorSupported = 1,
    kAsioEngineVersion = 2,
    kAsioResetRequest = 3,
    kAsioBufferSizeChange = 4,
    kAsioResyncRequest = 5,
    kAsioLatenciesChanged = 6,
    kAsioSupportsTimeInfo = 7,
    kAsioSupportsTimeCode = 8,
    kAsioMMCCommand = 9,
    kAsioSupportsInputMonitor = 10,
};

struct ASIODriverInfo {
    int32_t asioVersion = 0;
    int32_t driverVersion = 0;
    char name[32] = {};
    char errorMessage[124] = {};
    void* sysRef = nullptr;
};

struct ASIOChannelInfo {
    int32_t channel = 0;
    ASIOBool isInput = ASIOFalse;
    ASIOBool isActive = ASIOFalse;
    int32_t channelGroup = 0;
    ASIOSampleType type = 0;
    char name[32] = {};
};

struct ASIOBufferInfo {
    ASIOBool isInput = ASIOFalse;
    int32_t channelNum = 0;
    void* buffers[2] = {};
};

struct ASIOSamples {
    uint32_t hi = 0;
    uint32_t lo = 0;
};
typedef ASIOSamples ASIOTimeStamp;

enum : uint32_t {
    kSystemTimeValid = 1,
    kSamplePositionValid = 2,
    kSampleRateValid = 4,
};

struct AsioTimeInfo {
    double speed = 0.0;
    ASIOTimeStamp systemTime;
    ASIOSamples samplePosition;
    ASIOSampleRate sampleRate = 0.0;
    uint32_t flags = 0;
    char reserved[12] = {};
};

struct ASIOTimeCode {
    double speed = 0.0;
    ASIOSamples timeCodeSamples;
    uint32_t flags = 0;
    char future[64] = {};
};

struct ASIOTime {
    int32_t reserved[4] = {};
    AsioTimeInfo timeInfo;
    ASIOTimeCode timeCode;
};

struct ASIOCallbacks {
    void (*bufferSwitch)(int32_t doubleBufferIndex, ASIOBool directProcess) = nullptr;
    void (*sampleRateDidChange)(ASIOSampleRate rate) = nullptr;
    int32_t (*asioMessage)(int32_t selector, int32_t value, void* message, double* opt) = nullptr;
    ASIOTime* (*bufferSwitchTimeInfo)(ASIOTime* params, int32_t doubleBufferIndex, ASIOBool directProcess) = nullptr;
};

// One driver. The collection makes it when loaded and deletes it when
// removed; the host functions call the loaded one.
class STVPLATFORM_API AsioDriver {
public:
    virtual ~AsioDriver() = default;
    virtual ASIOError Init(ASIODriverInfo* info) = 0;
    virtual ASIOError Start() = 0;
    virtual ASIOError Stop() = 0;
    virtual ASIOError GetChannels(int32_t* inputs, int32_t* outputs) = 0;
    virtual ASIOError GetLatencies(int32_t* input, int32_t* output) = 0;
    virtual ASIOError GetBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferred, int32_t* granularity) = 0;
    virtual ASIOError CanSampleRate(ASIOSampleRate rate) = 0;
    virtual ASIOError GetSampleRate(ASIOSampleRate* rate) = 0;
    virtual ASIOError SetSampleRate(ASIOSampleRate rate) = 0;
    virtual ASIOError GetChannelInfo(ASIOChannelInfo* info) = 0;
    virtual ASIOError CreateBuffers(ASIOBufferInfo* infos, int32_t count, int32_t frames,
                                    const ASIOCallbacks* callbacks) = 0;
    virtual ASIOError DisposeBuffers() = 0;
    virtual ASIOError GetSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp) = 0;
    virtual ASIOError OutputReady() = 0;
};

using AsioDriverFactory = std::function<AsioDriver*()>;

// The driver collection: registered drivers by name, at most one loaded.
class STVPLATFORM_API AsioDriverList {
public:
    // A name registered again replaces the earlier factory.
    void Register(const std::string& name, AsioDriverFactory factory);
    void Unregister(const std::string& name);
    int32_t GetDriverCount() const { return int32_t(entries.size()); }
    // False (and an empty buffer) outside the list.
    bool GetDriverName(int32_t index, char* buffer, int32_t size) const;
    // Removes the loaded driver first; false when the name is not registered
    // or its factory makes none.
    bool LoadDriver(const char* name);
    void RemoveCurrentDriver();
    // False when none is loaded.
    bool GetCurrentDriverName(char* buffer) const;
    AsioDriver* Current() const { return current.get(); }

private:
    struct Entry {
        std::string name;
        AsioDriverFactory factory;
    };
    std::vector<Entry> entries;
    std::unique_ptr<AsioDriver> current;
    std::string currentName;
};

// The process's collection; null until made (the engine makes it on its
// first start).
STVPLATFORM_API AsioDriverList* GetAsioDriverList();
// Makes the collection and registers the "ALSA" driver in it; a second call
// does nothing.
STVPLATFORM_API AsioDriverList* CreateAsioDriverList();
// Removes the loaded driver and deletes the collection.
STVPLATFORM_API void DeleteAsioDriverList();

STVPLATFORM_API ASIOError ASIOInit(ASIODriverInfo* info);
STVPLATFORM_API ASIOError ASIOExit();
STVPLATFORM_API ASIOError ASIOStart();
STVPLATFORM_API ASIOError ASIOStop();
STVPLATFORM_API ASIOError ASIOGetChannels(int32_t* inputs, int32_t* outputs);
STVPLATFORM_API ASIOError ASIOGetLatencies(int32_t* input, int32_t* output);
STVPLATFORM_API ASIOError ASIOGetBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferred,
                                            int32_t* granularity);
STVPLATFORM_API ASIOError ASIOCanSampleRate(ASIOSampleRate rate);
STVPLATFORM_API ASIOError ASIOGetSampleRate(ASIOSampleRate* rate);
STVPLATFORM_API ASIOError ASIOSetSampleRate(ASIOSampleRate rate);
STVPLATFORM_API ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info);
STVPLATFORM_API ASIOError ASIOCreateBuffers(ASIOBufferInfo* infos, int32_t count, int32_t frames,
                                            const ASIOCallbacks* callbacks);
STVPLATFORM_API ASIOError ASIODisposeBuffers();
STVPLATFORM_API ASIOError ASIOGetSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp);
STVPLATFORM_API ASIOError ASIOOutputReady();
