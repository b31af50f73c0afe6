// Articulation assignments (detail record 1009, entry-attached): an entry
// carries one per articulation, naming the definition and adding per-use
// offsets. Assignment `index` of an entry occupies incidents 2*index and
// 2*index + 1. Linked parts may move or hide an assignment on their own (the
// four offset words and bit 0 of the flags); the definition id and the
// reserved words stay shared with the score. No operation opens an edit of
// its own; all work on the current document and part.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"

constexpr uint16_t kArticAssignTag = 1009;
// Bit of `flags`: the assignment is hidden.
constexpr uint16_t kArticAssignHidden = 0x0001;

struct ArticAssign : TypedDetailRecord<ArticAssign, kArticAssignTag, 2> {
    int16_t imrkdef = 0;   // the definition id (other record 121)
    int16_t posadd = 0;    // horizontal offset added to the symbol's position
    int16_t posadder = 0;
    int16_t noteadd = 0;
    int16_t lonoadd = 0;
    uint16_t flags = 0;
    uint16_t reserved[4] = {};  // carried unchanged

    ArticAssign() = default;
    // Zeroed, then assignment `index` of `entry` loaded.
    ArticAssign(int32_t entry, int16_t index) { Load(entry, index); }

    // Loads both incidences of the assignment; true only when both were
    // there. `count` receives the entry's number of assignments.
    bool Load(int32_t entry, int16_t index, int16_t* count = nullptr);
    // Stores over an existing index, unlinking in the current part (unless
    // `keepLinks`) the groups whose fields change; the mask is stored only
    // then. Refuses entry 0 and a negative index: nothing is stored.
    bool SaveForPart(int32_t entry, int16_t index, bool keepLinks) const;
    // Appends the assignment to the entry: its index, -1 for entry 0 or
    // without a document.
    int16_t Create(int32_t entry) const;

    // Position group: the four offset words; visibility: bit 0 of flags.
    static const UnlinkGroups* GetUnlinkGroups();
    static void MakeUnlinkMask(ArticAssign* mask, bool empty, int32_t linkGroup);
    static void MakeCompareMask(ArticAssign* mask, int32_t linkGroup);

    bool IsHidden() const { return (flags & kArticAssignHidden) != 0; }
    // The assignment against the current part's copy: the LinkState of
    // CompareArticAssignWithParts (nothing to compare for entry 0 or an
    // index with bit 15).
    static int32_t CompareWithPart(int32_t entry, int16_t index);
};
static_assert(sizeof(ArticAssign) == 20);

// 2*index; an index with bit 15 set passes through as the append request.
int16_t ArticAssignIndexToIncident(int16_t index);

bool DeleteArticAssign(int32_t entry, int16_t index);
bool DeleteAllArticAssigns(int32_t entry);
bool EntryHasArticAssigns(int32_t entry);
bool ArticAssignExists(int32_t entry, int16_t index);
int16_t CountArticAssigns(int32_t entry);
// The next assignment of the document after (entry, index), in key order;
// (0, -1) starts at the first. At the end both become 0.
bool NextArticAssign(int32_t& entry, int16_t& index);
// The previous assignment before (entry, index); (-1, 0x7FFF) starts after
// the last. Both become 0 at the start.
bool PreviousArticAssign(int32_t& entry, int16_t& index);
// The next assignment of the same entry after `index` (-1 starts at the
// first); `index` becomes -1 at the end.
bool NextArticAssignOfEntry(int32_t entry, int16_t& index);
// The assignment's LinkState over both incidences; kLinkStateNothingToCompare
// for entry 0 or a negative index.
int32_t CompareArticAssignWithParts(int32_t entry, int16_t index);
