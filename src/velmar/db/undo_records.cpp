#include "velmar/db/undo_records.h"

#include <cstring>

void UndoBuffer::Set(const void* bytes, int32_t length)
{
    SetCount(0, false);
    if (!bytes || length <= 0)
        return;
    if (Append(length, static_cast<const unsigned char*>(bytes), true) < 0)
        SetCount(0, false);
}
