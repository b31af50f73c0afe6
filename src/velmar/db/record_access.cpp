#include "velmar/db/record_access.h"

#include "velmar/db/record_access_other.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/unlink_masks.h"
#include "velmar/db/current_document_records.h"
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

// Installed as soon as the access layer is part of the program.
[[maybe_unused]] const bool g_hooksInstalled = [] {
    InstallRecordAccessHooks();
    return true;
}();

}  // namespace

int32_t CountAllRecords()
{
    // Every count form answers 0 without a current document.
    const eDocList& documents = GetDocumentList();
    return documents.CountOtherRecords() + documents.CurrentCountDetailRecords() + documents.CountEntryRecords() +
           documents.CountTextRecords() + documents.CountGraphics() + documents.CountPresets();
}

void InstallRecordAccessHooks()
{
    SetHighestPartIdQuery(&GetHighestPartID);
    SetCompositeTimeMgrLookup(&CompositeTimeMgr);
    SetCurrentOtherTagListLookup(&CurrentOtherTags);
}
