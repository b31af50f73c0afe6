// A host for tests that keeps what a real host keeps of its slots: gains,
// bypasses, clip flags, send-back mode, the plug-in descriptions and names,
// and one preset per slot handed out as a fresh blob. What it is asked to
// load by id is recorded, and succeeds only for the ids it is told to accept.
#pragma once

#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "support/blank_instrument_host.h"
#include "velmar/db/document_vi_presets.h"

// Answers host calls from plain public arrays that a test can fill beforehand and inspect
// afterwards. Eight slots share one index for instruments, inserts, gains, bypasses and clip
// flags, while the master has three slots of its own. Calls with a slot outside these ranges touch
// no slot state and get a neutral answer. Requests with no state to keep are only counted or
// logged, and loading by id leaves the descriptions as they were.
class SlotHostStandIn : public BlankInstrumentHost {
public:
    // `gains` has no initializer of its own, so every slot is set to unity here.
    SlotHostStandIn()
    {
        for (float& g : gains)
            g = 1.0f;
    }

    Tutorix::CharString GetInstrumentSlotPluginName(int32_t slot) override { return Name(instrumentInfo, slot, 8); }
    Tutorix::CharString GetInsertSlotPluginName(int32_t slot) override { return Name(insertInfo, slot, 8); }
    Tutorix::CharString GetMasterSlotPluginName(int32_t slot) override { return Name(masterInfo, slot, 3); }
    bool IsSendBackModeOn() override { return sendBack; }
    void GetInstrumentSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info) override
    {
        // Outside the slots `info` is overwritten with a fresh description, so nothing the caller
        // had in it survives.
        info = slot >= 0 && slot < 8 ? instrumentInfo[slot] : VirtualInstrumentPluginInfo();
    }
    void GetInsertSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info) override
    {
        info = slot >= 0 && slot < 8 ? insertInfo[slot] : VirtualInstrumentPluginInfo();
    }
    void GetMasterSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info) override
    {
        info = slot >= 0 && slot < 3 ? masterInfo[slot] : VirtualInstrumentPluginInfo();
    }
    VirtualInstrumentPresetGlob* SaveInstrumentSlotPreset(int32_t slot) override { return Blob(instrumentPresets, slot, 8); }
    VirtualInstrumentPresetGlob* SaveInsertSlotPreset(int32_t slot) override { return Blob(insertPresets, slot, 8); }
    VirtualInstrumentPresetGlob* SaveMasterSlotPreset(int32_t slot) override { return Blob(masterPresets, slot, 3); }
    bool LoadInstrumentSlotPreset(int32_t slot, PresetGlob* glob) override
    {
        // Logged before the checks, so refused requests show up too: slot 8 is added to
        // `loadedPresets` and the call still returns false.
        loadedPresets.push_back(slot);
        // The blob's data goes into the same preset that SaveInstrumentSlotPreset reads, so a
        // later save hands out what was loaded.
        return glob && slot >= 0 && slot < 8 && instrumentPresets[slot].SetData(glob->GetData(), glob->GetSize());
    }
    void SetSlotGain(int32_t slot, float gain) override
    {
        if (slot >= 0 && slot < 8)
            gains[slot] = gain;
    }
    float GetSlotGain(int32_t slot) override { return slot >= 0 && slot < 8 ? gains[slot] : 0.0f; }
    void SetMasterGain(float gain) override
    {
        masterGain = gain;
        ++masterGainSets;
    }
    float GetMasterGain() override
    {
        ++masterGainReads;
        // The callback runs before the gain is returned, so a gain it sets is already the one this
        // read answers. Its own call to GetMasterGain would enter the callback again.
        if (onMasterGainRead)
            onMasterGainRead();
        return masterGain;
    }
    bool SetSlotBypass(int32_t slot, bool on) override
    {
        if (slot < 0 || slot >= 8)
            return false;
        bypass[slot] = on;
        return true;
    }
    // A slot that does not exist reads as bypassed, unlike the clip flag, which reads as false
    // there.
    bool GetSlotBypass(int32_t slot) override { return slot < 0 || slot >= 8 || bypass[slot]; }
    bool SetMasterEffectBypass(int32_t slot, bool on) override
    {
        if (slot < 0 || slot >= 3)
            return false;
        masterBypass[slot] = on;
        return true;
    }
    bool GetMasterEffectBypass(int32_t slot) override { return slot < 0 || slot >= 3 || masterBypass[slot]; }
    bool GetSlotClipped(int32_t slot) override { return slot >= 0 && slot < 8 && clipped[slot]; }
    bool GetMasterClipped() override { return masterClipped; }
    bool ResetSlotClipped(int32_t slot) override
    {
        if (slot < 0 || slot >= 8)
            return false;
        clipped[slot] = false;
        return true;
    }
    void ResetMasterClipped() override { masterClipped = false; }
    // The second argument is ignored, and the mode set here is what IsSendBackModeOn reports.
    bool SetSendBackMode(bool on, bool) override
    {
        sendBack = on;
        return true;
    }
    // Kept apart from `sendBack`: setting one does not change the other.
    bool SetDriverSendBack(bool on) override
    {
        driverSendBack = on;
        return true;
    }
    // Counted in `engineReloads`, while UnloadEnginePlugins counts in `engineStops`.
    void CloseAllEditors() override { ++engineReloads; }
    void UnloadEnginePlugins() override { ++engineStops; }
    void OnPlaybackStart() override { ++playbackStarts; }
    int32_t OnPlaybackEnd() override
    {
        ++playbackEnds;
        return 0;
    }
    bool LoadInstrumentPluginById(int32_t slot, int32_t id) override { return Load(0, slot, id); }
    bool LoadInsertPluginById(int32_t slot, int32_t id) override { return Load(1, slot, id); }
    bool LoadMasterPluginById(int32_t slot, int32_t id) override { return Load(2, slot, id); }

    // The description of a slot with a name and id.
    static VirtualInstrumentPluginInfo Describe(int32_t id, const char* name)
    {
        VirtualInstrumentPluginInfo info;
        info.code = id;
        // A name longer than the text field is cut to fit and still ends in a null.
        snprintf(info.texts[0], sizeof(info.texts[0]), "%s", name);
        return info;
    }

    float gains[8];
    bool bypass[8] = {};
    bool clipped[8] = {};
    float masterGain = 1.0f;
    bool masterBypass[3] = {};
    bool masterClipped = false;
    bool sendBack = false;
    bool driverSendBack = false;
    VirtualInstrumentPluginInfo instrumentInfo[8];
    VirtualInstrumentPluginInfo insertInfo[8];
    VirtualInstrumentPluginInfo masterInfo[3];
    PresetGlob instrumentPresets[8];
    PresetGlob insertPresets[8];
    PresetGlob masterPresets[3];
    std::vector<int32_t> loadedPresets;
    // Loads asked for: kind (0 instrument, 1 insert, 2 master), slot, id.
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> loadsAsked;
    // Empty at first, so every load by id fails until a test adds ids. The set is shared by
    // instruments, inserts and master effects.
    std::set<int32_t> acceptedIds;
    int32_t masterGainSets = 0;
    int32_t engineReloads = 0;
    int32_t engineStops = 0;
    int32_t playbackStarts = 0;
    int32_t playbackEnds = 0;
    int32_t masterGainReads = 0;
    // A plain function pointer, so a lambda given here cannot capture; null means no call.
    void (*onMasterGainRead)() = nullptr;

private:
    static Tutorix::CharString Name(const VirtualInstrumentPluginInfo* infos, int32_t slot, int32_t count)
    {
        return slot >= 0 && slot < count ? Tutorix::CharString(infos[slot].texts[0]) : Tutorix::CharString();
    }
    static VirtualInstrumentPresetGlob* Blob(const PresetGlob* presets, int32_t slot, int32_t count)
    {
        // A slot without preset data gives null, the same answer as a slot out of range.
        if (slot < 0 || slot >= count || presets[slot].GetSize() == 0)
            return nullptr;
        // Each call allocates a new object that the caller has to delete; the stored preset stays
        // in its slot.
        return new VirtualInstrumentPresetGlob(presets[slot].GetData(), presets[slot].GetSize());
    }
    bool Load(int32_t kind, int32_t slot, int32_t id)
    {
        // The request is logged whatever the outcome, and the slot is not range-checked: Load(2,
        // 5, 7) stores {2, {5, 7}} and succeeds if 7 is accepted.
        loadsAsked.push_back({kind, {slot, id}});
        return acceptedIds.count(id) > 0;
    }
};
