// Entry deletions that a measure operation collects and carries out at its
// end, so that entries it still walks are not deleted under it.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

class TENTRY;

struct DeferredEntryDeletion {
    int32_t entryNumber = 0;
    uint32_t flags = 0;
    uint16_t flags2 = 0;
    bool deleteDetails = false;
};

// The list that collects deletions while it is active (null otherwise).
STVLIST<DeferredEntryDeletion>* GetDeferredEntryDeletions();
void SetDeferredEntryDeletions(STVLIST<DeferredEntryDeletion>* list);

// While a list is active: records the entry's number and flag words and
// answers true; otherwise false.
bool DeferEntryDeletion(const TENTRY& entry, bool deleteDetails);
