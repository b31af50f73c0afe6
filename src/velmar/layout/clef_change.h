// Changing the clefs stored for staves: the clef a frame holder gives a staff
// measure and the mid-measure clef lists. The clef tool calls these for every
// clef it places, changes, moves or deletes, and region paste collects the
// clef changes of a copied region and applies them again where it pastes.
// Each works on the current part inside an undoable edit its caller opens.
#pragma once

#include <cstdint>

#include "velmar/layout/clef_list.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/stvlist_relocatable.h"

struct EREGION;

// Where a clef goes: the region only (the clef in force after it is put
// back), until the next clef change, or to the end of the piece.
enum : int16_t {
    kClefChangeRegionOnly = 0,
    kClefChangeToNextChange = 1,
    kClefChangeToEnd = 2,
};

// Passed as the horizontal offset: a new mid-measure clef takes the default.
constexpr int16_t kClefDefaultOffsetMarker = int16_t(0x8000);
// The default horizontal offset of a new mid-measure clef, VVPU.
constexpr int16_t kMidMeasureClefOffset = -45;

#pragma pack(push, 2)
// One clef change of a staff: where it lies and the full list entry.
struct ClefChange {
    int16_t staff = 0;
    int16_t measure = 0;
    CLEFENUM entry;
};
#pragma pack(pop)
static_assert(sizeof(ClefChange) == 16);
// Moved by its bytes when the list grows.
STV_LIST_RELOCATABLE(ClefChange);

using ClefChangeList = STVLIST<ClefChange>;

// The record at the index; a zero-filled record outside the list.
ClefChange GetClefChangeAt(const ClefChangeList& list, int32_t index);

// Places a clef at the region's start for every staff of the region.
// `optionFlag` is the clef option flag (frame holder bit 0, entry 0x10),
// `offset` the horizontal offset of a new mid-measure clef or
// kClefDefaultOffsetMarker, `yOffset` its vertical offset (nonzero also lets
// the entry be moved vertically). Answers the region's start measure after a
// region-only run or when the clef was carried forward for no staff;
// otherwise the measure where carrying it forward stopped (the first measure
// not changed, or one past the last measure): once a staff's clef was carried
// forward, the later staves of the region are left alone.
int16_t ApplyClefChange(const EREGION& region, int16_t mode, int16_t clef, int16_t showMode, int16_t percent,
                        bool optionFlag, int16_t offset, int16_t yOffset);
// When the cell's clef list has no entry 1: entry 0's clef, show mode, size
// and option flag go into the holder itself and the list is deleted; then the
// tool selection list is cleared. A cell without a list is left alone.
bool CollapseSingleClefList(int16_t staff, int16_t measure);
// Drops the cell's clef changes inside the measure: the clef at its start
// (entry 0 of its list) becomes the holder's own clef. True when a list was
// there.
bool DropMidMeasureClefs(int16_t staff, int16_t measure);
// The cell's clef-list id; 0 without a holder or without a list.
uint16_t ClefListIdOf(int16_t staff, int16_t measure);
// The clef stored as the staff's own in its staff record.
void SetStaffFirstClef(int16_t staff, int16_t clef);
// The clef changes inside the region (the list is emptied first); with
// `withStart` also the clef in force at its start. True when any was found.
bool CollectClefChanges(const EREGION& region, ClefChangeList* out, bool withStart);
// Each record placed again, region only, from its measure and position to the
// destination region's end.
void ReapplyClefChanges(const ClefChangeList& changes, const EREGION& destination);
int32_t CountClefListEntries(uint16_t listId);
// Stores the entry as entry 0 when the list exists.
bool SaveFirstClefEntry(uint16_t listId, const CLEFENUM& entry);
// The clef of entry 0; 0 when there is none.
int16_t FirstClefOfList(uint16_t listId);

// How a horizontal position maps onto a measure's time.
struct ClefPositioning {
    int32_t width = 0;        // the measure's width, VVPU
    uint16_t flags = 0;       // MeasPosToVdu's flags
    int32_t minDuration = 0;  // the shortest step
};
// The VDU position of a horizontal position in the measure, never below 0.
int32_t PositionToVdu(const ClefPositioning& data, int32_t x, int16_t staff, int16_t measure);
