#include "velmar/records/entryrec.h"

#include "velmar/db/record_access_entry.h"

EntryRecord::EntryRecord(int32_t number)
{
    entryNumber = number;
    // A failed load may have written into the record: a missing entry leaves
    // it as constructed.
    if (!LoadEntry(number, this)) {
        *static_cast<ENTRYREC*>(this) = ENTRYREC{};
        entryNumber = number;
    }
}
