// Documents in memory for the document-file tests: the program's table with
// fresh documents for writing and reading back, the current document as the
// open road reads into it, and the record-access document with undo
// recording off; and the little-endian words they share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "container_bytes.h"
#include "velmar/util/app_globals.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/fresh_documents.h"  // the tests' own, beside the database tests
#include "velmar/db/record_access_document.h"  // likewise
#include "velmar/db/record_access_files.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace document_fixture {

// Words stored low byte first, as record data is kept.
inline std::vector<uint8_t> Words(std::initializer_list<uint16_t> words)
{
    std::vector<uint8_t> bytes;
    for (const uint16_t word : words) {
        bytes.push_back(uint8_t(word));
        bytes.push_back(uint8_t(word >> 8));
    }
    return bytes;
}

// Documents of the program's table and list, allocated in the order given,
// empty, the first current, recording undo, with a temporary file for the
// container.
class FreshDocumentsTest : public container_bytes::TempFileTest {
protected:
    explicit FreshDocumentsTest(std::vector<int16_t> documents = {1}) : documents_(std::move(documents)) {}

    void SetUp() override
    {
        TempFileTest::SetUp();
        ASSERT_TRUE(OpenFreshDocuments(documents_));
    }
    void TearDown() override
    {
        // Clearing each document deletes its kept files as well.
        CloseFreshDocuments(documents_);
        TempFileTest::TearDown();
    }

private:
    std::vector<int16_t> documents_;
};

// Document 1 current and empty, in the score, as the open road reads a file
// into it: undo recording disabled, no message box answered or shown before.
class ReadIntoDocumentTest : public container_bytes::TempFileTest {
protected:
    static constexpr int16_t kDocument = 1;

    void SetUp() override
    {
        TempFileTest::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        CurrentDocumentNumber = kDocument;
        CurrentPartID = 0;
        GetDocumentList().GrowToDocument(kDocument);
        GetDocumentList().ClearDocument(kDocument);
        savedRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingDisabled;
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        UndoRecordingState = savedRecording;
        GetDocumentList().ClearDocument(kDocument);
        CurrentDocumentNumber = 0;
        CurrentPartID = 0;
        CurrentDocumentDirtyState = kDocumentUnchanged;
        FreeResourceLibrary();
        TempFileTest::TearDown();
    }

    int32_t savedRecording = 0;
};

// The record-access document with undo recording disabled, for records
// stored and read straight through the document.
class UnrecordedDocumentTest : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        savedRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingDisabled;
    }
    void TearDown() override
    {
        UndoRecordingState = savedRecording;
        RecordAccessDocument::TearDown();
    }

    int32_t savedRecording = 0;
};

}  // namespace document_fixture
