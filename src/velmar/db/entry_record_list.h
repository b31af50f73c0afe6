// The entries of one document: StvEntry records addressed by a 32-bit entry
// number. The store keeps the chain links of its entries as they are given
// and never follows or repairs them; the entry-editing code links entries.
//
// Three kinds of client: the access layer (entries in and out as ENTRYREC
// records, recorded for undo in the undo list passed in, the document marked
// changed); the document loaders and writers (entries as 38-byte NEWENTRY
// blocks, neither recorded nor marked); and the upgrade of old single-file
// documents, whose entry block pool is collected here and then rebuilt into
// entries.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "velmar/db/database_object.h"
#include "velmar/db/entry_slots.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/stv_entry.h"

class UndoTransactionList;

// One entry block of a document file: the entry, which of its one to three
// blocks, and the block's data (see StvEntry for the layout).
#pragma pack(push, 2)
struct NEWENTRY {
    int32_t entryNumber;
    int16_t blockIndex;
    uint8_t data[kEntryBlockDataSize];
};
#pragma pack(pop)
static_assert(sizeof(NEWENTRY) == 38);

// A block of the old single-file format's entry pool: eight 32-bit words.
constexpr int32_t kLegacyEntryBlockSize = 32;

class EntryRecordList : public eDatabaseObject {
public:
    EntryRecordList() = default;
    EntryRecordList(const EntryRecordList&) = default;
    EntryRecordList& operator=(const EntryRecordList&) = default;
    ~EntryRecordList() override = default;

    // Recorded and marked operations. `undo` may be null: nothing is then
    // recorded and every change goes ahead.

    // A new empty valid entry under the next free number; 0 when every
    // number is taken.
    int32_t CreateEntry(UndoTransactionList* undo);
    // The number itself when it is stored, else CreateEntry's new number.
    int32_t GetOrCreateEntry(int32_t entryNumber, UndoTransactionList* undo);
    // Stores the record under the number (0 = the next free one, written into
    // the record): a creation when absent, a recorded change when it differs.
    // Answers the number; 0 for a negative number, a null record or no free
    // number.
    int32_t StoreEntry(int32_t entryNumber, ENTRYREC* record, UndoTransactionList* undo);
    // Replaces the entry of the record's number; a change of the tuplet-start
    // flag tells playback. A number that is not stored is created, and
    // recorded as a creation.
    void SaveEntry(const ENTRYREC* record, UndoTransactionList* undo);
    // SaveEntry of each of the n records, in turn. A run of new numbers in
    // rising order (none stored, none starting a tuplet) is created at once:
    // its images filed together, then its entries stored.
    void SaveEntries(const ENTRYREC* records, int32_t n, UndoTransactionList* undo);
    // SaveEntries of the run's records. A run of numbers past the highest
    // stored, not starting a tuplet, is created at once from its
    // description: its images filed as one, its entries stored together.
    void SaveEntryRun(const EntryRun& run, UndoTransactionList* undo);
    bool DeleteEntry(int32_t entryNumber, UndoTransactionList* undo);

    // False (record untouched) when the entry is not stored.
    bool LoadEntry(int32_t entryNumber, ENTRYREC* record) const;
    // The flag words and notes of a stored entry as the store holds them,
    // without making a record: for walks that pass over most entries and
    // load only those they change. The fields are those LoadEntry gives;
    // `notes` points into the store and holds only until the next change to
    // the list.
    struct EntryFlagsView {
        uint32_t flags = 0;
        uint16_t flags2 = 0;
        int16_t noteCount = 0;
        const ENOTE* notes = nullptr;
    };
    // False (view untouched) when the entry is not stored.
    bool PeekEntryFlags(int32_t entryNumber, EntryFlagsView* view) const;
    bool EntryExists(int32_t entryNumber) const;
    // Numeric order: from 0 the lowest number, else the lowest above it; 0
    // when there is none.
    int32_t GetNextEntryNumber(int32_t entryNumber) const;
    // From 0x7FFFFFFF the highest number; otherwise the highest below it, but
    // 0 when no number is at or above it.
    int32_t GetPreviousEntryNumber(int32_t entryNumber) const;
    int32_t CountEntries() const { return entries.Count(); }

    // Document files.
    // Reads one block: block 0 of an entry not stored creates it; blocks 1
    // and 2 fill the notes of a stored entry.
    void SaveEntryBlock(const NEWENTRY* cursor);
    // From entry number 0 the first block of the lowest entry, else the block
    // after the cursor's; false at the end or when the cursor's entry is not
    // stored.
    bool NextEntryBlock(NEWENTRY* cursor) const;

    // Old single-file documents.
    // Keeps one pool block; index 0 starts a new pool.
    void AddLegacyBlock(int32_t blockIndex, const void* block);
    // Replaces every entry by those of the pool and empties it.
    void RebuildFromLegacyBlocks();
    int32_t CountLegacyBlocks() const { return int32_t(legacyBlocks.size()); }

    // Unrecorded operations: undo and redo replay through these.
    bool RemoveAllEntries();
    void PutEntryNoUndo(int32_t entryNumber, const StvEntry& entry);
    // As PutEntryNoUndo, telling playback when the tuplet-start flag changes.
    void ReplaceEntryNoUndo(int32_t entryNumber, const StvEntry& entry);
    bool RemoveEntryNoUndo(int32_t entryNumber);

    // The stored entry, null when absent. Entries are kept packed, so this is
    // a copy the list holds until the next FindEntry or change.
    const StvEntry* FindEntry(int32_t entryNumber) const;

    // eDatabaseObject: the memory is that of the dense store.
    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override { return CountEntries() + 1; }
    int32_t CountRecords() const override { return CountEntries(); }
    int32_t GetUnusedMemory() const override { return 0; }

private:
    using LegacyBlock = std::array<uint32_t, kLegacyEntryBlockSize / 4>;

    // One more than the highest stored number, 1 for an empty store; 0 when
    // the highest number leaves none.
    int32_t NextFreeNumber() const;
    // Whether the stored entry of the slot equals the entry the record makes.
    bool SlotHoldsRecord(const EntrySlots::Slot& slot, const ENTRYREC& record) const;
    // Stores a new entry, records its creation and marks the document; the
    // creation stands whatever the recorder answers.
    void CreateRecorded(int32_t entryNumber, const StvEntry& entry, UndoTransactionList* undo);
    // The same for the entry the record makes, taken from the record.
    void CreateRecorded(int32_t entryNumber, const ENTRYREC& record, UndoTransactionList* undo);
    // Replaces a stored entry when it differs and the recorder accepts.
    void ChangeRecorded(int32_t entryNumber, const StvEntry& stored, const StvEntry& entry,
                        UndoTransactionList* undo);

    EntrySlots entries;
    mutable StvEntry found;  // what FindEntry answered last
    std::map<int32_t, LegacyBlock> legacyBlocks;  // only while an old document is read
};

// Orders the notes of an entry read from an old document's pool by pitch, as
// their pitch words stand. The entry layer installs it as soon as it is part
// of the program; until it does, the notes keep their stored order.
using LegacyNoteSorter = void (*)(ENOTE* notes, int16_t count);
void SetLegacyNoteSorter(LegacyNoteSorter sorter);
