/*
 * Passes record operations on to the store of the document that CurrentDocumentNumber names, and
 * answers a failure value when there is no such store. Plain lookups never change the length of
 * the list. Creating forms come in two kinds: those built on ReachCurrentDocRec grow a short list
 * and carry on in the same call, while those built on GrowForCurrent grow it and give up, so only
 * a repeated call does the work. Where undo is recorded, the history passed along belongs to the
 * same store as the record. The current number is read afresh in each call, so it must stay put
 * through a series of related calls.
 */
#include "velmar/db/edoc_list.h"

#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/file_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_files.h"

// Element 0 is unused but counted, so holding document n takes n + 1 elements: a count of 3 holds
// documents 1 and 2, and asking for 5 sets the count to 6.
bool eDocList::GrowToDocument(int16_t document)
{
    if (document < 1)
        return false;
    if (document < GetCount())
        return true;
    // The sum is 32-bit because document 32767 needs a count of 32768, which int16_t cannot hold.
    return SetCount(int32_t(document) + 1);
}

eDocRec* eDocList::GrowToCurrentDocRec()
{
    if (!GrowToDocument(CurrentDocumentNumber))
        return nullptr;
    return GetCurrentDocRec();
}

// The result of the growth itself is dropped: true says only that the list was too short on entry.
// The caller therefore gives up even when the growth failed, and its next call tries again. False
// also covers a current number below 1, for which GetCurrentDocRec then answers null.
bool eDocList::GrowForCurrent()
{
    if (CurrentDocumentNumber < 1 || CurrentDocumentNumber < GetCount())
        return false;
    GrowToDocument(CurrentDocumentNumber);
    return true;
}

UndoTransactionList* eDocList::GetCurrentUndoList() const
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? &doc->GetUndoTransactionList() : nullptr;
}

// The store stays in the list, emptied, so the number can be filled again without growing. The
// file deletion stands outside the test and is called even for a number without a store.
void eDocList::ClearDocument(int16_t document)
{
    if (eDocRec* doc = GetDocRec(document))
        doc->ClearAll();
    // The document's own copies of its graphics and presets go with it, those
    // only its undo history still named included.
    DeleteKeptFilesOfDocument(document);
}

// Other records.

int16_t eDocList::FindOtherRecordFrom(OtherSearchRecord& search, int16_t incident)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetOtherTagList().FindRecordFrom(search, incident) : -1;
}

bool eDocList::NextOtherRecord(OtherCmperImage& image)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc && doc->GetOtherTagList().NextRecord(image);
}

int16_t eDocList::NextUsedOtherTag(int16_t tag) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetOtherTagList().NextUsedTag(tag) : 0;
}

int16_t eDocList::PreviousUsedOtherTag(int16_t tag) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetOtherTagList().PreviousUsedTag(tag) : 0;
}

int32_t eDocList::CountOtherRecords() const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetOtherTagList().CountRecords() : 0;
}

// May grow the list and hands the store's undo history to the manager lookup; FindMeasSpecListMgr
// does neither.
MeasSpecListMgr* eDocList::GetMeasSpecListMgr()
{
    eDocRec* doc = ReachCurrentDocRec();
    return doc ? doc->GetOtherTagList().GetMeasSpecListMgr(&doc->GetUndoTransactionList()) : nullptr;
}

OtherRecMgr* eDocList::FindOtherRecMgr(int16_t tag) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetOtherTagList().FindMgr(tag) : nullptr;
}

OtherRecClassicMgr* eDocList::FindOtherClassicMgr(int16_t tag) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetOtherTagList().FindClassicMgr(tag) : nullptr;
}

MeasSpecListMgr* eDocList::FindMeasSpecListMgr() const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetOtherTagList().FindMeasSpecListMgr() : nullptr;
}

// Detail records.

DetailRecMgr* eDocList::FindCurrentDetailRecMgr(uint16_t tag) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetDetailTagList().FindRecMgr(tag) : nullptr;
}

int16_t eDocList::CurrentLoadNextDetailRecord(DetailRecPre2007& record, int16_t incident) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetDetailTagList().LoadNextRecordAcrossTags(record, incident) : -1;
}

bool eDocList::CurrentExportNextDetailPair(DetailIncidentBlock& block) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc && doc->GetDetailTagList().ExportNextPairAcrossTags(block);
}

uint16_t eDocList::CurrentNextUsedDetailTag(uint16_t tag) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetDetailTagList().NextUsedTag(tag) : 0;
}

uint16_t eDocList::CurrentPreviousUsedDetailTag(uint16_t tag) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetDetailTagList().PreviousUsedTag(tag) : 0;
}

int32_t eDocList::CurrentCountDetailRecords() const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetDetailTagList().CountRecords() : 0;
}

// Entries.

int32_t eDocList::CreateEntry()
{
    // With a count of 3 and document 5 current, this call grows the count to 6 and answers 0; a
    // second call finds element 5 and goes on to create the entry.
    if (GrowForCurrent())
        return 0;
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetEntryRecordList().CreateEntry(&doc->GetUndoTransactionList()) : 0;
}

int32_t eDocList::GetOrCreateEntry(int32_t entryNumber)
{
    if (GrowForCurrent())
        return 0;
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetEntryRecordList().GetOrCreateEntry(entryNumber, &doc->GetUndoTransactionList()) : 0;
}

int32_t eDocList::StoreEntry(int32_t entryNumber, ENTRYREC* record)
{
    if (GrowForCurrent())
        return 0;
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetEntryRecordList().StoreEntry(entryNumber, record, &doc->GetUndoTransactionList()) : 0;
}

// The null test on the record comes after the growth, so a null record can still lengthen the
// list. SaveEntries tests for null first.
bool eDocList::SaveEntry(const ENTRYREC* record)
{
    if (GrowForCurrent())
        return false;
    eDocRec* doc = GetCurrentDocRec();
    if (!doc || !record)
        return false;
    doc->GetEntryRecordList().SaveEntry(record, &doc->GetUndoTransactionList());
    return true;
}

void eDocList::SaveEntries(const ENTRYREC* records, int32_t n)
{
    if (!records)
        return;
    // A save that grows the list saves nothing, as SaveEntry.
    while (n > 0 && GrowForCurrent()) {
        // Each attempt to grow uses up one record, as a separate SaveEntry call would, so n bounds
        // the loop even if growing keeps failing. With 4 records, a count of 3 and document 5
        // current, one pass grows the count to 6 and the last 3 records are saved.
        ++records;
        --n;
    }
    eDocRec* doc = GetCurrentDocRec();
    if (doc && n > 0)
        doc->GetEntryRecordList().SaveEntries(records, n, &doc->GetUndoTransactionList());
}

void eDocList::SaveEntryRun(const EntryRun& run)
{
    if (run.n < 1 || !run.model || !run.durations)
        return;
    // A save that grows the list saves nothing, as in SaveEntries: the first
    // record goes, and the others are saved as SaveEntries saves them.
    if (GrowForCurrent()) {
        // The test above leaves n at 1 or more, so the size cannot go negative before the cast.
        // For n = 1 the vector is empty and SaveEntries saves nothing.
        std::vector<ENTRYREC> records(size_t(run.n - 1));
        // Record k lands at k - 1: in a run of 4, records 1 to 3 fill places 0 to 2, and record 0
        // is the one given up to the growth.
        for (int32_t k = 1; k < run.n; ++k)
            run.RecordAt(k, &records[size_t(k - 1)]);
        // Going through SaveEntries, not straight to the entry list, repeats the attempt to grow
        // if the one above failed.
        SaveEntries(records.data(), int32_t(records.size()));
        return;
    }
    eDocRec* doc = GetCurrentDocRec();
    if (doc)
        doc->GetEntryRecordList().SaveEntryRun(run, &doc->GetUndoTransactionList());
}

bool eDocList::DeleteEntry(int32_t entryNumber)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc && doc->GetEntryRecordList().DeleteEntry(entryNumber, &doc->GetUndoTransactionList());
}

bool eDocList::LoadEntry(int32_t entryNumber, ENTRYREC* record) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc && record && doc->GetEntryRecordList().LoadEntry(entryNumber, record);
}

bool eDocList::EntryExists(int32_t entryNumber) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc && doc->GetEntryRecordList().EntryExists(entryNumber);
}

int32_t eDocList::GetNextEntryNumber(int32_t entryNumber) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetEntryRecordList().GetNextEntryNumber(entryNumber) : 0;
}

int32_t eDocList::GetPreviousEntryNumber(int32_t entryNumber) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetEntryRecordList().GetPreviousEntryNumber(entryNumber) : 0;
}

// Unlike SaveEntry, this passes no undo history; AddLegacyBlock and RebuildFromLegacyBlocks pass
// none either.
bool eDocList::SaveEntryBlock(const NEWENTRY* cursor)
{
    if (GrowForCurrent())
        return false;
    eDocRec* doc = GetCurrentDocRec();
    if (!doc || !cursor)
        return false;
    doc->GetEntryRecordList().SaveEntryBlock(cursor);
    return true;
}

bool eDocList::NextEntryBlock(NEWENTRY* cursor) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc && cursor && doc->GetEntryRecordList().NextEntryBlock(cursor);
}

bool eDocList::AddLegacyBlock(int32_t blockIndex, const void* block)
{
    if (GrowForCurrent())
        return false;
    eDocRec* doc = GetCurrentDocRec();
    if (!doc || !block)
        return false;
    doc->GetEntryRecordList().AddLegacyBlock(blockIndex, block);
    return true;
}

// The store is chosen by the current number, so that number must be the same as when
// AddLegacyBlock took the blocks.
bool eDocList::RebuildFromLegacyBlocks()
{
    if (GrowForCurrent())
        return false;
    eDocRec* doc = GetCurrentDocRec();
    if (!doc)
        return false;
    doc->GetEntryRecordList().RebuildFromLegacyBlocks();
    return true;
}

int32_t eDocList::CountEntryRecords() const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetEntryRecordList().CountRecords() : 0;
}

// Statistics.

int32_t eDocList::GetMemorySize() const
{
    // The list object and its element buffer are counted here, the stores in the loop, which
    // starts at 0 and so takes in the unused element too.
    int32_t total = int32_t(sizeof(*this)) + GetAllocated();
    for (int32_t i = 0; i < GetCount(); ++i)
        total += GetItems()[i]->GetMemorySize();
    return total;
}

int32_t eDocList::CountObjects() const
{
    // The 1 is the list itself: a count of 3 gives 1 plus the sums of elements 0, 1 and 2.
    // CountRecords starts at 0, as the list is no record.
    int32_t total = 1;
    for (int32_t i = 0; i < GetCount(); ++i)
        total += GetItems()[i]->CountObjects();
    return total;
}

int32_t eDocList::CountRecords() const
{
    int32_t total = 0;
    for (int32_t i = 0; i < GetCount(); ++i)
        total += GetItems()[i]->CountRecords();
    return total;
}

int32_t eDocList::GetUnusedMemory() const
{
    int32_t total = 0;
    for (int32_t i = 0; i < GetCount(); ++i)
        total += GetItems()[i]->GetUnusedMemory();
    return total;
}

// ---- Graphic files of the current document ----------------------------------

bool eDocList::LoadGraphic(uint16_t id, VELMARFILE* out) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetGraphicList().Load(id, out) : false;
}

// The file is loaded into a local first, so a failed load leaves the destination untouched.
bool eDocList::GetGraphicFile(VELMARFILE* destination, uint16_t id) const
{
    VELMARFILE kept;
    if (!destination || !LoadGraphic(id, &kept))
        return false;
    return NameKeptFile(kept, destination);
}

// Loads into a file that is thrown away, so the answer cannot drift from that of LoadGraphic.
// GraphicIdExists asks the list's Contains instead.
bool eDocList::GraphicExists(uint16_t id) const
{
    VELMARFILE file;
    return LoadGraphic(id, &file);
}

bool eDocList::GraphicIdExists(uint16_t id) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetGraphicList().Contains(id) : false;
}

bool eDocList::NextGraphic(VELMARFILE* out, uint16_t* id) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetGraphicList().NextFile(out, id) : false;
}

uint16_t eDocList::NextFreeGraphicId() const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetGraphicList().NextFreeId() : 0;
}

int32_t eDocList::CountGraphics() const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetGraphicList().GetCount() : 0;
}

void eDocList::CreateGraphic(uint16_t id, const VELMARFILE& file)
{
    if (eDocRec* doc = ReachCurrentDocRec())
        doc->GetGraphicList().CreateWithUndo(id, file, &doc->GetUndoTransactionList());
}

uint16_t eDocList::AddGraphic(const VELMARFILE& file)
{
    eDocRec* doc = ReachCurrentDocRec();
    return doc ? doc->GetGraphicList().AddWithUndo(file, &doc->GetUndoTransactionList()) : 0;
}

// Looks up without growing: with the current number beyond the list nothing is saved, and with no
// return value the caller is not told. CreateGraphic and AddGraphic grow the list in that case.
void eDocList::SaveGraphic(uint16_t id, const VELMARFILE& file)
{
    if (eDocRec* doc = GetCurrentDocRec())
        doc->GetGraphicList().SaveWithUndo(id, file, &doc->GetUndoTransactionList());
}

bool eDocList::DeleteGraphic(uint16_t id)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetGraphicList().DeleteWithUndo(id, &doc->GetUndoTransactionList()) : false;
}

// ------------------------------------------------------------------------------

eDocList& GetDocumentList()
{
    // Never destroyed: record stores are reached from other static objects'
    // destructors at program end.
    static eDocList* list = new eDocList();
    // The list is built on the first call, so constructors of static objects elsewhere can use it
    // whatever order they run in. Callers share this one object and must not delete it.
    return *list;
}

void ClearDocumentRecords(int16_t document)
{
    GetDocumentList().ClearDocument(document);
}

// The number is read at the time of the call, so the document to be emptied must already be the
// current one.
void ClearCurrentDocumentRecords()
{
    GetDocumentList().ClearDocument(CurrentDocumentNumber);
}

int32_t GetAllDocumentsMemorySize()
{
    return GetDocumentList().GetMemorySize();
}

int32_t CountAllDocumentObjects()
{
    return GetDocumentList().CountObjects();
}

int32_t GetAllDocumentsUnusedMemory()
{
    return GetDocumentList().GetUnusedMemory();
}
