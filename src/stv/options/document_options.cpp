#include "stv/options/document_options.h"

#include "stv/options/key_signature_options.h"
#include "stv/options/notehead_options.h"

#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"

OTHERBLOCK PartViewSettings{};

void SaveDocumentOptions()
{
    // The option groups held outside their records are read-only so far
    // (nothing in the program changes them), so there is nothing to write
    // back.
}

void LoadDocumentOptions()
{
    // The option groups that keep settings outside their records: each goes
    // back to its defaults, then takes what the document's records hold.
    ResetKeySignatureOptions();
    LoadKeySignatureOptions();
    ResetNoteheadOptions();
    LoadNoteheadOptions();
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
