#include "velmar/mixer/instrument_list_refresh.h"

#include "velmar/mixer/instrument_list_model.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_hooks.h"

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
    return chooser != nullptr ? chooser(index) : -1;
}

namespace {

// Undo and redo bring the instrument list up to date: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_instrumentRefreshHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.refreshInstrumentList = [] { RefreshInstrumentListModel(); };
    return true;
}();

}  // namespace
