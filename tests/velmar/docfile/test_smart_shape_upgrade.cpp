// Smart shapes stored in the older, shorter forms reach the current form
// when their document is upgraded.
#include <gtest/gtest.h>

#include <cstring>

#include "document_fixture.h"
#include "stv/shell/app_globals.h"
#include "stv/shell/status_bar.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/document_upgrade.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/shapes/smart_shape.h"
#include "win32/winuser.h"

namespace smart_shape_upgrade_test {

namespace {

constexpr uint16_t kOldShapeId = 3;

class SmartShapeUpgrade : public document_fixture::ReadIntoDocumentTest {
protected:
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

    VELMARFILE file{"C:\\scores\\shapes.stv"};
    HWND savedMain = nullptr;
    StatusProgressState savedProgress;
};

}  // namespace

TEST_F(SmartShapeUpgrade, OldFormsAreReadAndStoredWhole)
{
    struct Case {
        const char* what;
        uint32_t version;
        bool loadsAfter;
        int16_t noteIdAfter;
    };
    const Case cases[] = {
        {"before note ids", 0x05000000, true, 0},
        {"before lyric ends", 0x09000100, true, 2},
        {"current", 0x1000021E, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetDocumentList().ClearDocument(kDocument);
        SMARTSHAPE old(kSmartShapeSlurUp, 0);
        old.SetLeftEndpoint(1, 1, 100, 2);
        old.SetRightEndpoint(1, 2, 101, 2);
        ASSERT_GE(SaveOtherArrayData(kSmartShapeTag, kOldShapeId, 0, &old, kSmartShapeForm84Bytes, true), 0);
        ASSERT_EQ(UpgradeFrom(c.version), 0);
        SMARTSHAPE shape;
        ASSERT_EQ(shape.Load(kOldShapeId), c.loadsAfter);
        if (!c.loadsAfter)
            continue;
        EXPECT_EQ(shape.startNoteID, c.noteIdAfter);
        EXPECT_EQ(shape.startTermSeg.endPt.davOrEntry, 100);
        EXPECT_EQ(shape.startLyricNum, 0);
        EXPECT_EQ(shape.endLyricTag, 0);
    }
}

}  // namespace smart_shape_upgrade_test
