// Mid-measure clef changes: CLEFLIST, the list of CLEFENUM entries that a
// frame holder names by id when its flag bit 10 is set. Other record 127,
// cmper = the list id, one 12-byte incidence per change in list order. A list
// belongs to exactly one holder; lists shared by several holders come only
// from older files and are separated by FixSharedClefLists (gfhold_repair.h).
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

constexpr uint16_t kClefListTag = 127;
// List ids run from 1 to 32766.
constexpr uint16_t kClefListIdLimit = 32767;

// Bits of CLEFENUM::flags.
enum : uint16_t {
    kClefEntryHidden = 0x0002,
    kClefEntryChangeOption = 0x0004,  // set by the clef tool's change dialog
    kClefEntryAlways = 0x0008,
    kClefEntryShownAtStart = 0x0010,  // drawn even at position 0
};

#pragma pack(push, 2)
struct CLEFENUM {
    int16_t clef = 0;
    int16_t clefVdu = 0;  // position in the measure
    int16_t yOffset = 0;  // VVPU
    int16_t percent = 0;  // clef size
    int16_t offset = 0;   // horizontal offset, VVPU
    uint16_t flags = 0;

    int16_t GetShowMode() const;
    // Mode 1 hides, mode 2 always shows; any other mode shows on change.
    void SetShowMode(int16_t mode);
    bool IsHidden() const { return GetShowMode() == 1; }
    bool IsAlwaysShown() const { return GetShowMode() == 2; }
    bool IsShownWhenChanged() const { return GetShowMode() == 0; }
};
#pragma pack(pop)
static_assert(sizeof(CLEFENUM) == 12);

class CLEFLIST : public STVLIST<CLEFENUM> {
public:
    CLEFLIST() = default;
    // Loads incidences 0, 1, 2 ... of the list until one is missing.
    explicit CLEFLIST(uint16_t id);
    CLEFLIST(const CLEFLIST&) = default;
    CLEFLIST& operator=(const CLEFLIST& other)
    {
        Assign(other);
        return *this;
    }

    // Replaces whatever the id holds with entry i as incidence i.
    void Save(uint16_t id) const;
    // Sorts by position (left alone when already in order) and removes every
    // entry at the position of the one kept before it, and, with dropRepeats,
    // every entry that repeats the clef kept before it unless it is always
    // shown.
    void Normalize(bool dropRepeats);
};

// A list id not yet in use: the first free id after the run of ids in use
// that starts at 1; 0 when none is free.
uint16_t NewClefListId();
bool ClefListExists(uint16_t id);
// Deletes every entry of the list; false when it does not exist.
bool DeleteStoredClefList(uint16_t id);
