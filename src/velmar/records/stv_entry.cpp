/*
 * Converts an entry between its in-memory form, the flat record and the 32-byte blocks, and
 * manages the note storage underneath. Reading starts with block 0, whose constructor sizes the
 * note array; ReadBlockNotes then fills in later notes and relies on that size. For writing,
 * CountBlocks tells how many blocks WriteBlock will accept. Note counts are clamped before they
 * size any storage.
 */
#include "velmar/records/stv_entry.h"

#include <algorithm>
#include <cstring>

namespace {

// Block layout. The bytes hold numbers in the machine's order; the document
// file layer turns them round for files of the other order.
constexpr int32_t kBlockPrevAt = 0;
constexpr int32_t kBlockNextAt = 4;
constexpr int32_t kBlockDurationAt = 8;
constexpr int32_t kBlockPositionAt = 10;
constexpr int32_t kBlockFlagsAt = 12;
constexpr int32_t kBlockFlags2At = 16;
constexpr int32_t kBlockNoteCountAt = 18;
// Two 6-byte notes from here end exactly at byte 32, the end of the block.
constexpr int32_t kBlock0NotesAt = 20;
constexpr int32_t kBlock0Notes = 2;
constexpr int32_t kLaterBlockNotes = 5;  // blocks 1 and 2; their last 2 bytes are not used

// The first note that block b carries, and how many it can carry.
int32_t FirstNoteOfBlock(int16_t block)
{
    // Block 1 starts at note 2 and block 2 at 2 + 5 = 7, so three blocks reach 12 notes.
    return block == 0 ? 0 : kBlock0Notes + (block - 1) * kLaterBlockNotes;
}
int32_t NotesPerBlock(int16_t block)
{
    return block == 0 ? kBlock0Notes : kLaterBlockNotes;
}
int32_t NoteOffsetInBlock(int16_t block, int32_t slot)
{
    // Later blocks have no head: slot 1 is at byte 26 in block 0 but at byte 6 in block 1.
    return (block == 0 ? kBlock0NotesAt : 0) + slot * kNoteSlotSize;
}

template <typename T>
T ReadAt(const EntryBlockData& data, int32_t offset)
{
    // Copied bytewise because offsets need not suit the type's alignment: the first note's 4-byte
    // word starts at byte 22.
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

template <typename T>
void WriteAt(EntryBlockData& data, int32_t offset, T value)
{
    std::memcpy(data + offset, &value, sizeof(T));
}

ENOTE ReadNote(const EntryBlockData& data, int32_t offset)
{
    ENOTE note;
    note.pitchWord = ReadAt<uint16_t>(data, offset);
    note.noteWord = ReadAt<uint32_t>(data, offset + 2);
    return note;
}

void WriteNote(EntryBlockData& data, int32_t offset, const ENOTE& note)
{
    WriteAt<uint16_t>(data, offset, note.pitchWord);
    WriteAt<uint32_t>(data, offset + 2, note.noteWord);
}

// The entry's size is counted by the memory statistics of the store and of
// the undo history: its notes take the room a vector of them took.
struct EntryWithNoteVector : eDatabaseObject {
    int32_t prevEntry, nextEntry;
    uint32_t flags;
    int16_t posOffset, notatedDuration;
    uint16_t flags2;
    std::vector<ENOTE> notes;
};
// GetMemorySize builds on sizeof(StvEntry), so a change in the size of EntryNotes would shift the
// statistics; the build stops here instead.
static_assert(sizeof(StvEntry) == sizeof(EntryWithNoteVector));

}  // namespace

bool EntryNotes::operator==(const EntryNotes& other) const
{
    // Comparing the counts first keeps std::equal from reading past the other's notes.
    return count == other.count && std::equal(Data(), Data() + count, other.Data());
}

void EntryNotes::Resize(int32_t n)
{
    // A count from anywhere (a file's bytes included) is one of 0..12: below
    // none is none, never a negative count or a copy of a negative length.
    n = std::clamp<int32_t>(n, 0, kMaxEntryNotes);
    if (n == count)
        return;
    if (n <= kInPlace) {
        // Into the room: from a block, its first notes go there first.
        if (count > kInPlace) {
            // The block's address lies in the room's own bytes, so it is fetched before the copy
            // overwrites them. Going from 6 notes to 3 copies three into the room, then frees the
            // block.
            ENOTE* const block = Block();
            std::copy(block, block + n, room);
            delete[] block;
        }
        // Shrinking leaves old notes in the room past the count, so growing from 1 to 3 has to
        // zero slots 1 and 2.
        for (int32_t i = count; i < n; ++i)
            room[i] = ENOTE{0, 0};
        count = int16_t(n);
        return;
    }
    // Allocated before anything is released, so a failed allocation leaves the notes as they were.
    // Going from 6 to 5 also takes a new block, to keep the size exact.
    ENOTE* const block = new ENOTE[size_t(n)];
    const int32_t kept = std::min<int32_t>(n, count);
    std::copy(Data(), Data() + kept, block);
    for (int32_t i = kept; i < n; ++i)
        block[i] = ENOTE{0, 0};
    // Release finds the old block through the count and the room, so it must run after the copy
    // and before KeepBlock overwrites the address.
    Release();
    KeepBlock(block);
    count = int16_t(n);
}

void EntryNotes::Assign(const ENOTE* from, int32_t n)
{
    n = std::clamp<int32_t>(n, 0, kMaxEntryNotes);
    if (n <= kInPlace) {
        // The old block is freed before `from` is read, which is why `from` must not point into
        // these notes.
        Release();
        std::copy(from, from + n, room);
        count = int16_t(n);
        return;
    }
    ENOTE* const block = new ENOTE[size_t(n)];
    std::copy(from, from + n, block);
    Release();
    KeepBlock(block);
    // Set last, because Release has zeroed it and Data() chooses between room and block by it.
    count = int16_t(n);
}

int16_t StvEntry::LimitNoteCount(int32_t n)
{
    return int16_t(std::clamp<int32_t>(n, 0, kMaxEntryNotes));
}

StvEntry::StvEntry(const ENTRYREC& record)
    : prevEntry(record.prevEntry),
      nextEntry(record.nextEntry),
      flags(record.flags),
      posOffset(record.posOffset),
      notatedDuration(record.notatedDuration),
      flags2(record.flags2)
{
    AssignNotes(record.notes, record.noteCount);
}

StvEntry::StvEntry(const EntryBlockData& block0)
    : prevEntry(ReadAt<int32_t>(block0, kBlockPrevAt)),
      nextEntry(ReadAt<int32_t>(block0, kBlockNextAt)),
      flags(ReadAt<uint32_t>(block0, kBlockFlagsAt)),
      posOffset(ReadAt<int16_t>(block0, kBlockPositionAt)),
      notatedDuration(ReadAt<int16_t>(block0, kBlockDurationAt)),
      flags2(ReadAt<uint16_t>(block0, kBlockFlags2At))
{
    // The count comes from file data: an entry never holds more notes than
    // its blocks and its record can carry.
    SetNoteCount(ReadAt<int16_t>(block0, kBlockNoteCountAt));
    // The count had to be set first, since operator[] checks no bounds and picks its storage by
    // it. A count of 1 reads slot 0 only.
    const int32_t carried = std::min<int32_t>(GetNoteCount(), kBlock0Notes);
    for (int32_t i = 0; i < carried; ++i)
        notes[i] = ReadNote(block0, NoteOffsetInBlock(0, i));
}

void StvEntry::Clear()
{
    *this = StvEntry();
}

// Even a single all-zero note makes the entry not empty, as only the number of notes is tested.
bool StvEntry::IsEmpty() const
{
    return prevEntry == 0 && nextEntry == 0 && posOffset == 0 && notatedDuration == 0 && flags == 0 &&
           flags2 == 0 && notes.Empty();
}

bool StvEntry::Equals(const StvEntry& other) const
{
    return prevEntry == other.prevEntry && nextEntry == other.nextEntry &&
           notatedDuration == other.notatedDuration && posOffset == other.posOffset && flags == other.flags &&
           flags2 == other.flags2 && notes == other.notes;
}

void StvEntry::CopyToRecord(int32_t entryNumber, ENTRYREC* record) const
{
    if (!record)
        return;
    record->entryNumber = entryNumber;
    record->prevEntry = prevEntry;
    record->nextEntry = nextEntry;
    record->notatedDuration = notatedDuration;
    record->posOffset = posOffset;
    record->flags = flags;
    record->flags2 = flags2;
    record->noteCount = GetNoteCount();
    // Runs over all slots, so a reused record keeps no notes from an earlier entry.
    for (int32_t i = 0; i < kMaxEntryNotes; ++i)
        record->notes[i] = i < GetNoteCount() ? notes[i] : ENOTE{0, 0};
}

int16_t StvEntry::CountBlocks() const
{
    const int32_t n = GetNoteCount();
    // An entry without notes still needs block 0 for its head.
    if (n <= kBlock0Notes)
        return 1;
    return n <= kBlock0Notes + kLaterBlockNotes ? 2 : 3;
}

bool StvEntry::WriteBlock(int16_t block, EntryBlockData& data) const
{
    // Zeroing first covers the refused block as well as the unused slots and spare bytes of an
    // accepted one.
    std::memset(data, 0, sizeof(EntryBlockData));
    if (block < 0 || block >= CountBlocks())
        return false;
    if (block == 0) {
        WriteAt<int32_t>(data, kBlockPrevAt, prevEntry);
        WriteAt<int32_t>(data, kBlockNextAt, nextEntry);
        WriteAt<int16_t>(data, kBlockDurationAt, notatedDuration);
        WriteAt<int16_t>(data, kBlockPositionAt, posOffset);
        WriteAt<uint32_t>(data, kBlockFlagsAt, flags);
        WriteAt<uint16_t>(data, kBlockFlags2At, flags2);
        WriteAt<int16_t>(data, kBlockNoteCountAt, GetNoteCount());
    }
    const int32_t first = FirstNoteOfBlock(block);
    // With 9 notes, block 2 starts at note 7 and carries min(9 - 7, 5) = 2.
    const int32_t carried = std::min<int32_t>(GetNoteCount() - first, NotesPerBlock(block));
    for (int32_t i = 0; i < carried; ++i)
        WriteNote(data, NoteOffsetInBlock(block, i), notes[first + i]);
    return true;
}

void StvEntry::ReadBlockNotes(int16_t block, const EntryBlockData& data)
{
    if (block != 1 && block != 2)
        return;
    const int32_t first = FirstNoteOfBlock(block);
    // May be negative when the entry does not reach this block: 2 notes and block 2 give 2 - 7 =
    // -5, and the loop does not run.
    const int32_t carried = std::min<int32_t>(GetNoteCount() - first, NotesPerBlock(block));
    for (int32_t i = 0; i < carried; ++i)
        notes[first + i] = ReadNote(data, NoteOffsetInBlock(block, i));
}

void StvEntry::SetNoteCount(int32_t n)
{
    notes.Resize(LimitNoteCount(n));
}

void StvEntry::AssignNotes(const ENOTE* from, int32_t n)
{
    const int16_t count = LimitNoteCount(n);
    // A null source gives no notes, whatever n says.
    if (count == 0 || !from) {
        SetNoteCount(0);
        return;
    }
    notes.Assign(from, count);
}

int32_t StvEntry::GetMemorySize() const
{
    // Notes count the same whether they sit in the object or in a heap block, so the figure
    // follows the note count alone.
    return int32_t(sizeof(StvEntry)) + GetNoteCount() * kNoteSlotSize;
}
