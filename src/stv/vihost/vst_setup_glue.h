// VSTAUSetupGlue: what the virtual-instrument setup dialog asks of the host
// through its glue object: the plug-in names for its choice lists, the
// changes of slot plug-ins, editors, gains and bypasses. VSTGUIHandlers is
// the host's glue; nothing gives the dialog one, so it stays without.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "velmar/util/tutorix/char_string.h"

class VirtualInstrumentHost;

class VSTAUSetupGlue {
public:
    virtual ~VSTAUSetupGlue() = default;
    virtual STVLIST<Tutorix::CharString>* GetInstrumentPluginNames() = 0;
    virtual STVLIST<Tutorix::CharString>* GetEffectPluginNames() = 0;
    // Item numbers count from 1: item 1 is the list's first (empty) choice.
    virtual bool SelectInstrumentPlugin(int32_t slot, int32_t item, Tutorix::CharString name) = 0;
    virtual bool SelectInsertPlugin(int32_t slot, int32_t item, Tutorix::CharString name) = 0;
    virtual bool SelectMasterPlugin(int32_t slot, int32_t item, Tutorix::CharString name) = 0;
    virtual void ShowInstrumentEditor(int32_t slot) = 0;
    virtual void ShowInsertEditor(int32_t slot) = 0;
    virtual void ShowMasterEditor(int32_t slot) = 0;
    virtual void SetSlotGain(int32_t slot, float gain) = 0;
    virtual void SetMasterGain(float gain) = 0;
    virtual bool SetSlotBypass(int32_t slot, bool on) = 0;
    virtual bool SetMasterEffectBypass(int32_t slot, bool on) = 0;
    virtual bool IsOwnSynthSlot(int32_t slot) = 0;

    VirtualInstrumentHost* host = nullptr;
};
