// The begin/end edit pair: every editing command wraps its record changes in
// StartUndoEdit and EndUndoEdit (or CancelUndoEdit). The pair nests; only the
// outermost level opens and closes an undo transaction in the current
// document's history.
#pragma once

#include <cstdint>

// Begins one nesting level; the number of the current document's open
// transaction (0 when none).
uint32_t StartUndoEdit(int32_t undoId, uint8_t force, int32_t toolId, const void* data, int16_t length,
                       const char* name);
// Ends one nesting level; false while recording is disabled.
bool EndUndoEdit(uint8_t keepWhenEmpty, uint8_t unused);
// Ends one nesting level by undoing what its transaction recorded.
void CancelUndoEdit();
// Undo down to and including the level / redo up to below the level; true
// when they ran.
bool UndoToLevel(uint32_t level);
bool RedoToLevel(uint32_t level);

bool GetKeepUndoLog();
void SetKeepUndoLog(bool keep);
