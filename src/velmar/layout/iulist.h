// An instruments-used list: which staves a view or a staff system shows, top
// to bottom. Slot N (1-based) of list L names a staff; translating a slot from
// one list to another is how selections, pasting and drawing move between
// views and systems.
//
// So far reading only: loading a list of the current document and part, and
// the slot lookups on a loaded list and on the stored lists.
#pragma once

#include <cstdint>

#include "velmar/layout/instused.h"
#include "velmar/util/stvlist.h"

// List ids.
constexpr uint16_t kScoreIUList = 0;
constexpr uint16_t kFirstReservedIUList = 65400;  // the companion of list 0
constexpr uint16_t kLastReservedIUList = 65408;

// A slot kind of -1 matches any kind.
constexpr int16_t kAnySlotKind = -1;

class IULIST : public STVLIST<INSTUSED> {
public:
    // An empty list with that id, then loaded.
    explicit IULIST(uint16_t listId = kScoreIUList);

    // Replaces the slots with the stored list `listId` of the current document
    // and part (one slot per pair of incidences); the number of slots.
    int32_t Load(uint16_t listId);

    uint16_t GetID() const { return id; }

    // The staff at a 1-based slot; 0 for slots <= 0, past the end, at an end
    // marker, or (kind >= 0) of another kind. The slot record is copied out
    // whenever the slot exists.
    int16_t GetInstFromSlot(int32_t slot, int16_t kind = kAnySlotKind, INSTUSED* out = nullptr) const;
    // The first slot from 1 that holds the staff (with that kind, when given);
    // the walk ends at the first slot answering 0. 0 when not found.
    int16_t GetSlotFromInst(int16_t staff, int16_t kind = kAnySlotKind, INSTUSED* out = nullptr) const;
    // The slots before the first one answering 0 (kind -1), or how many of
    // those have the kind.
    int16_t CountSlots(int16_t kind = kAnySlotKind) const;

private:
    uint16_t id = kScoreIUList;
};

// True for the reserved view lists 65400 to 65408; in them slot 1 is a
// placeholder, never a usable staff slot.
bool IsSpecialInstListId(uint16_t listId);

// The same lookups on the stored lists of the current document and part,
// loaded for each call.
int16_t GetInstFromSlot(uint16_t listId, int32_t slot, int16_t kind = kAnySlotKind, INSTUSED* out = nullptr);
int16_t GetSlotFromInst(uint16_t listId, int16_t staff, int16_t kind = kAnySlotKind, INSTUSED* out = nullptr);
int16_t CountInstSlots(uint16_t listId, int16_t kind = kAnySlotKind);
