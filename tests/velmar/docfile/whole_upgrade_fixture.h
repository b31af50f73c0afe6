// A document run through the whole upgrade from a file version, as the
// open road does it: a main window for the progress bar, undo recording off,
// the status bar's progress put back afterwards.
#pragma once

#include <cstdint>
#include <cstring>

#include "document_fixture.h"
#include "velmar/util/app_globals.h"
#include "support/status_line_fake.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/document_upgrade.h"
#include "win32/winuser.h"

namespace document_fixture {

class WholeUpgradeTest : public ReadIntoDocumentTest {
protected:
    explicit WholeUpgradeTest(const char* path) : file(path) {}

    void SetUp() override
    {
        ReadIntoDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        savedMain = MainWindowHandle;
        MainWindowHandle = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                           nullptr, nullptr, nullptr);
        UndoRecordingState = kUndoRecordingOff;
        savedProgress.Save();
    }
    void TearDown() override
    {
        savedProgress.Restore();
        SetStatusText(0, static_cast<const char*>(nullptr));
        DestroyWindow(MainWindowHandle);
        MainWindowHandle = savedMain;
        ReadIntoDocumentTest::TearDown();
    }
    // The whole upgrade of the current document as a file of that version.
    int32_t UpgradeFrom(uint32_t version)
    {
        DocumentFileHeader header;
        header.stamps[1].fileVersion = version;
        header.stamps[1].versionWord = version;
        header.stamps[1].applicationVersion = version;
        std::memcpy(header.stamps[1].applicationCode, "STV", 3);
        std::memcpy(header.stamps[0].platformCode, "WIN", 3);
        std::memcpy(header.stamps[1].platformCode, "WIN", 3);
        return UpgradeDocument(nullptr, file, &header, 2, 0, "from a test", false, false, false);
    }

    VELMARFILE file;
    HWND savedMain = nullptr;
    StatusProgressState savedProgress;
};

}  // namespace document_fixture
