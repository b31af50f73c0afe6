#include "velmar/db/preset_list.h"

#include "velmar/db/undo_transaction_list.h"

PresetList::~PresetList() = default;

void PresetList::CreateWithUndo(uint16_t number, const VELMARFILE& file, UndoTransactionList* history)
{
    CreateRecorded(number, file, history, &UndoTransactionList::RecordPresetChange);
}

uint16_t PresetList::CreateFromFile(const VELMARFILE& file, UndoTransactionList* history)
{
    // The preset's own number is the file's first 16-bit word. The open and
    // the read are not checked: an unreadable file gives number 0, which the
    // walk from 0 never reaches.
    VELMARFILE reader(file);
    uint16_t number = 0;
    if (reader.Open(kFileOpenRead) == 0) {
        reader.Read(&number, int32_t(sizeof(number)));
        reader.Close();
    }
    CreateWithUndo(number, file, history);
    return number;
}

void PresetList::SaveWithUndo(uint16_t number, const VELMARFILE& file, UndoTransactionList* history)
{
    SaveRecorded(number, file, history, &UndoTransactionList::RecordPresetChange);
}

bool PresetList::DeleteWithUndo(uint16_t number, UndoTransactionList* history)
{
    return DeleteRecorded(number, history, &UndoTransactionList::RecordPresetChange);
}
