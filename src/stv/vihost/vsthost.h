// VSTHost: the program's one virtual-instrument host, the implementation of
// VirtualInstrumentHost over the VST engine (CVSTHost) and the audio
// driver. It keeps a record per plug-in slot (8 instrument, 8 insert, 3
// master), the preset blobs stored with documents, the send-back switch of
// the MIDI driver and the forwarding of the device and recording queries.
//
// The plug-in lists are filled by the scan of the plug-in folders through
// the list callback; a slot takes a listed plug-in by name. Editors have
// fixed answers (no native editor windows here).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmar/playback/host_playback_events.h"
#include "velmar/util/stvlist.h"
#include "velmar/db/virtual_instrument_plugin_info.h"
#include "win32/wintypes.h"

struct FailedPluginLibrary;

// One element of the plug-in lists.
struct StvVSTPlugin {
    uint8_t m_bLoaded = 0;
    std::string m_sFile;
    std::string m_sName;
    std::string m_sPath;
    int32_t m_iFourCharCode = 0;
    int32_t m_iKind = 0;  // 1 instrument, 2 effect
    VirtualInstrumentPluginDesc m_Desc;
};
constexpr int32_t kPluginKindInstrument = 1;
constexpr int32_t kPluginKindEffect = 2;

// A slot record.
struct BankPlugin {
    StvVSTPlugin* m_pPlug = nullptr;
    int32_t m_iPlugCode = 0;
    uint8_t* m_pGlob = nullptr;
    int32_t m_lGlobSize = 0;
    uint8_t m_bVisible = 0;
    int32_t m_iPlugID = -1;

    BankPlugin() = default;
    ~BankPlugin() { Reset(); }
    BankPlugin(const BankPlugin&) = delete;
    BankPlugin& operator=(const BankPlugin&) = delete;
    // Frees the glob; the record is empty again.
    void Reset();
};

// The two program-wide plug-in lists (instrument and effect plug-ins); the
// lists own their elements.
STVLIST<StvVSTPlugin*>& InstrumentPluginList();
STVLIST<StvVSTPlugin*>& EffectPluginList();

constexpr int32_t kVSTHostSlotRecords = 19;
// The default master effect's codes, tried in turn.
constexpr int32_t kDefaultMasterEffectCode = 0x67626E63;
constexpr int32_t kDefaultMasterEffectAltCode = 0x07C0BCD2;
// The answer of a player program request without a plug-in.
constexpr int32_t kNoPlayerProgram = 2000;

class VSTHost : public VirtualInstrumentHost {
public:
    VSTHost();
    ~VSTHost() override;

    void OnPlaybackPrepare() override {}
    // Starts capturing the audio output into the capture file when one is set.
    void OnPlaybackStart() override;
    int32_t OnPlaybackEnd() override { return 0; }
    void DumpInfo() override;
    void UnloadAllPlugins() override;
    void StopAudio() override;
    void StartAudio() override;
    void ReservedCall1(intptr_t) override {}
    void ReservedCall2() override {}
    // The host value stays 0.
    void SetHostValue(int32_t) override {}
    void ReservedCall3() override {}
    void ReservedCall4() override {}
    float GetHostLevel() override { return 0.0f; }
    Tutorix::CharString GetInstrumentSlotPluginName(int32_t slot) override;
    Tutorix::CharString GetInsertSlotPluginName(int32_t slot) override;
    Tutorix::CharString GetMasterSlotPluginName(int32_t slot) override;
    bool IsSendBackModeOn() override { return sendBack != 0; }
    void GetInstrumentSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info) override;
    void GetInsertSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info) override;
    void GetMasterSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info) override;
    VirtualInstrumentPresetGlob* SaveInstrumentSlotPreset(int32_t slot) override;
    VirtualInstrumentPresetGlob* SaveInsertSlotPreset(int32_t slot) override;
    VirtualInstrumentPresetGlob* SaveMasterSlotPreset(int32_t slot) override;
    bool LoadInstrumentSlotPreset(int32_t slot, PresetGlob* glob) override;
    bool LoadInsertSlotPreset(int32_t slot, PresetGlob* glob) override;
    bool LoadMasterSlotPreset(int32_t slot, PresetGlob* glob) override;
    void SetSlotGain(int32_t slot, float gain) override;
    float GetSlotGain(int32_t slot) override;
    void SetMasterGain(float gain) override;
    float GetMasterGain() override;
    bool SetSlotBypass(int32_t slot, bool on) override;
    bool GetSlotBypass(int32_t slot) override;
    bool SetMasterEffectBypass(int32_t slot, bool on) override;
    bool GetMasterEffectBypass(int32_t slot) override;
    bool GetSlotClipped(int32_t slot) override;
    bool GetMasterClipped() override;
    bool ResetSlotClipped(int32_t slot) override;
    void ResetMasterClipped() override;
    bool SetSendBackMode(bool on, bool notify) override;
    bool SetDriverSendBack(bool on) override;
    bool QueryKontaktSlot(int32_t slot, void* record) override;
    bool LyraGetInstrumentInfo(int32_t slot, void* record) override;
    bool LyraSetData(int32_t slot, const void* data) override;
    int32_t LyraGetCount(int32_t slot) override;
    bool LyraLoadInstrument(int32_t slot, const char* name, int32_t value, int32_t flags) override;
    bool IsSlotEditorOpen(int32_t, bool) override { return false; }
    bool ToggleSlotEditor(int32_t slot, bool insert) override;
    bool IsValidMasterSlot(int32_t slot) override { return slot >= 0 && slot < kHostMasterSlots; }
    bool ToggleMasterEditor(int32_t slot) override;
    void CloseAllEditors() override;
    void UnloadEnginePlugins() override;
    bool IsKnownPlugin(int32_t code) override;
    bool LoadInstrumentPluginById(int32_t slot, int32_t code) override;
    bool LoadInsertPluginById(int32_t slot, int32_t code) override;
    bool LoadMasterPluginById(int32_t slot, int32_t code) override;
    int32_t SendPlayerProgram(int32_t slot, int16_t bank, int16_t program, Tutorix::CharString name,
                              int32_t playerCode, int32_t libraryCode) override;
    bool LoadDefaultMasterEffect() override;
    bool SelectMasterProgram(const char* name) override;
    int32_t GetInputDeviceList(PtrArray& names) override;
    bool GetInputDeviceName(zaLib::CharString&) override { return false; }
    bool SetInputDeviceName(const zaLib::CharString&) override { return false; }
    float GetInputSampleRate() override;
    bool SetInputSampleRate(float) override { return false; }
    float GetInputVolume() override;
    bool SetInputVolume(float) override { return false; }
    int32_t GetAudioDriverKind() override { return 0; }
    void ReservedCall5(intptr_t) override {}
    int32_t GetOutputDeviceList(PtrArray& names) override;
    bool GetAudioDeviceInfo(AudioDeviceSettings& settings) override;
    bool ReservedCall6(const AudioDeviceSettings*) override { return false; }
    bool ReservedCall7(const AudioDeviceSettings*) override { return false; }
    bool ReservedCall8(intptr_t) override { return false; }
    bool ReservedCall9(intptr_t) override { return false; }
    float GetOutputSampleRate() override;
    bool ReservedCall10(intptr_t) override { return false; }
    float GetOutputVolume() override;
    bool ReservedCall11(intptr_t) override { return false; }
    void ReservedCall12() override {}
    void ReservedCall13() override {}
    void ReservedCall14(intptr_t, intptr_t) override {}

    // Not virtual: the wrappers' and the list callback's.
    bool Init(intptr_t value);
    StvVSTPlugin* GetMasterSlotPlugin(int32_t index);
    bool SendMidiToSlot(int32_t slot, int32_t status, int32_t data1, int32_t data2, int32_t timeMs, int32_t further);
    HINSTANCE SetInstanceHandle(HINSTANCE instance);
    HINSTANCE GetInstanceHandle() const { return instanceHandle; }
    // Loads the listed plug-in of that name (its display name, file name or
    // path) into the instrument slot, in place of the slot's plug-in: the
    // engine's id, or -1 (no such plug-in listed, slot out of range, the
    // library failed). Only listed plug-ins load: the list holds what the
    // scan test-loaded in a process of its own. Unloading empties the slot
    // (false when it held nothing). An editor shown or hidden answers false.
    int32_t LoadPluginIntoSlot(int32_t slot, const char* fileName, int32_t flag);
    bool UnloadSlotPlugin(int32_t slot);
    enum class SlotBank { Instrument, Insert, Master };
    int32_t LoadPluginIntoBank(SlotBank bank, int32_t slot, const char* name);
    bool UnloadBankPlugin(SlotBank bank, int32_t slot);
    bool ShowPluginEditor(int32_t pluginId, bool show, int32_t slot);
    bool ShowMasterPluginEditor(int32_t pluginId, bool show);
    // The listed plug-in of a code; null when none is.
    StvVSTPlugin* FindKnownPlugin(int32_t code);
    // The plug-in lists made again by a scan of the plug-in folders (see
    // ScanPlugins); libraries that failed to load go to `failed`, with why.
    // The slots keep their plug-ins.
    void ScanPluginFolders(std::vector<FailedPluginLibrary>* failed);
    // Whether any instrument slot holds a plug-in; the MIDI channels (0-15)
    // the slots play: slot i plays channel i.
    bool AnyInstrumentLoaded();
    static int32_t SlotOfChannel(int32_t channel) { return channel >= 0 && channel < kHostInstrumentSlots ? channel : -1; }
    // The slots' plug-ins kept in the user's settings (by path), and loaded
    // from them again: each path must be one the scan listed. Answers the
    // plug-ins loaded.
    void SaveSlotChoices();
    int32_t RestoreSlotChoices();
    bool HasSavedSlotChoices();
    // The records: instrument and insert 0-7, master 0-2; null outside.
    BankPlugin* InstrumentRecord(int32_t slot);
    BankPlugin* InsertRecord(int32_t slot);
    BankPlugin* MasterRecord(int32_t slot);
    // The text DumpInfo writes, line by line.
    std::string DumpText();
    // The file playback captures the audio output into; empty: none.
    void SetCapturePath(const std::string& path) { capturePath = path; }
    const std::string& GetCapturePath() const { return capturePath; }

private:
    BankPlugin* RecordOf(SlotBank bank, int32_t slot);
    Tutorix::CharString PluginName(const BankPlugin* record);
    void PluginInfo(const BankPlugin* record, VirtualInstrumentPluginInfo& info);
    VirtualInstrumentPresetGlob* SavePreset(BankPlugin* record);
    bool LoadPreset(BankPlugin* record, PresetGlob* glob);

    BankPlugin records[kVSTHostSlotRecords];
    uint8_t sendBack = 0;
    HINSTANCE instanceHandle = nullptr;
    std::string capturePath;
};

// Sees every message SendMidiToSlot is asked to send (slot, status, and
// whether the slot held a plug-in to queue it for); null: none. For the
// tests of the MIDI routing.
using SlotMidiObserver = void (*)(int32_t slot, int32_t status, bool queued);
void SetSlotMidiObserver(SlotMidiObserver observer);

// The program's host, built at start-up.
VSTHost& GetProgramVSTHost();
