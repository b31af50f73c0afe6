// An instrument host for tests that need one registered: every operation the
// interface leaves to the host answers its empty result, so a test overrides
// only what it listens to.
#pragma once

#include "velmar/playback/host_playback_events.h"

// Answers each call with a fixed value or does nothing, holding no state, so no call changes what
// a later one returns and no order of calls is needed. Setters drop what they are given, and their
// getters keep answering the same constant. Parameters are left unnamed because they go unread,
// except the slot number in the master slot range check. Since each method is marked override, a
// changed signature in the interface stops this class from compiling until it is changed to match.
class BlankInstrumentHost : public VirtualInstrumentHost {
public:
    void DumpInfo() override {}
    void UnloadAllPlugins() override {}
    void StopAudio() override {}
    void StartAudio() override {}
    void ReservedCall1(intptr_t) override {}
    void ReservedCall2() override {}
    void ReservedCall3() override {}
    void ReservedCall4() override {}
    float GetHostLevel() override { return 0.0f; }
    // The braces build an empty string by value, so the caller gets an object of its own whatever
    // the slot number.
    Tutorix::CharString GetInstrumentSlotPluginName(int32_t) override { return {}; }
    Tutorix::CharString GetInsertSlotPluginName(int32_t) override { return {}; }
    Tutorix::CharString GetMasterSlotPluginName(int32_t) override { return {}; }
    bool IsSendBackModeOn() override { return false; }
    // The info structure is left untouched: a caller reads back whatever it held before the call,
    // so it has to be initialised first.
    void GetInstrumentSlotPluginInfo(int32_t, VirtualInstrumentPluginInfo&) override {}
    void GetInsertSlotPluginInfo(int32_t, VirtualInstrumentPluginInfo&) override {}
    void GetMasterSlotPluginInfo(int32_t, VirtualInstrumentPluginInfo&) override {}
    // Null means no preset was made, so there is nothing for the caller to read or release.
    VirtualInstrumentPresetGlob* SaveInstrumentSlotPreset(int32_t) override { return nullptr; }
    VirtualInstrumentPresetGlob* SaveInsertSlotPreset(int32_t) override { return nullptr; }
    VirtualInstrumentPresetGlob* SaveMasterSlotPreset(int32_t) override { return nullptr; }
    // The preset is neither read nor kept; it stays with the caller, who is told the load did not
    // happen.
    bool LoadInstrumentSlotPreset(int32_t, PresetGlob*) override { return false; }
    bool LoadInsertSlotPreset(int32_t, PresetGlob*) override { return false; }
    bool LoadMasterSlotPreset(int32_t, PresetGlob*) override { return false; }
    void SetSlotGain(int32_t, float) override {}
    float GetSlotGain(int32_t) override { return 0.0f; }
    void SetMasterGain(float) override {}
    float GetMasterGain() override { return 0.0f; }
    bool SetSlotBypass(int32_t, bool) override { return false; }
    // Bypass reads as on, unlike the false most queries here give, and stays so even after
    // SetSlotBypass(0, false).
    bool GetSlotBypass(int32_t) override { return true; }
    bool SetMasterEffectBypass(int32_t, bool) override { return false; }
    bool GetMasterEffectBypass(int32_t) override { return true; }
    bool GetSlotClipped(int32_t) override { return false; }
    bool GetMasterClipped() override { return false; }
    bool ResetSlotClipped(int32_t) override { return false; }
    void ResetMasterClipped() override {}
    bool SetSendBackMode(bool, bool) override { return false; }
    bool SetDriverSendBack(bool) override { return false; }
    bool QueryKontaktSlot(int32_t, void*) override { return false; }
    bool LyraGetInstrumentInfo(int32_t, void*) override { return false; }
    bool LyraSetData(int32_t, const void*) override { return false; }
    int32_t LyraGetCount(int32_t) override { return 0; }
    bool LyraLoadInstrument(int32_t, const char*, int32_t, int32_t) override { return false; }
    bool IsSlotEditorOpen(int32_t, bool) override { return false; }
    bool ToggleSlotEditor(int32_t, bool) override { return false; }
    // A real range check, so code that validates a slot first still gets past it: 0 is the lowest
    // slot accepted, while -1 and kHostMasterSlots itself are refused.
    bool IsValidMasterSlot(int32_t slot) override { return slot >= 0 && slot < kHostMasterSlots; }
    bool ToggleMasterEditor(int32_t) override { return false; }
    void CloseAllEditors() override {}
    void UnloadEnginePlugins() override {}
    bool IsKnownPlugin(int32_t) override { return false; }
    bool LoadInstrumentPluginById(int32_t, int32_t) override { return false; }
    bool LoadInsertPluginById(int32_t, int32_t) override { return false; }
    bool LoadMasterPluginById(int32_t, int32_t) override { return false; }
    int32_t SendPlayerProgram(int32_t, int16_t, int16_t, Tutorix::CharString, int32_t, int32_t) override
    {
        // The one numeric answer here that is not zero; it is the same for any program, slot or
        // name passed in.
        return 2000;
    }
    bool LoadDefaultMasterEffect() override { return false; }
    bool SelectMasterProgram(const char*) override { return false; }
    // The count of 0 goes with an array left as it came: entries already in it are not cleared.
    int32_t GetOutputDeviceList(PtrArray&) override { return 0; }
    bool GetAudioDeviceInfo(AudioDeviceSettings&) override { return false; }
    bool ReservedCall6(const AudioDeviceSettings*) override { return false; }
    bool ReservedCall7(const AudioDeviceSettings*) override { return false; }
    bool ReservedCall8(intptr_t) override { return false; }
    bool ReservedCall9(intptr_t) override { return false; }
    // A rate of zero is no usable divisor; a test whose code converts between frames and seconds
    // has to override this.
    float GetOutputSampleRate() override { return 0.0f; }
    bool ReservedCall10(intptr_t) override { return false; }
    float GetOutputVolume() override { return 0.0f; }
    bool ReservedCall11(intptr_t) override { return false; }
};
