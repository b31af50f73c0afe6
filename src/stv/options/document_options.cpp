#include "stv/options/document_options.h"

#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"

OTHERBLOCK PartViewSettings{};

void SaveDocumentOptions()
{
    // No document-option setting exists outside its record yet, so there is
    // nothing to write back.
}

void LoadDocumentOptions()
{
    // Nothing is held outside the records yet; see SaveDocumentOptions.
}

void LoadPartViewSettings()
{
    PartViewSettings = OTHERBLOCK{};
    // Only a manager that exists can hold the record: reading must not make one.
    OtherRecClassicMgr* mgr = GetDocumentList().FindOtherClassicMgr(int16_t(kPartViewSettingsTag));
    if (!mgr)
        return;
    OTHERBLOCK block{};
    int16_t incidents = 0;
    if (mgr->Load(kOptionRecordCmper, int16_t(CurrentPartID), 0, &block, &incidents))
        PartViewSettings = block;
}
