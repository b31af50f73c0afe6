/*
 * Holds one pointer to a list the caller owns; setting null turns deferral off, and the list must
 * outlive its time here.
 */
#include "velmar/measures/deferred_entry_deletion.h"

#include "velmar/entry/tentry.h"

namespace {

STVLIST<DeferredEntryDeletion>* ActiveList = nullptr;

}  // namespace

STVLIST<DeferredEntryDeletion>* GetDeferredEntryDeletions()
{
    return ActiveList;
}

void SetDeferredEntryDeletions(STVLIST<DeferredEntryDeletion>* list)
{
    ActiveList = list;
}

bool DeferEntryDeletion(const TENTRY& entry, bool deleteDetails)
{
    if (!ActiveList)
        return false;
    DeferredEntryDeletion item;
    item.entryNumber = entry.entryNumber;
    item.flags = entry.flags;
    item.flags2 = entry.flags2;
    item.deleteDetails = deleteDetails;
    // A negative answer from Add counts as not deferred.
    return ActiveList->Add(item) >= 0;
}
