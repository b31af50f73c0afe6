// The exports of page metrics and placed graphics: each metric export hands
// its arguments to the metric operations inside the guard, and the graphic
// exports read their record type from a record tag and check size, type and
// file kind before they touch the document.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../velmar/db/fresh_documents.h"
#include "stv/plugins/edata.h"
#include "stv/plugins/plugin_page_metrics.h"
#include "support/placed_image_fixtures.h"
#include "support/tracker_cells.h"
#include "velmar/db/record_access.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_id.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/plugins/plugin_call_guard.h"

namespace plugin_page_metrics_test {

namespace {

constexpr uint32_t kVersion = 0x0F000000;

// Builds the tag of an other record: the upper half comes from the 'o', 't' letters, the lower
// half is the type's number in the old numbering. The cast to uint16_t keeps a negative old number
// from spreading its sign bits into the upper half.
uint32_t OtherTag(uint16_t type)
{
    return (uint32_t(MakeEDataTag('o', 't', 0, 0)) & 0xFFFF0000u) | uint16_t(NewOtherTagToOld(type));
}

// Same layout as OtherTag, with the detail letters and the detail numbering, so a type number must
// go to the helper of its own kind.
uint32_t DetailTag(uint16_t type)
{
    return (uint32_t(MakeEDataTag('d', 't', 0, 0)) & 0xFFFF0000u) | uint16_t(NewDetailTagToOld(type));
}

const uint32_t kTextBlockTag = MakeEDataTag('t', 'x', 0, 1);

// Each test gets a fresh document 1, an empty tracker list and a small EPS file on disk. The
// process id in the file name keeps test processes running at the same time from overwriting each
// other's picture.
class PlugInPageMetrics : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        ASSERT_TRUE(OpenFreshDocuments({1}));
        GetPlugInTrackerList().Reset();
        path = ::testing::TempDir() + "plugin_page_metrics_" + std::to_string(getpid()) + ".eps";
        ASSERT_TRUE(placed_image_fixtures::WritePlacedFixture(
            path, placed_image_fixtures::MakeEpsText("%%BoundingBox: 0 0 20 10\r\n")));
    }
    void TearDown() override
    {
        // An editing export may have left an edit session open, so it is ended while the document
        // is still there.
        if (IsPlugInEditSessionActive()) {
            EndPlugInEditSession(true);
        }
        // The graphic group and the tracker list are reached through global accessors and outlive
        // the fixture, so they are emptied by hand.
        GetGraphicGroup()->FreeAll();
        GetPlugInTrackerList().Reset();
        std::remove(path.c_str());
        CloseFreshDocuments({1});
    }
    // Looks in document 1 itself, so a test can compare what an export answered with what it
    // stored.
    static bool Exists(int16_t type, int16_t first, int16_t second, int16_t number)
    {
        GraphicRecord record;
        return GraphicID(1, type, first, second, number).Load(&record);
    }
    std::string path;
};

}  // namespace

TEST_F(PlugInPageMetrics, MetricExportsAnswerTheOperationsBooleanAndRecomputeEmptiesTheList)
{
    // One entry, number 4 in staff 1, measure 1, with two notes. The note table is sized to match
    // noteCount.
    ENTREPORT report;
    report.staff = 1;
    report.measure = 1;
    report.entryNumber = 4;
    report.noteCount = 2;
    report.noteTable.resize(2);
    // The first editing call begins the edit session, which empties the
    // list; the cell is made after it.
    EXPECT_EQ(SX_GetEntryMetrics(1, 1, 4, nullptr, nullptr, 0, kVersion), 0);
    AddCellEntryReport(GetPlugInTrackerList(), 1, 1, 1, report);
    EntryMetrics out{};
    ASSERT_EQ(SX_GetEntryMetrics(1, 1, 4, &out, nullptr, 0, kVersion), 1);
    EXPECT_EQ(out.numNotes, 2);
    EntryMetrics2009a longer{};
    ASSERT_EQ(SX_GetEntryMetrics2009a(1, 1, 4, &longer, nullptr, 0, kVersion), 1);
    SX_FreeEntryMetrics(&longer, kVersion);
    // The second free of the same record and the free of null have no result to check; they must
    // simply return.
    SX_FreeEntryMetrics(&longer, kVersion);
    SX_FreeEntryMetrics(nullptr, kVersion);
    MeasureMetrics2009a measure{};
    EXPECT_EQ(SX_GetMeasureMetrics(1, 1, &measure, 0, kVersion), 1);
    SX_FreeMeasureMetrics(&measure, kVersion);
    EXPECT_EQ(SX_GetTGFEntryMetrics(nullptr, &out, nullptr, 0, kVersion), 0);
    // Any non-zero recompute word empties the list; this measure is on no
    // page, so nothing is found afterwards.
    EXPECT_EQ(SX_GetEntryMetrics(1, 1, 4, &out, nullptr, 2, kVersion), 0);
    EXPECT_EQ(SX_GetMeasureMetrics(1, 1, nullptr, 0, kVersion), 0);
}

TEST_F(PlugInPageMetrics, GraphicsAreCheckedBeforeTheDocumentIsTouched)
{
    // 18 words of two bytes are the 36 bytes the accepted calls pass as the size.
    int16_t placement[18] = {};
    placement[3] = 80;
    struct Case {
        const char* what;
        int16_t kind;
        uint32_t tag;
        int32_t size;
    };
    // Each row departs in one argument from the call that succeeds (kind 15, a shape graphic's
    // tag, size 36), so a refusal points to that argument.
    const Case refused[] = {
        {"placement size 40", 15, OtherTag(kShapeGraphicType), 40},
        {"a kind that is no graphic", 9, OtherTag(kShapeGraphicType), 36},
        {"a text block's tag", 15, kTextBlockTag, 36},
        {"an other record that holds no graphic", 15, OtherTag(190), 36},
    };
    for (const Case& c : refused) {
        // A successful call writes the new number over key[1], so the -1 must survive a refusal.
        int16_t key[3] = {3, -1, -1};
        EXPECT_EQ(SX_CreateGraphic(path.c_str(), c.kind, c.tag, key, placement, c.size, kVersion), 0) << c.what;
        EXPECT_EQ(key[1], -1) << c.what;
    }
    EXPECT_FALSE(Exists(kShapeGraphicType, 3, -2, 0)) << "nothing was created";
    int16_t key[3] = {3, -1, -1};
    EXPECT_EQ(SX_CreateGraphic(path.c_str(), 15, OtherTag(kShapeGraphicType), key, nullptr, 36, kVersion), 1)
        << "a null placement creates nothing and answers 1";
    EXPECT_FALSE(Exists(kShapeGraphicType, 3, -2, 0));
}

TEST_F(PlugInPageMetrics, APlacedGraphicsNumberComesBackAndItsKeptFileIsFound)
{
    int16_t placement[18] = {};
    placement[3] = 80;
    placement[4] = 40;
    // The shape's number comes back in the second word, while the stored record has -2 there and
    // the number in its last place: {3, -1, -1} becomes {3, 0, -1}, stored as 3, -2, 0.
    int16_t shapeKey[3] = {3, -1, -1};
    ASSERT_EQ(SX_CreateGraphic(path.c_str(), 15, OtherTag(kShapeGraphicType), shapeKey, placement, 36, kVersion), 1);
    EXPECT_EQ(shapeKey[1], 0);
    EXPECT_TRUE(Exists(kShapeGraphicType, 3, -2, 0));
    int16_t measureKey[3] = {1, 2, -1};
    ASSERT_EQ(SX_CreateGraphic(path.c_str(), 15, DetailTag(kMeasureGraphicType), measureKey, placement, 36, kVersion),
              1);
    EXPECT_EQ(measureKey[2], 0) << "a measure graphic's number is its third word";
    EXPECT_TRUE(Exists(kMeasureGraphicType, 1, 2, 0));

    char kept[260] = {};
    int16_t kind = 0;
    // The key goes back in as SX_CreateGraphic left it, with the number filled in.
    ASSERT_EQ(SX_GetGraphicPath(kept, &kind, shapeKey, OtherTag(kShapeGraphicType), kVersion), 1);
    EXPECT_NE(kept[0], '\0');
    EXPECT_EQ(kind, 15);
    ASSERT_EQ(SX_GetGraphicPath(kept, &kind, measureKey, DetailTag(kMeasureGraphicType), kVersion), 1);

    char untouched[260] = "as it was";
    EXPECT_EQ(SX_GetGraphicPath(untouched, &kind, shapeKey, kTextBlockTag, kVersion), 0);
    // Number 0 is the one shape graphic made under 3, so number 5 finds no record and the path
    // buffer must keep its text.
    const int16_t missing[3] = {3, 5, -1};
    EXPECT_EQ(SX_GetGraphicPath(untouched, &kind, missing, OtherTag(kShapeGraphicType), kVersion), 0);
    EXPECT_STREQ(untouched, "as it was");
}

}  // namespace plugin_page_metrics_test
