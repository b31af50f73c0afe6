// The flat access to the entries of the current document: each function is
// the document list's current-document form of the entry store, recorded in
// the document's undo history; without a current document the answer is 0 or
// false and nothing changes.
#pragma once

#include <cstdint>

struct ENTRYREC;
struct NEWENTRY;

// A new empty entry under the next free number; its number.
int32_t CreateEntry();
int32_t GetOrCreateEntry(int32_t entryNumber);
// Entry number 0 takes the next free number (written into the record).
int32_t StoreEntry(int32_t entryNumber, ENTRYREC* record);
bool LoadEntry(int32_t entryNumber, ENTRYREC* record);
// Saves under the number inside the record.
bool SaveEntry(const ENTRYREC* record);
bool DeleteEntry(int32_t entryNumber);
bool EntryExists(int32_t entryNumber);
// From 0 the lowest number; 0 at the end.
int32_t GetNextEntryNumber(int32_t entryNumber);
// From 0x7FFFFFFF the highest number; 0 at the start.
int32_t GetPreviousEntryNumber(int32_t entryNumber);

// For the document loaders and writers: entries as file blocks, neither
// recorded nor marked.
bool SaveEntryBlock(const NEWENTRY* cursor);
bool NextEntryBlock(NEWENTRY* cursor);
bool AddLegacyEntryBlock(int32_t blockIndex, const void* block);
bool RebuildEntriesFromLegacyBlocks();
