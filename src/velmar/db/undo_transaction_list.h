// The undo history of one document: its transactions, oldest first, and the
// position that splits the applied ones (before it) from the redo history
// (from it on). The record managers report every change here before they
// make it; a false answer tells them to leave the record alone.
//
// At most one transaction is open in the whole program (OpenUndoTransaction).
// While it is open it is the last transaction of its history and `position`
// is its index.
#pragma once

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/records/stv_entry.h"
#include "velmar/util/stvlist.h"

class UndoApplyTarget;
struct FileListEntry;

// Other tags whose changes are never recorded (working records).
bool IsUndoRecordedOtherTag(uint16_t tag);
// Detail tags whose changes are never recorded.
bool IsUndoRecordedDetailTag(uint16_t tag);

// The engine error reported when transaction numbers run out.
constexpr int32_t kUndoNumbersExhaustedError = -104;

// What the history asks of the document table: the undo level of a document
// (the number of the transaction it is at), the history-trimmed mark and the
// history of the current document (null: unknown). The built-in services use
// the document table and the document list; tests install their own.
// Running out of transaction numbers is reported to the user directly
// (ReportVelmarError).
struct UndoDocumentServices {
    uint32_t (*getUndoLevel)(int16_t document);
    void (*setUndoLevel)(int16_t document, uint32_t level);
    void (*setHistoryTrimmed)(int16_t document);
    UndoTransactionList* (*currentHistory)();
};
// Null restores the built-in services.
void SetUndoDocumentServices(const UndoDocumentServices* services);
const UndoDocumentServices& GetUndoDocumentServices();

// The number of the open transaction when it belongs to the current
// document, else 0.
uint32_t GetCurrentUndoTransaction();

class UndoTransactionList : public STVLIST<UndoTransaction>, public eDatabaseObject {
public:
    using STVLIST<UndoTransaction>::IsEmpty;

    UndoTransactionList() = default;
    UndoTransactionList(const UndoTransactionList& other);
    UndoTransactionList& operator=(const UndoTransactionList& other);
    // A history that holds the open transaction takes it with it.
    ~UndoTransactionList() override;

    // Opens a transaction for the current document; its number, or 0 when
    // recording is off.
    uint32_t Begin(int32_t undoId, int32_t toolId, const void* data, int16_t length, const char* name);
    // Closes the open transaction; true when it was kept.
    bool End(bool keepWhenEmpty);
    // Closes the open transaction and takes its changes back; nothing without
    // a document to apply to.
    void Cancel(UndoApplyTarget* target);
    // One step back (forward); the number of the transaction, or 0 (also
    // without a document to apply to).
    uint32_t Undo(UndoApplyTarget* target);
    uint32_t Redo(UndoApplyTarget* target);
    uint32_t BeginImplicit();
    void EndImplicit(uint32_t number);
    // Opens again the newest transaction when nothing is open and none has
    // been undone since it closed; the document goes back to the level it
    // had while the transaction was open. False when it cannot.
    bool Reopen(uint32_t number);

    int32_t IndexOf(uint32_t number) const;
    uint32_t GetNextNumber(uint32_t number, bool includeHidden) const;
    uint32_t GetPreviousNumber(uint32_t number, bool includeHidden) const;
    uint32_t GetLastNumber() const;
    int32_t CountUpTo(uint32_t number) const;
    bool IsEmpty(uint32_t number) const;
    bool IsCurrentEmpty() const;
    int32_t CountCurrentChanges() const;
    bool Describe(uint32_t number, DocUndoInfo& info) const;
    void Merge(uint32_t first, uint32_t last, int32_t undoId);
    void MergeInto(uint32_t target, uint32_t first, uint32_t last, int32_t undoId);
    bool DeleteRange(uint32_t first, uint32_t last);
    // Empties the history (the transactions are destroyed).
    void Clear();

    // kind 1 created / 2 deleted / 3 changed; mask flag 0 record list, 1 unlink
    // mask list; for kind 3 `first` is the stored (old) image and `second` the
    // new one, for kinds 1 and 2 `first` is the one image.
    bool RecordOtherChange(int32_t kind, const OtherRecKey& key, uint8_t maskFlag, int32_t imageSize,
                           const void* first, const void* second);
    // The same with the key given as its fields, in the current document.
    bool RecordOtherChangeAt(int32_t kind, uint16_t tag, uint16_t cmper, int16_t incident, int16_t partId,
                             uint8_t maskFlag, int32_t imageSize, const void* first, const void* second);
    // RecordOtherChangeAt of the creation of each incident from `from` up to
    // `to` (not included) of the tag's cmper and part, as an empty record
    // (no image either side), in incident order: the gap a save far past a
    // cmper's last incident fills.
    void RecordOtherGapCreations(uint16_t tag, uint16_t cmper, int16_t partId, uint8_t maskFlag, int32_t imageSize,
                                 int32_t from, int32_t to);
    // Detail payloads are five 16-bit words; a null first payload of kind 1
    // stands for a filler incident.
    bool RecordDetailChange(int32_t kind, const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* first,
                            const DETAILBLOCK* second);
    bool RecordDetailChangeAt(int32_t kind, uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident,
                              int16_t partId, uint8_t maskFlag, const DETAILBLOCK* first,
                              const DETAILBLOCK* second);
    // The same for the incidents of a detail record's cmpers.
    void RecordDetailGapCreations(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t partId, uint8_t maskFlag,
                                  int32_t from, int32_t to);
    // For kind 1 `first` is the created entry, for kind 2 the removed one; for
    // kind 3 `first` is the old entry and `second` the new one.
    bool RecordEntryChange(int32_t kind, int32_t entryNumber, const StvEntry* first, const StvEntry* second);
    // RecordEntryChange(kUndoChangeCreated, entryNumber, &StvEntry(record),
    // nullptr), the new entry read from its record as it is filed.
    bool RecordEntryCreation(int32_t entryNumber, const ENTRYREC& record);
    // RecordEntryCreation of each record under its own number, in turn.
    void RecordEntryCreations(const ENTRYREC* records, int32_t n);
    // RecordEntryCreations of the run's records.
    void RecordEntryCreationRun(const EntryRun& run);
    // Zero-terminated texts; null for a missing one.
    bool RecordTextChange(int32_t kind, int16_t tag, int16_t number, const char* first, const char* second);
    // The same for texts held as strings (compared by length and bytes).
    bool RecordTextChange(int32_t kind, uint16_t tag, uint16_t number, const Tutorix::CharString* first,
                          const Tutorix::CharString* second);
    // Graphic-list and preset-list entries (number and file object); null for
    // a missing one. Kind 3 with equal entries answers false.
    bool RecordGraphicChange(int32_t kind, uint16_t number, const FileListEntry* first, const FileListEntry* second);
    bool RecordPresetChange(int32_t kind, uint16_t number, const FileListEntry* first, const FileListEntry* second);
    void RecordSpecialEdit(const SpecialEditUndoRecord& edit);

    // The open transaction when this history holds it, else null.
    UndoTransaction* GetOpenTransaction();
    const UndoTransaction* GetOpenTransaction() const;
    // Whether this history holds the program's open transaction.
    bool HoldsOpenTransaction() const;
    UndoTransaction* TransactionAt(int32_t index) { return index >= 0 && index < count ? GetItems() + index : nullptr; }
    int32_t GetPosition() const { return position; }
    int32_t GetBeginPosition() const { return beginPosition; }

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

    // The number of levels to keep; 0 keeps every transaction.
    static int32_t maxUndoLevels;

private:
    // The checks every report passes before it is filed: answers whether to
    // file it, with *accept the answer when not.
    bool MayFile(bool tagRecorded, bool* accept) const;
    // Whether this is the current document's history, as far as can be told.
    bool IsCurrentHistory() const;
    // End for the open transaction of `document`, whether or not it is current.
    bool CloseOpen(bool keepWhenEmpty, int16_t document);
    template <typename Image>
    bool RecordFileChange(int32_t kind, uint16_t number, const FileListEntry* first, const FileListEntry* second,
                          FileUndoRecordList<Image> UndoTransaction::*list);
    void FinishMerge(int32_t targetIndex, uint32_t first, uint32_t last, int32_t undoId);

    int32_t position = 0;
    int32_t beginPosition = 0;
};
