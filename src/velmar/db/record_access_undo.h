// The flat access to the undo history of the current document: each function
// is the document list's form for the current document's history (or that of
// the document given); without one it answers 0 or false. The begin/end edit
// pair is built on these.
#pragma once

#include <cstdint>

class DocUndoInfo;

// Opens a transaction when recording is on, ending a still open one first
// (dropped when empty); its number, 0 when none was opened.
uint32_t BeginUndoTransaction(int32_t undoId, int32_t toolId, const void* data, int16_t length, const char* name);
// Closes the open transaction; true when it was kept.
bool EndUndoTransaction(uint8_t keepWhenEmpty, uint8_t unused);
bool CancelUndoTransaction();
bool UndoLastTransaction();
bool RedoNextTransaction();
uint32_t GetNextUndoTransactionNumber(uint32_t number, uint8_t includeHidden);
uint32_t GetPreviousUndoTransactionNumber(uint32_t number, uint8_t includeHidden);
uint32_t GetLastUndoTransactionNumber();
bool MergeUndoTransactions(uint32_t first, uint32_t last, int32_t undoId);
bool MergeUndoTransactionsInto(uint32_t target, uint32_t first, uint32_t last, int32_t undoId);
// Opens the newest transaction of the current document again (see
// UndoTransactionList::Reopen).
bool ReopenUndoTransaction(uint32_t number);
// The position in the document's history of the first transaction numbered
// at or above `number`.
int32_t FindUndoTransactionIndex(int16_t document, uint32_t number);
// Describes the open transaction, else the one at the document's undo level.
bool GetCurrentUndoTransactionInfo(DocUndoInfo& info);
bool DeleteUndoTransactions(int16_t document, uint32_t first, uint32_t last);
// Undo id 5707, when recording is on and none is open.
uint32_t BeginImplicitUndoTransaction();
// Ends the open transaction when `number` is not 0.
void EndImplicitUndoTransaction(uint32_t number);
bool IsUndoTransactionEmpty(uint32_t number);
bool ClearAllUndoHistories();
