/*
 * Converts an alternate notation setting between the StaffAttrMask value, AltNotationInfo and the
 * older 16-bit notation word, and compares settings in the first and last of these forms. One
 * table of member pointers gives access to the options by number, so the loops here need no code
 * per option.
 */
#include "velmar/records/staff_attr_mask.h"

#include <cstring>

#include "velmar/records/alternate_notation.h"

static_assert(sizeof(AltNotationInfo) == sizeof(StaffAttrMask));

namespace {

// Entry n - 1 must be option n, since GetOption and SetOption index by number alone.
uint8_t StaffAttrMask::* const kStaffAttrOptions[kStaffAttrOptionCount] = {
    &StaffAttrMask::option1,  &StaffAttrMask::option2,  &StaffAttrMask::option3, &StaffAttrMask::option4,
    &StaffAttrMask::option5,  &StaffAttrMask::option6,  &StaffAttrMask::option7, &StaffAttrMask::option8,
    &StaffAttrMask::option9,  &StaffAttrMask::option10, &StaffAttrMask::option11, &StaffAttrMask::option12,
    &StaffAttrMask::option13,
};

// The bit of each option 1-6 in the older notation word.
constexpr uint16_t kOldNotationOptionBits[kOldNotationWordOptions] = {0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x8000};
constexpr uint16_t kOldNotationKindLayer = 0x00FF;
constexpr uint16_t kOldNotationUnusedBits = 0x6000;

}  // namespace

uint8_t StaffAttrMask::GetOption(int32_t n) const
{
    if (n < 1 || n > kStaffAttrOptionCount)
        return 0;
    return this->*kStaffAttrOptions[n - 1];
}

void StaffAttrMask::SetOption(int32_t n, uint8_t value)
{
    // A number outside 1-13 is ignored, so nothing past the table is reached.
    if (n >= 1 && n <= kStaffAttrOptionCount)
        this->*kStaffAttrOptions[n - 1] = value;
}

AltNotationInfo StaffAttrMask::ToAltNotationInfo() const
{
    AltNotationInfo info;
    info.kind = uint32_t(kind);
    info.layer = layer;
    info.extra1 = option1;
    info.extra2 = option2;
    // Option 3 goes to s[0] and option 13 to s[10].
    for (int32_t n = 3; n <= kStaffAttrOptionCount; ++n)
        info.s[n - 3] = GetOption(n);
    return info;
}

StaffAttrMask StaffAttrMask::FromAltNotationInfo(const AltNotationInfo& info)
{
    StaffAttrMask mask;
    mask.kind = int32_t(info.kind);
    mask.layer = info.layer;
    mask.option1 = info.extra1;
    mask.option2 = info.extra2;
    for (int32_t n = 3; n <= kStaffAttrOptionCount; ++n)
        mask.SetOption(n, info.s[n - 3]);
    return mask;
}

bool NotationInfoEqual(const StaffAttrMask& a, const StaffAttrMask& b, int32_t options)
{
    if (a.kind != b.kind || a.layer != b.layer)
        return false;
    // Stored values are compared, so 1 and 2 differ though both are nonzero; numbers past 13 read
    // as 0 on both sides.
    for (int32_t n = 1; n <= options; ++n)
        if (a.GetOption(n) != b.GetOption(n))
            return false;
    return true;
}

void ReadOldNotationWord(uint16_t word, StaffAttrMask* info)
{
    if (!info)
        return;
    info->kind = int32_t(word & 0x000Fu);
    info->layer = int16_t((word >> 4) & 0x000Fu);
    // For example, 0x8123 gives kind 3, layer 2, options 1 and 6 set and options 2-5 cleared.
    for (int32_t n = 1; n <= kOldNotationWordOptions; ++n)
        info->SetOption(n, (word & kOldNotationOptionBits[n - 1]) != 0 ? 1 : 0);
}

uint16_t WriteOldNotationWord(uint16_t word, const StaffAttrMask& info)
{
    // Starting from bits 13-14 alone drops the old option bits, so the loop only has to set. Kind
    // and layer keep their low four bits: kind 17 would be stored as 1.
    uint16_t result = uint16_t((word & kOldNotationUnusedBits) | (uint16_t(info.kind) & 0x000Fu) |
                               ((uint16_t(info.layer) & 0x000Fu) << 4));
    for (int32_t n = 1; n <= kOldNotationWordOptions; ++n)
        if (info.GetOption(n) != 0)
            result = uint16_t(result | kOldNotationOptionBits[n - 1]);
    return result;
}

bool OldNotationWordsEqual(uint16_t a, uint16_t b)
{
    // The mask is 0x9FFF, so 0x2001 and 0x4001 count as equal; the assertion keeps the kind and
    // layer bits in the comparison.
    constexpr uint16_t kCompared = uint16_t(~kOldNotationUnusedBits);
    static_assert((kCompared & kOldNotationKindLayer) == kOldNotationKindLayer);
    return (a & kCompared) == (b & kCompared);
}
