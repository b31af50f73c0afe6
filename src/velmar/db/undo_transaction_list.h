// The undo history of one document, as the record managers see it: every
// change a manager makes is reported here first, and a false answer tells the
// manager to leave the stored record unchanged.
//
// This is the recording side only. Until the full history with transactions,
// undo and redo is in place, accepted changes are kept in a plain change log
// per list, filed only while an edit of the current document is open.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/db/record_keys.h"
#include "velmar/entry/stv_entry.h"

// Kinds of a recorded change.
enum : int32_t {
    kUndoChangeNone = 0,
    kUndoChangeCreated = 1,
    kUndoChangeDeleted = 2,
    kUndoChangeChanged = 3,
};

// Other tags whose changes are never recorded (working records).
bool IsUndoRecordedOtherTag(uint16_t tag);
// Detail tags whose changes are never recorded.
bool IsUndoRecordedDetailTag(uint16_t tag);

class UndoTransactionList {
public:
    UndoTransactionList() = default;
    UndoTransactionList(const UndoTransactionList&) = default;
    UndoTransactionList& operator=(const UndoTransactionList&) = default;
    virtual ~UndoTransactionList() = default;

    // kind 1 created / 2 deleted / 3 changed; mask flag 0 record list, 1 unlink
    // mask list; for kind 3 `first` is the stored (old) image and `second` the
    // new one, for kinds 1 and 2 `first` is the one image.
    bool RecordOtherChange(int32_t kind, const OtherRecKey& key, uint8_t maskFlag, int32_t imageSize,
                           const void* first, const void* second);
    // The same with the key given as its fields, in the current document.
    bool RecordOtherChangeAt(int32_t kind, uint16_t tag, uint16_t cmper, int16_t incident, int16_t partId,
                             uint8_t maskFlag, int32_t imageSize, const void* first, const void* second);

    // Detail payloads are five 16-bit words; a null first payload of kind 1
    // stands for a filler incident.
    bool RecordDetailChange(int32_t kind, const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* first,
                            const DETAILBLOCK* second);
    bool RecordDetailChangeAt(int32_t kind, uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident,
                              int16_t partId, uint8_t maskFlag, const DETAILBLOCK* first,
                              const DETAILBLOCK* second);

    // For kind 1 `first` is the created entry, for kind 2 the removed one; for
    // kind 3 `first` is the old entry and `second` the new one.
    bool RecordEntryChange(int32_t kind, int32_t entryNumber, const StvEntry* first, const StvEntry* second);

    // One accepted change, as filed into the open edit.
    struct RecordedOtherChange {
        int32_t kind;
        OtherRecKey key;
        uint8_t maskFlag;
        std::vector<uint8_t> firstImage;
        std::vector<uint8_t> secondImage;
    };
    struct RecordedDetailChange {
        int32_t kind;
        DetailRecKey key;
        uint8_t maskFlag;
        bool hasFirst;
        bool hasSecond;
        DETAILBLOCK first;
        DETAILBLOCK second;
    };
    struct RecordedEntryChange {
        int32_t kind;
        int32_t entryNumber;
        bool hasFirst;
        bool hasSecond;
        StvEntry first;
        StvEntry second;
    };

    const std::vector<RecordedOtherChange>& RecordedOtherChanges() const { return m_otherChanges; }
    const std::vector<RecordedDetailChange>& RecordedDetailChanges() const { return m_detailChanges; }
    const std::vector<RecordedEntryChange>& RecordedEntryChanges() const { return m_entryChanges; }
    void ClearRecordedChanges();

private:
    // The common filter: recording on, the tag recorded, no edit of another
    // document open. Sets *accept to the answer when the change is not to be filed.
    static bool ShouldFile(bool tagRecorded, bool* accept);

    std::vector<RecordedOtherChange> m_otherChanges;
    std::vector<RecordedDetailChange> m_detailChanges;
    std::vector<RecordedEntryChange> m_entryChanges;
};
