// What undo, redo or a cancelled edit touched that the application caches:
// the document-option globals, the instrument list, the playback data and the
// staff set. Re-applied images set flags here; the begin/end edit pair and the
// undo commands clear the set before applying and ask the queries after.
//
// Special edits are the entries of a transaction that are actions rather than
// record images; each is carried out whenever its transaction is undone or
// redone.
#pragma once

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/db/undo_apply_progress.h"
#include "velmar/util/stvlist.h"

class UndoApplyTarget;

class UndoRefreshFlags {
public:
    void Clear();
    // Called per re-applied image with its kind (1 created, 2 deleted, 3 changed).
    void NoteOtherChange(int32_t kind, uint16_t tag, uint16_t cmp1);
    void NoteDetailChange(int32_t kind, uint16_t tag);
    void NoteTextChange(int32_t kind, int16_t tag);
    void NotePlaybackEdit(uint8_t playback, uint8_t playbackReason);
    void NoteStaffEdit(int32_t kind);

    bool InstrumentListAffected() const;
    // The reason byte the caller hands on to the playback engine.
    bool PlaybackAffected(uint8_t* reason) const;
    bool StaffSetAffected() const;

private:
    // Staff records (other tag 231), created and deleted.
    uint8_t staffCreated = 0;
    uint8_t staffDeleted = 0;
    // Other tags 124, 159 and 230 by kind (index kind - 1).
    uint8_t tag124[3] = {};
    uint8_t tag159[3] = {};
    uint8_t tag230[3] = {};
    uint8_t tag185 = 0;
    uint8_t tag186 = 0;
    uint8_t textBlocks = 0;  // text tag 2004
    // Playback changes that call for a rebuild with reason 1 ...
    uint8_t tag176 = 0, tag203 = 0, tag204 = 0, tag243 = 0, tag244 = 0, option34 = 0;
    // ... and with reason 0.
    uint8_t tag177 = 0, tag235 = 0, tag240 = 0, tag241 = 0, option27 = 0, option53 = 0;
    uint8_t detail1100 = 0;
    uint8_t detail1101 = 0;
    // Set by special edits.
    uint8_t playback = 0;
    uint8_t playbackReason = 0;
    uint8_t staffSet = 0;
};

// The one set of the program.
extern UndoRefreshFlags TheUndoRefreshFlags;

// Kinds of special edits.
enum : int32_t {
    kSpecialEditDocumentOptions = 1,
    kSpecialEditPlayback = 3,
    kSpecialEditPlaybackWithReason = 4,
    kSpecialEditStaffSet = 5,
    // The document's virtual-instrument state changed: it is read again.
    kSpecialEditHostState = 6,
    kSpecialEditHostStateAlt = 7,
};

class SpecialEditUndoRecord {
public:
    SpecialEditUndoRecord() = default;
    explicit SpecialEditUndoRecord(int32_t kind) : kind(kind) {}
    SpecialEditUndoRecord(const SpecialEditUndoRecord&) = default;
    SpecialEditUndoRecord& operator=(const SpecialEditUndoRecord&) = default;
    virtual ~SpecialEditUndoRecord() = default;

    // The same action for undo and redo.
    void Apply(UndoApplyTarget* target) const;
    // Hands the edit to the current document's history while recording is on.
    void AddToCurrentTransaction() const;

    int32_t kind = 0;
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(SpecialEditUndoRecord);

class SpecialEditUndoRecordList : public STVLIST<SpecialEditUndoRecord>, public eDatabaseObject {
public:
    SpecialEditUndoRecordList() = default;
    SpecialEditUndoRecordList(const SpecialEditUndoRecordList& other);
    SpecialEditUndoRecordList& operator=(const SpecialEditUndoRecordList& other);
    ~SpecialEditUndoRecordList() override = default;

    // Appends a copy; kinds 3, 4 and 5 only once per list (a repeat answers 0).
    // The index, or -1 when the list cannot grow.
    int32_t Add(const SpecialEditUndoRecord& edit);
    void MergeFrom(const SpecialEditUndoRecordList& other);
    void ApplyUndo(UndoApplyTarget* target, UndoApplyProgress* progress) const;
    void ApplyRedo(UndoApplyTarget* target, UndoApplyProgress* progress) const;

    int32_t GetMemorySize() const override
    {
        return count * int32_t(sizeof(SpecialEditUndoRecord)) + int32_t(sizeof(SpecialEditUndoRecordList));
    }
    int32_t CountObjects() const override { return count + 1; }
    // Special edits are not records: a transaction holding only them is empty.
    int32_t CountRecords() const override { return 0; }
    int32_t GetUnusedMemory() const override { return allocated - count * int32_t(sizeof(SpecialEditUndoRecord)); }

    uint8_t addedPlayback = 0;            // kind 3 added
    uint8_t addedPlaybackWithReason = 0;  // kind 4 added
    uint8_t addedStaffSet = 0;            // kind 5 added
};
