// ItemSelectionFlags: which kinds of items region copy, paste, clearing and
// the mass edits take along, with the transposition options of a paste and
// the prepared transfer lists. 640 packed bytes: other code reads its fields
// by byte offset.
//
// Two program-wide copies live for the whole run, built with SetDefaults;
// a program-wide switch chooses which one is active.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/maps/transpose_options.h"

constexpr int32_t kItemSelectionFlagCount = 24;
constexpr int32_t kItemSelectionOptionBytes = 35;
constexpr int32_t kEntryDetailTransferCount = 14;   // 13 kinds and the all-zero end
constexpr int32_t kMeasureItemTransferCount = 13;   // 12 items and the -1 end
constexpr int32_t kMeasureAttrTransferCount = 9;    // 8 attributes and the -1 end

#pragma pack(push, 1)

// A prepared entry-detail transfer: the detail kind's entry copied with its
// last word. 26 bytes.
struct ItemTransferKindEntry {
    int32_t mask = 0;
    int16_t secondMask = 0;
    int16_t words[10] = {};
};
static_assert(sizeof(ItemTransferKindEntry) == 26);

// A prepared measure-item or measure-attribute transfer: a tag (-1 ends the
// list) and its choice. 5 bytes; new entries are (-1, 0).
struct ItemTransferEntry {
    int32_t tag = -1;
    uint8_t value = 0;
};
static_assert(sizeof(ItemTransferEntry) == 5);

struct ItemSelectionFlags {
    uint8_t entryDetailFlags[kItemSelectionFlagCount];    // one per entry-detail kind
    TransposeOptions notes;                               // the entries and how they change
    uint8_t measureFlags[kItemSelectionFlagCount];        // measure options (key and time signatures, ...)
    uint8_t measureItemFlags[kItemSelectionFlagCount];    // measure-attached items (ossias, text blocks, ...)
    uint8_t staffStyleFlag;                               // assign the clip's staff styles
    uint8_t staffListExpressionFlag;
    uint8_t otherItemFlags[2];
    uint8_t copySharedFrames;
    int32_t layerFillMode;
    int32_t regionEventMode;                              // 1 = voice values, 2 = one staff
    int16_t regionEventVoices;
    int16_t regionEventStaff;
    uint8_t framePass;
    int16_t framePassWords[2];
    uint8_t framePassFlag;
    uint8_t options[kItemSelectionOptionBytes];           // choice bytes and pass switches
    int32_t optionWordA;                                  // 12 on Init
    int16_t optionWordB;                                  // 84 on Init
    int32_t optionMode;                                   // 2 on Init
    ItemTransferKindEntry entryDetailTransfers[kEntryDetailTransferCount];
    ItemTransferEntry measureItemTransfers[kMeasureItemTransferCount];
    ItemTransferEntry measureAttrTransfers[kMeasureAttrTransferCount];

    // The initial values (Init).
    ItemSelectionFlags();
    // Copies and assignment take every field in order, the transposition
    // options with a mapping of their own.
    ItemSelectionFlags(const ItemSelectionFlags& other) = default;
    ItemSelectionFlags& operator=(const ItemSelectionFlags& other) = default;
    ~ItemSelectionFlags() = default;

    // Everything 0 except optionWordA 12, optionWordB 84, optionMode 2 and
    // the transfer entries (their own new values); the options are cleared.
    void Init();
    // The program-wide defaults: Init, then the options cleared with the
    // entries flag and the clef mode 1, every entry-detail flag 1, measure
    // flags 2, 4, 9 and 10 and measure-item flags 1, 2 and 3 set (0-based).
    void SetDefaults();
    // Assigns this block to the first program-wide copy.
    void MakeCurrent() const;
};
static_assert(sizeof(ItemSelectionFlags) == 640);
static_assert(offsetof(ItemSelectionFlags, notes) == 24);
static_assert(offsetof(ItemSelectionFlags, measureFlags) == 50);
static_assert(offsetof(ItemSelectionFlags, measureItemFlags) == 74);
static_assert(offsetof(ItemSelectionFlags, staffStyleFlag) == 98);
static_assert(offsetof(ItemSelectionFlags, layerFillMode) == 103);
static_assert(offsetof(ItemSelectionFlags, options) == 121);
static_assert(offsetof(ItemSelectionFlags, optionWordA) == 156);
static_assert(offsetof(ItemSelectionFlags, entryDetailTransfers) == 166);
static_assert(offsetof(ItemSelectionFlags, measureItemTransfers) == 530);
static_assert(offsetof(ItemSelectionFlags, measureAttrTransfers) == 595);

#pragma pack(pop)

// The two program-wide copies, built with SetDefaults on first use.
ItemSelectionFlags* GetFirstItemSelectionFlags();
ItemSelectionFlags* GetSecondItemSelectionFlags();
// The first copy while the switch is on, else the second.
ItemSelectionFlags* GetActiveItemSelectionFlags();
bool GetItemSelectionSwitch();
void SetItemSelectionSwitch(bool on);
