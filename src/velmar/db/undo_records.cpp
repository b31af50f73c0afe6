#include "velmar/db/undo_records.h"

#include <cstring>

#include "velmar/db/entry_record_list.h"
#include "velmar/db/undo_transaction_list.h"

void UndoBuffer::Set(const void* bytes, int32_t length)
{
    SetCount(0, false);
    if (!bytes || length <= 0)
        return;
    if (Append(length, static_cast<const unsigned char*>(bytes), true) < 0)
        SetCount(0, false);
}

void EntryUndoRecord::ApplyUndo(EntryRecordList* entries) const
{
    if (!entries)
        return;
    switch (kind) {
    case kUndoChangeCreated:
        entries->RemoveEntryNoUndo(entryNumber);
        break;
    case kUndoChangeDeleted:
        entries->PutEntryNoUndo(entryNumber, savedImage);
        break;
    case kUndoChangeChanged:
        entries->ReplaceEntryNoUndo(entryNumber, savedImage);
        break;
    default:
        break;
    }
}

void EntryUndoRecord::ApplyRedo(EntryRecordList* entries) const
{
    if (!entries)
        return;
    switch (kind) {
    case kUndoChangeCreated:
        entries->PutEntryNoUndo(entryNumber, savedImage);
        break;
    case kUndoChangeDeleted:
        entries->RemoveEntryNoUndo(entryNumber);
        break;
    case kUndoChangeChanged:
        entries->ReplaceEntryNoUndo(entryNumber, newImage);
        break;
    default:
        break;
    }
}
