/*
 * Accepts any pointer but null, without looking at the memory behind it.
 */
#include "velmar/util/zalib/is_valid_pointer.h"

bool IsValidPointer(const void* pointer)
{
    return pointer != nullptr;
}
