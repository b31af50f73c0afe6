/*
 * Runs one ASIO driver at a time and moves sound between its channel buffers and the engine or an
 * input consumer. Opening goes through a fixed chain: load, ASIOInit, read properties, create
 * buffers, group the channels into pairs, select pairs; StartStreaming is a separate last step.
 * After that the driver calls the buffer switch, which does the audio work block by block. The
 * single AsioOutput and the single AsioDriverState are shared by the control methods and that
 * callback. Methods that replace the driver first note its name and selection so that they can
 * bring it back.
 */
#include "stv/vihost/asio_output.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "stv/vihost/audio_driver_engine.h"
#include "velmar/util/zalib/char_string.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "zalib/audio_buffer_set.h"

namespace {

// BuildDriverList compares these names exactly, case included, and does not open a driver that
// matches.
constexpr const char* kSkippedDrivers[] = {"M-Audio USB ASIO", "ASIO STHDA Driver"};

// The block buffers of the buffer switch, made on its first call.
std::unique_ptr<AudioBufferSet>& AsioOutputBlock()
{
    static std::unique_ptr<AudioBufferSet> block;
    return block;
}
std::unique_ptr<AudioBufferSet>& AsioInputBlock()
{
    static std::unique_ptr<AudioBufferSet> block;
    return block;
}

void AsioSampleRateChanged(ASIOSampleRate) {}

// ASIO callbacks carry no context pointer, so the object is reached through GetAsioOutput.
ASIOTime* AsioBufferSwitchTimeInfoEntry(ASIOTime* time, int32_t half, ASIOBool directProcess)
{
    return GetAsioOutput()->BufferSwitchTimeInfo(time, half, directProcess);
}

// The groups of sample types not converted, and whether each was reported.
struct AsioUnconvertedGroup {
    // The flags are atomic because conversion runs in the driver's callback, usually on a thread
    // of the driver's own.
    const char* name;
    std::atomic<bool> inputTold{false};
    std::atomic<bool> outputTold{false};
};
// The order must match the group numbers AsioUnconvertedGroupOf returns, which index this table.
AsioUnconvertedGroup asioGroups[7] = {{"ASIOSTInt16MSB"},   {"ASIOSTInt24MSB"},     {"ASIOSTInt32MSB"},
                                      {"ASIOSTFloat32MSB"}, {"ASIOSTFloat64MSB"},   {"ASIOSTInt32MSB16-24"},
                                      {"ASIOSTInt32LSB16-24"}};

// The group and the byte width of an unconverted type; -1 for none.
int32_t AsioUnconvertedGroupOf(ASIOSampleType type, int32_t* width)
{
    switch (type) {
    case ASIOSTInt16MSB: *width = 2; return 0;
    case ASIOSTInt24MSB: *width = 3; return 1;
    case ASIOSTInt32MSB: *width = 4; return 2;
    case ASIOSTFloat32MSB: *width = 4; return 3;
    case ASIOSTFloat64MSB: *width = 8; return 4;
    default: break;
    }
    *width = 4;
    // The range tests also take in the 18 and 20 bit types, which lie between these two ends. All
    // of them sit in four-byte words.
    if (type >= ASIOSTInt32MSB16 && type <= ASIOSTInt32MSB24)
        return 5;
    if (type >= ASIOSTInt32LSB16 && type <= ASIOSTInt32LSB24)
        return 6;
    return -1;
}

void AsioTellUnconverted(int32_t group, bool input)
{
    std::atomic<bool>& told = input ? asioGroups[group].inputTold : asioGroups[group].outputTold;
    // exchange lets exactly one caller through, so each group is reported once per direction and
    // not at every block. The flags are never reset.
    if (told.exchange(true))
        return;
    char text[80];
    std::snprintf(text, sizeof text, "Unimplemented %s Type %s\n", input ? "Input" : "Output", asioGroups[group].name);
    OutputDebugStringA(text);
}

void ShowAsioRateMessage(const char* name)
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "The ASIO driver \"%s\" does not run at 44100 Hz. Set it to 44100 Hz in its control panel; "
                  "until then the instruments play at a wrong pitch and speed.",
                  name ? name : "");
    MessageBoxA(nullptr, text, "StavioVistel", MB_ICONEXCLAMATION | MB_OK);
}

void CopyChannelName(char (&field)[32], const char* name)
{
    // Looks at no more than 31 characters, so a name that fills the driver's field without a
    // terminator is cut instead of read past.
    const size_t length = strnlen(name, sizeof field - 1);
    std::memcpy(field, name, length);
    field[length] = 0;
}

}  // namespace

// The result serves both as the text in lists and as the key SelectByName compares. Its longest
// form is 31 + 3 + 31 characters plus the terminator, 66 bytes, which fits the 72-byte buffers
// used here.
void AsioChannelPair::DisplayName(char* out, int32_t size) const
{
    if (!out || size <= 0)
        return;
    if (secondName[0])
        std::snprintf(out, size_t(size), "%s / %s", firstName, secondName);
    else
        std::snprintf(out, size_t(size), "%s", firstName);
}

bool IsAsioPairName(const char* a, const char* b)
{
    const size_t la = std::strlen(a), lb = std::strlen(b);
    const size_t shorter = la < lb ? la : lb;
    size_t p = 0;
    while (p < shorter && a[p] == b[p])
        ++p;
    const size_t r = (la > lb ? la : lb) - p;
    return p != 0 && r <= 5;
}

// Fills pairs and, for each buffer index, the pair it belongs to, or -1. Four outputs "Out 1" to
// "Out 4" give two pairs and the indices 0, 0, 1, 1. It reads channelInfos, so those must be
// filled first.
void BuildAsioChannelPairs(AsioDriverState& state)
{
    const int32_t n = state.inputBuffers + state.outputBuffers;
    state.pairCount = 0;
    for (int32_t i = 0; i < kAsioMaxBuffers; ++i)
        state.pairIndex[i] = -1;
    for (int32_t i = 0; i < n - 1; ++i) {
        const ASIOChannelInfo& a = state.channelInfos[i];
        const ASIOChannelInfo& b = state.channelInfos[i + 1];
        // Inputs come before outputs in the array; this keeps the last input from pairing with the
        // first output.
        if (a.isInput != b.isInput)
            continue;
        AsioChannelPair& pair = state.pairs[state.pairCount];
        pair = AsioChannelPair();
        pair.direction = a.isInput ? 1 : 0;
        CopyChannelName(pair.firstName, a.name);
        state.pairIndex[i] = state.pairCount;
        if (IsAsioPairName(a.name, b.name)) {
            CopyChannelName(pair.secondName, b.name);
            state.pairIndex[i + 1] = state.pairCount;
            // The second channel is used up and must not start a pair of its own.
            ++i;
        }
        ++state.pairCount;
    }
    int32_t inputs = 0, outputs = 0;
    // Numbers count separately per direction. One input pair followed by two output pairs gets the
    // numbers 0, 0, 1.
    for (int32_t i = 0; i < state.pairCount; ++i)
        state.pairs[i].number = state.pairs[i].direction == 1 ? inputs++ : outputs++;
}

// Full scale is -1 to 1, and callers must keep samples in that range. The factors end just below
// the next half so that truncation gives the largest positive value at 1.0, for example
// 32767.49999 to 32767. False means that the type was not converted.
bool ConvertAsioOutput(const float* in, void* out, int32_t frames, ASIOSampleType type)
{
    uint8_t* bytes = static_cast<uint8_t*>(out);
    switch (type) {
    case ASIOSTInt16LSB:
        for (int32_t i = 0; i < frames; ++i) {
            const int32_t v = int32_t(in[i] * 32767.49999);
            // The low byte goes first whatever the host's byte order: 0.5 gives 16383, 0x3FFF,
            // stored as FF 3F.
            bytes[2 * i] = uint8_t(v);
            bytes[2 * i + 1] = uint8_t(v >> 8);
        }
        return true;
    case ASIOSTInt24LSB:
        for (int32_t i = 0; i < frames; ++i) {
            const int32_t v = int32_t(in[i] * 8388607.49999);
            bytes[3 * i] = uint8_t(v);
            bytes[3 * i + 1] = uint8_t(v >> 8);
            bytes[3 * i + 2] = uint8_t(v >> 16);
        }
        return true;
    case ASIOSTInt32LSB:
        for (int32_t i = 0; i < frames; ++i) {
            // The double product holds all 32 bits; at 1.0 it truncates to 2147483647, the largest
            // int32_t, without overflowing.
            const int32_t v = int32_t(double(in[i]) * 2147483647.49999);
            std::memcpy(bytes + 4 * i, &v, 4);
        }
        return true;
    case ASIOSTFloat32LSB:
        std::memcpy(out, in, size_t(frames) * 4);
        return true;
    case ASIOSTFloat64LSB:
        for (int32_t i = 0; i < frames; ++i) {
            const double v = in[i];
            std::memcpy(bytes + 8 * i, &v, 8);
        }
        return true;
    default: break;
    }
    int32_t width = 0;
    const int32_t group = AsioUnconvertedGroupOf(type, &width);
    if (group >= 0) {
        // A known but unconverted type gets silence, so the driver does not replay old buffer
        // contents. For a type in no group the sample width is unknown and the buffer is left
        // alone.
        std::memset(out, 0, size_t(frames) * size_t(width));
        AsioTellUnconverted(group, false);
    }
    return false;
}

// The reverse of ConvertAsioOutput with the same factors. For a type it does not convert it leaves
// the output untouched, which is why the buffer switch zeroes the input block beforehand.
bool ConvertAsioInput(const void* in, float* out, int32_t frames, ASIOSampleType type)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(in);
    switch (type) {
    case ASIOSTInt16LSB:
        for (int32_t i = 0; i < frames; ++i)
            out[i] = float(int16_t(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8)) / 32767.49999);
        return true;
    case ASIOSTInt24LSB:
        for (int32_t i = 0; i < frames; ++i) {
            int32_t v = int32_t(bytes[3 * i]) | int32_t(bytes[3 * i + 1]) << 8 | int32_t(bytes[3 * i + 2]) << 16;
            // Extends the sign from 24 to 32 bits: bytes 00 00 80 read as 8388608, and less
            // 16777216 become -8388608, about -1.0.
            if (v & 0x800000)
                v -= 0x1000000;
            out[i] = float(v / 8388607.49999);
        }
        return true;
    case ASIOSTInt32LSB:
        for (int32_t i = 0; i < frames; ++i) {
            int32_t v;
            // Copying avoids reading an int32_t through a byte pointer that may not be aligned for
            // it.
            std::memcpy(&v, bytes + 4 * i, 4);
            out[i] = float(v / 2147483647.49999);
        }
        return true;
    case ASIOSTFloat32LSB:
        std::memcpy(out, in, size_t(frames) * 4);
        return true;
    case ASIOSTFloat64LSB:
        for (int32_t i = 0; i < frames; ++i) {
            double v;
            std::memcpy(&v, bytes + 8 * i, 8);
            out[i] = float(v);
        }
        return true;
    default: break;
    }
    int32_t width = 0;
    const int32_t group = AsioUnconvertedGroupOf(type, &width);
    if (group >= 0)
        AsioTellUnconverted(group, true);
    return false;
}

int32_t AsioMessageHandler(int32_t selector, int32_t value, void*, double*)
{
    switch (selector) {
    case kAsioSelectorSupported:
        return value == 2 || value == 3 || value == 5 || value == 6 || value == 7 || value == 8 || value == 10 ? 1
                                                                                                                : 0;
    case kAsioEngineVersion: return 2;
    case kAsioResetRequest: return 1;
    // A change of size during streaming is declined; the buffers and the block length in the
    // callback both rest on preferredSize.
    case kAsioBufferSizeChange: return 0;
    case kAsioResyncRequest: return 1;
    case kAsioLatenciesChanged: return 1;
    // Answering 1 leads drivers that support it to call bufferSwitchTimeInfo instead of the plain
    // bufferSwitch.
    case kAsioSupportsTimeInfo: return 1;
    case kAsioSupportsTimeCode: return 0;
    default: return 0;
    }
}

// Entry for drivers without time information. It gathers the position itself and then joins the
// same path as the other callback.
void AsioBufferSwitch(int32_t half, ASIOBool directProcess)
{
    ASIOTime time;
    if (ASIOGetSamplePosition(&time.timeInfo.samplePosition, &time.timeInfo.systemTime) == ASE_OK)
        time.timeInfo.flags = kSystemTimeValid | kSamplePositionValid;
    GetAsioOutput()->BufferSwitchTimeInfo(&time, half, directProcess);
}

float GetAsioInputGain()
{
    return 1.0f;
}

// The ASIO functions act on whichever driver is loaded and take no handle, so one state for the
// whole process matches them.
AsioDriverState& GetAsioDriverState()
{
    static AsioDriverState state;
    return state;
}

AsioOutput* GetAsioOutput()
{
    static AsioOutput output;
    return &output;
}

AsioOutput::AsioOutput() = default;
AsioOutput::~AsioOutput() = default;

bool AsioOutput::GetDriverName(int32_t index, char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return false;
    buffer[0] = 0;
    const zaLib::CharString* name = driverNames.At(index);
    if (!name)
        return false;
    std::snprintf(buffer, size_t(size), "%s", name->GetText());
    return true;
}

// No size is passed on, so the buffer must be large enough for any driver name; OpenDriver and
// ResetDriver use 1024 bytes. Without a loaded driver it becomes an empty string.
bool AsioOutput::GetCurrentDriverName(char* buffer) const
{
    AsioDriverList* list = GetAsioDriverList();
    if (!buffer)
        return false;
    buffer[0] = 0;
    return list && loaded && list->GetCurrentDriverName(buffer);
}

// Records pairs by name and not by index, since the indices are rebuilt whenever a driver is
// opened.
void AsioOutput::TakeSnapshot(Snapshot& snapshot) const
{
    snapshot = Snapshot();
    if (loaded)
        GetCurrentDriverName(snapshot.name);
    GetSelectedInputName(snapshot.input, sizeof snapshot.input);
    GetSelectedOutputName(snapshot.output, sizeof snapshot.output);
    snapshot.started = started;
}

void AsioOutput::RestoreSnapshot(const Snapshot& snapshot)
{
    if (snapshot.name[0]) {
        if (OpenDriver(snapshot.name, false, true)) {
            SelectInputByName(snapshot.input);
            SelectOutputByName(snapshot.output);
            // Opening leaves the stream stopped, so it is started again only if it ran when the
            // snapshot was taken, and only after the pairs are selected.
            if (snapshot.started)
                StartStreaming();
        }
    } else {
        // An empty name means that no driver was loaded at the time, so one left open since then
        // is closed.
        CloseDriver();
    }
}

// Probing means really opening drivers one after another, which closes the one in use and stops
// its stream. The snapshot brackets the loop for that reason.
void AsioOutput::BuildDriverList()
{
    Snapshot snapshot;
    TakeSnapshot(snapshot);
    driverNames.DeleteAll();
    if (AsioDriverList* list = GetAsioDriverList()) {
        for (int32_t i = 0; i < list->GetDriverCount(); ++i) {
            char name[1024];
            if (!list->GetDriverName(i, name, sizeof name))
                continue;
            bool skipped = false;
            for (const char* skip : kSkippedDrivers)
                skipped = skipped || std::strcmp(name, skip) == 0;
            // No rate message is shown while probing, and the host is not paused for each driver.
            if (skipped || !OpenDriver(name, false, false))
                continue;
            int32_t inputs = 0, outputs = 0;
            // The ASIO calls ask the loaded driver, so they can come only after OpenDriver.
            // Drivers without outputs are of no use here and are left out.
            if (ASIOCanSampleRate(kAsioWantedRate) == ASE_OK && ASIOGetChannels(&inputs, &outputs) == ASE_OK &&
                outputs > 0)
                driverNames.Add(0, new zaLib::CharString(name));
        }
    }
    RestoreSnapshot(snapshot);
}

bool AsioOutput::OpenDriver(const char* name, bool showRateMessage, bool pauseHost)
{
    // Name and pair numbers must be taken before the old driver is closed: InitDriver clears the
    // pairs from which the numbers are looked up.
    char previous[1024] = {};
    if (loaded)
        GetCurrentDriverName(previous);
    const int32_t previousInput = GetSelectedInputNumber();
    const int32_t previousOutput = GetSelectedOutputNumber();
    if (!name)
        return false;
    // The driver is already open, so its stream and selection carry on undisturbed.
    if (loaded && std::strcmp(name, previous) == 0)
        return true;
    if (loaded)
        CloseDriver();
    loaded = initialised = started = false;
    // Remembers whether the host was suspended on entry, so that a caller's own suspension is not
    // ended here.
    bool wasSuspended = true;
    if (pauseHost && engine) {
        wasSuspended = engine->IsHostSuspended();
        if (!wasSuspended)
            engine->SuspendHost();
    }
    AsioDriverList* list = GetAsioDriverList();
    // Both callers check that list is not null first. The selection is carried over by pair
    // number, which still fits because it is the same driver again.
    auto reloadPrevious = [&]() {
        if (list->LoadDriver(previous)) {
            loaded = true;
            InitDriver(previous, false);
            SelectDefaultPairs();
            SelectInputByNumber(previousInput);
            SelectOutputByNumber(previousOutput);
            return true;
        }
        return false;
    };
    if (list) {
        if (list->LoadDriver(name)) {
            loaded = true;
            InitDriver(name, showRateMessage);
            // Has to follow InitDriver, as the old selection holds indices into the pairs that
            // were just replaced.
            SelectDefaultPairs();
        } else if (previous[0]) {
            reloadPrevious();
        }
    }
    // Fixed before the fallback below: when the new driver loads but does not initialise, the
    // answer stays false even if the previous driver comes back.
    const bool answer = loaded && initialised;
    if (!answer && loaded && !initialised) {
        CloseDriver();
        if (previous[0] && std::strcmp(previous, name) != 0 && list && !reloadPrevious())
            CloseDriver();
    }
    if (pauseHost && engine) {
        // The engine gets the driver's largest block size while the host is still paused, before
        // it renders again.
        if (answer)
            engine->SetHostBlockSize(GetAsioDriverState().maxSize);
        if (!wasSuspended)
            engine->ResumeHost();
    }
    return answer;
}

// Needs a driver that is already loaded. Clearing the pairs first means that an early failure
// leaves none from the previous driver to be selected.
bool AsioOutput::InitDriver(const char* name, bool showRateMessage)
{
    AsioDriverState& state = GetAsioDriverState();
    for (int32_t& index : state.pairIndex)
        index = -1;
    state.pairCount = 0;
    for (AsioChannelPair& pair : state.pairs)
        pair = AsioChannelPair();
    if (!loaded)
        return false;
    if (ASIOInit(&state.driverInfo) != ASE_OK)
        return false;
    std::printf("asioVersion:   %d\ndriverVersion: %d\nName:          %s\nErrorMessage:  %s\n",
                int(state.driverInfo.asioVersion), int(state.driverInfo.driverVersion), state.driverInfo.name,
                state.driverInfo.errorMessage);
    double rate = 0.0;
    ASIOGetSampleRate(&rate);
    if (rate != kAsioWantedRate) {
        // After asking for the wanted rate the driver is unloaded and loaded again, and the rate
        // is read afresh to see whether the change held. CloseDriver clears loaded, so a failed
        // reload is caught by the test further down.
        ASIOSetSampleRate(kAsioWantedRate);
        CloseDriver();
        AsioDriverList* list = GetAsioDriverList();
        if (name && list && list->LoadDriver(name)) {
            loaded = true;
            ASIOInit(&state.driverInfo);
            ASIOGetSampleRate(&rate);
        }
        // A different rate is only reported; opening continues and the instruments sound at the
        // wrong pitch.
        if (showRateMessage && rate != kAsioWantedRate)
            ShowAsioRateMessage(name);
    }
    if (!loaded || ReadAsioDriverProperties() != 0)
        return false;
    const ASIOError created = CreateAsioBuffers();
    if (created != ASE_OK)
        return false;
    initialised = true;
    return true;
}

// Returns 0 or a negative code that tells which step failed; InitDriver only distinguishes zero
// from the rest.
int32_t AsioOutput::ReadAsioDriverProperties()
{
    AsioDriverState& state = GetAsioDriverState();
    if (ASIOGetChannels(&state.inputChannels, &state.outputChannels) != ASE_OK)
        return -1;
    if (ASIOGetBufferSize(&state.minSize, &state.maxSize, &state.preferredSize, &state.granularity) != ASE_OK)
        return -2;
    if (ASIOGetSampleRate(&state.sampleRate) != ASE_OK)
        return -3;
    // 96000 itself is still accepted; beyond it, or at zero and below, the wanted rate is
    // requested and read back.
    if (state.sampleRate <= 0.0 || state.sampleRate > 96000.0) {
        if (ASIOSetSampleRate(kAsioWantedRate) != ASE_OK)
            return -5;
        if (ASIOGetSampleRate(&state.sampleRate) != ASE_OK)
            return -6;
        std::printf("ASIOGetSampleRate (sampleRate: %f);\n", state.sampleRate);
    }
    // The answer tells whether the driver wants this call after each block; the buffer switch goes
    // by postOutput.
    state.postOutput = ASIOOutputReady() == ASE_OK;
    std::printf("ASIOOutputReady(); - %s\n", state.postOutput ? "Supported" : "Not supported");
    return 0;
}

ASIOError AsioOutput::CreateAsioBuffers()
{
    // Static because the driver keeps using the callbacks after this method has returned.
    static ASIOCallbacks callbacks;
    callbacks.bufferSwitch = AsioBufferSwitch;
    callbacks.sampleRateDidChange = AsioSampleRateChanged;
    callbacks.asioMessage = AsioMessageHandler;
    callbacks.bufferSwitchTimeInfo = AsioBufferSwitchTimeInfoEntry;
    AsioDriverState& state = GetAsioDriverState();
    // The counts are held to the limit per direction, so that both directions together fit the
    // fixed arrays.
    state.inputBuffers = state.inputChannels < kAsioMaxBuffersPerDirection ? state.inputChannels
                                                                           : kAsioMaxBuffersPerDirection;
    state.outputBuffers = state.outputChannels < kAsioMaxBuffersPerDirection ? state.outputChannels
                                                                             : kAsioMaxBuffersPerDirection;
    if (state.inputBuffers < 0)
        state.inputBuffers = 0;
    if (state.outputBuffers < 0)
        state.outputBuffers = 0;
    const int32_t n = state.inputBuffers + state.outputBuffers;
    for (int32_t i = 0; i < n; ++i) {
        ASIOBufferInfo& info = state.bufferInfos[i];
        info = ASIOBufferInfo();
        // Inputs first, then outputs, each numbered from 0: two of each give the channel numbers
        // 0, 1, 0, 1. The buffer switch relies on the same index in bufferInfos, channelInfos and
        // pairIndex.
        info.isInput = i < state.inputBuffers ? ASIOTrue : ASIOFalse;
        info.channelNum = i < state.inputBuffers ? i : i - state.inputBuffers;
    }
    ASIOError result = ASIOCreateBuffers(state.bufferInfos, n, state.preferredSize, &callbacks);
    if (result == ASE_OK) {
        for (int32_t i = 0; i < n; ++i) {
            state.channelInfos[i] = ASIOChannelInfo();
            // Channel number and direction tell ASIOGetChannelInfo which channel to describe, so
            // they are set before the call.
            state.channelInfos[i].channel = state.bufferInfos[i].channelNum;
            state.channelInfos[i].isInput = state.bufferInfos[i].isInput;
            result = ASIOGetChannelInfo(&state.channelInfos[i]);
            if (result != ASE_OK)
                break;
        }
    }
    BuildAsioChannelPairs(state);
    if (result != ASE_OK)
        return result;
    result = ASIOGetLatencies(&state.inputLatency, &state.outputLatency);
    if (result == ASE_OK)
        std::printf("ASIOGetLatencies (input: %d, output: %d);\n", int(state.inputLatency), int(state.outputLatency));
    return result;
}

// Stops the stream before its buffers are released, and unloads the driver last. Calling it with
// nothing loaded only clears the flags. Pairs and selection stay as they were.
void AsioOutput::CloseDriver()
{
    if (loaded) {
        ASIOStop();
        ASIODisposeBuffers();
        if (AsioDriverList* list = GetAsioDriverList())
            list->RemoveCurrentDriver();
    }
    loaded = initialised = started = false;
}

bool AsioOutput::ResetDriver()
{
    Snapshot snapshot;
    TakeSnapshot(snapshot);
    CloseDriver();
    RestoreSnapshot(snapshot);
    char now[1024] = {};
    GetCurrentDriverName(now);
    // Compares names to see whether the same driver returned. With none loaded before or after,
    // both are empty and the answer is true.
    return std::strcmp(now, snapshot.name) == 0;
}

// Answers whether the stream runs, so a second call returns true without starting it again.
bool AsioOutput::StartStreaming()
{
    if (!started && initialised)
        started = ASIOStart() == ASE_OK;
    return started;
}

void AsioOutput::StopStreaming()
{
    if (started)
        ASIOStop();
    started = false;
}

void AsioOutput::AttachEngine(AudioDriverEngine* attached)
{
    // The engine is borrowed and must outlive the stream, since the callback uses it at every
    // block.
    engine = attached;
    renderMode = kAsioRenderThroughEngine;
}

// The consumer is called from within the buffer switch and so has to return quickly. A null
// consumer turns input conversion off.
void AsioOutput::SetInputConsumer(AsioInputConsumer consumer, intptr_t context)
{
    inputConsumer = consumer;
    inputContext = context;
}

int32_t AsioOutput::ListPairs(PtrArray& names, int32_t direction) const
{
    // The additional "Dummy" entry makes the input list one longer than the input pairs. It stands
    // for input number 0, no input, which is why input numbers are shifted by one.
    names.DeleteAll();
    if (direction == 1)
        names.Add(0, new zaLib::CharString("Dummy"));
    const AsioDriverState& state = GetAsioDriverState();
    for (int32_t i = 0; i < state.pairCount; ++i) {
        if (state.pairs[i].direction != direction)
            continue;
        char name[72];
        state.pairs[i].DisplayName(name, sizeof name);
        names.Add(0, new zaLib::CharString(name));
    }
    return names.GetCount();
}

int32_t AsioOutput::ListInputPairs(PtrArray& names) const
{
    return ListPairs(names, 1);
}

int32_t AsioOutput::ListOutputPairs(PtrArray& names) const
{
    return ListPairs(names, 0);
}

void AsioOutput::SelectDefaultPairs()
{
    // Input 1 and output 0 are both the first real pair of their direction.
    SelectInputByNumber(1);
    SelectOutputByNumber(0);
}

// Number 0 matches no pair, so choosing it clears the selection and returns false, as does a
// number beyond the list.
bool AsioOutput::SelectInputByNumber(int32_t number)
{
    const AsioDriverState& state = GetAsioDriverState();
    for (int32_t i = 0; i < state.pairCount; ++i) {
        if (state.pairs[i].direction == 1 && state.pairs[i].number + 1 == number) {
            selectedInputPair = i;
            return true;
        }
    }
    selectedInputPair = -1;
    return false;
}

bool AsioOutput::SelectOutputByNumber(int32_t number)
{
    const AsioDriverState& state = GetAsioDriverState();
    for (int32_t i = 0; i < state.pairCount; ++i) {
        if (state.pairs[i].direction == 0 && state.pairs[i].number == number) {
            selectedOutputPair = i;
            return true;
        }
    }
    selectedOutputPair = -1;
    return false;
}

// The inverse of SelectInputByNumber: no selection gives 0, while the output counterpart gives -1,
// because output numbers start at 0.
int32_t AsioOutput::GetSelectedInputNumber() const
{
    return selectedInputPair < 0 ? 0 : GetAsioDriverState().pairs[selectedInputPair].number + 1;
}

int32_t AsioOutput::GetSelectedOutputNumber() const
{
    return selectedOutputPair < 0 ? -1 : GetAsioDriverState().pairs[selectedOutputPair].number;
}

// A null or unknown name clears the selection. When two pairs of one direction show the same name,
// the first is taken.
bool AsioOutput::SelectByName(const char* name, int32_t direction, int32_t& selected)
{
    const AsioDriverState& state = GetAsioDriverState();
    for (int32_t i = 0; name && i < state.pairCount; ++i) {
        char display[72];
        state.pairs[i].DisplayName(display, sizeof display);
        if (state.pairs[i].direction == direction && std::strcmp(display, name) == 0) {
            selected = i;
            return true;
        }
    }
    selected = -1;
    return false;
}

bool AsioOutput::SelectInputByName(const char* name)
{
    return SelectByName(name, 1, selectedInputPair);
}

bool AsioOutput::SelectOutputByName(const char* name)
{
    return SelectByName(name, 0, selectedOutputPair);
}

bool AsioOutput::SelectedName(int32_t selected, char* out, int32_t size) const
{
    if (!out || size <= 0)
        return false;
    out[0] = 0;
    if (selected < 0)
        return false;
    GetAsioDriverState().pairs[selected].DisplayName(out, size);
    return true;
}

bool AsioOutput::GetSelectedInputName(char* out, int32_t size) const
{
    return SelectedName(selectedInputPair, out, size);
}

bool AsioOutput::GetSelectedOutputName(char* out, int32_t size) const
{
    return SelectedName(selectedOutputPair, out, size);
}

// Runs once per block; half says which of each channel's two buffers belongs to the host now. The
// engine's block is rendered first, then copied to the selected output pair, and inputs are
// collected in the same pass.
ASIOTime* AsioOutput::BufferSwitchTimeInfo(ASIOTime*, int32_t half, ASIOBool)
{
    AsioDriverState& state = GetAsioDriverState();
    const int32_t n = state.preferredSize;
    std::unique_ptr<AudioBufferSet>& output = AsioOutputBlock();
    // The block follows the driver's channel count: a driver with more
    // outputs than the first one must not write past the block's channels.
    if (!output || output->GetChannelCount() != state.outputBuffers)
        output = std::make_unique<AudioBufferSet>(state.maxSize, state.outputBuffers, 44100.0f);
    if (renderMode == kAsioRenderThroughEngine) {
        output->SetFrameCapacity(n);
        output->validFrames = n;
        AudioBlockCallback(output.get(), engine);
    }
    std::unique_ptr<AudioBufferSet>& input = AsioInputBlock();
    if (!input)
        input = std::make_unique<AudioBufferSet>(state.maxSize, 2, 44100.0f);
    if (inputConsumer) {
        input->SetFrameCapacity(n);
        input->validFrames = n;
        // Zeroing keeps a channel silent when the selected pair has only one channel, or when its
        // sample type is not converted.
        input->ZeroAll();
    }
    int32_t inputNumber = 0, outputNumber = 0;
    const int32_t buffers = state.inputBuffers + state.outputBuffers;
    for (int32_t i = 0; i < buffers; ++i) {
        const ASIOBufferInfo& info = state.bufferInfos[i];
        const ASIOSampleType type = state.channelInfos[i].type;
        if (info.isInput) {
            // The test for a selection is needed because -1 also marks channels without a pair;
            // comparing alone would match those when nothing is selected.
            if (inputConsumer && state.pairIndex[i] == selectedInputPair && selectedInputPair >= 0) {
                const int32_t k = inputNumber++;
                if (k < input->GetChannelCount())
                    ConvertAsioInput(info.buffers[half], input->GetChannel(k).GetData(), n, type);
            }
        } else if (state.pairIndex[i] == selectedOutputPair && selectedOutputPair >= 0) {
            // Counts channels within the selected pair, not in the driver. If outputs 2 and 3 are
            // selected, they receive the block's channels 0 and 1.
            const int32_t k = outputNumber++;
            if (k < output->GetChannelCount())
                ConvertAsioOutput(output->GetChannel(k).GetData(), info.buffers[half], n, type);
        }
    }
    if (inputConsumer) {
        input->Scale(GetAsioInputGain());
        inputConsumer(input.get(), inputContext);
    }
    // Comes last, since it tells the driver that the output buffers are complete.
    if (state.postOutput)
        ASIOOutputReady();
    return nullptr;
}
