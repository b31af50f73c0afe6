// The saved images of one recorded record change.
#pragma once

#include <cstdint>

#include "velmar/db/record_keys.h"
#include "velmar/entry/stv_entry.h"
#include "velmar/util/stvlist.h"

class EntryRecordList;

// The saved bytes of one record image; empty stands for a missing image.
class UndoBuffer : public STVLIST<unsigned char> {
public:
    UndoBuffer() = default;
    UndoBuffer(const void* bytes, int32_t length) { Set(bytes, length); }
    // Replaces the contents by `length` bytes (none when bytes is null).
    void Set(const void* bytes, int32_t length);
    const unsigned char* Bytes() const { return GetItems(); }
};

// One recorded change of an other record: kind 1 created, 2 deleted,
// 3 changed; the mask flag says whether a part's unlink mask changed.
class OtherUndoRecord {
public:
    OtherUndoRecord() = default;
    OtherUndoRecord(const OtherUndoRecord&) = default;
    OtherUndoRecord& operator=(const OtherUndoRecord&) = default;
    virtual ~OtherUndoRecord() = default;

    UndoBuffer savedImage;
    UndoBuffer newImage;
    int32_t imageLength = kOtherRecordSize;
    OtherRecKey key;
    int32_t kind = 0;
    uint8_t maskFlag = 0;
};

// One recorded change of an entry: kind 1 created, 2 deleted, 3 changed.
class EntryUndoRecord {
public:
    EntryUndoRecord() = default;
    EntryUndoRecord(const EntryUndoRecord&) = default;
    EntryUndoRecord& operator=(const EntryUndoRecord&) = default;
    virtual ~EntryUndoRecord() = default;

    // Takes the change back on the document's entries, or makes it again;
    // nothing for a null list or a kind without a change.
    void ApplyUndo(EntryRecordList* entries) const;
    void ApplyRedo(EntryRecordList* entries) const;

    StvEntry savedImage;  // created: the new entry; deleted and changed: the entry before
    StvEntry newImage;    // changed: the entry after
    int32_t entryNumber = 0;
    int32_t kind = 0;
};
