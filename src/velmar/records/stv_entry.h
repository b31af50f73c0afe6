// One stored entry (a note, chord or rest) as the record database keeps it:
// its chain links, its flags and durations, and exactly as many notes as it
// has. The entries of one staff in one measure are chained through their
// previous and next entry numbers.
//
// An entry also knows its two outside forms: the ENTRYREC record of the
// access layer and the 32-byte entry blocks of document files (one block up
// to 2 notes, two up to 7, three up to 12).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "velmar/db/database_object.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"

// The notes of one entry, exactly as many as it has (0..12). Up to four sit
// in the object itself, which is as large as a vector of notes: single notes,
// rests and most chords, and each undo image of one, then ask the heap for
// nothing. A larger chord keeps its notes in one block of its exact size.
class EntryNotes {
public:
    EntryNotes() = default;
    EntryNotes(const EntryNotes& other) { Assign(other.Data(), other.count); }
    EntryNotes& operator=(const EntryNotes& other)
    {
        if (this != &other)
            Assign(other.Data(), other.count);
        return *this;
    }
    ~EntryNotes() { Release(); }

    int32_t Size() const { return count; }
    bool Empty() const { return count == 0; }
    const ENOTE* Data() const { return count > kInPlace ? Block() : room; }
    ENOTE* Data() { return count > kInPlace ? Block() : room; }
    ENOTE& operator[](int32_t i) { return Data()[i]; }
    const ENOTE& operator[](int32_t i) const { return Data()[i]; }
    bool operator==(const EntryNotes& other) const;

    // n notes: the first ones kept, new ones zero. A count below 0 gives
    // none and one above kMaxEntryNotes gives kMaxEntryNotes.
    void Resize(int32_t n);
    // The n notes at `from`, which are not these; n is taken into
    // 0..kMaxEntryNotes as by Resize.
    void Assign(const ENOTE* from, int32_t n);

    static constexpr int32_t kInPlace = 4;

private:
    // A larger chord's block, its address kept in the room's bytes.
    ENOTE* Block() const
    {
        ENOTE* block = nullptr;
        std::memcpy(&block, room, sizeof block);
        return block;
    }
    void KeepBlock(ENOTE* block) { std::memcpy(room, &block, sizeof block); }
    void Release()
    {
        if (count > kInPlace)
            delete[] Block();
        count = 0;
    }

    ENOTE room[kInPlace] = {};
    int16_t count = 0;
    static_assert(sizeof(ENOTE*) <= sizeof(ENOTE) * kInPlace);
};

// Data bytes of one entry block.
constexpr int32_t kEntryBlockDataSize = 32;
using EntryBlockData = uint8_t[kEntryBlockDataSize];

class StvEntry : public eDatabaseObject {
public:
    StvEntry() = default;
    StvEntry(const StvEntry&) = default;
    StvEntry& operator=(const StvEntry&) = default;
    ~StvEntry() override = default;

    // Takes the record's fields and its first note-count notes (a count
    // outside 0..12 is taken as the nearest of them).
    explicit StvEntry(const ENTRYREC& record);
    // Reads the data of a block 0: the head fields, the note count (limited
    // to 0..12) and notes 0 and 1; further notes are zero until their blocks
    // are read.
    explicit StvEntry(const EntryBlockData& block0);

    // All fields 0, no notes.
    void Clear();
    bool IsEmpty() const;
    // Equal links, duration, position, flags, note count and notes.
    bool Equals(const StvEntry& other) const;

    // Fills the record's head and its first note-count slots and clears the
    // other slots; the entry number is the caller's.
    void CopyToRecord(int32_t entryNumber, ENTRYREC* record) const;

    // 1, 2 or 3 blocks by the note count.
    int16_t CountBlocks() const;
    // The data of block 0, 1 or 2; note slots past the notes are zero. False
    // (data zeroed) for a block the entry does not have.
    bool WriteBlock(int16_t block, EntryBlockData& data) const;
    // Takes the notes that block 1 or 2 carries; nothing for other blocks.
    void ReadBlockNotes(int16_t block, const EntryBlockData& data);

    int16_t GetNoteCount() const { return int16_t(notes.Size()); }
    const ENOTE* GetNotes() const { return notes.Empty() ? nullptr : notes.Data(); }
    ENOTE* GetNotes() { return notes.Empty() ? nullptr : notes.Data(); }
    // Resizes the note array to n notes (limited to 0..12); new notes are zero.
    void SetNoteCount(int32_t n);
    // The notes become the first n (limited to 0..12) of `from`, which must
    // not be this entry's own: SetNoteCount(n) and a copy of them, in one
    // assignment.
    void AssignNotes(const ENOTE* from, int32_t n);

    // eDatabaseObject
    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override { return 1; }
    int32_t CountRecords() const override { return 1; }
    int32_t GetUnusedMemory() const override { return 0; }

    // A note count as an entry can hold it: 0..12.
    static int16_t LimitNoteCount(int32_t n);

    int32_t prevEntry = 0;        // 0 = none
    int32_t nextEntry = 0;        // 0 = none
    uint32_t flags = 0;
    int16_t posOffset = 0;        // horizontal position, VVPU
    int16_t notatedDuration = 0;  // VDU
    uint16_t flags2 = 0;

private:
    // Exactly as many notes as the entry has, so the note count is the
    // array's size and cannot disagree with it.
    EntryNotes notes;
};
