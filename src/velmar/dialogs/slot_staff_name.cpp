/*
 * Turns a list slot into a staff number and that into a name; the overload taking a list id only
 * builds the list and delegates.
 */
#include "velmar/dialogs/slot_staff_name.h"

#include <cstring>

#include "velmar/layout/iulist.h"
#include "velmar/layout/placeholder_names.h"
#include "velmar/layout/staff_name_text.h"

int32_t GetSlotStaffName(uint16_t listId, int32_t slot, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    return GetSlotStaffName(IULIST(listId), slot, buffer, size);
}

int32_t GetSlotStaffName(const IULIST& list, int32_t slot, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    const int16_t staff = list.GetInstFromSlot(slot);
    if (staff == 0)
        return 0;
    int32_t length = GetStaffNameAt(staff, 1, buffer, size, true);
    // A length of zero or less counts as having no name and falls through to the placeholder.
    if (length > 0)
        return length;
    char placeholder[kPlaceholderNameSize] = {};
    MakeStaffPlaceholderName(staff, placeholder);
    std::strncpy(buffer, placeholder, size_t(size - 1));
    // strncpy adds no terminator when the placeholder fills all size - 1 characters.
    buffer[size - 1] = 0;
    return int32_t(std::strlen(buffer));
}
