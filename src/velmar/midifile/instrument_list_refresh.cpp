#include "velmar/midifile/instrument_list_refresh.h"

#include "velmar/mixer/instrument_list_model.h"
#include "velmar/db/current_state.h"

void RefreshInstrumentListModel()
{
    if (CurrentDocumentNumber > 0)
        GetInstrumentListModel().Rebuild(0);
}
