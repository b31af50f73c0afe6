#include "velmar/db/current_document_records.h"

#include "velmar/db/current_state.h"
#include "velmar/db/other_tag_list.h"

namespace {

CurrentOtherTagListLookup tagListLookup = nullptr;

}  // namespace

CurrentOtherTagListLookup SetCurrentOtherTagListLookup(CurrentOtherTagListLookup lookup)
{
    const CurrentOtherTagListLookup replaced = tagListLookup;
    tagListLookup = lookup;
    return replaced;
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

