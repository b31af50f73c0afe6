// What the open edit of an undo history holds, read image by image in the
// history's own order, for tests of the code that reports changes. Each image
// spans the whole edit: `first` is the record before the edit (for a created
// record, the record as created) and `second` the record after a change.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/undo_transaction_list.h"

// The program's current-document and undo globals as a test found them, put
// back when the test is done; `Enter` also makes document 1 current in the
// score, recording undo, with no edit open.
struct SavedUndoGlobals {
    int16_t document = 0;
    uint16_t part = 0;
    int32_t recording = 0;
    OpenUndoTransactionState open{};

    void Enter()
    {
        document = CurrentDocumentNumber;
        part = CurrentPartID;
        recording = UndoRecordingState;
        open = OpenUndoTransaction;
        CurrentDocumentNumber = 1;
        CurrentPartID = 0;
        UndoRecordingState = kUndoRecordingOn;
        OpenUndoTransaction = {0, 0};
    }
    void Restore() const
    {
        CurrentDocumentNumber = document;
        CurrentPartID = part;
        UndoRecordingState = recording;
        OpenUndoTransaction = open;
    }
};

struct RecordedOtherChange {
    int32_t kind;
    OtherRecKey key;
    uint8_t maskFlag;
    std::vector<uint8_t> firstImage;   // empty for a missing image
    std::vector<uint8_t> secondImage;  // empty unless changed
};

struct RecordedDetailChange {
    int32_t kind;
    DetailRecKey key;
    uint8_t maskFlag;
    DETAILBLOCK first;   // zeros for a missing payload
    DETAILBLOCK second;  // zeros unless changed
};

struct RecordedEntryChange {
    int32_t kind;
    int32_t entryNumber;
    bool hasSecond;  // a changed entry carries the entry after the change
    StvEntry first;
    StvEntry second;
};

inline std::vector<uint8_t> UndoImageBytes(const UndoBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Bytes(), buffer.Bytes() + buffer.GetCount());
}

inline std::vector<RecordedOtherChange> RecordedOtherChanges(const UndoTransactionList& history)
{
    std::vector<RecordedOtherChange> out;
    if (const UndoTransaction* open = history.GetOpenTransaction()) {
        for (int32_t i = 0; i < open->otherImages.GetCount(); ++i) {
            const OtherUndoRecord& image = *open->otherImages.ImageAt(i);
            if (image.kind != kUndoChangeNone)
                out.push_back({image.kind, image.key, image.maskFlag, UndoImageBytes(image.savedImage),
                               UndoImageBytes(image.newImage)});
        }
    }
    return out;
}

inline std::vector<RecordedDetailChange> RecordedDetailChanges(const UndoTransactionList& history)
{
    std::vector<RecordedDetailChange> out;
    if (const UndoTransaction* open = history.GetOpenTransaction()) {
        for (int32_t i = 0; i < open->detailImages.GetCount(); ++i) {
            const DetailUndoRecord& image = *open->detailImages.ImageAt(i);
            if (image.kind != kUndoChangeNone)
                out.push_back({image.kind, image.key, image.maskFlag, image.savedImage, image.newImage});
        }
    }
    return out;
}

inline std::vector<RecordedEntryChange> RecordedEntryChanges(const UndoTransactionList& history)
{
    std::vector<RecordedEntryChange> out;
    if (const UndoTransaction* open = history.GetOpenTransaction()) {
        for (int32_t i = 0; i < open->entryImages.GetCount(); ++i) {
            const EntryUndoRecord& image = *open->entryImages.ImageAt(i);
            if (image.kind != kUndoChangeNone)
                out.push_back({image.kind, image.entryNumber, image.kind == kUndoChangeChanged, image.savedImage,
                               image.newImage});
        }
    }
    return out;
}

// Makes the history stand for the current document's (the services keep
// their other parts); the fixture's teardown puts the built-in services back.
inline void MakeCurrentTestHistory(UndoTransactionList& history)
{
    static UndoTransactionList* current = nullptr;
    current = &history;
    UndoDocumentServices services = GetUndoDocumentServices();
    services.currentHistory = [] { return current; };
    SetUndoDocumentServices(&services);
}

// Opens an edit of the current document in the history (recording on).
inline uint32_t OpenTestEdit(UndoTransactionList& history)
{
    const int32_t state = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOn;
    const uint32_t number = history.Begin(1, 0, nullptr, 0, nullptr);
    UndoRecordingState = state;
    return number;
}

// Closes the open edit (kept when it recorded something) and opens a new,
// empty one, so that what follows is read on its own.
inline void RestartEdit(UndoTransactionList& history)
{
    history.End(false);
    OpenTestEdit(history);
}
