#include "velmar/mixer/instrument_list_model.h"

#include "velmar/db/current_state.h"
#include "velmar/vihost/host_services.h"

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

void InstrumentListModel::SetMasterVolume(uint16_t value)
{
    if (IsHostSendBackOn()) {
        GetMixerHostLink().OnMasterVolumeChanged(value);
        return;
    }
    masterVolume = value;
}
