#include "velmar/db/current_document_records.h"

#include "velmar/db/current_state.h"
#include "velmar/db/other_tag_list.h"

namespace {

CurrentOtherTagListLookup tagListLookup = nullptr;

}  // namespace

void SetCurrentOtherTagListLookup(CurrentOtherTagListLookup lookup)
{
    tagListLookup = lookup;
}

OtherTagList* GetCurrentOtherTagList()
{
    return tagListLookup ? tagListLookup() : nullptr;
}

OtherRecClassicMgr* FindCurrentOtherMgr(uint16_t tag)
{
    OtherTagList* tags = GetCurrentOtherTagList();
    return tags ? tags->FindClassicMgr(int16_t(tag)) : nullptr;
}

