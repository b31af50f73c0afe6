#include "velmar/db/document_table.h"

#include <strings.h>

#include "velmar/services/view_services.h"
#include "velmar/db/document_bookmark_menu.h"
#include "velmar/db/document_vi_presets.h"
#include "velmar/util/stvlist_relocatable.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_stream_store.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/undo_transaction_list.h"

EDOCREC::EDOCREC() = default;
EDOCREC::EDOCREC(const EDOCREC& other) = default;
EDOCREC& EDOCREC::operator=(const EDOCREC& other) = default;
EDOCREC::~EDOCREC() = default;

namespace {

// A whole row: the bookkeeping followed by the document's bookmark menu. A
// copied row has the bookmarks but no menu.
struct DocumentTableRow : EDOCREC {
    DocumentBookmarkMenu bookmarkMenu;
    // Kept outside the copied bookkeeping: a row copied in never changes it.
    uint32_t opening = 0;
    // Set when the row was made default and nothing has written to it since:
    // every write to a row clears it, a copy in and a handed-out bookmark
    // menu included. Such a row need not be made default again.
    bool untouchedDefault = false;
};

}  // namespace

// Moved as raw bytes by STVLIST: what a row owns lies on the heap (texts,
// presets, the bookmark list, a menu handle) and nothing points back into it.
STV_LIST_RELOCATABLE(DocumentTableRow);

namespace {

// The table starts with its placeholder row, as after PushDocumentTableCount
// at start-up.
STVLIST<DocumentTableRow>& Table()
{
    static STVLIST<DocumentTableRow>* table = [] {
        auto* made = new STVLIST<DocumentTableRow>();
        made->SetCount(1);
        return made;
    }();
    return *table;
}

int32_t rememberedRowCount = 1;
// The last opening given out; never reset, so no two openings of a run share one.
uint32_t lastOpening = 0;

bool InRange(int16_t document)
{
    return document > 0 && document < Table().GetCount();
}

DocumentTableRow& Row(int16_t document)
{
    return Table().GetItems()[document];
}

// The row of the current document; null when none is current or it is out
// of range.
DocumentTableRow* CurrentRow()
{
    return InRange(CurrentDocumentNumber) ? &Row(CurrentDocumentNumber) : nullptr;
}

// A default row, free, without bookmarks, streams or an opening.
void MakeDefaultRow(int16_t document)
{
    DocumentTableRow& row = Row(document);
    row.~DocumentTableRow();
    new (&row) DocumentTableRow();
    row.untouchedDefault = true;
    ClearDocumentStreams(document);
}

// The row of a document about to be written to.
DocumentTableRow& WrittenRow(int16_t document)
{
    DocumentTableRow& row = Row(document);
    row.untouchedDefault = false;
    return row;
}

// The undo history keeps its levels and trimmed marks in the rows, and
// reaches the current document's history through the document list.
void InstallUndoDocumentServices()
{
    static const UndoDocumentServices services = {
        [](int16_t document) { return uint32_t(GetDocumentUndoLevel(document)); },
        [](int16_t document, uint32_t level) { SetDocumentUndoLevel(document, int32_t(level)); },
        [](int16_t document) {
            if (InRange(document))
                WrittenRow(document).historyTrimmed = 1;
        },
        []() -> UndoTransactionList* {
            eDocRec* doc = GetDocumentList().ReachCurrentDocRec();
            return doc ? &doc->GetUndoTransactionList() : nullptr;
        },
    };
    SetUndoDocumentServices(&services);
}

}  // namespace

int16_t AllocateDocument()
{
    STVLIST<DocumentTableRow>& table = Table();
    int32_t index = 1;
    while (index < table.GetCount() && table.GetItems()[index].inUse)
        ++index;
    if (index == table.GetCount()) {
        if (table.GetCount() >= INT16_MAX || table.Add(DocumentTableRow()) != index)
            return 0;
    } else if (table.GetItems()[index].untouchedDefault) {
        // Made default when it was freed and not written since: only what is
        // kept outside the table under its number goes, as a remake would do.
        ClearDocumentStreams(int16_t(index));
    } else {
        // A freed row holds nothing of the document it had; made default again all the same.
        MakeDefaultRow(int16_t(index));
    }
    DocumentTableRow& row = WrittenRow(int16_t(index));
    row.inUse = 1;
    if (++lastOpening == 0)
        ++lastOpening;
    row.opening = lastOpening;
    // A new row always starts in the score; done here and not in a row copy,
    // so copies made elsewhere never switch parts behind their caller's back.
    SetCurrentPartID(0, false);
    return int16_t(index);
}

uint32_t GetDocumentOpening(int16_t document)
{
    return InRange(document) && Row(document).inUse ? Row(document).opening : 0;
}

DocumentIdentity CurrentDocumentIdentity()
{
    return DocumentIdentity{CurrentDocumentNumber, GetDocumentOpening(CurrentDocumentNumber)};
}

bool FreeDocumentRecord(int16_t document)
{
    if (!InRange(document))
        return false;
    MakeDefaultRow(document);
    return true;
}

bool GetDocumentRecord(EDOCREC& row, int16_t document)
{
    if (!InRange(document)) {
        row = EDOCREC();
        return false;
    }
    row = static_cast<const EDOCREC&>(Row(document));
    if (document == CurrentDocumentNumber)
        row.dirtyState = CurrentDocumentDirtyState;
    return true;
}

const EDOCREC* PeekDocumentRecord(int16_t document)
{
    return InRange(document) ? &Row(document) : nullptr;
}

void SetDocumentRecord(const EDOCREC& row, int16_t document)
{
    if (!InRange(document))
        return;
    static_cast<EDOCREC&>(WrittenRow(document)) = row;
    if (document == CurrentDocumentNumber)
        CurrentDocumentDirtyState = row.dirtyState;
}

DocumentBookmarkMenu* GetDocumentBookmarkMenu(int16_t document)
{
    // Handed out to be written to.
    return InRange(document) ? &WrittenRow(document).bookmarkMenu : nullptr;
}

int32_t CountDocuments(bool openOnly)
{
    const STVLIST<DocumentTableRow>& table = Table();
    if (!openOnly)
        return table.GetCount();
    int32_t open = 0;
    for (int32_t i = 1; i < table.GetCount(); ++i)
        open += table.GetItems()[i].inUse ? 1 : 0;
    return open;
}

int16_t GetNextDocument(int16_t document)
{
    const STVLIST<DocumentTableRow>& table = Table();
    if (document < 0 || document >= table.GetCount())
        return 0;
    for (int32_t i = document + 1; i < table.GetCount(); ++i) {
        if (table.GetItems()[i].inUse)
            return int16_t(i);
    }
    return 0;
}

int16_t FindDocumentByFile(const VELMARFILE& file)
{
    const STVLIST<DocumentTableRow>& table = Table();
    for (int32_t i = 1; i < table.GetCount(); ++i) {
        const DocumentTableRow& row = table.GetItems()[i];
        if (row.inUse && strcasecmp(row.file.GetPath(), file.GetPath()) == 0)
            return int16_t(i);
    }
    return 0;
}

int16_t FindDocumentByState(uint8_t state)
{
    const STVLIST<DocumentTableRow>& table = Table();
    for (int32_t i = 1; i < table.GetCount(); ++i) {
        if (table.GetItems()[i].inUse == state)
            return int16_t(i);
    }
    return 0;
}

int32_t CountOtherCleanDocuments(bool close)
{
    int32_t clean = 0;
    // Closing a document may free rows, never add any; each row is read afresh.
    for (int32_t i = 1; i < Table().GetCount(); ++i) {
        const DocumentTableRow& row = Table().GetItems()[i];
        if (!row.inUse || i == CurrentDocumentNumber || row.dirtyState != kDocumentUnchanged)
            continue;
        ++clean;
        if (close)
            GetViewServices().closeDocument(int16_t(i));
    }
    return clean;
}

void PushDocumentTableCount()
{
    STVLIST<DocumentTableRow>& table = Table();
    table.SetCount(0);
    table.SetCount(rememberedRowCount);
    InstallUndoDocumentServices();
}

void PopDocumentTableCount()
{
    STVLIST<DocumentTableRow>& table = Table();
    rememberedRowCount = table.GetCount();
    table.SetCount(0);
}

void ResetDocumentTable()
{
    CurrentDocumentNumber = 0;
    CurrentDocumentDirtyState = kDocumentUnchanged;
    rememberedRowCount = 1;
    ClearAllDocumentStreams();
    PushDocumentTableCount();
}

void SetDocumentDirty(int16_t document, int32_t state)
{
    if (document == CurrentDocumentNumber && document > 0) {
        CurrentDocumentDirtyState = state;
        return;
    }
    if (InRange(document))
        WrittenRow(document).dirtyState = state;
}

int32_t GetDocumentDirty(int16_t document)
{
    if (document == CurrentDocumentNumber && document > 0)
        return CurrentDocumentDirtyState;
    return InRange(document) ? Row(document).dirtyState : 0;
}

int32_t GetUndoLevel()
{
    return GetDocumentUndoLevel(CurrentDocumentNumber);
}

int32_t GetDocumentUndoLevel(int16_t document)
{
    return InRange(document) ? Row(document).undoLevel : 0;
}

void SetUndoLevel(int32_t level)
{
    SetDocumentUndoLevel(CurrentDocumentNumber, level);
}

void SetDocumentUndoLevel(int16_t document, int32_t level)
{
    if (InRange(document))
        WrittenRow(document).undoLevel = level;
}

bool GetUndoHistoryTrimmed()
{
    const DocumentTableRow* row = CurrentRow();
    return row && row->historyTrimmed != 0;
}

void SetUndoHistoryTrimmed()
{
    if (DocumentTableRow* row = CurrentRow()) {
        row->untouchedDefault = false;
        row->historyTrimmed = 1;
    }
}

bool IsScoreFileType(int32_t fileKind)
{
    return fileKind == 1 || fileKind == 11 || fileKind == 29 || fileKind == 30;
}
