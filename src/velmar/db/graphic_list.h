// GraphicList: the files of the graphics placed in a document, each kept
// under a 16-bit graphic id, with the operations that record undo.
#pragma once

#include <cstdint>

#include "velmar/db/file_list.h"

class UndoTransactionList;

class GraphicList : public FileList {
public:
    GraphicList() = default;
    GraphicList(const GraphicList& other) = default;
    GraphicList& operator=(const GraphicList& other) = default;
    ~GraphicList() override;

    // Store: creates or replaces the entry, no undo, no dirty mark.
    VELMARFILE& Store(uint16_t id, const VELMARFILE& file) { return Set(id, file); }
    // Store, then marks the current document changed.
    VELMARFILE& Create(uint16_t id, const VELMARFILE& file) { return SetAndMarkDirty(id, file); }
    bool Contains(uint16_t id) const { return Exists(id); }
    uint16_t NextFreeId() const { return GetFreeNumber(); }
    // The walk over the kept files: id 0 starts at the lowest held id, any
    // other id goes to the one after it (NextId: it must be held). Sets the
    // id; false at the end, and false without copying for a file object that
    // carries an error status.
    bool NextFile(VELMARFILE* out, uint16_t* id) const;

    // The operations below store or remove and mark the current document
    // changed whatever the history answers; a null history records nothing.
    // Stores the file (replacing an entry there) and records its creation.
    void CreateWithUndo(uint16_t id, const VELMARFILE& file, UndoTransactionList* history);
    // CreateWithUndo under the next free id; answers the id, 0 (nothing
    // stored) when id 65,535 is held.
    uint16_t AddWithUndo(const VELMARFILE& file, UndoTransactionList* history);
    // Records the change from the stored file (an empty one, added first,
    // when the id is not held) to the new one, then stores the new one.
    void SaveWithUndo(uint16_t id, const VELMARFILE& file, UndoTransactionList* history);
    // False when the id is not held; otherwise records the deletion of the
    // stored file and removes the entry.
    bool DeleteWithUndo(uint16_t id, UndoTransactionList* history);

    // 0: the lowest held id; otherwise the id after the given one, which
    // must be held. 0 when there is none.
    uint16_t NextId(uint16_t id) const;

    // The same file kind and the same path text.
    static bool FilesEqual(const VELMARFILE& a, const VELMARFILE& b);
};
