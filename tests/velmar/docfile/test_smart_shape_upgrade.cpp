// Smart shapes stored in the older, shorter forms reach the current form
// when their document is upgraded.
#include <gtest/gtest.h>

#include <cstring>

#include "document_fixture.h"
#include "whole_upgrade_fixture.h"
#include "velmar/util/app_globals.h"
#include "support/status_line_fake.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/document_upgrade.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/smart_shape.h"
#include "win32/winuser.h"
#include "support/packed_value.h"

namespace smart_shape_upgrade_test {

namespace {

// The record is saved under this id and loaded by it after the upgrade.
constexpr uint16_t kOldShapeId = 3;

class SmartShapeUpgrade : public document_fixture::WholeUpgradeTest {
protected:
    SmartShapeUpgrade() : WholeUpgradeTest("C:\\scores\\shapes.stv") {}
};

}  // namespace

// Stores one short record per case, upgrades the document from the case's version and loads the
// shape again. A record already marked as current is not converted, so its short form fails to
// load.
TEST_F(SmartShapeUpgrade, OldFormsAreReadAndStoredWhole)
{
    struct Case {
        const char* what;
        uint32_t version;
        bool loadsAfter;
        // Read only when loadsAfter is true.
        int16_t noteIdAfter;
    };
    const Case cases[] = {
        {"before note ids", 0x05000000, true, 0},
        {"before lyric ends", 0x09000100, true, 2},
        {"current", 0x1000021E, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the previous case left, since each case reuses the same shape id.
        GetDocumentList().ClearDocument(kDocument);
        SMARTSHAPE old(kSmartShapeSlurUp, 0);
        old.SetLeftEndpoint(1, 1, 100, 2);
        old.SetRightEndpoint(1, 2, 101, 2);
        // The size argument cuts the stored record to the short form, although a whole object is
        // passed.
        ASSERT_GE(SaveOtherArrayData(kSmartShapeTag, kOldShapeId, 0, &old, kSmartShapeForm84Bytes, true), 0);
        ASSERT_EQ(UpgradeFrom(c.version), 0);
        SMARTSHAPE shape;
        ASSERT_EQ(shape.Load(kOldShapeId), c.loadsAfter);
        if (!c.loadsAfter)
            continue;
        // The left endpoint got 2 as its last argument, which survives from 0x09000100 but becomes
        // 0 from 0x05000000.
        EXPECT_EQ(shape.startNoteID, c.noteIdAfter);
        EXPECT_EQ(PackedValue(shape.startTermSeg.endPt.davOrEntry), 100);
        EXPECT_EQ(shape.startLyricNum, 0);
        EXPECT_EQ(shape.endLyricTag, 0);
    }
}

}  // namespace smart_shape_upgrade_test
