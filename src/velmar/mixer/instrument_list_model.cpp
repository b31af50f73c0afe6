#include "velmar/mixer/instrument_list_model.h"

#include "velmar/db/current_state.h"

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
