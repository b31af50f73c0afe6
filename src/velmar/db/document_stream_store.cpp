/*
 * Keeps a two-level map, document number to id to file object, reached through the current
 * document's number except when clearing. The number alone is the key, so the document table
 * clears a number's entries when its row is freed or handed out again.
 */
#include "velmar/db/document_stream_store.h"

#include <map>

#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/util/velmarfile.h"

namespace {

using DocumentStreamStore = std::map<uint16_t, VELMARFILE>;

std::map<int16_t, DocumentStreamStore>& Stores()
{
    static std::map<int16_t, DocumentStreamStore> stores;
    return stores;
}

bool CurrentDocumentInTable()
{
    // The count includes placeholder row 0: with a count of 3, numbers 1 and 2 pass.
    return CurrentDocumentNumber >= 1 && CurrentDocumentNumber < CountDocuments(false);
}

}  // namespace

bool GetDocumentStream(uint16_t id, VELMARFILE* file)
{
    if (!CurrentDocumentInTable())
        return false;
    auto store = Stores().find(CurrentDocumentNumber);
    if (store == Stores().end())
        return false;
    auto entry = store->second.find(id);
    if (entry == store->second.end())
        return false;
    // A null `file` asks only whether the stream exists.
    if (file)
        *file = entry->second;
    return true;
}

void PutDocumentStream(uint16_t id, const VELMARFILE& file)
{
    if (!CurrentDocumentInTable())
        return;
    Stores()[CurrentDocumentNumber][id] = file;
}

bool RemoveDocumentStream(uint16_t id)
{
    auto store = Stores().find(CurrentDocumentNumber);
    if (store == Stores().end())
        return false;
    return store->second.erase(id) > 0;
}

void ClearDocumentStreams(int16_t document)
{
    Stores().erase(document);
}

void ClearAllDocumentStreams()
{
    Stores().clear();
}
