/*
 * Builds and hands out blocks of item-selection settings: Init gives a block its neutral values,
 * and SetDefaults starts from Init and switches on the default choices. Two shared blocks are
 * created on first request and then live for the whole run, and a single switch byte decides which
 * of them callers get as the active one. As the switch starts off, the second block is active
 * until SetItemSelectionSwitch turns it on. MakeCurrent writes to the first block whatever the
 * switch says.
 */
#include "velmar/maps/item_selection_flags.h"

#include <cstring>

namespace {

constexpr int32_t kInitOptionWordA = 12;
constexpr int16_t kInitOptionWordB = 84;
constexpr int32_t kInitOptionMode = 2;

// What the program-wide copies select by default (0-based flag indexes).
constexpr int32_t kDefaultMeasureFlags[] = {2, 4, 9, 10};
constexpr int32_t kDefaultMeasureItemFlags[] = {1, 2, 3};
constexpr int32_t kDefaultClefMode = 1;

// The switch: a byte, off at start-up.
uint8_t itemSelectionSwitch = 0;

ItemSelectionFlags MakeDefaultSelectionFlags()
{
    ItemSelectionFlags flags;
    flags.SetDefaults();
    return flags;
}

}  // namespace

ItemSelectionFlags::ItemSelectionFlags()
{
    Init();
}

void ItemSelectionFlags::Init()
{
    std::memset(entryDetailFlags, 0, sizeof entryDetailFlags);
    notes.Clear();
    std::memset(measureFlags, 0, sizeof measureFlags);
    std::memset(measureItemFlags, 0, sizeof measureItemFlags);
    staffStyleFlag = 0;
    staffListExpressionFlag = 0;
    otherItemFlags[0] = otherItemFlags[1] = 0;
    copySharedFrames = 0;
    layerFillMode = 0;
    regionEventMode = 0;
    regionEventVoices = 0;
    regionEventStaff = 0;
    framePass = 0;
    framePassWords[0] = framePassWords[1] = 0;
    framePassFlag = 0;
    std::memset(options, 0, sizeof options);
    optionWordA = kInitOptionWordA;
    optionWordB = kInitOptionWordB;
    optionMode = kInitOptionMode;
    for (ItemTransferKindEntry& entry : entryDetailTransfers)
        entry = ItemTransferKindEntry{};
    for (ItemTransferEntry& entry : measureItemTransfers)
        entry = ItemTransferEntry{};
    for (ItemTransferEntry& entry : measureAttrTransfers)
        entry = ItemTransferEntry{};
}

void ItemSelectionFlags::SetDefaults()
{
    Init();
    // Replaces the cleared options from Init with freshly constructed ones, so the two assignments
    // below must come after it.
    notes = TransposeOptions{};
    notes.entriesFlag = 1;
    notes.clefMode = kDefaultClefMode;
    // Filling with the byte value 1 sets every flag to exactly 1 because each flag is a single
    // byte.
    std::memset(entryDetailFlags, 1, sizeof entryDetailFlags);
    for (int32_t index : kDefaultMeasureFlags)
        measureFlags[index] = 1;
    for (int32_t index : kDefaultMeasureItemFlags)
        measureItemFlags[index] = 1;
}

void ItemSelectionFlags::MakeCurrent() const
{
    *GetFirstItemSelectionFlags() = *this;
}

ItemSelectionFlags* GetFirstItemSelectionFlags()
{
    // Built once, on the first call; later calls return the same address, so changes made through
    // the pointer are seen by every caller.
    static ItemSelectionFlags first = MakeDefaultSelectionFlags();
    return &first;
}

ItemSelectionFlags* GetSecondItemSelectionFlags()
{
    static ItemSelectionFlags second = MakeDefaultSelectionFlags();
    return &second;
}

ItemSelectionFlags* GetActiveItemSelectionFlags()
{
    return itemSelectionSwitch ? GetFirstItemSelectionFlags() : GetSecondItemSelectionFlags();
}

bool GetItemSelectionSwitch()
{
    return itemSelectionSwitch != 0;
}

void SetItemSelectionSwitch(bool on)
{
    itemSelectionSwitch = on ? 1 : 0;
}
