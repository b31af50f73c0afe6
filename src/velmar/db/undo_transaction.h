// One step of a document's undo history: the images of every record that one
// edit created, deleted or changed, the special edits that go with it, and
// the description the undo menu shows.
#pragma once

#include "velmar/util/stvlist_relocatable.h"

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_refresh_flags.h"
#include "velmar/util/tutorix/char_string.h"
#include "resources/resource_ids.h"

class UndoApplyTarget;
class UndoTransactionList;

// Undo ids that the undo menu and the step-by-step walks pass over.
constexpr int32_t kImplicitUndoId = IDS_BROWSER_UNDO;
bool IsHiddenUndoId(int32_t undoId);

// The description of one undo level: what the undo and redo commands, their
// menu texts and the tool told about an applied step read. Copies own a
// duplicate of the data block.
class DocUndoInfo {
public:
    DocUndoInfo() = default;
    // Describes that transaction of the current document (LoadFrom).
    explicit DocUndoInfo(uint32_t transactionNumber);
    DocUndoInfo(const DocUndoInfo& other);
    DocUndoInfo& operator=(const DocUndoInfo& other);
    virtual ~DocUndoInfo();

    // Fills the description from that transaction of the current document and
    // the document's saved undo level; false, leaving the description empty,
    // for number 0, no current document or a number not in the history.
    bool LoadFrom(uint32_t transactionNumber);
    // The transaction at the current document's undo level; a hidden one is
    // passed over for the last visible one before it unless includeHidden.
    bool LoadCurrent(uint8_t includeHidden);
    // The first transaction after the current undo level (hidden ones
    // skipped unless includeHidden).
    bool LoadNext(uint8_t includeHidden);
    bool IsHidden() const { return IsHiddenUndoId(undoId); }
    // The undo id's text from the resource library, or else the name, cut to
    // size - 1 characters; the length of the text written.
    int32_t GetName(char* text, int32_t size) const;

    // Back to the empty description.
    void Clear();
    // Replaces the data block by a copy of `length` bytes (none for a null
    // block or a length of 0 or below).
    void SetData(const void* block, int32_t length);
    void FreeData();

    uint32_t number = 0;          // 0: none
    int32_t toolId = 0;           // the tool that made the transaction
    uint32_t savedUndoLevel = 0;  // the level at which the document was last saved
    int32_t undoId = 0;           // string id naming the edit; 0: none
    Tutorix::CharString name;     // given when the transaction was opened
    unsigned char* data = nullptr;  // owned
    int32_t dataLength = 0;
};

class UndoTransaction : public eDatabaseObject {
public:
    UndoTransaction() = default;
    UndoTransaction(const UndoTransaction& other);
    UndoTransaction& operator=(const UndoTransaction& other);
    ~UndoTransaction() override;

    // The data block is copied when given with a length above 0.
    void SetDescription(uint32_t number, int32_t undoId, int32_t toolId, const void* data, int16_t length,
                        const char* name);
    // Drops cancelled images and orders the lists for re-applying.
    void Finalize();
    // Every list from its last image to its first (undo) or first to last
    // (redo): other, detail, entry, text, graphic and preset images, then
    // the special edits.
    void ApplyUndo(UndoApplyTarget* target, UndoTransactionList* history) const;
    void ApplyRedo(UndoApplyTarget* target, UndoTransactionList* history) const;
    void MergeFrom(const UndoTransaction& other);
    // Images whose kind is not none, plus the special edits.
    int32_t CountChanges() const;
    void Describe(DocUndoInfo& info) const;

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

    OtherUndoRecordList otherImages;
    DetailUndoRecordList detailImages;
    EntryUndoRecordList entryImages;
    GraphicUndoRecordList graphicImages;
    PresetUndoRecordList presetImages;
    TextUndoRecordList textImages;
    SpecialEditUndoRecordList specialEdits;
    Tutorix::CharString name;  // shown when undoId is 0
    uint32_t number = 0;
    int32_t undoId = 0;
    int32_t toolId = 0;
    unsigned char* data = nullptr;  // owned
    int16_t dataLength = 0;

private:
    void CopyData(const void* block, int16_t length);
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(UndoTransaction);
