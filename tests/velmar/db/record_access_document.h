// A test fixture whose current document is document 1 of the program's
// document list, emptied before and after each test, in the score.
#pragma once

#include <gtest/gtest.h>

#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"

class RecordAccessDocument : public ::testing::Test {
protected:
    static constexpr int16_t kDocument = 1;

    void SetUp() override
    {
        CurrentDocumentNumber = kDocument;
        CurrentPartID = 0;
        // Grown first: the detail lookup of a document beyond the list only grows it.
        GetDocumentList().GrowToDocument(kDocument);
        GetDocumentList().ClearDocument(kDocument);
    }
    void TearDown() override
    {
        GetDocumentList().ClearDocument(kDocument);
        CurrentDocumentNumber = 0;
        CurrentPartID = 0;
        CurrentDocumentDirtyState = kDocumentUnchanged;
    }
};
