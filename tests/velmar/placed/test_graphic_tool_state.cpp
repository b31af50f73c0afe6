// The graphics tool's state: frames on every drawn instance of a selected
// graphic, the eight handles, finding graphics under a point, nudges, drags
// and handle drags, and deleting a graphic with all its instances.
#include "velmar/placed/graphic_tool_state.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../records/records_fixture.h"
#include "support/placed_image_fixtures.h"
#include "velmar/db/document_hooks.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/layout/page_spec.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphics_inventory.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/records/mspec.h"
#include "support/measure_growth.h"

namespace graphic_tool_state_test {

namespace {

using namespace placed_image_fixtures;

// The folder is made on the first call and removed, with all in it, when the static object is
// destroyed at normal process exit. The process number in its name keeps test processes running
// side by side out of each other's files. Removal takes an error code so that a failure does not
// throw from the destructor.
std::string FixtureFolder()
{
    static const struct Folder {
        std::string path = ::testing::TempDir() + "graphic_tool_state_" + std::to_string(getpid());
        Folder() { mkdir(path.c_str(), 0755); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

// The natural size is set equal to the placed size, so a graphic starts unscaled. The range
// argument becomes the whole flags word, and lastPage keeps its cleared value unless a test sets
// it.
GraphicRecord RecordAt(int16_t x, int16_t y, int16_t width, int16_t height, int16_t fileRef, uint16_t range)
{
    GraphicRecord record;
    ClearRecord40(record);
    record.x = x;
    record.y = y;
    record.width = width;
    record.height = height;
    record.naturalWidth = width;
    record.naturalHeight = height;
    record.fileRef = fileRef;
    record.flags = range;
    record.firstPage = 1;
    return record;
}

// Each test gets its own cache of drawn graphics, a tool state working on that cache, and one
// stored file reference that its records can name. The state holds only a plain pointer to the
// group, so the group must outlive it; declaring the group first also gives that order on
// destruction.
class GraphicToolStateTest : public records_fixture::DrawingTest<RecordAccessDocument> {
protected:
    GraphicToolStateTest() : DrawingTest(400, 400, 1) {}
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only returns from that function. The wrapper makes
        // it stop this one too, before anything uses a half-made document.
        ASSERT_NO_FATAL_FAILURE(DrawingTest::SetUp());
        GlobalGState.viewScale = 100.0f;
        // The file has to exist on disk before its reference is made, as the inventory test tells
        // found files from missing ones. The number is read after SaveReference, and the XFile
        // object itself may then go.
        const std::string path = FixtureFolder() + "/framed.eps";
        ASSERT_TRUE(WritePlacedFixture(path, std::string("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 10 10\r\n")));
        VELMARFILE spec(path.c_str());
        std::unique_ptr<XFile> file(NewFileReference(0, spec, nullptr, kFileRefGraphic));
        file->SaveReference(false, true);
        fileRef = file->refNumber;
        state = std::make_unique<GraphicToolState>(kDocument);
        state->cache = &group;
    }
    void TearDown() override
    {
        // The state goes first because it points at the group; the cached graphics are freed next,
        // while the base fixture's document still stands.
        state.reset();
        group.FreeAll();
        DrawingTest::TearDown();
    }
    // A graphic assigned to every page from page 1, cached on pages 1 to 5.
    GraphicID StoreEveryPageGraphic(uint16_t alternatePlacement = 0)
    {
        GraphicRecord record = RecordAt(100, 200, 80, 40, fileRef, kGraphicRangeEveryPage);
        record.alternatePlacement = alternatePlacement;
        // Pages 1 to 5 need stored page specs before instances are asked for on them. The test of
        // the highest page count also starts from the spec of page 5.
        for (int16_t page = 1; page <= 5; ++page) {
            PageSpec spec;
            spec.width = 2000;
            spec.height = 3000;
            spec.percent = 100;
            EXPECT_TRUE(spec.Save(page));
        }
        // Key 0 stands for no single page: one record is stored there, and its range flag spreads
        // it over the pages. The number -1 asks for the next free one.
        GraphicID key(kDocument, kPageGraphicType, 0, -2, -1);
        EXPECT_TRUE(key.SaveNew(record));
        // One key asked for on five pages gives five cached instances that share a single record,
        // which is what the selection and deletion tests rely on.
        for (int16_t page = 1; page <= 5; ++page)
            EXPECT_NE(group.GetGraphic(key, page, page, nullptr), nullptr) << page;
        return key;
    }
    // Counts the frames on the graphics themselves, so the tests can check the state's own
    // selectedCount against something it does not keep.
    int32_t CountFramed()
    {
        int32_t count = 0;
        for (const auto& graphic : group.GetGraphics())
            count += graphic->frame ? 1 : 0;
        return count;
    }

    GraphicGroup group;
    std::unique_ptr<GraphicToolState> state;
    int16_t fileRef = -1;
};

}  // namespace

TEST_F(GraphicToolStateTest, OneSelectionFramesEveryInstanceOrOnlyThoseOfTheSameParity)
{
    // Without alternate placement all five pages are framed. With it, only pages of the selected
    // page's parity are: page 3 gives 1, 3 and 5, so three frames; page 2 gives 2 and 4, so two.
    struct Case {
        uint16_t alternatePlacement;
        int16_t selectedPage;
        int32_t framed;
    } cases[] = {{0, 3, 5}, {kGraphicOriginLeft, 3, 3}, {kGraphicOriginLeft, 2, 2}};
    for (const Case& c : cases) {
        const GraphicID key = StoreEveryPageGraphic(c.alternatePlacement);
        ASSERT_EQ(group.GetCount(), 5);
        XGraphic* picked = state->FindInstance(key, c.selectedPage);
        ASSERT_NE(picked, nullptr);
        ASSERT_NE(state->Select(picked, false, false, false, true), nullptr);
        EXPECT_EQ(state->selectedCount, c.framed) << c.alternatePlacement << " " << c.selectedPage;
        EXPECT_EQ(CountFramed(), c.framed);
        for (const auto& graphic : group.GetGraphics()) {
            if (graphic->frame) {
                EXPECT_EQ(graphic->frame->GetCount(), 8) << "eight handles round each framed instance";
                if (c.alternatePlacement != 0) {
                    // The lowest bit of side tells odd from even, so comparing it with the page's
                    // lowest bit shows that the right instances were framed, not merely the right
                    // number of them.
                    EXPECT_EQ(graphic->side & 1, c.selectedPage & 1);
                }
            }
        }
        // Selecting every page takes the others too.
        state->Select(picked, true, false, false, true);
        EXPECT_EQ(state->selectedCount, 5);
        state->DeselectAll();
        EXPECT_EQ(state->selectedCount, 0);
        EXPECT_EQ(CountFramed(), 0);
        // Both the cache and the record must go before the next case. Otherwise the next graphic
        // would be stored as number 1 and the count of five instances would no longer hold.
        group.FreeAll();
        EXPECT_TRUE(GraphicID(kDocument, kPageGraphicType, 0, -2, 0).Delete());
    }
}

TEST_F(GraphicToolStateTest, HandlesRunClockwiseFromTheTopLeftWithIntegerMidpoints)
{
    const GraphicID key = StoreEveryPageGraphic();
    XGraphic* graphic = state->FindInstance(key, 1);
    ASSERT_NE(graphic, nullptr);
    GraphicFrame* frame = state->Select(graphic, false, false, false, false);
    ASSERT_NE(frame, nullptr);
    ERECT device;
    graphic->GetDeviceRect(device);
    // The device rectangle's sides may come in either order, so they are sorted before the corners
    // are named.
    const int32_t left = std::min(device.left, device.right), right = std::max(device.left, device.right);
    const int32_t top = std::min(device.top, device.bottom), bottom = std::max(device.top, device.bottom);
    // Integer division drops the fraction toward zero, so the midpoint leans to the left or top
    // edge even below zero: edges -5 and 0 give -5 - (-5 / 2) = -3, where (left + right) / 2 would
    // give -2.
    const int32_t midX = left - (left - right) / 2, midY = top - (top - bottom) / 2;
    const POINT expected[8] = {{left, top},     {midX, top},     {right, top},  {right, midY},
                               {right, bottom}, {midX, bottom}, {left, bottom}, {left, midY}};
    ASSERT_EQ(frame->GetCount(), 8);
    for (int32_t n = 0; n < 8; ++n) {
        const SELECTIONS* handle = frame->GetAt(n);
        ASSERT_NE(handle, nullptr);
        // Handle kinds count from 1 while GetAt counts from 0, so a handle constant needs 1 taken
        // off before it is used as an index.
        EXPECT_EQ(handle->itemKind, n + 1);
        EXPECT_EQ(handle->point.x, expected[n].x) << n;
        EXPECT_EQ(handle->point.y, expected[n].y) << n;
    }
}

TEST_F(GraphicToolStateTest, DeletingRemovesTheRecordOnceAndEveryInstance)
{
    const GraphicID key = StoreEveryPageGraphic();
    // A second graphic under the same key, on page 2 only: it must survive.
    GraphicID second(kDocument, kPageGraphicType, 0, -2, -1);
    GraphicRecord other = RecordAt(300, 400, 20, 20, fileRef, kGraphicRangeEveryPage);
    other.firstPage = 2;
    other.lastPage = 2;
    ASSERT_TRUE(second.SaveNew(other));
    ASSERT_EQ(second.number, 1);
    // Picking the instance on page 4 selects all five, yet they stand for one record. Deleting
    // once per instance would be wrong: after the first deletion the second graphic moves down to
    // number 0, and the next deletion would take it.
    state->Select(state->FindInstance(key, 4), false, false, false, true);
    ASSERT_EQ(state->selectedCount, 5);
    state->DeleteSelected();
    EXPECT_EQ(state->selectedCount, 0);
    EXPECT_EQ(group.GetCount(), 0) << "all five instances left the cache";
    GraphicRecord stored;
    // The surviving graphic is known by its x of 300, since the deleted one had x 100 under the
    // same key and number.
    GraphicID first(kDocument, kPageGraphicType, 0, -2, 0);
    ASSERT_TRUE(first.Load(&stored)) << "the other graphic moved down to number 0";
    EXPECT_EQ(stored.x, 300);
    GraphicID gone(kDocument, kPageGraphicType, 0, -2, 1);
    EXPECT_FALSE(gone.Load(&stored)) << "only one record was deleted";
}

// The number of a closed document is given to the next document made: none
// of the closed one's cached graphics or tool state may be found under it.
TEST_F(GraphicToolStateTest, AClosedDocumentsGraphicsAndToolStateLeaveEveryCache)
{
    StoreEveryPageGraphic();
    ASSERT_EQ(group.GetCount(), 5);
    // Freeing by document number must match exactly; a neighbouring number may not empty this
    // document's cache.
    group.FreeDocument(int16_t(kDocument + 1));
    EXPECT_EQ(group.GetCount(), 5) << "another document's closing leaves them";

    GraphicToolState* kept = GetDocumentGraphicList();
    ASSERT_NE(kept, nullptr);
    // The value serves as a mark: if the old state were handed out again after the hook, reselect
    // would still read 1 instead of 0. The old pointer is not used once the hook has run, as its
    // state may be gone.
    kept->reselect = 1;
    const DocumentHooks& hooks = GetDocumentHooks();
    ASSERT_NE(hooks.forgetDocumentGraphics, nullptr);
    // The hook receives only the document number, yet the fixture's own group must be emptied too.
    // So forgetting a document has to reach groups that the caller does not name.
    hooks.forgetDocumentGraphics(kDocument);
    EXPECT_EQ(group.GetCount(), 0);
    GraphicToolState* fresh = GetDocumentGraphicList();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->reselect, 0) << "a state made afresh";
    // The state just made lives in the per-document list and not in the fixture, so TearDown would
    // not remove it.
    DropDocumentGraphicList(kDocument);
}

TEST_F(GraphicToolStateTest, NudgeOrDragWithNothingSelectedChangesNothing)
{
    const GraphicID key = StoreEveryPageGraphic();
    EXPECT_FALSE(state->NudgeSelected(5, 0));
    EXPECT_FALSE(state->TrackSelected(7, 3, nullptr));
    // A whole drag without a selection must pass through quietly, and so must a deletion, rather
    // than fall back on some graphic in the cache.
    state->BeginDrag();
    state->EndDrag(true);
    state->DeleteSelected();
    GraphicRecord stored;
    // The stored record is read again, because unchanged instances in the cache alone would not
    // prove that nothing was written.
    ASSERT_TRUE(GraphicID(key.document, key.recordType, key.key1, key.key2, 0).Load(&stored));
    EXPECT_EQ(stored.x, 100);
    EXPECT_EQ(stored.y, 200);
    EXPECT_EQ(group.GetCount(), 5);
}

TEST_F(GraphicToolStateTest, ANudgeMovesTheSelectedGraphicAndKeepsItsSize)
{
    const GraphicID key = StoreEveryPageGraphic();
    XGraphic* graphic = state->FindInstance(key, 1);
    state->Select(graphic, false, false, false, false);
    ERECT before;
    graphic->GetDeviceRect(before);
    EXPECT_TRUE(state->NudgeSelected(6, 0));
    ERECT after;
    graphic->GetDeviceRect(after);
    // Left and right must both move by exactly the six device units asked for; if only one moved,
    // the nudge would have become a resize.
    EXPECT_EQ(after.left, before.left + 6);
    EXPECT_EQ(after.right, before.right + 6);
    GraphicRecord stored;
    ASSERT_TRUE(GraphicID(key.document, key.recordType, key.key1, key.key2, 0).Load(&stored));
    // The record is in its own units, not device units, so only the direction is checked here. The
    // y, width and height must stay exactly as stored.
    EXPECT_GT(stored.x, 100) << "the record holds the new place";
    EXPECT_EQ(stored.y, 200);
    EXPECT_EQ(stored.width, 80);
    EXPECT_EQ(stored.height, 40);
}

TEST_F(GraphicToolStateTest, ADragStepMovesTheGraphicAndCollectsItsArea)
{
    const GraphicID key = StoreEveryPageGraphic();
    XGraphic* graphic = state->FindInstance(key, 1);
    state->Select(graphic, false, false, false, false);
    ERECT frameBefore;
    graphic->GetDeviceRect(frameBefore);
    // The steps have to come in this order: BeginDrag, any number of TrackSelected calls, then
    // EndDrag. Each step hands its touched area to the update list, here one rectangle for the one
    // graphic.
    state->BeginDrag();
    UpdateRectList updates;
    EXPECT_TRUE(state->TrackSelected(30, 0, &updates));
    EXPECT_EQ(updates.GetCount(), 1);
    state->EndDrag(false);
    ERECT after;
    graphic->GetDeviceRect(after);
    EXPECT_EQ(after.left, frameBefore.left + 30);
    // After the drag ends, the instance's own record must hold the new place as well as the device
    // rectangle, with its width still 80.
    EXPECT_GT(graphic->record.x, 100);
    EXPECT_EQ(graphic->record.width, 80);
}

TEST_F(GraphicToolStateTest, HandleStepsMoveTheirEdgesAndShiftKeepsTheStartRatio)
{
    const GraphicID key = StoreEveryPageGraphic();
    XGraphic* graphic = state->FindInstance(key, 1);
    GraphicFrame* frame = state->Select(graphic, false, false, false, false);
    ASSERT_NE(frame, nullptr);
    // Every case starts from a frame of 100 by 50 and moves the handle by (10, 5). The expected
    // values are left, top, right, bottom. A corner moves two edges and a side handle one, which
    // ignores the other part of the step: the right handle gives 110 and leaves the height at 50.
    struct Case {
        int16_t handle;
        bool shift;
        float aspect;
        RECT expected;
    } cases[] = {
        {kGraphicHandleTopLeft, false, 2.0f, {10, 5, 100, 50}},
        {kGraphicHandleTop, false, 2.0f, {0, 5, 100, 50}},
        {kGraphicHandleTopRight, false, 2.0f, {0, 5, 110, 50}},
        {kGraphicHandleRight, false, 2.0f, {0, 0, 110, 50}},
        {kGraphicHandleBottomRight, false, 2.0f, {0, 0, 110, 55}},
        {kGraphicHandleBottom, false, 2.0f, {0, 0, 100, 55}},
        {kGraphicHandleBottomLeft, false, 2.0f, {10, 0, 100, 55}},
        {kGraphicHandleLeft, false, 2.0f, {10, 0, 100, 50}},
        // Shift: the free edge follows width / aspect.
        {kGraphicHandleBottomRight, true, 2.0f, {0, 0, 110, 55}},
        {kGraphicHandleBottomRight, true, 4.0f, {0, 0, 110, 27}},
        {kGraphicHandleTopLeft, true, 4.0f, {10, 27, 100, 50}},
        // A frame that had no height gives no ratio: the edge moves by dy.
        {kGraphicHandleBottomRight, true, 0.0f, {0, 0, 110, 55}},
    };
    // With shift and ratio 4, the bottom right corner gives a width of 110, and 110 / 4 = 27.5 is
    // cut to 27. For the top left corner the width is 90 and the top is 50 - 22.5 = 27.5, also cut
    // to 27; cutting the height to 22 first would give 28. With ratio 2 the result equals the
    // plain drag, since 110 / 2 is 55.
    for (const Case& c : cases) {
        SELECTIONS handle;
        handle.itemKind = c.handle;
        // TrackHandle changes the frame in place, so rectangle and ratio are set anew for each
        // case.
        frame->frame = RECT{0, 0, 100, 50};
        frame->aspect = c.aspect;
        frame->currentHandle = &handle;
        frame->TrackHandle(10, 5, c.shift);
        // The handle is a local of this loop pass, so the frame must let go of its address before
        // the pass ends.
        frame->currentHandle = nullptr;
        EXPECT_EQ(frame->frame.left, c.expected.left) << c.handle << " " << c.shift << " " << c.aspect;
        EXPECT_EQ(frame->frame.top, c.expected.top) << c.handle << " " << c.shift << " " << c.aspect;
        EXPECT_EQ(frame->frame.right, c.expected.right) << c.handle << " " << c.shift << " " << c.aspect;
        EXPECT_EQ(frame->frame.bottom, c.expected.bottom) << c.handle << " " << c.shift << " " << c.aspect;
    }
}

TEST_F(GraphicToolStateTest, AHandleDragOfTheBottomRightCornerResizesTheGraphic)
{
    const GraphicID key = StoreEveryPageGraphic();
    XGraphic* graphic = state->FindInstance(key, 1);
    GraphicFrame* frame = state->Select(graphic, false, false, false, false);
    ASSERT_NE(frame, nullptr);
    const SELECTIONS* corner = frame->GetAt(kGraphicHandleBottomRight - 1);
    ASSERT_NE(corner, nullptr);
    // A point far from the handles starts no drag. The hit on the corner below must succeed, as it
    // fills in the start frame and the ratio that the later checks read.
    EXPECT_FALSE(frame->BeginHandleDrag(POINT{corner->point.x + 300, corner->point.y + 300}));
    ASSERT_TRUE(frame->BeginHandleDrag(corner->point));
    const RECT start = frame->frame;
    const float aspect = float(start.right - start.left) / float(start.bottom - start.top);
    EXPECT_FLOAT_EQ(frame->aspect, aspect);
    // The vertical step is 0, so any change of height can come only from the ratio kept by shift.
    frame->TrackHandle(20, 0, true);
    const int32_t width = start.right - start.left + 20;
    EXPECT_EQ(frame->frame.bottom, start.top + int32_t(double(width) / double(aspect)));
    frame->EndHandleDrag(true);
    ERECT device;
    graphic->GetDeviceRect(device);
    // The size goes from device units to whole record units and back, which can cost a unit, so an
    // exact match is not asked for. The ratio of the stored whole numbers is given a tolerance for
    // the same reason.
    EXPECT_NEAR(std::abs(device.right - device.left), width, 1);
    EXPECT_GT(graphic->record.width, 80);
    EXPECT_GT(graphic->record.height, 40);
    EXPECT_NEAR(double(graphic->record.width) / graphic->record.height, double(aspect), 0.1) << "the ratio is kept";
}

TEST_F(GraphicToolStateTest, FindingAtAPointTakesTheNewestEditableGraphic)
{
    const GraphicID key = StoreEveryPageGraphic();
    XGraphic* older = state->FindInstance(key, 1);
    ERECT device;
    older->GetDeviceRect(device);
    const POINT inside{(device.left + device.right) / 2, (device.top + device.bottom) / 2};
    // Instances 1 to 5 lie at the same device place here: the newest wins.
    EXPECT_EQ(state->FindGraphicAt(inside), state->FindInstance(key, 5));
    // The point keeps the height of the middle and lies far to the right, so only the horizontal
    // distance can rule the graphic out.
    EXPECT_EQ(state->FindGraphicAt(POINT{device.right + 5000, inside.y}), nullptr);
    // A point one pixel beyond the edge still meets it.
    const int32_t edge = std::max(device.left, device.right);
    EXPECT_NE(state->FindGraphicAt(POINT{edge, inside.y}), nullptr);
}

TEST_F(GraphicToolStateTest, TheInventoryListsFoundFilesByPageThenShapesThenTheMissingOnes)
{
    StoreEveryPageGraphic();  // page 0: the graphic of every page
    // The cache is emptied here so that the count of 0 at the end shows that collecting the
    // inventory added no instances of its own.
    group.FreeAll();
    // No file is written under this name, so the reference is valid but its file cannot be found.
    VELMARFILE gone((FixtureFolder() + "/gone.eps").c_str());
    std::unique_ptr<XFile> missing(NewFileReference(0, gone, nullptr, kFileRefGraphic));
    missing->SaveReference(false, true);
    GraphicID onPageOne(kDocument, kPageGraphicType, 1, -2, -1);
    ASSERT_TRUE(onPageOne.SaveNew(RecordAt(0, 0, 10, 10, missing->refNumber, kGraphicRangeOnePage)));
    // Two graphics on the same page take numbers 0 and 1, which checks the order inside a page as
    // well as between pages.
    for (int n = 0; n < 2; ++n) {
        GraphicID onPageTwo(kDocument, kPageGraphicType, 2, -2, -1);
        GraphicRecord record = RecordAt(int16_t(10 * n), 0, 10, 10, fileRef, kGraphicRangeOnePage);
        record.firstPage = 2;
        ASSERT_TRUE(onPageTwo.SaveNew(record));
    }
    GraphicID shape(kDocument, kShapeGraphicType, 1, -2, 0);
    ASSERT_TRUE(shape.Save(RecordAt(0, 0, 10, 10, fileRef, kGraphicRangeOnePage), 0, 0));
    const std::vector<GraphicInventoryRow> rows = CollectGraphicsInventory();
    // By page alone, the graphic on page 1 would come second. Its file is missing, so it moves
    // behind all the found ones, even the shape.
    struct Expected {
        int16_t type, key1, number;
        bool found;
    } expected[] = {{kPageGraphicType, 0, 0, true},
                    {kPageGraphicType, 2, 0, true},
                    {kPageGraphicType, 2, 1, true},
                    {kShapeGraphicType, 1, 0, true},
                    {kPageGraphicType, 1, 0, false}};
    // The sizes must agree before the loop, which indexes the expected rows by the position of the
    // collected ones.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t n = 0; n < rows.size(); ++n) {
        EXPECT_EQ(rows[n].key.recordType, expected[n].type) << n;
        EXPECT_EQ(rows[n].key.key1, expected[n].key1) << n;
        EXPECT_EQ(rows[n].key.number, expected[n].number) << n;
        EXPECT_EQ(rows[n].fileFound, expected[n].found) << n;
    }
    EXPECT_EQ(group.GetCount(), 0) << "the walk leaves the drawn instances' cache alone";
}

TEST_F(GraphicToolStateTest, TheInventoryOfAScoreOfTheMostMeasuresItCanHaveEnds)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // A 16-bit counter that steps past 32767 wraps to a negative number, so a walk running while
    // the measure is at most the last one would never end. The test passes only if the inventory
    // returns.
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure));
    StoreEveryPageGraphic();
    group.FreeAll();
    const std::vector<GraphicInventoryRow> rows = CollectGraphicsInventory();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key.recordType, kPageGraphicType);
    EXPECT_TRUE(rows[0].fileFound);
}

// Page numbers are 16 bits: the inventory of a score of 32767 pages walks
// them all and ends.
TEST_F(GraphicToolStateTest, TheInventoryOfAScoreOfTheMostPagesItCanHaveEnds)
{
    // The page is held in 32 bits so that this loop can itself reach 32768 and stop; a 16-bit
    // counter would never exceed the limit.
    constexpr int32_t kLastPage = 0x7FFF;
    StoreEveryPageGraphic();
    PageSpec spec;
    // The spec of page 5 is loaded once and saved under each further number, so all the added
    // pages have the same size.
    ASSERT_TRUE(spec.Load(5));
    for (int32_t page = 6; page <= kLastPage; ++page)
        ASSERT_TRUE(spec.Save(int16_t(page)));
    ASSERT_EQ(GetPageCount(), kLastPage);
    group.FreeAll();
    const std::vector<GraphicInventoryRow> rows = CollectGraphicsInventory();
    // The graphic shows on every page but is stored once under page 0, so thousands of pages still
    // give a single row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key.recordType, kPageGraphicType);
    EXPECT_TRUE(rows[0].fileFound);
}

}  // namespace graphic_tool_state_test
