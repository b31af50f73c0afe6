/*
 * Starts a new mask with every group of staff attributes selected.
 */
#include "velmar/util/staff_attr_mask.h"

StaffAttrMask::StaffAttrMask()
{
    for (int32_t i = 0; i < kStaffAttrGroupCount; ++i)
        groupFlags[i] = 1;
}
