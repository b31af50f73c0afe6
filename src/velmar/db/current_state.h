// The program-wide current state that every record operation reads at the
// time of the call: the current document and part, the live dirty state of
// the current document and the undo recording state. UI thread only.
#pragma once

#include <cstdint>

// Current document number; 0 when no document is current.
extern int16_t CurrentDocumentNumber;
// One opening of a document: its number and the opening its row holds, a
// count given once in a run (velmar/db/document_table.h). A closed document's
// number is given to the next document made, so a cache that remembers the
// document it was filled for keeps this, not the number alone.
struct DocumentIdentity {
    int16_t number = 0;
    uint32_t opening = 0;
    bool operator==(const DocumentIdentity& other) const = default;
};
// The current document's number and opening ({0, 0} without one; a number
// without a row in use has opening 0).
DocumentIdentity CurrentDocumentIdentity();

// Current part id; 0 is the score, linked parts count from 1.
extern uint16_t CurrentPartID;
// Dirty state of the current document while it is current: 0 unchanged since
// it matched its file, 2 changed.
extern int32_t CurrentDocumentDirtyState;

// Undo recording: 1 records changes; 0 records nothing (a forced edit still
// opens a transaction); -2 disables the begin/end edit pair entirely.
enum : int32_t {
    kUndoRecordingOn = 1,
    kUndoRecordingOff = 0,
    kUndoRecordingDisabled = -2,
};
extern int32_t UndoRecordingState;

// The one open undo transaction of the program: its number (0 = none) and
// the document it belongs to.
struct OpenUndoTransactionState {
    uint32_t number;
    int16_t document;
};
extern OpenUndoTransactionState OpenUndoTransaction;

// Dirty states of a document.
enum : int32_t {
    kDocumentUnchanged = 0,
    kDocumentChanged = 2,
};

// Sets the live dirty state; returns it.
int32_t SetCurrentDocumentDirty(int32_t state);

// A part id with bit 15 set names no linked part and reads as the score.
inline bool IsNoPartID(uint16_t partId)
{
    return (partId & 0x8000) != 0;
}

// The current part as record keys take it: a part id with bit 15 set names
// no part and reads as the score.
// The current part's id as stored in records' part fields, no-part ids kept.
inline int16_t CurrentPartNumber()
{
    return int16_t(CurrentPartID);
}

inline int16_t GetCurrentRecordPartID()
{
    return IsNoPartID(CurrentPartID) ? 0 : int16_t(CurrentPartID);
}
