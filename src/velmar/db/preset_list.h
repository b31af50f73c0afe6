// PresetList: the preset files a document carries, each kept under a 16-bit
// number, with the operations that record undo.
#pragma once

#include <cstdint>

#include "velmar/db/file_list.h"

class UndoTransactionList;

class PresetList : public FileList {
public:
    PresetList() = default;
    PresetList(const PresetList& other) = default;
    PresetList& operator=(const PresetList& other) = default;
    ~PresetList() override;

    // Deletes every kept file from disk, then empties the list.
    void Clear() { DeleteAllFiles(); }

    // Each operation below records into the history (none with a null
    // history) and then marks the current document changed.
    // Sets the entry and records its creation. A number already held is
    // replaced; the kept file it named (see NoteKeptFile) is deleted unless
    // undo is being recorded or another entry names it.
    void CreateWithUndo(uint16_t number, const VELMARFILE& file, UndoTransactionList* history);
    // Reads the entry number from the file's first two bytes (this machine's
    // byte order), then CreateWithUndo; answers the number. An unreadable
    // file gives number 0.
    uint16_t CreateFromFile(const VELMARFILE& file, UndoTransactionList* history);
    // Records the change from the stored entry (an empty file object, added
    // first, when the number is not held) to the new one and sets it.
    void SaveWithUndo(uint16_t number, const VELMARFILE& file, UndoTransactionList* history);
    // When held: removes the entry and records its deletion; true. A missing
    // number records nothing and leaves the document's changed state alone.
    bool DeleteWithUndo(uint16_t number, UndoTransactionList* history);
};
