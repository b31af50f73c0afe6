// VSTAUSetupGlue: what the virtual-instrument set-up dialog asks of the host
// through its glue object: the plug-in names for its choice lists, the
// changes of slot plug-ins, editors, gains and bypasses, and the state it
// shows, read from the host the glue carries. VSTGUIHandlers is the host's
// glue.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "velmar/util/tutorix/char_string.h"
#include "resources/resource_ids.h"

class VirtualInstrumentHost;

constexpr int32_t kSetupInstrumentSlots = 8;
constexpr int32_t kSetupMasterSlots = 3;
// The no-plug-in entry of every popup.
constexpr int kNoPluginStringId = IDS_NO_PLUGIN;

// What the set-up dialog shows.
struct VSTAUSetupState {
    float slotGains[kSetupInstrumentSlots] = {};
    bool slotBypass[kSetupInstrumentSlots] = {};
    float masterGain = 1.0f;
    Tutorix::CharString instrumentNames[kSetupInstrumentSlots];
    Tutorix::CharString insertNames[kSetupInstrumentSlots];
    Tutorix::CharString masterNames[kSetupMasterSlots];
    bool masterBypass[kSetupMasterSlots] = {};
    bool slotClipped[kSetupInstrumentSlots] = {};
    bool masterClipped = false;
};

class VSTAUSetupGlue {
public:
    virtual ~VSTAUSetupGlue() = default;
    virtual STVLIST<Tutorix::CharString>* GetInstrumentNames() = 0;
    virtual STVLIST<Tutorix::CharString>* GetEffectNames() = 0;
    // Item numbers count from 1: item 1 is the list's first (empty) choice.
    virtual bool SetInstrument(int32_t slot, int32_t item, Tutorix::CharString name) = 0;
    virtual bool SetInsertEffect(int32_t slot, int32_t item, Tutorix::CharString name) = 0;
    virtual bool SetMasterEffect(int32_t slot, int32_t item, Tutorix::CharString name) = 0;
    virtual void ToggleInstrumentEditor(int32_t slot) = 0;
    virtual void ToggleInsertEditor(int32_t slot) = 0;
    virtual void ToggleMasterEditor(int32_t slot) = 0;
    virtual void SetSlotGain(int32_t slot, float gain) = 0;
    virtual void SetMasterGain(float gain) = 0;
    virtual bool SetSlotBypass(int32_t slot, bool on) = 0;
    virtual bool SetMasterEffectBypass(int32_t slot, bool on) = 0;
    virtual bool IsSoftSynthSlot(int32_t slot) = 0;

    // The state of the glue's host; without one, unity gains, nothing
    // bypassed or clipped and every name the no-plug-in entry. An empty name
    // becomes the no-plug-in entry too.
    void ReadState(VSTAUSetupState& state) const;

    VirtualInstrumentHost* host = nullptr;
};
