#include "velmar/mixer/instrument_list_model.h"

#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/playback/play_specs.h"
#include "velmar/playback/play_state.h"
#include "velmar/vihost/host_services.h"

namespace {

// The master spec as the current document stores it.
SC_ChannelPlaySpec StoredMasterSpec()
{
    SC_ChannelPlaySpec spec;
    if (!spec.Load(kMasterChannel))
        spec.InitDefault();
    spec.channel = kMasterChannel;
    return spec;
}

}  // namespace

void InstrumentListModel::Rebuild(int32_t flags)
{
    // The rows themselves come with the mixer; the model already follows the
    // current document.
    builtDocument = CurrentDocumentNumber;
    rebuildFlags = flags;
}

InstrumentListModel& GetInstrumentListModel()
{
    static InstrumentListModel model;
    return model;
}

uint16_t InstrumentListModel::GetMasterVolume() const
{
    return uint16_t(StoredMasterSpec().volume.value);
}

void InstrumentListModel::SetMasterVolume(uint16_t value)
{
    if (IsHostSendBackOn()) {
        GetMixerHostLink().OnMasterVolumeChanged(value);
        return;
    }
    SC_ChannelPlaySpec spec = StoredMasterSpec();
    const bool wasOn = spec.volume.IsOn();
    if (wasOn && spec.volume.value == int16_t(value))
        return;
    StartUndoEdit(kVolumeUndoId, 0, 0, nullptr, 0, nullptr);
    spec.volume.value = int16_t(value);
    spec.volume.flags = uint16_t(spec.volume.flags | kControllerSettingOn);
    spec.Save(kMasterChannel);
    EndUndoEdit(0, 0);
    // The run scales every channel's volume by the spec held in memory.
    SC_ChannelPlaySpec& live = GetMasterChannelPlaySpec();
    live.volume.value = spec.volume.value;
    live.volume.flags = spec.volume.flags;
    SendMixerControllerLive(kVolumeController);
    if (!wasOn)
        if (MixerController* mixer = GetMixerController())
            mixer->SetMasterFader(value);
}
