// StaffAttrMask: the notation info of a staff or staff style, an alternate
// notation applied to one layer: its kind (0 = none), the layer and thirteen
// option flags. The staff record keeps the flags in single bits of its
// notation word, flag word D, and (inverted) flag words B and A.
//
// The value has the layout of AltNotationInfo (records/alternate_notation.h),
// which names options 1 and 2 the extra settings and options 3-13 the
// switches S1-S11; the two convert byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

struct AltNotationInfo;

constexpr int32_t kStaffAttrOptionCount = 13;

#pragma pack(push, 1)

// 19 bytes, packed.
struct StaffAttrMask {
    int32_t kind = 0;  // 0 = no alternate notation
    int16_t layer = 0;
    uint8_t option1 = 0;
    uint8_t option2 = 1;
    uint8_t option3 = 1;
    uint8_t option4 = 1;
    uint8_t option5 = 1;
    uint8_t option6 = 1;   // markings of the styled layer
    uint8_t option7 = 1;
    uint8_t option8 = 1;
    uint8_t option9 = 1;
    uint8_t option10 = 1;
    uint8_t option11 = 1;  // markings of the other layers
    uint8_t option12 = 1;
    uint8_t option13 = 1;

    // Kind, layer and option 1 zero; options 2-13 set.
    StaffAttrMask() = default;

    // Option n counted from 1; 0 outside 1-13.
    uint8_t GetOption(int32_t n) const;
    void SetOption(int32_t n, uint8_t value);

    AltNotationInfo ToAltNotationInfo() const;
    static StaffAttrMask FromAltNotationInfo(const AltNotationInfo& info);
};
static_assert(sizeof(StaffAttrMask) == 19);
static_assert(offsetof(StaffAttrMask, option1) == 6);
static_assert(offsetof(StaffAttrMask, option13) == 18);

#pragma pack(pop)

// Kind, layer and options 1 to `options` equal (every field by default).
bool NotationInfoEqual(const StaffAttrMask& a, const StaffAttrMask& b, int32_t options = kStaffAttrOptionCount);

// The notation word as records written before flag word D existed keep it:
// bits 0-3 kind, 4-7 layer, bits 8-12 options 1-5 in order, bit 15 option 6.
// Bits 13 and 14 hold no option; options 7-13 have no place in it.
constexpr int32_t kOldNotationWordOptions = 6;
// Kind, layer and options 1-6 from the word; options 7-13 keep their values.
void ReadOldNotationWord(uint16_t word, StaffAttrMask* info);
// The word with kind, layer and options 1-6 written; bits 13-14 kept.
uint16_t WriteOldNotationWord(uint16_t word, const StaffAttrMask& info);
// Kind, layer and the six option bits of two older-layout words equal.
bool OldNotationWordsEqual(uint16_t a, uint16_t b);
