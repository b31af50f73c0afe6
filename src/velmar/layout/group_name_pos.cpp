/*
 * Packs the default position of a group name into two offsets and one flag word, where each setter
 * replaces its own bits and keeps the others.
 */
#include "velmar/layout/group_name_pos.h"

void GroupNamePos::InitWith(int16_t h, int16_t v, int32_t justify, int32_t align, bool flag15)
{
    SetOffsets(h, v);
    flag = 0;
    SetJustifyBits(justify);
    SetAlignBits(align);
    SetFlagBit15(flag15);
}

void GroupNamePos::GetOffsets(int16_t* h, int16_t* v) const
{
    if (h)
        *h = horizAdjust;
    if (v)
        *v = vertAdjust;
}

void GroupNamePos::SetJustifyBits(int32_t value)
{
    flag = uint16_t((flag & ~kGroupNamePosJustifyMask) | (value & kGroupNamePosJustifyMask));
}

void GroupNamePos::SetAlignBits(int32_t value)
{
    // An align value of 2 is stored as 0x10; bits of the value above the lowest two are dropped.
    flag = uint16_t((flag & ~kGroupNamePosAlignMask) | ((value & 0x3) << kGroupNamePosAlignShift));
}

void GroupNamePos::SetFlagBit15(bool on)
{
    flag = on ? uint16_t(flag | kGroupNamePosFlag15) : uint16_t(flag & ~kGroupNamePosFlag15);
}
