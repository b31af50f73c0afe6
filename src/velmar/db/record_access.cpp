#include "velmar/db/record_access.h"

#include "stv/parts/part_definitions.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/unlink_masks.h"
#include "velmar/layout/current_document_records.h"
#include "velmar/records/composite_time_sig.h"

namespace {

OtherRecClassicMgr* CompositeTimeMgr(uint16_t tag)
{
    return GetOtherClassicMgr(tag);
}

OtherTagList* CurrentOtherTags()
{
    eDocRec* document = GetDocumentList().GetCurrentDocRec();
    return document ? &document->GetOtherTagList() : nullptr;
}

const bool g_hooksInstalled = [] {
    InstallRecordAccessHooks();
    return true;
}();

}  // namespace

int32_t CountAllRecords()
{
    const eDocList& documents = GetDocumentList();
    const eDocRec* document = documents.GetCurrentDocRec();
    if (!document)
        return 0;
    return documents.CountOtherRecords() + documents.CurrentCountDetailRecords() + documents.CountEntryRecords() +
           document->GetTextTagList().CountRecords() + document->GetGraphicList().GetCount() +
           document->GetPresetList().GetCount();
}

void InstallRecordAccessHooks()
{
    (void)g_hooksInstalled;
    SetHighestPartIdQuery(&GetHighestPartDefinitionID);
    SetCompositeTimeMgrLookup(&CompositeTimeMgr);
    SetCurrentOtherTagListLookup(&CurrentOtherTags);
}
