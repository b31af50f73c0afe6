// What the undo history needs of a document to re-apply its images: the
// record managers and entry store of the document and its no-undo text,
// graphic and preset operations. The document list hands the history an
// adapter over the document record (edoc_list_undo.cpp); the history never
// reaches a document any other way, so applying a transaction records
// nothing.
#pragma once

#include <cstdint>

struct FileListEntry;
class DetailRecMgr;
class EntryRecordList;
class OtherRecMgr;
class UndoTransactionList;
namespace Tutorix {
class CharString;
}

class UndoApplyTarget {
public:
    virtual ~UndoApplyTarget() = default;

    // The manager of an other (detail) tag, made on the way and bound to the
    // document's history; null when the tag has none.
    virtual OtherRecMgr* GetOtherTagManager(int16_t tag, UndoTransactionList* history) = 0;
    virtual DetailRecMgr* GetDetailTagManager(uint16_t tag, UndoTransactionList* history) = 0;
    // The document's entries; null when it has none.
    virtual EntryRecordList* GetUndoEntryRecordList() = 0;

    // Text records, changed without recording. A document without texts
    // ignores them.
    virtual void CreateTextNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text);
    virtual void SaveTextNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text);
    virtual void DeleteTextNoUndo(uint16_t tag, uint16_t number);

    // Graphic-list and preset-list entries, changed without recording.
    virtual void CreateGraphicNoUndo(uint16_t number, const FileListEntry& entry);
    virtual void SaveGraphicNoUndo(uint16_t number, const FileListEntry& entry);
    virtual void DeleteGraphicNoUndo(uint16_t number);
    virtual void CreatePresetNoUndo(uint16_t number, const FileListEntry& entry);
    virtual void SavePresetNoUndo(uint16_t number, const FileListEntry& entry);
    virtual void DeletePresetNoUndo(uint16_t number);

    // Special edit 1: reload the document-option globals from the option
    // records.
    virtual void ReloadDocumentOptions();
};
