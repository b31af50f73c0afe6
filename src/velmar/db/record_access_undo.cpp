/*
 * Passes undo and redo requests to the document list and stores nothing itself. Transactions are
 * addressed by number, 0 standing for none, so the number a begin call answers is what later calls
 * take. Reopening goes to the current history object directly, and the index lookup is derived
 * from a count.
 */
#include "velmar/db/record_access_undo.h"

#include "velmar/db/edoc_list.h"
#include "velmar/db/undo_transaction_list.h"

uint32_t BeginUndoTransaction(int32_t undoId, int32_t toolId, const void* data, int16_t length, const char* name)
{
    return GetDocumentList().BeginUndoTransaction(undoId, toolId, data, length, name);
}

bool EndUndoTransaction(uint8_t keepWhenEmpty, uint8_t unused)
{
    return GetDocumentList().EndUndoTransaction(keepWhenEmpty, unused);
}

bool CancelUndoTransaction()
{
    return GetDocumentList().CancelUndoTransaction();
}

bool UndoLastTransaction()
{
    return GetDocumentList().UndoLastTransaction();
}

bool RedoNextTransaction()
{
    return GetDocumentList().RedoNextTransaction();
}

uint32_t GetNextUndoTransactionNumber(uint32_t number, uint8_t includeHidden)
{
    return GetDocumentList().GetNextUndoTransactionNumber(number, includeHidden);
}

uint32_t GetPreviousUndoTransactionNumber(uint32_t number, uint8_t includeHidden)
{
    return GetDocumentList().GetPreviousUndoTransactionNumber(number, includeHidden);
}

uint32_t GetLastUndoTransactionNumber()
{
    return GetDocumentList().GetLastUndoTransactionNumber();
}

bool MergeUndoTransactions(uint32_t first, uint32_t last, int32_t undoId)
{
    return GetDocumentList().MergeUndoTransactions(first, last, undoId);
}

bool MergeUndoTransactionsInto(uint32_t target, uint32_t first, uint32_t last, int32_t undoId)
{
    return GetDocumentList().MergeUndoTransactionsInto(target, first, last, undoId);
}

bool ReopenUndoTransaction(uint32_t number)
{
    UndoTransactionList* history = GetDocumentList().GetCurrentUndoList();
    // Without a current history the answer is false and Reopen is not called.
    return history && history->Reopen(number);
}

// The count of transactions below the number is the zero-based index: with 3, 5 and 8 in the
// history, number 5 counts up to 4 and answers 1. Number 0 is handled apart because 0 - 1 would
// wrap to the largest uint32_t and count them all.
int32_t FindUndoTransactionIndex(int16_t document, uint32_t number)
{
    // Transactions are numbered upwards through the history, so the first one
    // at or above the number stands after every one below it.
    return number == 0 ? 0 : GetDocumentList().CountUndoTransactionsUpTo(document, number - 1);
}

bool GetCurrentUndoTransactionInfo(DocUndoInfo& info)
{
    return GetDocumentList().GetCurrentUndoTransactionInfo(info);
}

bool DeleteUndoTransactions(int16_t document, uint32_t first, uint32_t last)
{
    return GetDocumentList().DeleteUndoTransactions(document, first, last);
}

uint32_t BeginImplicitUndoTransaction()
{
    return GetDocumentList().BeginImplicitUndoTransaction();
}

// Pass the number BeginImplicitUndoTransaction answered: 0 means it opened nothing, so a
// transaction opened elsewhere stays open.
void EndImplicitUndoTransaction(uint32_t number)
{
    GetDocumentList().EndImplicitUndoTransaction(number);
}

bool IsUndoTransactionEmpty(uint32_t number)
{
    return GetDocumentList().IsUndoTransactionEmpty(number);
}

bool ClearAllUndoHistories()
{
    return GetDocumentList().ClearAllUndoHistories();
}
