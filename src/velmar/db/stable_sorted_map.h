// An ordered map from small keys to values that never move: the values live
// in chunks of a pool, and sorted blocks of (key, slot) pairs order them.
// A document holds one value per cmper or cmper pair of a tag, tens of
// thousands in a long score; a node of a tree map costs three links, a
// colour and the heap's own header beside each value, which for the small
// values here is as much again as the value. The blocks cost eight bytes a
// key (and a vector's header and a key a block), and the pool none beyond
// the value.
//
// The values keep their places while the map lives (as a tree map's do), so
// a reference taken before an insert or another key's erase stays good; an
// iterator does not survive an insert or an erase. Files bring their keys in
// ascending order, so most inserts append to the last block; one in the
// middle moves only the tail of its own block, at most a few kilobytes, so
// a score built measure by measure over all its staves (each insert landing
// before the staves below) costs the same per key as one read from a file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "velmar/db/recycled_allocator.h"

template <typename Key, typename Value>
class StableSortedMap {
    struct Entry {
        Key key;
        uint32_t slot;
    };
    // A block splits in two when an insert finds it full; keys appended
    // past the last one start a new block instead, so a map read in order
    // keeps its blocks full.
    static constexpr size_t kBlockSize = 256;
    // Every container of the map takes its storage through the recycling
    // allocator: a document drops its maps all at once and the next one
    // asks for the same small blocks again.
    template <typename T>
    using Vector = std::vector<T, RecycledAllocator<T>>;
    using Block = Vector<Entry>;
    // Small chunks: every tag's map holds one that is partly empty.
    static constexpr uint32_t kChunkBits = 6;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk {
        alignas(Value) unsigned char bytes[kChunkSize * sizeof(Value)];
    };
    // A chunk holds no object of its own (its values are destroyed one by
    // one), so it only goes back to the allocator.
    struct DropChunk {
        void operator()(Chunk* chunk) const noexcept { RecycledAllocator<Chunk>().deallocate(chunk, 1); }
    };
    using ChunkPtr = std::unique_ptr<Chunk, DropChunk>;
    // The allocator and the deleter hold nothing: the map's size, which the
    // managers' memory statistics count, is the same as with the standard
    // allocator.
    static_assert(sizeof(Vector<Entry>) == sizeof(std::vector<Entry>));
    static_assert(sizeof(ChunkPtr) == sizeof(Chunk*));
    // Where an entry is: its block and its place in the block. The end is
    // the block past the last one, place 0; no block is ever empty.
    struct Place {
        size_t block = 0;
        size_t at = 0;
        bool operator==(const Place&) const = default;
    };

public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<const Key&, Value&>;

    template <bool Const>
    class Iterator {
        using Owner = std::conditional_t<Const, const StableSortedMap, StableSortedMap>;
        using Mapped = std::conditional_t<Const, const Value, Value>;

    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = std::pair<const Key&, Mapped&>;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        struct pointer {
            value_type item;
            const value_type* operator->() const { return &item; }
        };

        Iterator() = default;
        Iterator(Owner* owner, Place place) : owner(owner), place(place) {}
        // A mutable iterator reads as a const one.
        operator Iterator<true>() const
            requires(!Const)
        {
            return Iterator<true>(owner, place);
        }

        reference operator*() const
        {
            const Entry& entry = owner->blocks[place.block][place.at];
            return reference(entry.key, owner->ValueAt(entry.slot));
        }
        pointer operator->() const { return pointer{**this}; }
        Iterator& operator++()
        {
            if (++place.at == owner->blocks[place.block].size()) {
                ++place.block;
                place.at = 0;
            }
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator was = *this;
            ++*this;
            return was;
        }
        Iterator& operator--()
        {
            if (place.at == 0) {
                --place.block;
                place.at = owner->blocks[place.block].size();
            }
            --place.at;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator was = *this;
            --*this;
            return was;
        }
        bool operator==(const Iterator& other) const { return place == other.place; }
        bool operator!=(const Iterator& other) const { return !(place == other.place); }
        Place Where() const { return place; }

    private:
        Owner* owner = nullptr;
        Place place;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    StableSortedMap() = default;
    StableSortedMap(const StableSortedMap& other) { *this = other; }
    StableSortedMap& operator=(const StableSortedMap& other)
    {
        if (this == &other)
            return *this;
        clear();
        blocks.reserve(other.blocks.size());
        lasts = other.lasts;
        for (const Block& from : other.blocks) {
            Block& to = blocks.emplace_back();
            to.reserve(from.size());
            for (const Entry& entry : from)
                to.push_back(Entry{entry.key, NewSlot(other.ValueAt(entry.slot))});
            held += to.size();
        }
        return *this;
    }
    // The members free their own storage: only the values need destroying
    // (a document drops a map of every tag it reached when it closes).
    ~StableSortedMap()
    {
        ForgetLastFound();
        DestroyValues();
    }

    bool empty() const { return held == 0; }
    size_t size() const { return held; }

    iterator begin() { return iterator(this, Place{}); }
    iterator end() { return iterator(this, End()); }
    const_iterator begin() const { return const_iterator(this, Place{}); }
    const_iterator end() const { return const_iterator(this, End()); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    iterator lower_bound(const Key& key) { return iterator(this, LowerBound(key)); }
    const_iterator lower_bound(const Key& key) const { return const_iterator(this, LowerBound(key)); }
    iterator find(const Key& key) { return iterator(this, Find(key)); }
    const_iterator find(const Key& key) const { return const_iterator(this, Find(key)); }
    size_t count(const Key& key) const { return Find(key) == End() ? 0 : 1; }
    // The key's value, or null when the key is not held: what find answers,
    // without making and comparing iterators, for the lookups every record
    // read and write makes.
    // Written out in one body (the remembered key, the last key, the
    // search): it is the one lookup of every record read and write.
    Value* find_value(const Key& key)
    {
        LastFound& last = lastFound;
        if (last.map == this && !(last.key < key) && !(key < last.key))
            return last.value;
        if (blocks.empty())
            return nullptr;
        const Key& highest = HighestKey();
        size_t block = blocks.size() - 1;
        size_t at = 0;
        if (!(highest < key) && !(key < highest)) {
            at = blocks[block].size() - 1;
        } else {
            const Place place = LowerBound(key);
            if (place.block == blocks.size() || key < blocks[place.block][place.at].key)
                return nullptr;
            block = place.block;
            at = place.at;
        }
        const uint32_t slot = blocks[block][at].slot;
        Value* value = std::launder(reinterpret_cast<Value*>(chunks[slot >> kChunkBits]->bytes +
                                                             size_t(slot & (kChunkSize - 1)) * sizeof(Value)));
        last = LastFound{this, key, value};
        return value;
    }
    const Value* find_value(const Key& key) const { return const_cast<StableSortedMap*>(this)->find_value(key); }

    // The value of the key, made empty when the key is new.
    Value& operator[](const Key& key) { return *try_emplace(key).first; }

    // The value of the key and whether it was made here.
    std::pair<Value*, bool> try_emplace(const Key& key)
    {
        if (Value* value = LastFoundValue(key))
            return {value, false};
        // Keys coming in ascending order append without a search.
        if (blocks.empty() || HighestKey() < key) {
            if (blocks.empty() || blocks.back().size() == kBlockSize) {
                // A second block brings the first one's last key in.
                if (blocks.size() == 1 && lasts.empty())
                    lasts.push_back(blocks.back().back().key);
                blocks.emplace_back();
                if (blocks.size() > 1)
                    lasts.push_back(key);
            }
            // Appended keys fill their block to the block size exactly, so
            // its room may double as a vector's does.
            Block& block = blocks.back();
            if (block.size() == block.capacity())
                block.reserve(std::min(kBlockSize, std::max<size_t>(2 * block.size(), 2)));
            const uint32_t slot = NewSlot();
            block.push_back(Entry{key, slot});
            if (!lasts.empty())
                lasts.back() = key;
            ++held;
            return {Remember(key, &ValueAt(slot)), true};
        }
        Place place = LowerBound(key);
        // The key is at most the last one, so its bound is a held entry.
        if (!(key < blocks[place.block][place.at].key))
            return {Remember(key, &ValueAt(blocks[place.block][place.at].slot)), false};
        if (blocks[place.block].size() == kBlockSize) {
            // The halves go into blocks of their own, each with room for a
            // few more keys.
            constexpr size_t kHalf = kBlockSize / 2;
            if (lasts.empty())
                lasts.push_back(blocks.back().back().key);
            Block& full = blocks[place.block];
            Block lower, upper;
            lower.reserve(kHalf + kHalf / 8);
            upper.reserve(kHalf + kHalf / 8);
            lower.assign(full.begin(), full.begin() + std::ptrdiff_t(kHalf));
            upper.assign(full.begin() + std::ptrdiff_t(kHalf), full.end());
            full = std::move(lower);
            lasts.insert(lasts.begin() + std::ptrdiff_t(place.block), full.back().key);
            blocks.insert(blocks.begin() + std::ptrdiff_t(place.block + 1), std::move(upper));
            if (place.at >= kHalf) {
                ++place.block;
                place.at -= kHalf;
            }
        }
        // Not past the block's last key: the block's last key stays.
        const uint32_t slot = NewSlot();
        InsertInto(blocks[place.block], place.at, Entry{key, slot});
        ++held;
        return {Remember(key, &ValueAt(slot)), true};
    }

    // Removes the key and its value; the count removed.
    size_t erase(const Key& key)
    {
        const Place place = Find(key);
        if (place == End())
            return 0;
        EraseAt(place);
        return 1;
    }
    // Removes the entry; the iterator to the one after it.
    iterator erase(const_iterator it) { return iterator(this, EraseAt(it.Where())); }

    void clear()
    {
        ForgetLastFound();
        DestroyValues();
        blocks.clear();
        blocks.shrink_to_fit();
        lasts.clear();
        lasts.shrink_to_fit();
        held = 0;
        freeSlots.clear();
        freeSlots.shrink_to_fit();
        chunks.clear();
        chunks.shrink_to_fit();
        used = 0;
    }

private:
    Place End() const { return Place{blocks.size(), 0}; }
    // The highest key held; the map holds one.
    const Key& HighestKey() const { return blocks.back().back().key; }

    // The key a lookup of this thread last found, in which map, and its
    // value. A store reads its cmper several times over (whether it holds
    // the bytes already, its record count before and after, the list it
    // writes to), and values never move while their key is held, so the
    // value stays right until its map erases a key, is cleared or goes;
    // each of those forgets it. Inserts keep it: they move no value.
    struct LastFound {
        const StableSortedMap* map = nullptr;
        Key key{};
        Value* value = nullptr;
    };
    static inline thread_local LastFound lastFound{};

    Value* LastFoundValue(const Key& key) const
    {
        const LastFound& last = lastFound;
        return last.map == this && !(last.key < key) && !(key < last.key) ? last.value : nullptr;
    }
    // A key made or found by try_emplace is remembered as a lookup's is:
    // the store that made it reads it again at once.
    Value* Remember(const Key& key, Value* value)
    {
        lastFound = LastFound{this, key, value};
        return value;
    }
    void ForgetLastFound() const
    {
        if (lastFound.map == this)
            lastFound.map = nullptr;
    }

    void DestroyValues()
    {
        for (const Block& block : blocks)
            for (const Entry& entry : block)
                ValueAt(entry.slot).~Value();
    }

    // A block taking keys in its middle grows by a quarter at a time (a
    // vector's doubling would leave a third of the room of such blocks empty
    // on average), never past the block size.
    static void InsertInto(Block& block, size_t at, const Entry& entry)
    {
        if (block.size() == block.capacity())
            block.reserve(std::min(kBlockSize, block.size() + std::max<size_t>(block.size() / 4, 2)));
        block.insert(block.begin() + std::ptrdiff_t(at), entry);
    }

    // Removes the entry at the place; the place of the one after it. A block
    // left with a quarter of its room or less joins its next one when both
    // fit in half a block, so erases do not leave a trail of tiny blocks.
    Place EraseAt(Place place)
    {
        ForgetLastFound();
        Block& block = blocks[place.block];
        const uint32_t slot = block[place.at].slot;
        block.erase(block.begin() + std::ptrdiff_t(place.at));
        --held;
        FreeSlot(slot);
        if (block.empty()) {
            blocks.erase(blocks.begin() + std::ptrdiff_t(place.block));
            if (!lasts.empty())
                lasts.erase(lasts.begin() + std::ptrdiff_t(place.block));
            return Place{place.block, 0};
        }
        if (place.block + 1 < blocks.size() && block.size() + blocks[place.block + 1].size() <= kBlockSize / 2) {
            Block& next = blocks[place.block + 1];
            block.insert(block.end(), next.begin(), next.end());
            blocks.erase(blocks.begin() + std::ptrdiff_t(place.block + 1));
            lasts.erase(lasts.begin() + std::ptrdiff_t(place.block + 1));
        }
        if (!lasts.empty())
            lasts[place.block] = blocks[place.block].back().key;
        if (place.at == blocks[place.block].size())
            return Place{place.block + 1, 0};
        return place;
    }
    // The first entry whose key is not less than the key.
    Place LowerBound(const Key& key) const
    {
        // The first block whose last key is not less than the key holds it.
        // Most maps have one block, whose last key alone answers.
        const size_t count = blocks.size();
        size_t found = 0;
        if (count == 1) {
            found = blocks[0].back().key < key ? 1 : 0;
        } else {
            const Key* first = lasts.data();
            size_t n = count;
            while (n > 0) {
                const size_t half = n / 2;
                if (first[half] < key) {
                    first += half + 1;
                    n -= half + 1;
                } else {
                    n = half;
                }
            }
            found = size_t(first - lasts.data());
        }
        if (found == count)
            return End();
        // The first entry of the block whose key is not less than the key.
        const Block& block = blocks[found];
        const Entry* entries = block.data();
        const Entry* first = entries;
        size_t n = block.size();
        while (n > 0) {
            const size_t half = n / 2;
            if (first[half].key < key) {
                first += half + 1;
                n -= half + 1;
            } else {
                n = half;
            }
        }
        return Place{found, size_t(first - entries)};
    }
    Place Find(const Key& key) const
    {
        if (blocks.empty())
            return End();
        // The last key answers without a search: runs of a file and most
        // edits work on it.
        const Key& highest = HighestKey();
        if (!(highest < key) && !(key < highest))
            return Place{blocks.size() - 1, blocks.back().size() - 1};
        const Place place = LowerBound(key);
        return place == End() || key < blocks[place.block][place.at].key ? End() : place;
    }

    Value& ValueAt(uint32_t slot)
    {
        return *std::launder(reinterpret_cast<Value*>(chunks[slot >> kChunkBits]->bytes +
                                                      size_t(slot & (kChunkSize - 1)) * sizeof(Value)));
    }
    const Value& ValueAt(uint32_t slot) const { return const_cast<StableSortedMap*>(this)->ValueAt(slot); }

    template <typename... From>
    uint32_t NewSlot(const From&... from)
    {
        uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            if ((used & (kChunkSize - 1)) == 0)
                chunks.push_back(NewChunk());
            slot = used++;
        }
        new (chunks[slot >> kChunkBits]->bytes + size_t(slot & (kChunkSize - 1)) * sizeof(Value)) Value(from...);
        return slot;
    }
    static ChunkPtr NewChunk()
    {
        return ChunkPtr(new (RecycledAllocator<Chunk>().allocate(1)) Chunk);
    }
    void FreeSlot(uint32_t slot)
    {
        ValueAt(slot).~Value();
        freeSlots.push_back(slot);
    }

    Vector<Block> blocks;  // ascending keys, none empty
    // The last key of each block, for the searches, once the map has had two
    // blocks: a map of one block (most of them) reads its last key from the
    // block, and so asks the allocator for nothing here.
    Vector<Key> lasts;
    size_t held = 0;       // entries over all blocks
    Vector<ChunkPtr> chunks;
    Vector<uint32_t> freeSlots;
    uint32_t used = 0;  // slots ever handed out
};
