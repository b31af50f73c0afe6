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
#pragma once

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/util/stvlist.h"

template <typename Element>
class PerPartLists : public STVLIST<Element>, public eDatabaseObject {
public:
    PerPartLists() = default;
    PerPartLists(const PerPartLists& other) : STVLIST<Element>(other), eDatabaseObject() {}
    PerPartLists& operator=(const PerPartLists& other)
    {
        STVLIST<Element>::Assign(other);
        return *this;
    }
    ~PerPartLists() override = default;

    int32_t CountParts() const { return this->count; }
    bool HasPart(int16_t partId) const { return partId >= 0 && partId < this->count; }

    // The element of a part for reading: null for a negative part id or one
    // that has stored nothing here.
    Element* Part(int16_t partId) { return HasPart(partId) ? this->GetItems() + partId : nullptr; }
    const Element* Part(int16_t partId) const { return HasPart(partId) ? this->GetItems() + partId : nullptr; }
    Element* Score() { return Part(0); }
    const Element* Score() const { return Part(0); }

    // The element of a part for writing: grows the list to partId + 1 elements
    // when it is shorter. Null for a negative part id or when the heap refuses.
    // Growing moves the elements: pointers taken before are stale afterwards.
    Element* ReachPart(int16_t partId)
    {
        if (partId < 0)
            return nullptr;
        if (partId >= this->count && !this->SetCount(int32_t(partId) + 1, false))
            return nullptr;
        return this->GetItems() + partId;
    }

    // The statistics sum the elements' figures. An element that holds a record
    // list and a mask list is counted through its two lists directly.
    int32_t GetMemorySize() const override
    {
        return int32_t(sizeof(*this)) + Sum([](const eDatabaseObject& o) { return o.GetMemorySize(); });
    }
    int32_t CountObjects() const override
    {
        return 1 + Sum([](const eDatabaseObject& o) { return o.CountObjects(); });
    }
    int32_t CountRecords() const override
    {
        return Sum([](const eDatabaseObject& o) { return o.CountRecords(); });
    }
    int32_t GetUnusedMemory() const override
    {
        const int32_t spare = this->allocated - this->count * int32_t(sizeof(Element));
        return spare + Sum([](const eDatabaseObject& o) { return o.GetUnusedMemory(); });
    }

private:
    template <typename Figure>
    int32_t Sum(Figure figure) const
    {
        int32_t total = 0;
        for (int32_t i = 0; i < this->count; ++i) {
            const Element& e = this->GetItems()[i];
            if constexpr (requires { e.records; e.masks; })
                total += figure(e.records) + figure(e.masks);
            else
                total += figure(e);
        }
        return total;
    }
};
