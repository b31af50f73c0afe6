// The program's document table started afresh for a test: the resource
// library loaded, the undo state idle with recording on, and the documents
// allocated in order, grown into the document list and emptied; and the
// undo state and table left as a fresh run of the program finds them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "velmar/util/app_globals.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction_list.h"

// The first document named becomes the current one.
inline ::testing::AssertionResult OpenFreshDocuments(const std::vector<int16_t>& documents)
{
    if (!(ResourceLibraryHandle || LoadResourceLibrary()))
        return ::testing::AssertionFailure() << "the resource library does not load";
    ResetDocumentTable();
    SetUndoDocumentServices(nullptr);
    CurrentPartID = 0;
    OpenUndoTransaction = {0, 0};
    UndoRecordingState = kUndoRecordingOn;
    UndoNestingStack.SetCount(0);
    for (const int16_t document : documents)
        if (const int16_t allocated = AllocateDocument(); allocated != document)
            return ::testing::AssertionFailure() << "document " << allocated << " allocated for " << document;
    for (const int16_t document : documents) {
        GetDocumentList().GrowToDocument(document);
        GetDocumentList().ClearDocument(document);
    }
    CurrentDocumentNumber = documents.empty() ? int16_t(0) : documents.front();
    return ::testing::AssertionSuccess();
}

inline void CloseFreshDocuments(const std::vector<int16_t>& documents)
{
    GetDocumentList().ClearAllUndoHistories();
    for (const int16_t document : documents)
        GetDocumentList().ClearDocument(document);
    UndoNestingStack.SetCount(0);
    OpenUndoTransaction = {0, 0};
    UndoRecordingState = kUndoRecordingOn;
    CurrentPartID = 0;
    CurrentDocumentNumber = 0;
    CurrentDocumentDirtyState = kDocumentUnchanged;
    ResetDocumentTable();
}
