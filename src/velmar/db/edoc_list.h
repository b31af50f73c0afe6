// The document list: element n owns the record store of document n (element 0
// is never used). The rest of the system reaches the current document's
// records only through the current-document forms here: each answers its
// failure value when the current number is below 1, not below the list's
// count, or names no record store. The creating forms first grow the list
// with empty stores up to the current number. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/db/current_state.h"
#include "velmar/db/database_object.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/stv_smart_ptr.h"
#include "velmar/records/entryrec.h"
#include "velmar/util/stvlist.h"

class DetailIncidentBlock;
class DetailRecMgr;
class MeasSpecListMgr;
class OtherCmperImage;
class OtherRecClassicMgr;
class OtherRecMgr;
struct DetailRecPre2007;
struct NEWENTRY;
struct OtherSearchRecord;

class eDocList : public STVLIST<StvStrictSmartPtr<eDocRec>>, public eDatabaseObject {
public:
    eDocList() = default;
    eDocList(const eDocList&) = delete;
    eDocList& operator=(const eDocList&) = delete;
    ~eDocList() override = default;

    // Record stores.
    // The store of a document; null when 0 >= document or document >= count.
    // (The three lookups are built into their callers: every record access
    // passes one of them.)
    eDocRec* GetDocRec(int16_t document) const
    {
        if (document < 1 || document >= GetCount())
            return nullptr;
        return GetItems()[document].Get();
    }
    // The current document's store; null without a usable current document.
    eDocRec* GetCurrentDocRec() const { return GetDocRec(CurrentDocumentNumber); }
    // The same, first growing the list to current + 1 stores when the current
    // number lies beyond it; null when no document is current.
    eDocRec* ReachCurrentDocRec()
    {
        // A current document the list already holds is answered with the
        // fewest tests.
        const int16_t current = CurrentDocumentNumber;
        if (current >= 1 && current < GetCount())
            return GetItems()[current].Get();
        return GrowToCurrentDocRec();
    }
    // Grows the list to document + 1 stores; false for a number below 1 or
    // without memory. Never shrinks.
    bool GrowToDocument(int16_t document);
    // ReachCurrentDocRec for a current number the list does not hold yet.
    eDocRec* GrowToCurrentDocRec();
    // The current document's undo history; null without a usable one.
    UndoTransactionList* GetCurrentUndoList() const;
    // Empties all members of the document's store (nothing out of range)
    // and deletes its kept files (see NoteKeptFile).
    void ClearDocument(int16_t document);

    // Other records of the current document.
    int16_t FindOtherRecordFrom(OtherSearchRecord& search, int16_t incident);  // -1
    bool NextOtherRecord(OtherCmperImage& image);                             // false
    int16_t NextUsedOtherTag(int16_t tag) const;                              // 0
    int16_t PreviousUsedOtherTag(int16_t tag) const;                          // 0
    int32_t CountOtherRecords() const;                                        // 0
    // Creating lookups: null for a current number of 0 or below; a number
    // beyond the list grows it first.
    OtherRecMgr* GetOtherRecMgr(int16_t tag)
    {
        eDocRec* doc = ReachCurrentDocRec();
        return doc ? doc->GetOtherTagList().GetMgr(tag, &doc->GetUndoTransactionList()) : nullptr;
    }
    OtherRecClassicMgr* GetOtherClassicMgr(int16_t tag)
    {
        eDocRec* doc = ReachCurrentDocRec();
        return doc ? doc->GetOtherTagList().GetClassicMgr(tag, &doc->GetUndoTransactionList()) : nullptr;
    }
    MeasSpecListMgr* GetMeasSpecListMgr();
    OtherRecMgr* FindOtherRecMgr(int16_t tag) const;
    OtherRecClassicMgr* FindOtherClassicMgr(int16_t tag) const;
    MeasSpecListMgr* FindMeasSpecListMgr() const;

    // Detail records of the current document.
    // A current number beyond the list grows the list and answers null.
    DetailRecMgr* CurrentDetailRecMgr(uint16_t tag)
    {
        const int16_t current = CurrentDocumentNumber;
        if (current >= 1 && current < GetCount()) {
            eDocRec* doc = GetItems()[current].Get();
            return doc ? doc->GetDetailTagList().GetRecMgr(tag, &doc->GetUndoTransactionList()) : nullptr;
        }
        GrowForCurrent();
        return nullptr;
    }
    DetailRecMgr* FindCurrentDetailRecMgr(uint16_t tag) const;
    int16_t CurrentLoadNextDetailRecord(DetailRecPre2007& record, int16_t incident) const;  // -1
    bool CurrentExportNextDetailPair(DetailIncidentBlock& block) const;                    // false
    uint16_t CurrentNextUsedDetailTag(uint16_t tag) const;                                 // 0
    uint16_t CurrentPreviousUsedDetailTag(uint16_t tag) const;                             // 0
    int32_t CurrentCountDetailRecords() const;                                             // 0

    // Entries of the current document, recorded in its undo history. The
    // creating forms (CreateEntry, GetOrCreateEntry, StoreEntry, SaveEntry,
    // SaveEntryBlock, AddLegacyBlock, RebuildFromLegacyBlocks) grow the list
    // when the current number lies beyond it and then answer 0 or do nothing.
    int32_t CreateEntry();
    int32_t GetOrCreateEntry(int32_t entryNumber);
    int32_t StoreEntry(int32_t entryNumber, ENTRYREC* record);
    bool SaveEntry(const ENTRYREC* record);
    // SaveEntry of each of the n records, in turn.
    void SaveEntries(const ENTRYREC* records, int32_t n);
    // SaveEntries of the run's records.
    void SaveEntryRun(const EntryRun& run);
    bool DeleteEntry(int32_t entryNumber);
    bool LoadEntry(int32_t entryNumber, ENTRYREC* record) const;
    bool EntryExists(int32_t entryNumber) const;
    int32_t GetNextEntryNumber(int32_t entryNumber) const;
    int32_t GetPreviousEntryNumber(int32_t entryNumber) const;
    bool SaveEntryBlock(const NEWENTRY* cursor);
    bool NextEntryBlock(NEWENTRY* cursor) const;
    bool AddLegacyBlock(int32_t blockIndex, const void* block);
    bool RebuildFromLegacyBlocks();
    int32_t CountEntryRecords() const;

    // Sums over every held store.
    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

private:
    // Grows to the current number when it lies beyond the list; true when
    // the list had to grow (a creating entry form then answers its failure).
    bool GrowForCurrent();

    // ---- Undo of the current document (defined in edoc_list_undo.cpp) ----
    // Each forwards to the current document's undo history, or to that of the
    // document given, and answers 0, false or nothing without one
    // (IsUndoTransactionEmpty answers true).
public:
    bool ClearAllUndoHistories();
    uint32_t BeginUndoTransaction(int32_t undoId, int32_t toolId, const void* data, int16_t length,
                                  const char* name);
    bool EndUndoTransaction(uint8_t keepWhenEmpty, uint8_t unused);
    bool CancelUndoTransaction();
    // Undo and redo also set the document's undo level and dirty state.
    bool UndoLastTransaction();
    bool RedoNextTransaction();
    uint32_t GetNextUndoTransactionNumber(uint32_t number, uint8_t includeHidden) const;
    uint32_t GetPreviousUndoTransactionNumber(uint32_t number, uint8_t includeHidden) const;
    uint32_t GetLastUndoTransactionNumber() const;
    bool MergeUndoTransactions(uint32_t first, uint32_t last, int32_t undoId);
    bool MergeUndoTransactionsInto(uint32_t target, uint32_t first, uint32_t last, int32_t undoId);
    int32_t CountUndoTransactionsUpTo(int16_t document, uint32_t number) const;
    int32_t CountCurrentUndoChanges() const;
    bool DeleteUndoTransactions(int16_t document, uint32_t first, uint32_t last);
    uint32_t BeginImplicitUndoTransaction();
    void EndImplicitUndoTransaction(uint32_t number);
    bool IsUndoTransactionEmpty(uint32_t number) const;
    void AddSpecialEdit(const SpecialEditUndoRecord& edit);
    // The open transaction of the current document, else the one at its undo
    // level, with the level at which the document was last saved.
    bool GetCurrentUndoTransactionInfo(DocUndoInfo& info) const;
    // The transaction of that number in the current history, with the level
    // at which the document was last saved.
    bool GetUndoTransactionInfo(uint32_t number, DocUndoInfo& info) const;
    // Index in the document's history of the first transaction numbered at
    // or above the number; -1 without one.
    int32_t FindUndoTransactionIndex(int16_t document, uint32_t number) const;

    // ---- Texts and presets of the current document (defined in
    // edoc_list_texts.cpp) ----
    // Each answers 0, false or null without a usable current document;
    // changes are recorded in the document's undo history.
    uint16_t StepTextNumber(uint16_t tag, uint16_t number, bool forward) const;
    const char* GetTextData(uint16_t tag, uint16_t number) const;
    int32_t AppendText(uint16_t tag, uint16_t number, const char* bytes, int32_t size);
    bool SaveText(uint16_t tag, uint16_t number, const char* text);
    bool SaveTaggedBlock(const char* stream);
    bool DeleteText(uint16_t tag, uint16_t number);
    uint16_t DuplicateText(uint16_t tag, uint16_t number);
    uint16_t CreateText(const char* text, uint16_t tag);
    bool TextExists(uint16_t tag, uint16_t number) const;
    bool TextsEqual(uint16_t tag, uint16_t number, uint16_t otherNumber) const;
    uint16_t GetFreeTextNumber(uint16_t tag) const;
    int32_t CountTextRecords() const;
    bool LoadPreset(uint16_t number, VELMARFILE* out) const;
    bool PresetExists(uint16_t number) const;
    bool HasPreset(uint16_t number) const;
    bool StepPreset(VELMARFILE* out, uint16_t* number) const;
    uint16_t GetFreePresetNumber() const;
    int32_t CountPresets() const;
    // Stored and removed without recording undo.
    bool SavePreset(uint16_t number, const VELMARFILE& file);
    bool DeletePreset(uint16_t number);
    uint16_t AddPresetFromFile(const VELMARFILE& file);
    bool CreatePreset(uint16_t number, const VELMARFILE& file);

    // ---- Graphic files of the current document ----
    // Each works on the current document's graphic list and answers 0, false
    // or nothing without a usable current document. Create, add, save and
    // delete record the change in the document's undo history and mark the
    // document changed; CreateGraphic and AddGraphic first grow the list to
    // the current number and refuse only a number below 1.
    bool LoadGraphic(uint16_t id, VELMARFILE* out) const;
    // `destination` takes the kept file object and is marked copied: it then
    // names the kept file. False when the id is not held.
    bool GetGraphicFile(VELMARFILE* destination, uint16_t id) const;
    // The same answer as LoadGraphic, without handing out the file.
    bool GraphicExists(uint16_t id) const;
    bool GraphicIdExists(uint16_t id) const;
    // From id 0 the lowest kept graphic, else the one after `id`; sets `id`.
    bool NextGraphic(VELMARFILE* out, uint16_t* id) const;
    uint16_t NextFreeGraphicId() const;
    int32_t CountGraphics() const;
    void CreateGraphic(uint16_t id, const VELMARFILE& file);
    // The new id (the highest held + 1, 1 for an empty list).
    uint16_t AddGraphic(const VELMARFILE& file);
    // An id not held yet is created (recorded as a change from an empty file).
    void SaveGraphic(uint16_t id, const VELMARFILE& file);
    bool DeleteGraphic(uint16_t id);
};

// The program's document list.
eDocList& GetDocumentList();

// ClearDocument of the program's list, for a document or the current one
// (the document loaders empty the current document before reading a file).
void ClearDocumentRecords(int16_t document);
void ClearCurrentDocumentRecords();

// Memory statistics of every document (the developer menu shows them).
int32_t GetAllDocumentsMemorySize();
int32_t CountAllDocumentObjects();
int32_t GetAllDocumentsUnusedMemory();
