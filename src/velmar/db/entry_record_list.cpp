#include "velmar/db/entry_record_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "velmar/db/current_state.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/entry/note_slots.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/pitch_context.h"

namespace {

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
constexpr uint32_t kPoolEntryInUse = 0x80000000;
constexpr uint32_t kPoolOnlyFlag = 0x00010000;  // meant something only inside the pool

void MarkDocumentChanged()
{
    SetCurrentDocumentDirty(kDocumentChanged);
}

bool TupletStartDiffers(uint32_t a, uint32_t b)
{
    return ((a ^ b) & kEntryStartsTuplet) != 0;
}

// A pool note word: the pitch word in its low half, the high half of the
// note word in its high half.
ENOTE NoteFromPoolWord(uint32_t word)
{
    return ENOTE{uint16_t(word & 0xFFFF), word & 0xFFFF0000u};
}

}  // namespace

int32_t EntryRecordList::NextFreeNumber() const
{
    if (entries.empty())
        return 1;
    const int32_t highest = entries.rbegin()->first;
    if (highest >= kHighestEntryNumber)
        return 0;
    return std::max(highest + 1, 1);
}

void EntryRecordList::CreateRecorded(int32_t entryNumber, const StvEntry& entry, UndoTransactionList* undo)
{
    if (undo)
        undo->RecordEntryChange(kUndoChangeCreated, entryNumber, &entry, nullptr);
    MarkDocumentChanged();
    entries.insert_or_assign(entryNumber, entry);
}

void EntryRecordList::ChangeRecorded(int32_t entryNumber, StvEntry& stored, const StvEntry& entry,
                                     UndoTransactionList* undo)
{
    if (stored.Equals(entry))
        return;
    if (undo && !undo->RecordEntryChange(kUndoChangeChanged, entryNumber, &stored, &entry))
        return;
    MarkDocumentChanged();
    stored = entry;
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
    const StvEntry entry(*record);
    const auto found = entries.find(entryNumber);
    if (found != entries.end())
        ChangeRecorded(entryNumber, found->second, entry, undo);
    else
        CreateRecorded(entryNumber, entry, undo);
    return entryNumber;
}

void EntryRecordList::SaveEntry(const ENTRYREC* record, UndoTransactionList* undo)
{
    if (!record || record->entryNumber < 1)
        return;
    const int32_t number = record->entryNumber;
    const StvEntry entry(*record);
    const auto found = entries.find(number);
    if (found == entries.end()) {
        // Saving a number that is not stored makes the entry; recorded as a
        // creation, its undo removes it again rather than leaving an empty
        // entry behind under that number.
        if (TupletStartDiffers(0, entry.flags))
            PlaybackDataChanged(0, 0);
        CreateRecorded(number, entry, undo);
        return;
    }
    if (found->second.Equals(entry))
        return;
    if (TupletStartDiffers(found->second.flags, entry.flags))
        PlaybackDataChanged(0, 0);
    ChangeRecorded(number, found->second, entry, undo);
}

bool EntryRecordList::DeleteEntry(int32_t entryNumber, UndoTransactionList* undo)
{
    const auto found = entries.find(entryNumber);
    if (found == entries.end())
        return false;
    const StvEntry removed = std::move(found->second);
    entries.erase(found);
    if (undo)
        undo->RecordEntryChange(kUndoChangeDeleted, entryNumber, &removed, nullptr);
    MarkDocumentChanged();
    return true;
}

bool EntryRecordList::LoadEntry(int32_t entryNumber, ENTRYREC* record) const
{
    const StvEntry* entry = FindEntry(entryNumber);
    if (!entry || !record)
        return false;
    entry->CopyToRecord(entryNumber, record);
    return true;
}

bool EntryRecordList::EntryExists(int32_t entryNumber) const
{
    return entries.find(entryNumber) != entries.end();
}

const StvEntry* EntryRecordList::FindEntry(int32_t entryNumber) const
{
    const auto found = entries.find(entryNumber);
    return found == entries.end() ? nullptr : &found->second;
}

int32_t EntryRecordList::GetNextEntryNumber(int32_t entryNumber) const
{
    const auto next = entryNumber == 0 ? entries.begin() : entries.upper_bound(entryNumber);
    return next == entries.end() ? 0 : next->first;
}

int32_t EntryRecordList::GetPreviousEntryNumber(int32_t entryNumber) const
{
    if (entries.empty())
        return 0;
    if (entryNumber == kHighestEntryNumber)
        return entries.rbegin()->first;
    const auto atOrAbove = entries.lower_bound(entryNumber);
    if (atOrAbove == entries.end() || atOrAbove == entries.begin())
        return 0;
    return std::prev(atOrAbove)->first;
}

void EntryRecordList::SaveEntryBlock(const NEWENTRY* cursor)
{
    if (!cursor || cursor->entryNumber < 1)
        return;
    const int16_t block = cursor->blockIndex;
    const int32_t number = cursor->entryNumber;
    // Files bring entries in ascending order, each entry's blocks together:
    // the block belongs to the last entry or to a new one past it, and the
    // map is searched only when a block comes out of order.
    const bool pastLast = entries.empty() || entries.rbegin()->first < number;
    const auto found = pastLast                            ? entries.end()
                       : entries.rbegin()->first == number ? std::prev(entries.end())
                                                           : entries.find(number);
    if (found != entries.end()) {
        found->second.ReadBlockNotes(block, cursor->data);
        return;
    }
    // A later block whose block 0 never came cannot be placed: reading its
    // notes as a head would make up links, flags and a note count.
    if (block == 1 || block == 2)
        return;
    if (pastLast)
        entries.emplace_hint(entries.end(), number, StvEntry(cursor->data));
    else
        entries.emplace(number, StvEntry(cursor->data));
}

bool EntryRecordList::NextEntryBlock(NEWENTRY* cursor) const
{
    if (!cursor)
        return false;
    auto at = entries.begin();
    int32_t block = 0;
    if (cursor->entryNumber == 0) {
        if (at == entries.end())
            return false;
    } else {
        at = entries.find(cursor->entryNumber);
        if (at == entries.end())
            return false;
        block = int32_t(cursor->blockIndex) + 1;
        if (block < 0 || block >= at->second.CountBlocks()) {
            ++at;
            if (at == entries.end())
                return false;
            block = 0;
        }
    }
    cursor->entryNumber = at->first;
    cursor->blockIndex = int16_t(block);
    at->second.WriteBlock(int16_t(block), cursor->data);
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
    entries.clear();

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

    const PitchContext context;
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

        if ((words[kFlagsWord] & kPoolEntryInUse) == 0 || number < 1)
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
        SortNoteSlots(entry.GetNotes(), int16_t(count), context);
        entries.insert_or_assign(number, std::move(entry));
    }

    // Continuation blocks that no head reached are dropped with the pool.
    legacyBlocks.clear();
}

bool EntryRecordList::RemoveAllEntries()
{
    entries.clear();
    return entries.empty();
}

void EntryRecordList::PutEntryNoUndo(int32_t entryNumber, const StvEntry& entry)
{
    if (entryNumber < 1)
        return;
    entries.insert_or_assign(entryNumber, entry);
}

void EntryRecordList::ReplaceEntryNoUndo(int32_t entryNumber, const StvEntry& entry)
{
    if (entryNumber < 1)
        return;
    const StvEntry* stored = FindEntry(entryNumber);
    if (TupletStartDiffers(stored ? stored->flags : 0, entry.flags))
        PlaybackDataChanged(0, 0);
    entries.insert_or_assign(entryNumber, entry);
}

bool EntryRecordList::RemoveEntryNoUndo(int32_t entryNumber)
{
    return entries.erase(entryNumber) != 0;
}

int32_t EntryRecordList::GetMemorySize() const
{
    const int64_t size = int64_t(sizeof(EntryRecordList)) + int64_t(entries.size()) * int64_t(sizeof(StvEntry));
    return int32_t(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}
