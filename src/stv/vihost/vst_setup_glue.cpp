/*
 * Gives the set-up dialog one complete snapshot of its host, or neutral values when the glue
 * carries none. The string for an empty choice is loaded once and then put in place of each empty
 * name.
 */
#include "stv/vihost/vst_setup_glue.h"

#include "velmar/playback/host_playback_events.h"

namespace {

void NameOrNone(Tutorix::CharString& name, const Tutorix::CharString& none)
{
    if (name.GetLength() == 0)
        name = none;
}

}  // namespace

void VSTAUSetupGlue::ReadState(VSTAUSetupState& state) const
{
    const Tutorix::CharString none(kNoPluginStringId);
    // The reset clears the bypass and clip marks, which the branch without a host leaves alone.
    // Slot gains reset to 0, so that branch must write their 1.0 itself.
    state = VSTAUSetupState();
    if (!host) {
        state.masterGain = 1.0f;
        for (int32_t i = 0; i < kSetupInstrumentSlots; ++i) {
            state.slotGains[i] = 1.0f;
            state.instrumentNames[i] = none;
            state.insertNames[i] = none;
        }
        for (Tutorix::CharString& name : state.masterNames)
            name = none;
        return;
    }
    state.masterGain = host->GetMasterGain();
    state.masterClipped = host->GetMasterClipped();
    for (int32_t i = 0; i < kSetupInstrumentSlots; ++i) {
        state.slotGains[i] = host->GetSlotGain(i);
        state.slotBypass[i] = host->GetSlotBypass(i);
        state.instrumentNames[i] = host->GetInstrumentSlotPluginName(i);
        NameOrNone(state.instrumentNames[i], none);
        state.insertNames[i] = host->GetInsertSlotPluginName(i);
        NameOrNone(state.insertNames[i], none);
        state.slotClipped[i] = host->GetSlotClipped(i);
    }
    // Master slots have gains and clip marks only as a group, so just name and bypass are read
    // here.
    for (int32_t j = 0; j < kSetupMasterSlots; ++j) {
        state.masterNames[j] = host->GetMasterSlotPluginName(j);
        NameOrNone(state.masterNames[j], none);
        state.masterBypass[j] = host->GetMasterEffectBypass(j);
    }
}
