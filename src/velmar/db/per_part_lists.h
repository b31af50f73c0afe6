// One element per part id under one cmper (or cmper pair): element 0 holds
// the score's data, element p that of linked part p. The managers that keep
// parts apart hold one of these per key; the element is an incident list
// (parts unshared) or a record list with its unlink masks (parts partially
// shared, PartialSharedPair in unlink_masks.h).
//
// The index is the part id itself, so there is no part id field. The list
// only grows: a store for part p reaches element p, growing the list to p + 1
// elements (new ones empty); elements stay while the document lives. A part
// id at or beyond the count has stored nothing; a negative one (bit 15 set)
// names no part and reaches no element.
//
// Most keys of a document are never stored for a linked part: the score's
// element lives inside the object, and the elements of the linked parts go
// to a list of their own, made on the first store for a part.
//
// The statistics have the names of eDatabaseObject's but are not virtual:
// every holder knows the type it holds, and one of these lives in every key
// of a tag, so it carries no table of virtual functions.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

template <typename Element>
class PerPartLists {
public:
    PerPartLists() = default;
    PerPartLists(const PerPartLists& other) { CopyFrom(other); }
    PerPartLists& operator=(const PerPartLists& other)
    {
        if (this != &other) {
            ReleaseLinked();
            CopyFrom(other);
        }
        return *this;
    }
    ~PerPartLists() { ReleaseLinked(); }

    int32_t CountParts() const
    {
        if (reach == kNothingReached)
            return 0;
        return reach == kScoreReached ? 1 : 1 + Linked()->GetCount();
    }
    bool HasPart(int16_t partId) const { return partId >= 0 && partId < CountParts(); }

    // The element of a part for reading: null for a negative part id or one
    // that has stored nothing here.
    Element* Part(int16_t partId)
    {
        if (!HasPart(partId))
            return nullptr;
        return partId == 0 ? &score : Linked()->GetItems() + (partId - 1);
    }
    const Element* Part(int16_t partId) const { return const_cast<PerPartLists*>(this)->Part(partId); }
    Element* Score() { return Part(0); }
    const Element* Score() const { return Part(0); }

    // The element of a part for writing: grows the list to partId + 1 elements
    // when it is shorter. Null for a negative part id or when the heap refuses.
    // Growing moves the elements of the linked parts: pointers to them taken
    // before are stale afterwards (the score's element stays where it is).
    Element* ReachPart(int16_t partId)
    {
        if (partId < 0)
            return nullptr;
        if (reach == kNothingReached)
            reach = kScoreReached;
        if (partId == 0)
            return &score;
        if (reach == kScoreReached) {
            STVLIST<Element>* linked = new (std::nothrow) STVLIST<Element>;
            if (!linked)
                return nullptr;
            reach = reinterpret_cast<uintptr_t>(linked);
        }
        STVLIST<Element>* linked = Linked();
        if (partId > linked->GetCount() && !linked->SetCount(int32_t(partId), false))
            return nullptr;
        return linked->GetItems() + (partId - 1);
    }

    // The statistics sum the elements' figures. An element that holds a record
    // list and a mask list is counted through its two lists directly.
    int32_t GetMemorySize() const
    {
        int32_t size = int32_t(sizeof(*this));
        if (HasLinked())
            size += int32_t(sizeof(STVLIST<Element>)) + Linked()->GetAllocated();
        return size + Sum([](const auto& o) { return o.GetMemorySize(); });
    }
    int32_t CountObjects() const
    {
        return 1 + Sum([](const auto& o) { return o.CountObjects(); });
    }
    int32_t CountRecords() const
    {
        return Sum([](const auto& o) { return o.CountRecords(); });
    }
    int32_t GetUnusedMemory() const
    {
        const int32_t spare =
            HasLinked() ? Linked()->GetAllocated() - Linked()->GetCount() * int32_t(sizeof(Element)) : 0;
        return spare + Sum([](const auto& o) { return o.GetUnusedMemory(); });
    }

private:
    // What `reach` holds besides the address of the linked parts' list.
    static constexpr uintptr_t kNothingReached = 0;
    static constexpr uintptr_t kScoreReached = 1;

    bool HasLinked() const { return reach > kScoreReached; }
    STVLIST<Element>* Linked() const { return reinterpret_cast<STVLIST<Element>*>(reach); }

    void ReleaseLinked()
    {
        if (HasLinked())
            delete Linked();
        reach = kNothingReached;
    }
    void CopyFrom(const PerPartLists& other)
    {
        score = other.score;
        reach = other.reach;
        if (other.HasLinked()) {
            STVLIST<Element>* linked = new (std::nothrow) STVLIST<Element>(*other.Linked());
            // Without room for the linked parts' copy, the copy keeps the score's element.
            reach = linked ? reinterpret_cast<uintptr_t>(linked) : kScoreReached;
        }
    }

    template <typename Figure>
    int32_t Sum(Figure figure) const
    {
        int32_t total = 0;
        const int32_t parts = CountParts();
        for (int16_t i = 0; i < parts; ++i) {
            const Element& e = *Part(i);
            if constexpr (requires { e.records; e.masks; })
                total += figure(e.records) + figure(e.masks);
            else
                total += figure(e);
        }
        return total;
    }

    Element score;
    // kNothingReached, kScoreReached, or the list of the elements of parts 1
    // and up (element p at index p - 1).
    uintptr_t reach = kNothingReached;
};
