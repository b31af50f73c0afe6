/*
 * Passes entry calls one to one to the list that GetDocumentList returns, fetching it afresh on
 * each call and keeping no state here. The only logic added is a null check: the load, save and
 * block forms answer false for a null pointer without reaching the list.
 */
#include "velmar/db/record_access_entry.h"

#include "velmar/db/edoc_list.h"

int32_t CreateEntry()
{
    return GetDocumentList().CreateEntry();
}

int32_t GetOrCreateEntry(int32_t entryNumber)
{
    return GetDocumentList().GetOrCreateEntry(entryNumber);
}

int32_t StoreEntry(int32_t entryNumber, ENTRYREC* record)
{
    return GetDocumentList().StoreEntry(entryNumber, record);
}

bool LoadEntry(int32_t entryNumber, ENTRYREC* record)
{
    // With a null record the list is not asked, so false does not prove that the entry is missing;
    // EntryExists answers that question.
    return record ? GetDocumentList().LoadEntry(entryNumber, record) : false;
}

bool SaveEntry(const ENTRYREC* record)
{
    return record ? GetDocumentList().SaveEntry(record) : false;
}

bool DeleteEntry(int32_t entryNumber)
{
    return GetDocumentList().DeleteEntry(entryNumber);
}

bool EntryExists(int32_t entryNumber)
{
    return GetDocumentList().EntryExists(entryNumber);
}

// A full walk starts at 0 and feeds each answer back in until 0 returns.
int32_t GetNextEntryNumber(int32_t entryNumber)
{
    return GetDocumentList().GetNextEntryNumber(entryNumber);
}

int32_t GetPreviousEntryNumber(int32_t entryNumber)
{
    return GetDocumentList().GetPreviousEntryNumber(entryNumber);
}

bool SaveEntryBlock(const NEWENTRY* cursor)
{
    return cursor ? GetDocumentList().SaveEntryBlock(cursor) : false;
}

bool NextEntryBlock(NEWENTRY* cursor)
{
    return cursor ? GetDocumentList().NextEntryBlock(cursor) : false;
}

bool AddLegacyEntryBlock(int32_t blockIndex, const void* block)
{
    return block ? GetDocumentList().AddLegacyBlock(blockIndex, block) : false;
}

bool RebuildEntriesFromLegacyBlocks()
{
    return GetDocumentList().RebuildFromLegacyBlocks();
}
