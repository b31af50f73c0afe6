// An ordered map from small keys to values that never move: the values live
// in chunks of a pool, and a sorted array of (key, slot) pairs orders them.
// A document holds one value per cmper or cmper pair of a tag, tens of
// thousands in a long score; a node of a tree map costs three links, a
// colour and the heap's own header beside each value, which for the small
// values here is as much again as the value. The array costs eight bytes a
// key, and the pool none beyond the value.
//
// The values keep their places while the map lives (as a tree map's do), so
// a reference taken before an insert or another key's erase stays good; an
// iterator does not survive an insert or an erase. Files bring their keys in
// ascending order, so most inserts append to the array; one in the middle
// moves the array's tail, eight bytes a key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <typename Key, typename Value>
class StableSortedMap {
    struct Entry {
        Key key;
        uint32_t slot;
    };
    // Small chunks: every tag's map holds one that is partly empty.
    static constexpr uint32_t kChunkBits = 6;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk {
        alignas(Value) unsigned char bytes[kChunkSize * sizeof(Value)];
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
        Iterator(Owner* owner, size_t at) : owner(owner), at(at) {}
        // A mutable iterator reads as a const one.
        operator Iterator<true>() const
            requires(!Const)
        {
            return Iterator<true>(owner, at);
        }

        reference operator*() const
        {
            const Entry& entry = owner->index[at];
            return reference(entry.key, owner->ValueAt(entry.slot));
        }
        pointer operator->() const { return pointer{**this}; }
        Iterator& operator++()
        {
            ++at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator was = *this;
            ++at;
            return was;
        }
        Iterator& operator--()
        {
            --at;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator was = *this;
            --at;
            return was;
        }
        bool operator==(const Iterator& other) const { return at == other.at; }
        bool operator!=(const Iterator& other) const { return at != other.at; }
        size_t Position() const { return at; }

    private:
        Owner* owner = nullptr;
        size_t at = 0;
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
        index.reserve(other.index.size());
        for (const Entry& entry : other.index)
            index.push_back(Entry{entry.key, NewSlot(other.ValueAt(entry.slot))});
        return *this;
    }
    ~StableSortedMap() { clear(); }

    bool empty() const { return index.empty(); }
    size_t size() const { return index.size(); }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, index.size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, index.size()); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    iterator lower_bound(const Key& key) { return iterator(this, LowerBound(key)); }
    const_iterator lower_bound(const Key& key) const { return const_iterator(this, LowerBound(key)); }
    iterator find(const Key& key) { return iterator(this, Find(key)); }
    const_iterator find(const Key& key) const { return const_iterator(this, Find(key)); }
    size_t count(const Key& key) const { return Find(key) == index.size() ? 0 : 1; }

    // The value of the key, made empty when the key is new.
    Value& operator[](const Key& key) { return *try_emplace(key).first; }

    // The value of the key and whether it was made here.
    std::pair<Value*, bool> try_emplace(const Key& key)
    {
        // Keys coming in ascending order append without a search.
        size_t at = index.size();
        if (!index.empty() && !(index.back().key < key)) {
            at = LowerBound(key);
            if (at < index.size() && !(key < index[at].key))
                return {&ValueAt(index[at].slot), false};
        }
        const uint32_t slot = NewSlot();
        index.insert(index.begin() + std::ptrdiff_t(at), Entry{key, slot});
        return {&ValueAt(slot), true};
    }

    // Removes the key and its value; the count removed.
    size_t erase(const Key& key)
    {
        const size_t at = Find(key);
        if (at == index.size())
            return 0;
        EraseAt(at);
        return 1;
    }
    // Removes the entry; the iterator to the one after it.
    iterator erase(const_iterator it)
    {
        EraseAt(it.Position());
        return iterator(this, it.Position());
    }

    void clear()
    {
        for (const Entry& entry : index)
            ValueAt(entry.slot).~Value();
        index.clear();
        index.shrink_to_fit();
        freeSlots.clear();
        freeSlots.shrink_to_fit();
        chunks.clear();
        chunks.shrink_to_fit();
        used = 0;
    }

private:
    void EraseAt(size_t at)
    {
        const uint32_t slot = index[at].slot;
        index.erase(index.begin() + std::ptrdiff_t(at));
        FreeSlot(slot);
    }
    size_t LowerBound(const Key& key) const
    {
        return size_t(std::lower_bound(index.begin(), index.end(), key,
                                       [](const Entry& entry, const Key& k) { return entry.key < k; }) -
                      index.begin());
    }
    size_t Find(const Key& key) const
    {
        // The last key answers without a search: runs of a file and most
        // edits work on it.
        if (!index.empty() && !(index.back().key < key) && !(key < index.back().key))
            return index.size() - 1;
        const size_t at = LowerBound(key);
        return at < index.size() && !(key < index[at].key) ? at : index.size();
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
                chunks.push_back(std::unique_ptr<Chunk>(new Chunk));
            slot = used++;
        }
        new (chunks[slot >> kChunkBits]->bytes + size_t(slot & (kChunkSize - 1)) * sizeof(Value)) Value(from...);
        return slot;
    }
    void FreeSlot(uint32_t slot)
    {
        ValueAt(slot).~Value();
        freeSlots.push_back(slot);
    }

    std::vector<Entry> index;  // ascending keys
    std::vector<std::unique_ptr<Chunk>> chunks;
    std::vector<uint32_t> freeSlots;
    uint32_t used = 0;  // slots ever handed out
};
