// StaffAttrMask: the notation info of a staff or staff style (an alternate
// notation applied to one layer) together with the group flags that say
// which groups of staff attributes a staff-style operation touches.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kStaffAttrGroupCount = 12;

#pragma pack(push, 1)

// 19 bytes, packed.
struct StaffAttrMask {
    int32_t kind = 0;     // 0 = no alternate notation
    int16_t layer = 0;
    uint8_t option1 = 0;
    uint8_t groupFlags[kStaffAttrGroupCount];

    // Kind, word and byte 0; every group flag 1.
    StaffAttrMask();
};
static_assert(sizeof(StaffAttrMask) == 19);
static_assert(offsetof(StaffAttrMask, groupFlags) == 7);

#pragma pack(pop)
