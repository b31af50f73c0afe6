// A VST 2 plug-in library for the host's tests. One library stands for
// several plug-ins: the test picks the next one by its unique id
// (StvTestVstSelect) before the host loads the library, and reads back the
// log of every request the host made (StvTestVstLog).
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "vst2/abi.h"

#define STV_TEST_VST_API extern "C" __attribute__((visibility("default")))

namespace {

// The variants, by unique id.
constexpr int32_t kInstrument = VstFourCC('S', 't', 'I', 'n');
constexpr int32_t kGain = VstFourCC('S', 't', 'G', 'n');
constexpr int32_t kMono = VstFourCC('S', 't', 'M', 'o');
constexpr int32_t kChunk = VstFourCC('S', 't', 'C', 'k');
constexpr int32_t kPrograms = VstFourCC('S', 't', 'P', 'g');
constexpr int32_t kThrows = VstFourCC('S', 't', 'T', 'h');
constexpr int32_t kWrongMagic = VstFourCC('S', 't', 'W', 'm');
constexpr int32_t kDelay = VstFourCC('S', 't', 'D', 'l');
// An effect that reports more audio channels than any plug-in has.
constexpr int32_t kHugeChannels = VstFourCC('S', 't', 'H', 'c');
// An effect whose processing throws.
constexpr int32_t kFailing = VstFourCC('S', 't', 'F', 'l');
constexpr int32_t kEditorless = VstFourCC('W', 'I', 'V', 'I');
// Stands for the system's software synthesiser: it answers its vendor
// requests and asks for a sound bank.
constexpr int32_t kSoftSynth = VstFourCC('T', 'X', 'S', 'S');

constexpr int32_t kProgramCount = 2;
constexpr int32_t kParamCount = 3;
constexpr int32_t kChunkBytes = 1000;

// The sound-bank request of the software synthesiser: the path and the rate.
struct BankRequest {
    const char* path;
    int32_t rate;
};

struct Plugin {
    AEffect effect{};
    audioMasterCallback host = nullptr;
    float level = 0.0f;  // the instrument's step, held between blocks
    int32_t program = 0;
    char names[kProgramCount][64] = {"First program with a very long name indeed", "Second"};
    float params[kProgramCount][kParamCount] = {{0.25f, 1.5f, -0.5f}, {0.5f, 0.75f, 1.0f}};
    std::vector<char> chunk = std::vector<char>(kChunkBytes, 'c');
    // The events of the current block: offset and level.
    std::vector<std::pair<int32_t, float>> steps;
};

std::mutex logLock;
std::string logText;
int32_t nextId = kInstrument;
intptr_t hostAnswers[4];  // version and current id asked during main

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(logLock);
    logText += line;
    logText += '\n';
}

Plugin* Of(AEffect* effect) { return static_cast<Plugin*>(effect->object); }

intptr_t Dispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    Plugin* plugin = Of(effect);
    switch (opcode) {
    case effSetSampleRate: Log("dispatch %d %d %ld %g", opcode, index, long(value), double(opt)); break;
    case effProcessEvents: break;  // logged per event below
    default: Log("dispatch %d %d %ld", opcode, index, long(value)); break;
    }
    switch (opcode) {
    case effOpen:
        // An instrument asks for MIDI as a real one does, once the host
        // knows its effect.
        if (effect->flags & effFlagsIsSynth)
            plugin->host(effect, audioMasterWantMidi, 0, 1, nullptr, 0.0f);
        return 0;
    case effClose:
        delete plugin;
        return 0;
    case effSetProgram:
        if (value >= 0 && value < kProgramCount)
            plugin->program = int32_t(value);
        return 0;
    case effGetProgram: return plugin->program;
    case effSetProgramName:
        std::snprintf(plugin->names[plugin->program], 64, "%s", static_cast<const char*>(ptr));
        return 0;
    case effGetProgramName: std::strcpy(static_cast<char*>(ptr), plugin->names[plugin->program]); return 0;
    case effGetProgramNameIndexed:
        if (index < 0 || index >= kProgramCount)
            return 0;
        std::strcpy(static_cast<char*>(ptr), plugin->names[index]);
        return 1;
    case effGetChunk:
        *static_cast<void**>(ptr) = plugin->chunk.data();
        return intptr_t(plugin->chunk.size());
    case effSetChunk:
        plugin->chunk.assign(static_cast<const char*>(ptr), static_cast<const char*>(ptr) + value);
        return 1;
    case effEditOpen: return 1;
    case effProcessEvents: {
        const VstEvents* events = static_cast<const VstEvents*>(ptr);
        Log("events %d", events->numEvents);
        for (int32_t i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = VstEventList(events)[i];
            if (event->type != kVstMidiType)
                continue;
            const VstMidiEvent* midi = reinterpret_cast<const VstMidiEvent*>(event);
            const uint8_t status = uint8_t(midi->midiData[0]) & 0xF0;
            const uint8_t key = uint8_t(midi->midiData[1]);
            const uint8_t velocity = uint8_t(midi->midiData[2]);
            Log("event %d %02X %02X %02X", midi->deltaFrames, uint8_t(midi->midiData[0]), key, velocity);
            if (status == 0x90 && velocity > 0)
                plugin->steps.emplace_back(midi->deltaFrames, float(key) / 127.0f);
        }
        return 1;
    }
    case effGetProductString: std::strcpy(static_cast<char*>(ptr), "Step Tester"); return 1;
    case effCanDo: return 0;
    case effVendorSpecific:
        if (index == VstFourCC('p', 'O', 'F', 'F'))
            Log("offline %d", *static_cast<const int32_t*>(ptr));
        if (index == VstFourCC('S', 'S', 'n', 'd')) {
            *static_cast<uint8_t*>(ptr) = 1;
            return 0;
        }
        if (index == VstFourCC('S', 'S', 's', 'f')) {
            const auto* request = static_cast<const BankRequest*>(ptr);
            Log("bank %s %d", request->path, request->rate);
        }
        return 0;
    default: return 0;
    }
}

void SetParameter(AEffect* effect, int32_t index, float value)
{
    Plugin* plugin = Of(effect);
    Log("set %d %g", index, double(value));
    if (index >= 0 && index < kParamCount)
        plugin->params[plugin->program][index] = value;
}

float GetParameter(AEffect* effect, int32_t index)
{
    Plugin* plugin = Of(effect);
    return index >= 0 && index < kParamCount ? plugin->params[plugin->program][index] : 0.0f;
}

// Instruments hold their level from each note-on's offset on; effects
// multiply their inputs by the level, 2 for the gain effect; the delay effect
// passes its input through unchanged.
void Render(AEffect* effect, float** inputs, float** outputs, int32_t frames, bool accumulate)
{
    Plugin* plugin = Of(effect);
    const bool instrument = (effect->flags & effFlagsIsSynth) != 0;
    size_t next = 0;
    for (int32_t f = 0; f < frames; ++f) {
        while (next < plugin->steps.size() && plugin->steps[next].first <= f)
            plugin->level = plugin->steps[next++].second;
        for (int32_t c = 0; c < effect->numOutputs; ++c) {
            float value = 0.0f;
            if (instrument)
                value = plugin->level;
            else if (c < effect->numInputs && inputs[c])
                value = inputs[c][f] * (effect->uniqueID == kGain ? 2.0f : 1.0f);
            outputs[c][f] = accumulate ? outputs[c][f] + value : value;
        }
    }
    while (next < plugin->steps.size())
        plugin->level = plugin->steps[next++].second;
    plugin->steps.clear();
}

void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
    Log("replacing %d", frames);
    if (effect->uniqueID == kFailing)
        throw std::runtime_error("the plug-in cannot process");
    Render(effect, inputs, outputs, frames, false);
}

void Process(AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
    Log("process %d", frames);
    Render(effect, inputs, outputs, frames, true);
}

AEffect* Make(audioMasterCallback host)
{
    const int32_t id = nextId;
    Log("main %08X", uint32_t(id));
    hostAnswers[0] = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
    hostAnswers[1] = host(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0f);
    if (id == kThrows)
        throw std::runtime_error("the plug-in cannot start");
    Plugin* plugin = new Plugin;
    plugin->host = host;
    AEffect& e = plugin->effect;
    e.magic = id == kWrongMagic ? VstFourCC('N', 'o', 'p', 'e') : kEffectMagic;
    e.dispatcher = Dispatcher;
    e.process = Process;
    e.processReplacing = ProcessReplacing;
    e.setParameter = SetParameter;
    e.getParameter = GetParameter;
    e.numPrograms = kProgramCount;
    e.numParams = kParamCount;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = effFlagsCanReplacing;
    e.object = plugin;
    e.uniqueID = id;
    e.version = 7;
    if (id == kInstrument || id == kMono || id == kEditorless || id == kChunk || id == kPrograms || id == kSoftSynth) {
        e.flags |= effFlagsIsSynth | effFlagsHasEditor;
        e.numInputs = 0;
    }
    if (id == kMono)
        e.numOutputs = 1;
    if (id == kChunk)
        e.flags |= effFlagsProgramChunks;
    if (id == kDelay)
        e.initialDelay = 256;
    if (id == kHugeChannels) {
        e.numInputs = 1 << 30;
        e.numOutputs = 1 << 30;
    }
    return &e;
}

}  // namespace

// Which variant the next entry call makes.
STV_TEST_VST_API void StvTestVstSelect(int32_t uniqueId)
{
    nextId = uniqueId;
}

// Every request logged since the last clear, one a line.
STV_TEST_VST_API const char* StvTestVstLog()
{
    static std::string copy;
    std::lock_guard<std::mutex> guard(logLock);
    copy = logText;
    return copy.c_str();
}

STV_TEST_VST_API void StvTestVstClearLog()
{
    std::lock_guard<std::mutex> guard(logLock);
    logText.clear();
}

// What the host answered to the version and current-id requests while the
// entry ran.
STV_TEST_VST_API intptr_t StvTestVstHostAnswer(int32_t which)
{
    return which >= 0 && which < 2 ? hostAnswers[which] : 0;
}

// Asks the host a question as the effect would, once it is loaded.
STV_TEST_VST_API intptr_t StvTestVstAskHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                            void* ptr)
{
    return Of(effect)->host(effect, opcode, index, value, ptr, 0.0f);
}

#if defined(STV_TEST_VST_LOADS_SLOWLY)
// A build whose loading takes as long as the test wants: while the file that
// STV_TEST_VST_HOLD names exists (at most 20 s), the library's start-up
// waits inside the loader, after making the file's ".entered" beside it.
__attribute__((constructor)) void StvTestVstHoldTheLoader()
{
    const char* hold = std::getenv("STV_TEST_VST_HOLD");
    if (!hold || !*hold)
        return;
    if (std::FILE* entered = std::fopen((std::string(hold) + ".entered").c_str(), "w"))
        std::fclose(entered);
    for (int waited = 0; waited < 2000; ++waited) {
        if (std::FILE* still = std::fopen(hold, "r"))
            std::fclose(still);
        else
            return;
        usleep(10000);
    }
}
#endif

// Older libraries name their entry "main", newer ones "VSTPluginMain"; the
// second build of this library has only the newer name. A third build
// stands for a broken plug-in: its entry ends the process that calls it.
#if defined(STV_TEST_VST_CRASHES_AT_LOAD)
STV_TEST_VST_API AEffect* VSTPluginMain(audioMasterCallback host)
{
    std::raise(SIGSEGV);
    return Make(host);
}
#elif defined(STV_TEST_VST_PLUGIN_MAIN_ONLY)
STV_TEST_VST_API AEffect* VSTPluginMain(audioMasterCallback host)
{
    return Make(host);
}
#else
STV_TEST_VST_API AEffect* main_entry(audioMasterCallback host) __asm__("main");
STV_TEST_VST_API AEffect* main_entry(audioMasterCallback host)
{
    return Make(host);
}
#endif
