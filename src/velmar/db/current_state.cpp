#include "velmar/db/current_state.h"

int16_t CurrentDocumentNumber = 0;
uint16_t CurrentPartID = 0;
int32_t CurrentDocumentDirtyState = kDocumentUnchanged;
int32_t UndoRecordingState = kUndoRecordingOn;
OpenUndoTransactionState OpenUndoTransaction = {0, 0};

int32_t SetCurrentDocumentDirty(int32_t state)
{
    CurrentDocumentDirtyState = state;
    return state;
}
