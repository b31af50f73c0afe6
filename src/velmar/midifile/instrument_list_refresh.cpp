/*
 * Rebuilds the instrument list while a document is open, and passes a list index to the chooser
 * installed last.
 */
#include "velmar/midifile/instrument_list_refresh.h"

#include "velmar/mixer/instrument_list_model.h"
#include "velmar/db/current_state.h"

void RefreshInstrumentListModel()
{
    if (CurrentDocumentNumber > 0)
        GetInstrumentListModel().Rebuild(0);
}

namespace {

InstrumentListChooser chooser = nullptr;

}  // namespace

void SetInstrumentListChooser(InstrumentListChooser installed)
{
    chooser = installed;
}

int32_t RunInstrumentListChildDialog(int32_t index)
{
    // Without a chooser the answer is -1.
    return chooser != nullptr ? chooser(index) : -1;
}
