// CVSTHost: the VST 2 engine of the instrument host. It owns 19 plug-in
// slots (8 instruments, 8 insert effects, one per instrument, and 3 master
// effects), the mixer values, the host side of the plug-in callback and the
// offline mode in which a score's playback is rendered into an audio file.
// One engine exists (GetVstEngine). The program never starts real-time
// rendering itself; the audio driver's block callback and the offline
// renderer drive it.
#pragma once

#include <cstdint>

#include "stv/vihost/cplugin.h"
#include "stv/vihost/sample_clock.h"
#include "velmar/plugins/host_api.h"
#include "vst2/abi.h"
#include "zalib/recursive_lock.h"

class AudioBufferSet;
class MidiMessage;
namespace zaLib {
class AudioFile;
}

constexpr int32_t kVstInstrumentSlots = 8;
constexpr int32_t kVstMasterSlots = 3;
// Frames of each engine buffer at first.
constexpr int32_t kVstEngineBufferFrames = 44100;
// Frames of one offline block.
constexpr int32_t kOfflineBlockFrames = 256;
// Status message of the offline render: the file's path and the percentage.
constexpr int kOfflineStatusStringId = 7018;

// The callback every plug-in is given (answers in CVSTHost::OnAudioMaster).
intptr_t VSTCALLBACK AudioMasterCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                         void* ptr, float opt);

class CVSTHost {
public:
    CVSTHost();
    virtual ~CVSTHost();
    CVSTHost(const CVSTHost&) = delete;
    CVSTHost& operator=(const CVSTHost&) = delete;

    virtual void CaptureMidiMessage(const MidiMessage& message);
    virtual void PassThruEffect(CPlugin* plugin, float** inputs, int32_t frames, int32_t channels,
                                VstEvents* events, int32_t flags);
    virtual void* GetInputSpeakerArrangement(CPlugin*) { return nullptr; }

    // The new plug-in id, or −1 (slot out of range, load failed).
    int32_t LoadInstrumentPlugin(int32_t slot, const char* path);
    int32_t LoadInsertPlugin(int32_t slot, const char* path);
    int32_t LoadMasterPlugin(int32_t slot, const char* path);
    bool UnloadPlugin(int32_t id);
    void UnloadAllPlugins();
    CPlugin* FindPlugin(int32_t id);
    CPlugin* FindPluginByEffect(const AEffect* effect);
    bool LocatePlugin(int32_t id, int32_t* slot, bool* insert, bool* master);
    bool IsSlotLoaded(int32_t slot, bool insert);
    bool IsMasterSlotLoaded(int32_t slot);
    void CloseAllEditors();
    bool ToggleEditor(int32_t id, bool show, HWND parent, const char* title, bool presetsMenu);
    bool SelectInstrumentProgram(int32_t slot, const char* name);
    bool SelectInsertProgram(int32_t slot, const char* name);
    bool SelectMasterProgram(int32_t slot, const char* name);
    void SuspendAll();
    void ResumeAll();
    void SetSampleRate(float rate);
    void SetBlockSize(int32_t frames);
    float GetSampleRate() const { return sampleRate; }
    int32_t GetBlockSize() const { return blockSize; }

    bool QueueMidiEvent(int32_t id, int32_t status, int32_t data1, int32_t data2, int32_t timeMs, int32_t unused);
    bool QueuePluginMidiEvent(CPlugin* plugin, int32_t status, int32_t data1, int32_t data2, int32_t timeMs);
    // The sample stamp of an event at timeMs (real time or offline formula).
    uint32_t StampFor(int32_t timeMs) const;

    // Real-time render of one block; nothing while offline.
    void RenderBlock(uint32_t start, AudioBufferSet& out);
    bool HasSignal(int32_t frames, int32_t channel) const;
    uint32_t LatestPendingStamp();
    static void ToPcm16(float* const* buffers, int16_t* out, int32_t frames, int32_t channels);
    uint32_t SetSamplePosition(uint32_t samples);
    void StampTimeInfo();
    void UpdateTimeInfo();
    const VstTimeInfo& GetTimeInfo() const { return timeInfo; }

    intptr_t Dispatch(CPlugin* plugin, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    void SetParameter(CPlugin* plugin, int32_t index, float value);
    float GetParameter(CPlugin* plugin, int32_t index);

    // Mixer values.
    void SetSlotGain(int32_t slot, float gain);
    float GetSlotGain(int32_t slot);
    void SetMasterGain(float gain);
    float GetMasterGain();
    void SetInsertBypass(int32_t slot, bool on);
    void SetMasterBypass(int32_t slot, bool on);
    // A bypass outside the slots answers true: nothing is processed there.
    bool GetInsertBypass(int32_t slot) const;
    bool GetMasterBypass(int32_t slot) const;
    bool IsSlotClipped(int32_t slot) const;
    bool IsMasterClipped() const { return masterClipped != 0; }
    void ResetClips();
    // False for a slot outside 0-7.
    bool ResetSlotClip(int32_t slot);
    void ResetMasterClip() { masterClipped = 0; }
    bool IsSuspended() const { return suspended != 0; }
    // Whether a clipped slot lights its lamp in the instrument set-up: only
    // the engine of the set-up's slots does.
    void SetShowsClipLights(bool on) { showsClipLights = on ? 1 : 0; }
    int32_t GetLargestLatency() const { return largestLatency; }

    // The answer to one callback request of a plug-in (slot or null).
    intptr_t OnAudioMaster(CPlugin* slot, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    // Offline rendering.
    void BeginOffline();
    void EndOffline();
    bool IsOffline() const { return offline != 0; }
    bool PrepareOfflineFile(zaLib::AudioFile* file);
    bool RenderOffline(zaLib::AudioFile* file);
    void RenderOfflineBlock(uint32_t start, AudioBufferSet& out);
    int32_t GetOfflineMidiTime();

    CPlugin& InstrumentSlot(int32_t i) { return instruments[i]; }
    CPlugin& InsertSlot(int32_t i) { return inserts[i]; }
    CPlugin& MasterSlot(int32_t i) { return masters[i]; }
    int32_t GetCapturedWordCount() const { return capturedWords; }
    int32_t GetCapturedSysExCount() const { return capturedSysEx; }
    // An event block of the captured messages (null when none); the caller
    // frees it with std::free.
    VstEvents* BuildCapturedEvents(int32_t length, int32_t startTime, int32_t wordCount, int32_t sysExCount);

private:
    int32_t LoadInto(CPlugin& plugin, const char* path);
    int32_t StartPlugin(CPlugin& plugin);
    void RecomputeLatency();
    bool EnsureBuffers(int32_t frames);
    // Steps 3-9 of a block: the blocks of any length are rendered in pieces
    // no longer than the plug-ins' buffers.
    void RenderUnlocked(uint32_t start, AudioBufferSet& out);
    void RenderPiece(uint32_t start, AudioBufferSet& out, int32_t offset, int32_t frames);
    bool DoVSTEffect(CPlugin& plugin, float** buffers, int32_t frames, int32_t channels);
    CPlugin& ChainEnd(int32_t slot);
    // Instrument i, insert i for i = 0..7, then masters 0-2.
    template <typename F>
    void ForEachSlot(F f)
    {
        for (int32_t i = 0; i < kVstInstrumentSlots; ++i) {
            f(instruments[i]);
            f(inserts[i]);
        }
        for (CPlugin& master : masters)
            f(master);
    }

    VstTimeInfo timeInfo{};
    uint8_t suspended = 0;
    uint8_t offline = 0;
    uint32_t offlinePosition = 0;
    int32_t offlineMidiTime = 0;
    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    CPlugin instruments[kVstInstrumentSlots];
    CPlugin inserts[kVstInstrumentSlots];
    CPlugin masters[kVstMasterSlots];
    float slotGains[kVstInstrumentSlots];
    float masterGain = 1.0f;
    zaLib::RecursiveLock gainLock;
    zaLib::RecursiveLock slotLock;
    uint8_t insertBypass[kVstInstrumentSlots] = {};
    uint8_t masterBypass[kVstMasterSlots] = {};
    uint8_t slotClipped[kVstInstrumentSlots] = {};
    uint8_t masterClipped = 0;
    uint8_t showsClipLights = 1;
    int32_t largestLatency = 0;
    CRITICAL_SECTION captureLock;
    int32_t capturedWords = 0;
    int32_t capturedSysEx = 0;
    MidiMessage* sysExCapture = nullptr;  // 100 entries
    int32_t* wordCapture = nullptr;       // 4000 words
    float* mix[2] = {};
    float* silence[2] = {};
    int32_t bufferFrames = 0;
};

CVSTHost* GetVstEngine();
// The engine of the VST instruments MIDI Setup gives output ports: its
// instrument slot p plays the channels of the synthesiser's port p. It has
// no inserts or masters of its own and lights no set-up lamps.
CVSTHost* GetPortInstrumentEngine();
bool IsVstOfflineRendering();
// Queues an event for the engine plug-in of that id; false when none holds it.
bool QueueVstMidiEvent(int32_t id, int32_t status, int32_t data1, int32_t data2, int32_t timeMs, int32_t further);
void UnloadAllVstPlugins();
void UnloadVstPlugin(int32_t id);

// The audio driver's block request: stamps the sample clock, then renders
// the block, or clears it while the engine renders offline.
void AudioEngineBlockCallback(uint32_t startSample, AudioBufferSet& out);

// The MIDI driver's time while the engine renders offline.
extern "C" STVHOST_API bool QMCB_GetStvTimeMIDIForOffline(int32_t* time);
