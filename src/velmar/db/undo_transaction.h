// One step of a document's undo history: the images of every record that one
// edit created, deleted or changed, the special edits that go with it, and
// the description the undo menu shows.
#pragma once

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_refresh_flags.h"
#include "velmar/util/tutorix/char_string.h"

class UndoApplyTarget;
class UndoTransactionList;

// Undo ids that the undo menu and the step-by-step walks pass over.
constexpr int32_t kImplicitUndoId = 5707;
bool IsHiddenUndoId(int32_t undoId);

// The description of one undo step, as callers read it.
class DocUndoInfo {
public:
    DocUndoInfo() = default;
    DocUndoInfo(const DocUndoInfo&) = delete;
    DocUndoInfo& operator=(const DocUndoInfo&) = delete;
    ~DocUndoInfo() { FreeData(); }

    void FreeData();

    uint32_t number = 0;
    int32_t toolId = 0;
    int32_t undoId = 0;
    Tutorix::CharString name;
    unsigned char* data = nullptr;  // owned
    int16_t dataLength = 0;
    uint32_t savedUndoLevel = 0;  // the level at which the document was last saved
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
