// The storage of a document's entries, kept dense: a slot per entry number
// in one array indexed by the number, the notes of all entries side by side
// in one pool. Scores number their entries from 1 upwards without many gaps,
// so a slot costs 24 bytes plus 6 per note where a map node and a note array
// of its own cost several times that. Numbers far beyond what the array
// holds (a damaged file, a number near the top of the range) go to a map of
// their own, so one stray number never makes the array huge; the array takes
// them over once it grows past them. Blocks grow through realloc without
// touching their spare room, so what is reserved but unused costs no memory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <type_traits>

#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/stv_entry.h"

// A growable array of trivially copyable items on one realloc'd block.
template <typename T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray& other) { *this = other; }
    PodArray& operator=(const PodArray& other)
    {
        if (this == &other)
            return *this;
        Release();
        if (other.size > 0 && Reserve(other.size)) {
            std::memcpy(items, other.items, size_t(other.size) * sizeof(T));
            size = other.size;
        }
        return *this;
    }
    ~PodArray() { Release(); }

    int32_t Size() const { return size; }
    int32_t Capacity() const { return capacity; }
    T* Data() { return items; }
    const T* Data() const { return items; }
    T& operator[](int32_t i) { return items[i]; }
    const T& operator[](int32_t i) const { return items[i]; }

    // Room for n items; the block grows by half again at least. False, with
    // nothing changed, when the heap refuses.
    bool Reserve(int32_t n) { return n <= capacity || ReserveExactly(GrownCapacity(capacity, n)); }
    // The capacity Reserve(n) leaves a block of `had` items with.
    static int32_t GrownCapacity(int32_t had, int32_t n)
    {
        if (n <= had)
            return had;
        int64_t grown = int64_t(had) + had / 2;
        if (grown < n)
            grown = n;
        if (grown < kFirstCapacity)
            grown = kFirstCapacity;
        if (grown > INT32_MAX / int64_t(sizeof(T)))
            grown = n;
        return int32_t(grown);
    }
    // Room for exactly n items when there is less: what a run of Reserve
    // calls worked out ahead (GrownCapacity) is reached with one block.
    bool ReserveExactly(int32_t n)
    {
        if (n <= capacity)
            return true;
        void* block = std::realloc(items, size_t(n) * sizeof(T));
        if (!block)
            return false;
        items = static_cast<T*>(block);
        capacity = n;
        return true;
    }
    // Grows or shrinks to n items; new items are copies of `fill`.
    bool Resize(int32_t n, const T& fill)
    {
        if (n > size) {
            if (!Reserve(n))
                return false;
            for (int32_t i = size; i < n; ++i)
                items[i] = fill;
        }
        size = n;
        return true;
    }
    // Grows to n items within the room reserved, the new ones left for the
    // caller to write every one of; false when there is not the room.
    bool Extend(int32_t n)
    {
        if (n < size || n > capacity)
            return false;
        size = n;
        return true;
    }
    void Release()
    {
        std::free(items);
        items = nullptr;
        size = capacity = 0;
    }

private:
    static constexpr int32_t kFirstCapacity = 16;

    T* items = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;
};

class EntrySlots {
public:
    // One stored entry; its notes are pool[firstNote .. firstNote + noteCount).
    struct Slot {
        int32_t prevEntry;
        int32_t nextEntry;
        uint32_t flags;
        int16_t posOffset;
        int16_t notatedDuration;
        uint16_t flags2;
        uint8_t noteCount;
        uint8_t held;  // 0: no entry has this number
        uint32_t firstNote;
    };
    static_assert(sizeof(Slot) == 24);

    int32_t Count() const { return count; }
    // The slot of a stored number; null when absent.
    const Slot* Find(int32_t number) const;
    // The stored entry; false (out untouched) when absent.
    bool Get(int32_t number, StvEntry& out) const;
    // Stores or replaces; false when the heap refuses.
    bool Put(int32_t number, const StvEntry& entry);
    // The same for the entry the record makes (StvEntry(record)), read
    // straight from the record.
    bool Put(int32_t number, const ENTRYREC& record);
    // Put of each of the n records under its own number, in turn, for
    // numbers that rise and are none of them stored: the array and the pool
    // grow once, to the room the puts one by one would have left them with.
    // False when the heap refuses (the records before the refusal stored).
    bool PutNew(const ENTRYREC* records, int32_t n);
    // PutNew of the run's records.
    bool PutRun(const EntryRun& run);
    bool Remove(int32_t number);
    void Clear();

    // The notes of a slot.
    const ENOTE* NotesOf(const Slot& slot) const { return pool.Data() + slot.firstNote; }
    ENOTE* NotesOf(const Slot& slot) { return pool.Data() + slot.firstNote; }

    // The lowest stored number above `number` (from 0: the lowest); 0 when none.
    int32_t Next(int32_t number) const;
    // The highest stored number below `number`; 0 when none.
    int32_t Previous(int32_t number) const;
    // The highest stored number; 0 for an empty store.
    int32_t Highest() const;

    // Bytes taken by the slots, the pool and the map of far numbers.
    int64_t MemoryBytes() const;

private:
    // Put's work for the head fields of an entry or a record and its n notes.
    template <typename Head>
    bool PutFields(int32_t number, const Head& head, int32_t n, const ENOTE* notes);
    Slot* FindSlot(int32_t number);
    // The slot a number is stored in, made when absent (not yet held).
    Slot* ReachSlot(int32_t number);
    // Room in the pool for n notes of the slot (kept where it is when it fits).
    bool PlaceNotes(Slot& slot, int32_t n);
    // Whether the array should grow to take `number` rather than the map.
    bool Densely(int32_t number) const;
    // Moves the map's numbers that the array now covers into it.
    void AdoptFarNumbers();
    // Rewrites the pool without the notes of replaced and removed entries.
    void CompactPool();

    PodArray<Slot> dense;  // index = entry number; index 0 never held
    std::map<int32_t, Slot> far;  // numbers at or beyond dense.Size()
    PodArray<ENOTE> pool;
    int32_t deadNotes = 0;  // pool notes that no entry uses any more
    int32_t count = 0;
};
