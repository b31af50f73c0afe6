// An instruments-used list: which staves a view or a staff system shows, top
// to bottom, and how far each staff lies below the top of the system. Slot N
// (1-based) of list L names a staff; translating a slot from one list to
// another is how selections, pasting and drawing move between views and
// systems.
//
// List 0 is the score's; lists 1 to 32767 belong to staff systems; lists
// 65500 to 65507 are the staff sets of the continuous views. The reserved
// lists 65400 to 65408 are companions of list 0 and of the eight staff sets:
// each opens with a placeholder slot (staff 0x7FFF) that no copy or
// translation touches.
#pragma once

#include <cstdint>

#include "velmar/layout/instused.h"
#include "velmar/util/stvlist.h"

// List ids.
constexpr uint16_t kScoreIUList = 0;
constexpr uint16_t kFirstReservedIUList = 65400;  // the companion of list 0
constexpr uint16_t kLastReservedIUList = 65408;
constexpr uint16_t kFirstStaffSetIUList = 65500;  // -36
constexpr uint16_t kLastStaffSetIUList = 65507;   // -29
// NextInstListId starts before the first list from here.
constexpr uint16_t kBeforeFirstIUList = 65535;

// A slot kind of -1 matches any kind.
constexpr int16_t kAnySlotKind = -1;

class IULIST : public STVLIST<INSTUSED> {
public:
    // An empty list with that id, then loaded.
    explicit IULIST(uint16_t listId = kScoreIUList);
    IULIST(const IULIST& other);
    IULIST& operator=(const IULIST& other);

    // Replaces the slots with the stored list `listId` of the current document
    // and part (one slot per pair of incidences; an unpaired last incidence
    // is no slot); the number of slots.
    int32_t Load(uint16_t listId);
    // SaveAs under its own id, in step with the partner.
    bool Save() const;
    // Replaces the stored list `listId` with these slots. With sync, saving
    // list 0 also writes each slot into 65400 past its placeholder and its
    // non-staff slots.
    bool SaveAs(uint16_t listId, bool sync) const;

    uint16_t GetID() const { return id; }
    void SetID(uint16_t listId) { id = listId; }
    // Same id, same slots (INSTUSED::IsEqual).
    bool IsEqual(const IULIST& other) const;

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

    // Slot edits. SetSlot changes memory only; AppendSlot and InsertSlot
    // store as well (InsertSlot also into the companion list).
    bool SetSlot(int32_t slot, const INSTUSED& value);
    bool AppendSlot(const INSTUSED& value);
    bool InsertSlot(int32_t slot, const INSTUSED& value);

    // Distances (VVPU, negative downwards), slots 1-based; 0 outside.
    int32_t GetSlotDistance(int32_t slot) const;
    // Slot 1's distance, or the step from the slot above.
    int32_t GetSlotGap(int32_t slot) const;
    void SetSlotGap(int32_t slot, int32_t gap);
    // The step down to the next slot; 0 for the last slot and outside.
    int32_t GetGapBelow(int32_t slot) const;
    // Stores the distance held between the neighbours' (at most 0 for slot 1,
    // no lower limit for the last slot) and answers what was stored.
    int32_t SetSlotDistanceClamped(int32_t slot, int32_t distance);
    // Adds delta to slots from .. min(to, count).
    void OffsetSlotDistances(int32_t delta, int32_t from, int32_t to);
    // The largest distance; INT32_MIN for an empty list.
    int32_t GetTopDistance() const;
    // Moves the top staff to 0 and every other one up by top + offset;
    // answers the old top distance.
    int32_t NormalizeDistances(int32_t offset);
    // The smallest distance, hidden staves left out unless asked; 0 when
    // none lies below 0.
    int32_t GetLowestDistance(bool includeHidden) const;
    // The lowest bottom staff line of the shown staves in a system at their
    // sizes there (VVPU, at most 0).
    int32_t GetBottomOfStaves(int16_t system, bool includeHidden) const;
    // The staff of the first slot at or below the distance; 0 when none.
    int16_t GetInstAtDistance(int32_t distance, int16_t* kind) const;
    // The staff of the lowest slot (the first on ties); 0 when empty.
    int16_t GetBottomInst() const;
    // Walking up (down) from the staff's slot in the other list: this list's
    // slot of the first staff both lists hold; 0 when none.
    int16_t FindPrecedingSlot(int16_t staff, const IULIST& other) const;
    int16_t FindFollowingSlot(int16_t staff, const IULIST& other) const;
    // The slot in the other list (list 0 when none is given) of the staff at
    // a slot of this list.
    int16_t TranslateSlotTo(int32_t slot, const IULIST* other) const;
    // Inserts a staff of the score into a system's list at its score gaps (at
    // slot S, or below the nearest staff above it in the score); memory only.
    bool InsertStaffAt(int16_t staff, int32_t slot);
    // InsertStaffAt with the score's list given as it is stored now (list 0,
    // loaded by the caller, e.g. once for several insertions).
    bool InsertStaffAt(int16_t staff, int32_t slot, const IULIST& score);
    // Whether InsertStaffAt may insert the staff: the list is no score list
    // and does not hold the staff yet.
    bool TakesInsertedStaff(int16_t staff) const;
    // The free room above slot N and below slot M: for slot 1 the system's
    // top (withTop) or between-systems margin, else the gap; below the last
    // slot INT32_MIN. Outputs for slots outside the list stay unwritten.
    void GetSlotGaps(int32_t first, int32_t last, int32_t* gapAbove, int32_t* gapBelow, bool withTop) const;
    // Orders the slots top to bottom (largest distance first) when some pair
    // is out of order; true when it sorted.
    bool Sort();

private:
    uint16_t id = kScoreIUList;
};

// True for the reserved lists 65400 to 65408; in them slot 1 is a
// placeholder, never a usable staff slot.
bool IsSpecialInstListId(uint16_t listId);
// The reserved companion of a list: 0 -> 65400, 65500..65507 -> 65401..65408,
// any other id itself; and the way back.
uint16_t SpecialInstListIdFor(uint16_t listId);
uint16_t ListIdForReservedList(uint16_t listId);
// Lists 0 and 65500..65507 have a reserved companion.
bool HasReservedInstList(uint16_t listId);
// The distance a new staff at a 0-based slot index gets: 0 for the top,
// 104 - 420 x index below.
int32_t DefaultSlotDistance(int32_t slotIndex);

// The same lookups on the stored lists of the current document and part,
// loaded for each call.
int16_t GetInstFromSlot(uint16_t listId, int32_t slot, int16_t kind = kAnySlotKind, INSTUSED* out = nullptr);
int16_t GetSlotFromInst(uint16_t listId, int16_t staff, int16_t kind = kAnySlotKind, INSTUSED* out = nullptr);
int16_t CountInstSlots(uint16_t listId, int16_t kind = kAnySlotKind);
// The slot in list B of the staff and kind at a slot of list A; the slot
// itself when A = B; 0 when absent.
int16_t TranslateSlot(int32_t slot, uint16_t listA, uint16_t listB);

// Stored lists.
// Deletes slot index i; a reserved list left with its placeholder alone goes
// whole. With keepPair the partner's slot of the same staff goes too (lists
// 0 and 65400).
bool DeleteInstSlot(uint16_t list, int32_t slotIndex, bool keepPair);
// Deletes a list, with its reserved companion when pairFlag is set.
bool DeleteInstList(uint16_t list, bool pairFlag);
bool DeleteInstListAndPair(uint16_t list);
// Deletes every stored list from first to last.
void DeleteInstListRange(uint16_t first, uint16_t last, bool pairFlag);
// Removes a staff and pulls the staves below it up by its gap.
bool DeleteInstSlotClosingGap(uint16_t list, int32_t slot, bool closeGap);
// The stored list after (before) the id; false at the end.
bool NextInstListId(uint16_t* listId);
bool PrevInstListId(uint16_t* listId);
// Every slot after the top one takes its default distance.
void ResetInstListDistances(uint16_t list);
// Rebuilds the reserved companion of a list from the list.
bool CopyInstListToReservedList(uint16_t list);
// Replaces the destination (and its companion) with the source's slots;
// with deleteSource the source goes afterwards.
bool CopyInstListEx(uint16_t source, uint16_t destination, bool deleteSource);
bool CopyInstList(uint16_t source, uint16_t destination);
bool MoveInstList(uint16_t source, uint16_t destination);
// Sorts every stored list from first to last by distance and saves those
// that changed; true when any did.
bool SortInstListsByDistance(uint16_t first, uint16_t last);
// Puts the staves of every system list into score order, the distances
// staying with the positions; true when some list was out of order (without
// apply nothing changes).
bool ReorderSystemStavesToScore(bool apply);

// The document's staff-distance options (option record 111, incidence 2).
int16_t GetDefaultStaffDistance();
void SetDefaultStaffDistance(int16_t distance);
int16_t GetStaffOption2();
void SetStaffOption2(int16_t value);
uint8_t GetStaffOption3();
void SetStaffOption3(uint8_t value);
