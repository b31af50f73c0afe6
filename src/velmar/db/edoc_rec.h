// The record store of one document: every record list it holds and its undo
// history. The members are built in the order below and destroyed in the
// reverse order, so the undo history goes first and the other records last.
// The undo history's address is the undo list every manager of the document
// is bound to.
#pragma once

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/db/detail_tag_list.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/graphic_list.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/preset_list.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/db/undo_transaction_list.h"

class eDocRec : public eDatabaseObject {
public:
    eDocRec() = default;
    // Each member copied from the source's by its own copy rules, in order.
    eDocRec(const eDocRec& other);
    eDocRec& operator=(const eDocRec& other) = delete;
    ~eDocRec() override = default;

    // Empties every member: tag lists to no rows, entries, kept files and the
    // undo history.
    void ClearAll();

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

    OtherTagList& GetOtherTagList() { return otherTags; }
    DetailTagList& GetDetailTagList() { return detailTags; }
    EntryRecordList& GetEntryRecordList() { return entries; }
    TextTagList& GetTextTagList() { return texts; }
    GraphicList& GetGraphicList() { return graphics; }
    PresetList& GetPresetList() { return presets; }
    UndoTransactionList& GetUndoTransactionList() { return undoList; }
    const OtherTagList& GetOtherTagList() const { return otherTags; }
    const DetailTagList& GetDetailTagList() const { return detailTags; }
    const EntryRecordList& GetEntryRecordList() const { return entries; }
    const TextTagList& GetTextTagList() const { return texts; }
    const GraphicList& GetGraphicList() const { return graphics; }
    const PresetList& GetPresetList() const { return presets; }
    const UndoTransactionList& GetUndoTransactionList() const { return undoList; }

private:
    OtherTagList otherTags;        // 1
    DetailTagList detailTags;      // 2
    EntryRecordList entries;       // 3
    TextTagList texts;             // 4
    GraphicList graphics;          // 5
    PresetList presets;            // 6
    UndoTransactionList undoList;  // 7
};
