#include "velmar/entry/stored_entries.h"

#include "velmar/db/record_access_entry.h"
#include "velmar/entry/entryrec.h"

void UnlinkStoredEntry(int32_t entryNumber)
{
    ENTRYREC stored;
    if (entryNumber == 0 || !LoadEntry(entryNumber, &stored))
        return;
    if (stored.prevEntry == 0 && stored.nextEntry == 0)
        return;
    ENTRYREC neighbour;
    if (stored.prevEntry != 0 && LoadEntry(stored.prevEntry, &neighbour)) {
        neighbour.nextEntry = stored.nextEntry;
        SaveEntry(&neighbour);
    }
    if (stored.nextEntry != 0 && LoadEntry(stored.nextEntry, &neighbour)) {
        neighbour.prevEntry = stored.prevEntry;
        SaveEntry(&neighbour);
    }
    stored.prevEntry = 0;
    stored.nextEntry = 0;
    SaveEntry(&stored);
}
