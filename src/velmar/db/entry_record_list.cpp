#include "velmar/db/entry_record_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "velmar/db/current_state.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/db/document_hooks.h"
#include "velmar/records/entry_flags.h"

namespace {

LegacyNoteSorter g_legacyNoteSorter = nullptr;

constexpr int32_t kHighestEntryNumber = std::numeric_limits<int32_t>::max();  // also "from the end"

// Words of an old pool block.
constexpr int kPoolLimitWord = 0;      // header: no free block lies above it
constexpr int kPoolFirstFreeWord = 1;  // header: the first free block
constexpr int kFreeNextWord = 1;       // free block: the next free block, 0 ends
constexpr int kPrevWord = 0;
constexpr int kNextWord = 1;
constexpr int kKindWord = 2;           // 0 for a head block, else a continuation block
constexpr int kContinuationWord = 3;   // the next continuation block, 0 = none
constexpr int kDurationPositionWord = 4;
constexpr int kFlagsWord = 5;
constexpr int kFirstNoteWord = 6;
constexpr int kSecondNoteWord = 7;
constexpr uint32_t kPoolOnlyFlag = 0x00010000;  // meant something only inside the pool

void MarkDocumentChanged()
{
    SetCurrentDocumentDirty(kDocumentChanged);
}

bool TupletStartDiffers(uint32_t a, uint32_t b)
{
    return ((a ^ b) & kEntryStartsTuplet) != 0;
}

// Whether a change goes unrecorded: without a list, or with recording not
// on, when the recorder takes every change without filing anything.
bool ChangesGoUnrecorded(const UndoTransactionList* undo)
{
    return !undo || UndoRecordingState != kUndoRecordingOn;
}

// A slot's note count as an entry holds it (StvEntry::LimitNoteCount of a
// count that is never negative).
int16_t SlotNoteCount(const EntrySlots::Slot& slot)
{
    return slot.noteCount < kMaxEntryNotes ? int16_t(slot.noteCount) : int16_t(kMaxEntryNotes);
}

// A pool note word: the pitch word in its low half, the high half of the
// note word in its high half.
ENOTE NoteFromPoolWord(uint32_t word)
{
    return ENOTE{uint16_t(word & 0xFFFF), word & 0xFFFF0000u};
}

}  // namespace

void SetLegacyNoteSorter(LegacyNoteSorter sorter)
{
    g_legacyNoteSorter = sorter;
}

int32_t EntryRecordList::NextFreeNumber() const
{
    const int32_t highest = entries.Highest();
    if (highest == 0)
        return 1;
    if (highest >= kHighestEntryNumber)
        return 0;
    return std::max(highest + 1, 1);
}

void EntryRecordList::CreateRecorded(int32_t entryNumber, const StvEntry& entry, UndoTransactionList* undo)
{
    if (undo)
        undo->RecordEntryChange(kUndoChangeCreated, entryNumber, &entry, nullptr);
    MarkDocumentChanged();
    entries.Put(entryNumber, entry);
}

void EntryRecordList::CreateRecorded(int32_t entryNumber, const ENTRYREC& record, UndoTransactionList* undo)
{
    if (undo)
        undo->RecordEntryCreation(entryNumber, record);
    MarkDocumentChanged();
    entries.Put(entryNumber, record);
}

void EntryRecordList::ChangeRecorded(int32_t entryNumber, const StvEntry& stored, const StvEntry& entry,
                                     UndoTransactionList* undo)
{
    if (stored.Equals(entry))
        return;
    if (undo && !undo->RecordEntryChange(kUndoChangeChanged, entryNumber, &stored, &entry))
        return;
    MarkDocumentChanged();
    entries.Put(entryNumber, entry);
}

int32_t EntryRecordList::CreateEntry(UndoTransactionList* undo)
{
    const int32_t number = NextFreeNumber();
    if (number == 0)
        return 0;
    StvEntry entry;
    entry.flags = kEntryValid;
    CreateRecorded(number, entry, undo);
    return number;
}

int32_t EntryRecordList::GetOrCreateEntry(int32_t entryNumber, UndoTransactionList* undo)
{
    if (EntryExists(entryNumber))
        return entryNumber;
    return CreateEntry(undo);
}

int32_t EntryRecordList::StoreEntry(int32_t entryNumber, ENTRYREC* record, UndoTransactionList* undo)
{
    if (!record || entryNumber < 0)
        return 0;
    if (entryNumber == 0) {
        entryNumber = NextFreeNumber();
        if (entryNumber == 0)
            return 0;
    }
    record->entryNumber = entryNumber;
    const EntrySlots::Slot* slot = entries.Find(entryNumber);
    if (!slot) {
        CreateRecorded(entryNumber, *record, undo);
        return entryNumber;
    }
    // An equal entry changes nothing and is not recorded.
    if (SlotHoldsRecord(*slot, *record))
        return entryNumber;
    if (ChangesGoUnrecorded(undo)) {
        // No images to make: the entry goes in straight from the record.
        MarkDocumentChanged();
        entries.Put(entryNumber, *record);
        return entryNumber;
    }
    const StvEntry entry(*record);
    StvEntry stored;
    entries.Get(entryNumber, stored);
    ChangeRecorded(entryNumber, stored, entry, undo);
    return entryNumber;
}

void EntryRecordList::SaveEntry(const ENTRYREC* record, UndoTransactionList* undo)
{
    if (!record || record->entryNumber < 1)
        return;
    const int32_t number = record->entryNumber;
    const EntrySlots::Slot* slot = entries.Find(number);
    if (!slot) {
        // Saving a number that is not stored makes the entry; recorded as a
        // creation, its undo removes it again rather than leaving an empty
        // entry behind under that number. The entry is taken straight from
        // the record, by the store and by its image.
        if (TupletStartDiffers(0, record->flags))
            NotifyPlaybackDataChanged(0, 0);
        CreateRecorded(number, *record, undo);
        return;
    }
    if (SlotHoldsRecord(*slot, *record))
        return;
    if (ChangesGoUnrecorded(undo)) {
        if (TupletStartDiffers(slot->flags, record->flags))
            NotifyPlaybackDataChanged(0, 0);
        MarkDocumentChanged();
        entries.Put(number, *record);
        return;
    }
    const StvEntry entry(*record);
    StvEntry stored;
    entries.Get(number, stored);
    if (stored.Equals(entry))
        return;
    if (TupletStartDiffers(stored.flags, entry.flags))
        NotifyPlaybackDataChanged(0, 0);
    ChangeRecorded(number, stored, entry, undo);
}

void EntryRecordList::SaveEntries(const ENTRYREC* records, int32_t n, UndoTransactionList* undo)
{
    if (!records || n < 1)
        return;
    // Each record of such a run would be created on its own, and creating
    // one neither reads the store's other entries nor the images: filing all
    // images first and then storing all entries leaves what the saves one
    // after the other leave. A save that tells playback, or that changes a
    // stored entry, keeps its own turn.
    bool fresh = true;
    for (int32_t i = 0; fresh && i < n; ++i) {
        const ENTRYREC& record = records[i];
        fresh = record.entryNumber >= 1 && (i == 0 || records[i - 1].entryNumber < record.entryNumber) &&
                !TupletStartDiffers(0, record.flags) && !entries.Find(record.entryNumber);
    }
    if (!fresh) {
        for (int32_t i = 0; i < n; ++i)
            SaveEntry(&records[i], undo);
        return;
    }
    if (undo)
        undo->RecordEntryCreations(records, n);
    MarkDocumentChanged();
    entries.PutNew(records, n);
}

void EntryRecordList::SaveEntryRun(const EntryRun& run, UndoTransactionList* undo)
{
    if (run.n < 1 || !run.model || !run.durations)
        return;
    // Numbers past the highest are none of them stored: the run is the new
    // rising run SaveEntries creates at once.
    const int32_t highest = entries.Highest();
    if (run.first >= 1 && run.first > highest && int64_t(run.first) + run.n - 1 <= kHighestEntryNumber &&
        !TupletStartDiffers(0, run.model->flags)) {
        if (undo)
            undo->RecordEntryCreationRun(run);
        MarkDocumentChanged();
        entries.PutRun(run);
        return;
    }
    // Otherwise a few hundred records at a time, each save in its turn.
    constexpr int32_t kAtOnce = 256;
    ENTRYREC records[kAtOnce];
    for (int32_t k = 0; k < run.n; k += kAtOnce) {
        const int32_t n = std::min(kAtOnce, run.n - k);
        for (int32_t j = 0; j < n; ++j)
            run.RecordAt(k + j, &records[j]);
        SaveEntries(records, n, undo);
    }
}

bool EntryRecordList::DeleteEntry(int32_t entryNumber, UndoTransactionList* undo)
{
    StvEntry removed;
    if (!entries.Get(entryNumber, removed))
        return false;
    entries.Remove(entryNumber);
    if (undo)
        undo->RecordEntryChange(kUndoChangeDeleted, entryNumber, &removed, nullptr);
    MarkDocumentChanged();
    return true;
}

bool EntryRecordList::LoadEntry(int32_t entryNumber, ENTRYREC* record) const
{
    const EntrySlots::Slot* slot = record ? entries.Find(entryNumber) : nullptr;
    if (!slot)
        return false;
    // Straight from the slot, field for field what the stored entry copies
    // into a record (StvEntry::CopyToRecord), without making that entry.
    record->entryNumber = entryNumber;
    record->prevEntry = slot->prevEntry;
    record->nextEntry = slot->nextEntry;
    record->notatedDuration = slot->notatedDuration;
    record->posOffset = slot->posOffset;
    record->flags = slot->flags;
    record->flags2 = slot->flags2;
    const int16_t n = SlotNoteCount(*slot);
    record->noteCount = n;
    // The notes, then the slots past them cleared (a note is its two words,
    // without padding).
    if (n > 0)
        std::memcpy(record->notes, entries.NotesOf(*slot), size_t(n) * sizeof(ENOTE));
    std::memset(record->notes + n, 0, size_t(kMaxEntryNotes - n) * sizeof(ENOTE));
    return true;
}

bool EntryRecordList::SlotHoldsRecord(const EntrySlots::Slot& slot, const ENTRYREC& record) const
{
    // The entry the record makes (StvEntry(record)) against the stored one,
    // as StvEntry::Equals compares them.
    const int16_t n = StvEntry::LimitNoteCount(record.noteCount);
    if (slot.prevEntry != record.prevEntry || slot.nextEntry != record.nextEntry ||
        slot.notatedDuration != record.notatedDuration || slot.posOffset != record.posOffset ||
        slot.flags != record.flags || slot.flags2 != record.flags2 || SlotNoteCount(slot) != n)
        return false;
    const ENOTE* notes = n > 0 ? entries.NotesOf(slot) : nullptr;
    for (int16_t i = 0; i < n; ++i)
        if (!(notes[i] == record.notes[i]))
            return false;
    return true;
}

bool EntryRecordList::PeekEntryFlags(int32_t entryNumber, EntryFlagsView* view) const
{
    const EntrySlots::Slot* slot = view ? entries.Find(entryNumber) : nullptr;
    if (!slot)
        return false;
    view->flags = slot->flags;
    view->flags2 = slot->flags2;
    // A slot holds at most the notes an entry can carry, as LoadEntry's
    // record counts them.
    view->noteCount = SlotNoteCount(*slot);
    view->notes = slot->noteCount > 0 ? entries.NotesOf(*slot) : nullptr;
    return true;
}

bool EntryRecordList::EntryExists(int32_t entryNumber) const
{
    return entries.Find(entryNumber) != nullptr;
}

const StvEntry* EntryRecordList::FindEntry(int32_t entryNumber) const
{
    return entries.Get(entryNumber, found) ? &found : nullptr;
}

int32_t EntryRecordList::GetNextEntryNumber(int32_t entryNumber) const
{
    return entries.Next(entryNumber);
}

int32_t EntryRecordList::GetPreviousEntryNumber(int32_t entryNumber) const
{
    const int32_t highest = entries.Highest();
    if (entryNumber == kHighestEntryNumber || highest == 0)
        return highest;
    // Nothing at or above the number: none below it either, as callers expect.
    return highest >= entryNumber ? entries.Previous(entryNumber) : 0;
}

void EntryRecordList::SaveEntryBlock(const NEWENTRY* cursor)
{
    if (!cursor || cursor->entryNumber < 1)
        return;
    const int16_t block = cursor->blockIndex;
    const int32_t number = cursor->entryNumber;
    StvEntry stored;
    if (entries.Get(number, stored)) {
        stored.ReadBlockNotes(block, cursor->data);
        entries.Put(number, stored);
        return;
    }
    // A later block whose block 0 never came cannot be placed: reading its
    // notes as a head would make up links, flags and a note count.
    if (block == 1 || block == 2)
        return;
    entries.Put(number, StvEntry(cursor->data));
}

bool EntryRecordList::NextEntryBlock(NEWENTRY* cursor) const
{
    if (!cursor)
        return false;
    int32_t number = cursor->entryNumber;
    int32_t block = 0;
    StvEntry entry;
    if (number == 0) {
        number = entries.Next(0);
        if (number == 0)
            return false;
    } else {
        if (!entries.Get(number, entry))
            return false;
        block = int32_t(cursor->blockIndex) + 1;
        if (block < 0 || block >= entry.CountBlocks()) {
            number = entries.Next(number);
            if (number == 0)
                return false;
            block = 0;
        }
    }
    if (block == 0)
        entries.Get(number, entry);
    cursor->entryNumber = number;
    cursor->blockIndex = int16_t(block);
    entry.WriteBlock(int16_t(block), cursor->data);
    return true;
}

void EntryRecordList::AddLegacyBlock(int32_t blockIndex, const void* block)
{
    if (!block)
        return;
    if (blockIndex == 0)
        legacyBlocks.clear();
    LegacyBlock words;
    std::memcpy(words.data(), block, kLegacyEntryBlockSize);
    legacyBlocks.insert_or_assign(blockIndex, words);
}

void EntryRecordList::RebuildFromLegacyBlocks()
{
    entries.Clear();

    // The pool header and the free chain hold no entries.
    const auto header = legacyBlocks.find(0);
    if (header != legacyBlocks.end()) {
        const uint32_t limit = header->second[kPoolLimitWord];
        uint32_t index = header->second[kPoolFirstFreeWord];
        legacyBlocks.erase(header);
        while (index <= limit) {
            const auto freeBlock = legacyBlocks.find(int32_t(index));
            if (freeBlock == legacyBlocks.end())
                break;
            index = freeBlock->second[kFreeNextWord];
            legacyBlocks.erase(freeBlock);
        }
    }

    // Heads are taken in ascending order and no block ever becomes a head,
    // so each search can start after the previous head.
    auto searchFrom = legacyBlocks.begin();
    for (;;) {
        const auto head = std::find_if(searchFrom, legacyBlocks.end(),
                                       [](const auto& block) { return block.second[kKindWord] == 0; });
        if (head == legacyBlocks.end())
            break;
        const int32_t number = head->first;
        const LegacyBlock words = head->second;
        legacyBlocks.erase(head);

        ENOTE collected[kMaxEntryNotes];
        int32_t held = 0;
        collected[held++] = NoteFromPoolWord(words[kFirstNoteWord]);
        collected[held++] = NoteFromPoolWord(words[kSecondNoteWord]);
        uint32_t next = words[kContinuationWord];
        while (next != 0 && held < kMaxEntryNotes) {
            const auto continuation = legacyBlocks.find(int32_t(next));
            if (continuation == legacyBlocks.end())
                break;
            collected[held++] = NoteFromPoolWord(continuation->second[kFirstNoteWord]);
            if (held < kMaxEntryNotes)
                collected[held++] = NoteFromPoolWord(continuation->second[kSecondNoteWord]);
            next = continuation->second[kContinuationWord];
            legacyBlocks.erase(continuation);
        }
        searchFrom = legacyBlocks.upper_bound(number);

        if ((words[kFlagsWord] & kEntryValid) == 0 || number < 1)
            continue;
        StvEntry entry;
        entry.prevEntry = int32_t(words[kPrevWord]);
        entry.nextEntry = int32_t(words[kNextWord]);
        entry.notatedDuration = int16_t(words[kDurationPositionWord] & 0xFFFF);
        entry.posOffset = int16_t(words[kDurationPositionWord] >> 16);
        entry.flags = words[kFlagsWord] & ~kPoolOnlyFlag;
        int32_t count = 0;
        while (count < held && (collected[count].noteWord & kNoteInUse) != 0)
            ++count;
        entry.SetNoteCount(count);
        std::copy(collected, collected + count, entry.GetNotes());
        if (g_legacyNoteSorter)
            g_legacyNoteSorter(entry.GetNotes(), int16_t(count));
        entries.Put(number, entry);
    }

    // Continuation blocks that no head reached are dropped with the pool.
    legacyBlocks.clear();
}

bool EntryRecordList::RemoveAllEntries()
{
    entries.Clear();
    return entries.Count() == 0;
}

void EntryRecordList::PutEntryNoUndo(int32_t entryNumber, const StvEntry& entry)
{
    if (entryNumber < 1)
        return;
    entries.Put(entryNumber, entry);
}

void EntryRecordList::ReplaceEntryNoUndo(int32_t entryNumber, const StvEntry& entry)
{
    if (entryNumber < 1)
        return;
    const EntrySlots::Slot* stored = entries.Find(entryNumber);
    if (TupletStartDiffers(stored ? stored->flags : 0, entry.flags))
        NotifyPlaybackDataChanged(0, 0);
    entries.Put(entryNumber, entry);
}

bool EntryRecordList::RemoveEntryNoUndo(int32_t entryNumber)
{
    return entries.Remove(entryNumber);
}

int32_t EntryRecordList::GetMemorySize() const
{
    const int64_t size = int64_t(sizeof(EntryRecordList)) + entries.MemoryBytes();
    return int32_t(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}
