#include "velmar/db/preset_list.h"

#include <cstring>
#include <string>

#include "velmar/db/current_state.h"
#include "velmar/db/undo_transaction_list.h"

PresetList::~PresetList() = default;

void PresetList::CreateWithUndo(uint16_t number, const VELMARFILE& file, UndoTransactionList* history)
{
    // A number that repeats replaces its entry. The kept copy it named is
    // then reached by nothing, unless a recorded change can bring it back or
    // another entry names it too: otherwise it is deleted at once, so that a
    // document repeating one number leaves one file, not one per repeat.
    std::string replaced;
    const auto held = entries.find(number);
    if (held != entries.end() && std::strcmp(held->second.GetPath(), file.GetPath()) != 0)
        replaced = held->second.GetPath();
    CreateRecorded(number, file, history, &UndoTransactionList::RecordPresetChange);
    if (replaced.empty() || UndoRecordingState == kUndoRecordingOn)
        return;
    for (const auto& [other, named] : entries)
        if (replaced == named.GetPath())
            return;
    DeleteKeptFile(replaced.c_str());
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
