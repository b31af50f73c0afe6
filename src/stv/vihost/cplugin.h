// CPlugin: one slot of the VST engine and, when loaded, one instance of a
// VST 2 plug-in: its library, the effect its entry handed out, the audio
// buffers the engine processes through, the process lock, its MIDI queues
// (PluginMidiQueues) and its bank image. Editors need a native window: this
// host runs headless, so no editor opens.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/vihost/fx_bank.h"
#include "velmar/vihost/plugin_midi_queues.h"
#include "vst2/abi.h"
#include "win32/winbase.h"

// Output buffers hold 100 ms at 44100 Hz; the engine never hands a plug-in a
// longer block.
constexpr int32_t kPluginBufferFrames = 4410;
// The most audio inputs or outputs a plug-in may report: each output gets a
// buffer of its own, so a count no real plug-in has would ask for gigabytes.
constexpr int32_t kMostPluginChannels = 256;
// The system's own software synthesiser plug-in.
constexpr int32_t kSoftSynthUniqueId = VstFourCC('T', 'X', 'S', 'S');
// A player whose editor must not be sent the close request.
constexpr int32_t kNoEditCloseUniqueId = VstFourCC('W', 'I', 'V', 'I');

// A byte read and written under its own critical section.
class LockedFlag {
public:
    LockedFlag();
    ~LockedFlag();
    LockedFlag(const LockedFlag&) = delete;
    LockedFlag& operator=(const LockedFlag&) = delete;
    bool Get();
    void Set(bool on);

private:
    uint8_t value = 0;
    CRITICAL_SECTION section;
};

class CPlugin : public PluginMidiQueues {
public:
    CPlugin();
    virtual ~CPlugin();
    CPlugin(const CPlugin&) = delete;
    CPlugin& operator=(const CPlugin&) = delete;

    // Replacing process over the instance's own input and output arrays.
    virtual void ProcessBlock(int32_t frames);
    // The library's folder (answered to audioMasterGetDirectory); null when
    // the path named none.
    virtual const char* GetDirectory() const { return folder; }
    virtual void SizeWindow(int32_t, int32_t) {}
    virtual bool UpdateDisplay() { return false; }
    virtual void* OpenWindow(VstWindow*) { return nullptr; }
    // Headless: no window the plug-in names is one of ours to close.
    virtual bool CloseWindowRecord(VstWindow* window);

    // Loads the library, calls its entry ("main", then "VSTPluginMain")
    // with the host callback inside a guard and keeps an effect of the
    // right magic; true when the plug-in is open.
    bool Load(const char* path);
    // What the last Load got to: the library loaded, an entry found, a
    // plug-in of the right form given.
    enum class LoadStage : uint8_t { kNoLibrary, kNoEntry, kNoEffect, kOpen };
    LoadStage GetLoadStage() const { return loadStage; }
    bool Unload();
    bool IsOpen() { return open.Get(); }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    // Switches the plug-in's processing on or off (effMainsChanged), only
    // when that changes it: a plug-in is never switched off before it was
    // on, nor on twice.
    void SetActive(bool on);
    bool IsActive() const { return active != 0; }
    // Sends a setting (rate or block size) the plug-in may take only while
    // it is off: an active plug-in is switched off around it.
    void DispatchWhileInactive(int32_t opcode, intptr_t value, float opt);
    void Process(float** inputs, float** outputs, int32_t frames);
    void ProcessReplacing(float** inputs, float** outputs, int32_t frames);
    void SetParameter(int32_t index, float value);
    float GetParameter(int32_t index);
    std::string GetChunkFilePath() const { return chunkFilePath; }

    bool SelectProgramByName(const char* name);
    bool LoadBank(const void* bytes, int32_t size);
    // The image stays owned by the plug-in's bank.
    bool SaveBank(uint8_t** bytes, int32_t* size);

    // Headless: hiding answers true, showing answers false (no window).
    bool ToggleEditor(bool show, HWND owner, const char* title, bool presetsMenu);
    void CloseEditor();

    // The sample players' vendor requests (effVendorSpecific); other
    // plug-ins answer false or 0. Words that carry a text pointer are
    // pointer-sized here.
    bool IsKontaktPlayer() const;
    bool IsLyraPlayer() const;
    bool QueryKontaktSlot(void* record);
    int32_t SendPlayerProgram(int16_t bankNumber, int16_t program, const char* name, int32_t playerCode,
                              int32_t libraryCode);
    bool LyraGetInstrumentInfo(void* record);
    bool LyraSetData(const void* bytes);
    int32_t LyraGetCount();
    bool LyraLoadInstrument(const char* name, int32_t value, int32_t flags);

    void NotifySynthOffline(bool on);
    bool SetupSynthSoundFont();

    AEffect* GetEffect() const { return effect; }
    const char* GetPath() const { return path; }
    const char* GetFileName() const { return fileName; }
    int32_t GetLatency() const { return latency; }
    int32_t GetId() const { return pluginId; }
    void SetId(int32_t id) { pluginId = id; }
    bool WantsMidi() const { return wantsMidi != 0; }
    void SetWantsMidi() { wantsMidi = 1; }
    bool NeedsIdle() const { return needsIdle != 0; }
    void SetNeedsIdle() { needsIdle = 1; }
    bool IsEditorOpen() const { return editorOpen != 0; }
    uint16_t GetChannelMask() const { return channelMask; }
    void SetChannelMask(uint16_t mask) { channelMask = mask; }
    int32_t GetOutputCount() const { return outputCount; }
    int32_t GetInputCount() const { return inputCount; }
    float** GetOutputs() { return outputs; }
    float** GetInputs() { return inputs; }
    int32_t GetSerial() const { return serial; }
    CFxBank* GetBank() { return bank; }
    void EnterProcess() { EnterCriticalSection(&processLock); }
    void LeaveProcess() { LeaveCriticalSection(&processLock); }
    // Whether the effect's unique id is this one (false without an effect).
    bool HasUniqueId(int32_t id) const { return effect && effect->uniqueID == id; }

private:
    void FreeBuffers();

    AEffect* effect = nullptr;
    LoadStage loadStage = LoadStage::kNoLibrary;
    char* path = nullptr;
    uint8_t editorOpen = 0;
    uint8_t active = 0;
    uint8_t needsIdle = 0;
    uint8_t wantsMidi = 0;
    HMODULE library = nullptr;
    char* folder = nullptr;
    char* fileName = nullptr;
    int32_t latency = 0;
    uint8_t inSetChunk = 0;
    LockedFlag open;
    CRITICAL_SECTION processLock;
    uint16_t channelMask = 0xFFFF;
    int32_t outputCount = 0;
    int32_t inputCount = 0;
    float** outputs = nullptr;
    float** inputs = nullptr;
    std::string chunkFilePath;
    int32_t pluginId = -1;
    CFxBank* bank = nullptr;
    int32_t serial = 0;
};

// One chunk remembered to be handed to a plug-in later as its bank chunk.
void SetPendingChunk(CPlugin* plugin, const void* bytes, int32_t size);
// The dispatcher's answer; 0 when nothing was remembered.
intptr_t ApplyPendingChunk();
