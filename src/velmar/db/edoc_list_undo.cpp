// The undo forms of the document list: thin forwards to the undo history of
// the current document (or of the document given), re-applying images
// through the document's own record lists.
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/undo_apply_target.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/db/document_hooks.h"

namespace {

// The document record as the undo history sees it while it re-applies
// images: its tag lists, entries, texts, graphics and presets, changed
// without recording.
class eDocRecUndoTarget : public UndoApplyTarget {
public:
    explicit eDocRecUndoTarget(eDocRec& doc) : doc(doc) {}

    OtherRecMgr* GetOtherTagManager(int16_t tag, UndoTransactionList* history) override
    {
        return doc.GetOtherTagList().GetMgr(tag, history);
    }
    DetailRecMgr* GetDetailTagManager(uint16_t tag, UndoTransactionList* history) override
    {
        return doc.GetDetailTagList().GetRecMgr(tag, history);
    }
    EntryRecordList* GetUndoEntryRecordList() override { return &doc.GetEntryRecordList(); }

    void CreateTextNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text) override
    {
        doc.GetTextTagList().CreateNoUndo(tag, number, text);
    }
    void SaveTextNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text) override
    {
        doc.GetTextTagList().SaveNoUndo(tag, number, text);
    }
    void DeleteTextNoUndo(uint16_t tag, uint16_t number) override { doc.GetTextTagList().DeleteNoUndo(tag, number); }

    void CreateGraphicNoUndo(uint16_t number, const FileListEntry& entry) override
    {
        doc.GetGraphicList().Set(number, entry.file);
    }
    void SaveGraphicNoUndo(uint16_t number, const FileListEntry& entry) override
    {
        doc.GetGraphicList().Set(number, entry.file);
    }
    void DeleteGraphicNoUndo(uint16_t number) override { doc.GetGraphicList().Erase(number); }
    // Presets with the record-undo flag clear: a re-created preset marks the
    // document changed, a saved one does not.
    void CreatePresetNoUndo(uint16_t number, const FileListEntry& entry) override
    {
        doc.GetPresetList().SetAndMarkDirty(number, entry.file);
    }
    void SavePresetNoUndo(uint16_t number, const FileListEntry& entry) override
    {
        doc.GetPresetList().Set(number, entry.file);
    }
    void DeletePresetNoUndo(uint16_t number) override { doc.GetPresetList().Erase(number); }
    // The options follow the option records just restored, the default-font
    // table with them (it is read beside the options wherever a document's
    // records are its source, as on opening or switching documents).
    void ReloadDocumentOptions() override
    {
        if (GetDocumentHooks().loadOptions)
            GetDocumentHooks().loadOptions();
    }

private:
    eDocRec& doc;
};

// After an undo or redo: the document is at `level`; it is clean exactly
// when that is the level at which it was saved.
void SetUndoState(int16_t document, uint32_t level)
{
    EDOCREC row;
    if (!GetDocumentRecord(row, document))
        return;
    row.undoLevel = int32_t(level);
    row.dirtyState = row.undoLevel == row.savedUndoLevel ? kDocumentUnchanged : kDocumentChanged;
    SetDocumentRecord(row, document);
}

}  // namespace

bool eDocList::ClearAllUndoHistories()
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if (eDocRec* doc = GetItems()[i].Get())
            doc->GetUndoTransactionList().Clear();
    return true;
}

uint32_t eDocList::BeginUndoTransaction(int32_t undoId, int32_t toolId, const void* data, int16_t length,
                                        const char* name)
{
    UndoTransactionList* history = GetCurrentUndoList();
    return history ? history->Begin(undoId, toolId, data, length, name) : 0;
}

bool eDocList::EndUndoTransaction(uint8_t keepWhenEmpty, uint8_t)
{
    UndoTransactionList* history = GetCurrentUndoList();
    return history ? history->End(keepWhenEmpty != 0) : false;
}

bool eDocList::CancelUndoTransaction()
{
    eDocRec* doc = GetCurrentDocRec();
    if (!doc)
        return false;
    UndoTransactionList& history = doc->GetUndoTransactionList();
    if (!history.HoldsOpenTransaction() || OpenUndoTransaction.document != CurrentDocumentNumber)
        return false;
    eDocRecUndoTarget target(*doc);
    history.Cancel(&target);
    return true;
}

bool eDocList::UndoLastTransaction()
{
    eDocRec* doc = GetCurrentDocRec();
    if (!doc)
        return false;
    UndoTransactionList& history = doc->GetUndoTransactionList();
    eDocRecUndoTarget target(*doc);
    const uint32_t number = history.Undo(&target);
    if (number == 0)
        return false;
    SetUndoState(CurrentDocumentNumber, history.GetPreviousNumber(number, true));
    return true;
}

bool eDocList::RedoNextTransaction()
{
    eDocRec* doc = GetCurrentDocRec();
    if (!doc)
        return false;
    UndoTransactionList& history = doc->GetUndoTransactionList();
    eDocRecUndoTarget target(*doc);
    const uint32_t number = history.Redo(&target);
    if (number == 0)
        return false;
    SetUndoState(CurrentDocumentNumber, number);
    return true;
}

uint32_t eDocList::GetNextUndoTransactionNumber(uint32_t number, uint8_t includeHidden) const
{
    const UndoTransactionList* history = GetCurrentUndoList();
    return history ? history->GetNextNumber(number, includeHidden != 0) : 0;
}

uint32_t eDocList::GetPreviousUndoTransactionNumber(uint32_t number, uint8_t includeHidden) const
{
    const UndoTransactionList* history = GetCurrentUndoList();
    return history ? history->GetPreviousNumber(number, includeHidden != 0) : 0;
}

uint32_t eDocList::GetLastUndoTransactionNumber() const
{
    const UndoTransactionList* history = GetCurrentUndoList();
    return history ? history->GetLastNumber() : 0;
}

bool eDocList::MergeUndoTransactions(uint32_t first, uint32_t last, int32_t undoId)
{
    UndoTransactionList* history = GetCurrentUndoList();
    if (!history)
        return false;
    history->Merge(first, last, undoId);
    return true;
}

bool eDocList::MergeUndoTransactionsInto(uint32_t target, uint32_t first, uint32_t last, int32_t undoId)
{
    UndoTransactionList* history = GetCurrentUndoList();
    if (!history)
        return false;
    history->MergeInto(target, first, last, undoId);
    return true;
}

int32_t eDocList::CountUndoTransactionsUpTo(int16_t document, uint32_t number) const
{
    const eDocRec* doc = GetDocRec(document);
    return doc ? doc->GetUndoTransactionList().CountUpTo(number) : 0;
}

int32_t eDocList::CountCurrentUndoChanges() const
{
    const UndoTransactionList* history = GetCurrentUndoList();
    return history ? history->CountCurrentChanges() : 0;
}

bool eDocList::DeleteUndoTransactions(int16_t document, uint32_t first, uint32_t last)
{
    eDocRec* doc = GetDocRec(document);
    return doc ? doc->GetUndoTransactionList().DeleteRange(first, last) : false;
}

uint32_t eDocList::BeginImplicitUndoTransaction()
{
    UndoTransactionList* history = GetCurrentUndoList();
    return history ? history->BeginImplicit() : 0;
}

void eDocList::EndImplicitUndoTransaction(uint32_t number)
{
    if (UndoTransactionList* history = GetCurrentUndoList())
        history->EndImplicit(number);
}

bool eDocList::IsUndoTransactionEmpty(uint32_t number) const
{
    const UndoTransactionList* history = GetCurrentUndoList();
    return history ? history->IsEmpty(number) : true;
}

void eDocList::AddSpecialEdit(const SpecialEditUndoRecord& edit)
{
    if (UndoTransactionList* history = GetCurrentUndoList())
        history->RecordSpecialEdit(edit);
}

bool eDocList::GetCurrentUndoTransactionInfo(DocUndoInfo& info) const
{
    const uint32_t open = GetCurrentUndoTransaction();
    return GetUndoTransactionInfo(open ? open : uint32_t(GetDocumentUndoLevel(CurrentDocumentNumber)), info);
}

bool eDocList::GetUndoTransactionInfo(uint32_t number, DocUndoInfo& info) const
{
    const UndoTransactionList* history = GetCurrentUndoList();
    if (!history || !history->Describe(number, info))
        return false;
    // Only the saved level is read: the row is looked at where it is, not
    // copied out with its presets (every edit's end describes its step, and
    // each copy would make and free a block of several kilobytes).
    if (const EDOCREC* row = PeekDocumentRecord(CurrentDocumentNumber))
        info.savedUndoLevel = uint32_t(row->savedUndoLevel);
    return true;
}

int32_t eDocList::FindUndoTransactionIndex(int16_t document, uint32_t number) const
{
    const eDocRec* doc = GetDocRec(document);
    if (!doc)
        return -1;
    const UndoTransactionList& history = doc->GetUndoTransactionList();
    for (int32_t i = 0; i < history.GetCount(); ++i)
        if (history.GetItems()[i].number >= number)
            return i;
    return -1;
}
