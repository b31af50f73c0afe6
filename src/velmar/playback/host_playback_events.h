// The virtual-instrument host as playback and the editing tools reach it:
// one program-wide host that registers itself, and the five events they
// send it. Every event does nothing (answers 0) while no host is
// registered, so playback runs without one. UI thread only.
//
// VirtualInstrumentHost is the whole interface of the host, its virtual
// operations in their fixed order (the listener's six first, 97 in all):
// the base answers the slot flags, the host value, the document check, the
// recording input's queries through the recording mechanism and the
// meters; the host (VSTHost) answers the rest.
#pragma once

#include <cstdint>

#include "velmar/util/tutorix/char_string.h"

class AudioBufferLevel;
class AudioRecordingMech;
class PresetGlob;
class PtrArray;
class VirtualInstrumentPresetGlob;
struct AudioDeviceSettings;
struct VirtualInstrumentPluginInfo;
namespace zaLib {
class CharString;
}

constexpr int32_t kHostInstrumentSlots = 8;
constexpr int32_t kHostMasterSlots = 3;

// What the host hears from playback and the tools.
class PlaybackEventListener {
public:
    virtual ~PlaybackEventListener() = default;
    // The document may have changed since the host last looked; the answer
    // tells whether it did.
    virtual bool CheckDocumentChanged() = 0;
    // Brings the host's instruments in line with the document.
    virtual int32_t SyncWithDocument() = 0;
    virtual void OnPlaybackPrepare() = 0;
    virtual void OnPlaybackStart() = 0;
    // The answer becomes the play command's result.
    virtual int32_t OnPlaybackEnd() = 0;
};

// The host object: constructing one registers it; destroying the
// registered one unregisters it, so no event reaches a host that is gone.
class VirtualInstrumentHost : public PlaybackEventListener {
public:
    ~VirtualInstrumentHost() override;
    VirtualInstrumentHost(const VirtualInstrumentHost&) = delete;
    VirtualInstrumentHost& operator=(const VirtualInstrumentHost&) = delete;

    // 1-5: the listener's. The base compares its document with the current one.
    bool CheckDocumentChanged() override;
    // OnPlaybackPrepare when the document changed; a pending reload of the
    // document's instruments is done and cleared. Answers 0.
    int32_t SyncWithDocument() override;
    void OnPlaybackPrepare() override {}
    void OnPlaybackStart() override {}
    int32_t OnPlaybackEnd() override { return 0; }
    // 6
    virtual bool IsDocumentChanged() { return documentChanged != 0; }
    // 7-12
    virtual void DumpInfo() = 0;
    virtual void UnloadAllPlugins() = 0;
    virtual void StopAudio() = 0;
    virtual void StartAudio() = 0;
    virtual void ReservedCall1(intptr_t value) = 0;
    virtual void ReservedCall2() = 0;
    // 13-18: the slots' changed flags; out of range a getter answers false
    // and a setter false without change.
    virtual bool GetInstrumentSlotFlag(int32_t slot);
    virtual bool SetInstrumentSlotFlag(int32_t slot, bool on);
    virtual bool GetInsertSlotFlag(int32_t slot);
    virtual bool SetInsertSlotFlag(int32_t slot, bool on);
    virtual bool GetMasterSlotFlag(int32_t slot);
    virtual bool SetMasterSlotFlag(int32_t slot, bool on);
    // 19-23
    virtual void SetHostValue(int32_t value) { hostValue = value; }
    virtual int32_t GetHostValue() { return hostValue; }
    virtual void ReservedCall3() = 0;
    virtual void ReservedCall4() = 0;
    virtual float GetHostLevel() = 0;
    // 24-30
    virtual Tutorix::CharString GetInstrumentSlotPluginName(int32_t slot) = 0;
    virtual Tutorix::CharString GetInsertSlotPluginName(int32_t slot) = 0;
    virtual Tutorix::CharString GetMasterSlotPluginName(int32_t slot) = 0;
    virtual bool IsSendBackModeOn() = 0;
    virtual void GetInstrumentSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info) = 0;
    virtual void GetInsertSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info) = 0;
    virtual void GetMasterSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info) = 0;
    // 31-36: a saved preset belongs to the caller.
    virtual VirtualInstrumentPresetGlob* SaveInstrumentSlotPreset(int32_t slot) = 0;
    virtual VirtualInstrumentPresetGlob* SaveInsertSlotPreset(int32_t slot) = 0;
    virtual VirtualInstrumentPresetGlob* SaveMasterSlotPreset(int32_t slot) = 0;
    virtual bool LoadInstrumentSlotPreset(int32_t slot, PresetGlob* glob) = 0;
    virtual bool LoadInsertSlotPreset(int32_t slot, PresetGlob* glob) = 0;
    virtual bool LoadMasterSlotPreset(int32_t slot, PresetGlob* glob) = 0;
    // 37-48: the mixer values.
    virtual void SetSlotGain(int32_t slot, float gain) = 0;
    virtual float GetSlotGain(int32_t slot) = 0;
    virtual void SetMasterGain(float gain) = 0;
    virtual float GetMasterGain() = 0;
    virtual bool SetSlotBypass(int32_t slot, bool on) = 0;
    virtual bool GetSlotBypass(int32_t slot) = 0;
    virtual bool SetMasterEffectBypass(int32_t slot, bool on) = 0;
    virtual bool GetMasterEffectBypass(int32_t slot) = 0;
    virtual bool GetSlotClipped(int32_t slot) = 0;
    virtual bool GetMasterClipped() = 0;
    virtual bool ResetSlotClipped(int32_t slot) = 0;
    virtual void ResetMasterClipped() = 0;
    // 49-56
    virtual bool SetSendBackMode(bool on, bool notify) = 0;
    virtual bool SetDriverSendBack(bool on) = 0;
    virtual bool QueryKontaktSlot(int32_t slot, void* record) = 0;
    // Whether the slot's plug-in is one of the sample players.
    virtual bool IsLyraPlayerSlot(int32_t slot);
    virtual bool LyraGetInstrumentInfo(int32_t slot, void* record) = 0;
    virtual bool LyraSetData(int32_t slot, const void* data) = 0;
    virtual int32_t LyraGetCount(int32_t slot) = 0;
    virtual bool LyraLoadInstrument(int32_t slot, const char* name, int32_t value, int32_t flags) = 0;
    // 57-69
    virtual bool IsSlotEditorOpen(int32_t slot, bool insert) = 0;
    virtual bool ToggleSlotEditor(int32_t slot, bool insert) = 0;
    virtual bool IsValidMasterSlot(int32_t slot) = 0;
    virtual bool ToggleMasterEditor(int32_t slot) = 0;
    virtual void CloseAllEditors() = 0;
    virtual void UnloadEnginePlugins() = 0;
    virtual bool IsKnownPlugin(int32_t code) = 0;
    virtual bool LoadInstrumentPluginById(int32_t slot, int32_t code) = 0;
    virtual bool LoadInsertPluginById(int32_t slot, int32_t code) = 0;
    virtual bool LoadMasterPluginById(int32_t slot, int32_t code) = 0;
    virtual int32_t SendPlayerProgram(int32_t slot, int16_t bank, int16_t program, Tutorix::CharString name,
                                      int32_t playerCode, int32_t libraryCode) = 0;
    virtual bool LoadDefaultMasterEffect() = 0;
    virtual bool SelectMasterProgram(const char* name) = 0;
    // 70-79: the recording input, through the recording mechanism's device
    // (0, 0.0 or false without one).
    virtual int32_t GetInputDeviceList(PtrArray& names);
    virtual bool GetInputDeviceName(zaLib::CharString& name);
    virtual bool SetInputDeviceName(const zaLib::CharString& name);
    virtual float GetInputSampleRate();
    virtual bool SetInputSampleRate(float rate);
    virtual float GetInputVolume();
    virtual bool SetInputVolume(float volume);
    virtual int32_t GetInputMixerSwitch();
    virtual bool SetInputMixerSwitch(int32_t on);
    virtual int32_t GetAudioDriverKind() { return 0; }
    // 80-93
    virtual void ReservedCall5(intptr_t) {}
    virtual int32_t GetOutputDeviceList(PtrArray& names) = 0;
    virtual bool GetAudioDeviceInfo(AudioDeviceSettings& settings) = 0;
    // 83, 84: handed the program's audio device settings.
    virtual bool ReservedCall6(const AudioDeviceSettings* settings) = 0;
    virtual bool ReservedCall7(const AudioDeviceSettings* settings) = 0;
    virtual bool ReservedCall8(intptr_t value) = 0;
    virtual bool ReservedCall9(intptr_t value) = 0;
    virtual float GetOutputSampleRate() = 0;
    virtual bool ReservedCall10(intptr_t value) = 0;
    virtual float GetOutputVolume() = 0;
    virtual bool ReservedCall11(intptr_t value) = 0;
    virtual void ReservedCall12() {}
    virtual void ReservedCall13() {}
    virtual void ReservedCall14(intptr_t, intptr_t) {}
    // 94-96: the meters (none exist until the host makes them).
    virtual void ReleaseMeters();
    virtual int32_t GetSlotMeter(int32_t slot, int32_t channel);
    virtual int32_t GetMasterMeter(int32_t channel);

    // Whether the slot's plug-in is the program's own software synthesiser.
    bool IsOwnSynthSlot(int32_t slot);
    AudioRecordingMech* GetRecordingMechanism() const { return recording; }
    int16_t GetDocumentId() const { return documentId; }
    void SetDocumentId(int16_t id) { documentId = id; }
    void RequestReload() { reloadPending = 1; }
    bool IsReloadPending() const { return reloadPending != 0; }
    // The engine id the host's users hand it last (0: none); the host access
    // functions stop the engine for it.
    int32_t GetCurrentEngineId() const { return currentEngineId; }
    void SetCurrentEngineId(int32_t id) { currentEngineId = id; }
    // The instrument slot the host's users work on (-1: none).
    int32_t GetCurrentSlot() const { return currentSlot; }
    void SetCurrentSlot(int32_t slot) { currentSlot = slot; }
    // The meters belong to the host once given.
    void SetSlotMeterObject(int32_t slot, AudioBufferLevel* meter);
    void SetMasterMeterObject(AudioBufferLevel* meter);

protected:
    VirtualInstrumentHost();

    int16_t documentId = 0;
    uint8_t instrumentSlotFlags[kHostInstrumentSlots] = {};
    uint8_t insertSlotFlags[kHostInstrumentSlots] = {};
    uint8_t masterSlotFlags[kHostMasterSlots] = {};
    int32_t hostValue = 0;
    AudioRecordingMech* recording = nullptr;
    AudioBufferLevel* slotMeters[kHostInstrumentSlots] = {};
    AudioBufferLevel* masterMeter = nullptr;
    uint8_t documentChanged = 0;
    uint8_t reloadPending = 0;
    uint8_t furtherFlag = 0;
    int32_t currentEngineId = 0;
    int32_t currentSlot = -1;
};

void SetVirtualInstrumentHost(VirtualInstrumentHost* host);
VirtualInstrumentHost* GetVirtualInstrumentHost();

// What a pending reload of the document's instruments runs (the document's
// host state installs it; nothing is run until then).
using DocumentInstrumentsLoader = void (*)();
void SetDocumentInstrumentsLoader(DocumentInstrumentsLoader loader);

void HostCheckDocumentChanged();
// 0 without a host.
int32_t HostSyncWithDocument();
void HostOnPlaybackPrepare();
void HostOnPlaybackStart();
// 0 without a host; then the document's instruments are loaded again.
int32_t HostOnPlaybackEnd();

// The sample players' unique ids: every id whose three high bytes are the
// vendor's code (the vendor's fixed ids are not known here).
bool IsSampleonPlayerId(uint32_t id);
// The sample players' plug-in codes, as the slot queries test them.
bool IsLyraPlayerCode(int32_t code);
