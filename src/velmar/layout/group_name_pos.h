// GroupNamePos: where a staff group's name sits by default, kept twice with
// the document options (full and abbreviated names). A sibling of the staff
// name position NAMEPOS with the same offset words, but with its alignment
// in bits 3-4, no in-use bit and no record of its own.
#pragma once

#include <cstdint>

enum : uint16_t {
    kGroupNamePosJustifyMask = 0x0007,
    kGroupNamePosAlignMask = 0x0018,
    kGroupNamePosAlignShift = 3,
    kGroupNamePosFlag15 = 0x8000,
};

struct GroupNamePos {
    int16_t horizAdjust = 0;  // VVPU
    int16_t vertAdjust = 0;   // VVPU
    uint16_t flag = 0;
    uint16_t reserved = 0;

    // Sets the offsets, clears the flag word, then sets the three fields.
    void InitWith(int16_t h, int16_t v, int32_t justify, int32_t align, bool flag15);
    void GetOffsets(int16_t* h, int16_t* v) const;
    void SetOffsets(int16_t h, int16_t v)
    {
        horizAdjust = h;
        vertAdjust = v;
    }
    int32_t GetJustifyBits() const { return flag & kGroupNamePosJustifyMask; }
    void SetJustifyBits(int32_t value);
    int32_t GetAlignBits() const { return (flag & kGroupNamePosAlignMask) >> kGroupNamePosAlignShift; }
    void SetAlignBits(int32_t value);
    bool GetFlagBit15() const { return (flag & kGroupNamePosFlag15) != 0; }
    void SetFlagBit15(bool on);
};
static_assert(sizeof(GroupNamePos) == 8);
