/*
 * Passes each recorded change to the FileList base together with RecordGraphicChange, the history
 * member to report through, and walks the held graphics in id order.
 */
#include "velmar/db/graphic_list.h"

#include <cstring>

#include "velmar/db/undo_transaction_list.h"

GraphicList::~GraphicList() = default;

void GraphicList::CreateWithUndo(uint16_t id, const VELMARFILE& file, UndoTransactionList* history)
{
    CreateRecorded(id, file, history, &UndoTransactionList::RecordGraphicChange);
}

uint16_t GraphicList::AddWithUndo(const VELMARFILE& file, UndoTransactionList* history)
{
    const uint16_t id = NextFreeId();
    // Past id 65,535 the next free id wraps to 0, which names no graphic:
    // storing there would replace one entry again and again.
    if (id == 0)
        return 0;
    CreateWithUndo(id, file, history);
    return id;
}

void GraphicList::SaveWithUndo(uint16_t id, const VELMARFILE& file, UndoTransactionList* history)
{
    SaveRecorded(id, file, history, &UndoTransactionList::RecordGraphicChange);
}

bool GraphicList::DeleteWithUndo(uint16_t id, UndoTransactionList* history)
{
    return DeleteRecorded(id, history, &UndoTransactionList::RecordGraphicChange);
}

uint16_t GraphicList::NextId(uint16_t id) const
{
    if (entries.empty())
        return 0;
    if (id == 0)
        return entries.begin()->first;
    // With ids 3 and 7 held, 3 gives 7 and 7 gives 0; 5 also gives 0, so deleting the current
    // entry before stepping ends a walk early.
    auto it = entries.find(id);
    if (it == entries.end())
        return 0;
    ++it;
    return it == entries.end() ? 0 : it->first;
}

bool GraphicList::NextFile(VELMARFILE* out, uint16_t* id) const
{
    if (!id)
        return false;
    const uint16_t next = NextId(*id);
    *id = next;
    if (next == 0)
        return false;
    const VELMARFILE& kept = entries.at(next);
    // The caller's id has already moved, so false with a nonzero id is an entry passed over, and
    // the walk can go on from it.
    if (kept.status != 0)
        return false;
    if (out)
        *out = kept;
    return true;
}

bool GraphicList::FilesEqual(const VELMARFILE& a, const VELMARFILE& b)
{
    // The path match is exact, letter case included; status plays no part.
    return a.fileKind == b.fileKind && std::strcmp(a.GetPath(), b.GetPath()) == 0;
}
