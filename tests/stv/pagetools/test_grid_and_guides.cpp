// The grid and the guides of a document: the defaults, points kept on the
// page they are dragged on, grid rounding and guides winning over the grid,
// the guide lists kept in order, and the settings and guides stored with
// the document.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "stv/markingtools/beat_attachment.h"
#include "support/graphics_state_guard.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/selection_list.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/options/document_options.h"
#include "velmar/reports/page_device_rect.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/view/grid_and_guides.h"

namespace grid_and_guides_test {

namespace {

// Checks snapping, page limits, guide lists, storage and drawing of the document's grid and guides
// without opening a window. The fixture sets one device unit to one VVPU and makes its own tracker
// list current; PlacePage then adds pages to that list, which is where page lookups find them.
// Grid settings and guides are reached through GridAndGuides::Get(), shared by the tests, so they
// are reset to defaults before and after each one. Guide positions and spacings are in 1/64 VVPU
// while points are in device units, hence the factors of 64.
constexpr int32_t kBase = 2000;

// Walks the next links from head, so the result shows the list's own order and duplicates; nothing
// is sorted here. An empty list gives an empty vector.
std::vector<int32_t> Positions(const GuideList& list)
{
    std::vector<int32_t> out;
    for (const Guide* g = list.head; g; g = g->next)
        out.push_back(g->position);
    return out;
}

class GridAndGuidesTest : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // With scale 100 and no displacement, numbers in the tests can be read as device units and
        // VVPU alike: device x 50 is guide position 50 * 64 = 3200.
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetViewScale(100.0f);
        GlobalGState.SetScale(100.0f, true, false);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(kBase);
        // The current list is a plain pointer to this fixture's member. It has to be set before
        // PlacePage, whose lookups go through it, and cleared in TearDown before the member is
        // destroyed.
        SetCurrentTrackerList(&list);
        grid().SetDefaults();
    }
    void TearDown() override
    {
        // Settings and guides outlive the fixture, so a snap flag or guide left here would change
        // the points the next test gets.
        grid().SetDefaults();
        SetCurrentTrackerList(nullptr);
        RecordAccessDocument::TearDown();
    }
    static GridAndGuides& grid() { return GridAndGuides::Get(); }

    // A page placed over the device rectangle.
    void PlacePage(int16_t number, const RECT& device)
    {
        // Page bounds are stored in page coordinates, so the device rectangle is converted first.
        // The lookups that follow prove the way back: the page must be found by number and also
        // under the rectangle's middle.
        const ERECT page = HitDeviceRectToPage(device);
        Page_Object object;
        object.pageNumber = number;
        object.bounds = FRECT(float(page.left), float(page.top), float(page.right), float(page.bottom));
        ASSERT_TRUE(list.pageObjects.AddPage(object));
        RECT placed;
        ASSERT_TRUE(GetPageDeviceRect(number, &placed));
        ASSERT_EQ(GetPageAtPoint(POINT{(device.left + device.right) / 2, (device.top + device.bottom) / 2}), number);
        // Keeps the rectangle as read back, not the one passed in, so expectations follow whatever
        // the conversion to page coordinates and back yields. The index is the order of placing:
        // pageRects[0] is the first page placed, whatever its number.
        pageRects.push_back(placed);
    }

    GraphicsStateGuard state;
    IMTREPORTLIST list;
    std::vector<RECT> pageRects;
};

}  // namespace

TEST_F(GridAndGuidesTest, TheDefaultsSnapNoKindAndKeepTheStoredLayout)
{
    const GridSettingsBlock& s = grid().settings;
    // 4608 / 64 is 72 VVPU, or 18 points at 4 VVPU to the point. The snap distance of 2304 is half
    // of that, 36 VVPU.
    EXPECT_EQ(grid().GetHorizontalSpacing(), 4608);
    EXPECT_EQ(grid().GetVerticalSpacing(), 4608);
    EXPECT_EQ(grid().GetSnapDistance(), 2304);
    // A spacing is a 32-bit value split over two 16-bit words with the high word first. The guide
    // positions use the opposite order, so the two cannot share a reader.
    EXPECT_EQ(s.horizontalSpacing[0], 0) << "high word first";
    EXPECT_EQ(s.horizontalSpacing[1], 4608);
    EXPECT_EQ(s.gridLineStyle, 4);
    EXPECT_EQ(s.guideLineStyle, 2);
    EXPECT_EQ(s.gridIntervalA, 1);
    EXPECT_EQ(s.gridIntervalB, 1);
    EXPECT_EQ(s.guideFlags & kGuideFlagSnap, 0);
    COLORREF colour = 0;
    grid().GetGridColor(&colour);
    EXPECT_EQ(colour, RGB(128, 128, 128));
    grid().GetGuideColor(&colour);
    EXPECT_EQ(colour, RGB(0, 255, 255));
    EXPECT_EQ(s.guideColor[1], 255 * 256) << "each channel times 256";
    // A kind's grid flag is on by default, yet its mode is 0: the flag alone does not make the
    // kind snap while grid and guide snapping are switched off as a whole.
    for (int32_t kind = 0; kind < kSnapKindCount; ++kind) {
        EXPECT_EQ(s.gridKinds[kind], 1);
        EXPECT_EQ(grid().GetSnapMode(kind), 0);
    }
    // The block is stored in the document as 116 raw bytes, so field offsets are part of the
    // stored format. Inserting or resizing a field before these would make stored blocks read
    // wrongly.
    EXPECT_EQ(offsetof(GridSettingsBlock, horizontalGuideCount), 84u);
    EXPECT_EQ(offsetof(GridSettingsBlock, gridColor), 100u);
}

TEST_F(GridAndGuidesTest, InModeZeroAPointStaysUnlessItLiesOverAnotherPage)
{
    PlacePage(1, RECT{100, 100, 600, 800});
    PlacePage(2, RECT{700, 100, 1200, 800});
    struct Case {
        POINT point;
        int16_t page;
        POINT expected;
        bool moved;
    } cases[] = {
        {{300, 400}, 1, {300, 400}, false},  // on its own page
        {{300, 400}, 0, {300, 400}, false},  // no page named
        {{650, 400}, 1, {650, 400}, false},  // over no page
        {{900, 400}, 1, {pageRects[0].right, 400}, true},  // over page 2: x pulled back, y kept
    };
    for (const Case& c : cases) {
        // The outputs start at values no case expects, so one that SnapPoint leaves unwritten
        // shows up. Even a point that stays must give back x and y and set the corrections to 0.
        int32_t x = -1, y = -1, dx = 7, dy = 7, pdx = 7, pdy = 7;
        const bool moved = grid().SnapPoint(kSnapKindChordSymbol, c.point.x, c.point.y, &x, &y, c.page, &dx, &dy,
                                            &pdx, &pdy);
        EXPECT_EQ(moved, c.moved) << c.point.x;
        EXPECT_EQ(x, c.expected.x) << c.point.x;
        EXPECT_EQ(y, c.expected.y) << c.point.x;
        // The correction is result minus input: pulling x from 900 back to a right edge at 600
        // gives dx -300.
        EXPECT_EQ(dx, c.expected.x - c.point.x);
        EXPECT_EQ(dy, 0);
        if (!c.moved) {
            EXPECT_EQ(pdx, 0);
            EXPECT_EQ(pdy, 0);
        }
    }
    // KeepPointOnPage: over no page the point stays; over page 2 it is
    // clamped on each axis.
    POINT nowhere{650, 400};
    EXPECT_FALSE(KeepPointOnPage(&nowhere, 1));
    EXPECT_EQ(nowhere.x, 650);
    POINT other{1000, 300};
    EXPECT_FALSE(KeepPointOnPage(&other, 2)) << "already on the named page";
    // Page 1 ends left of x 1000, so x is clamped to its right edge, while y 300 already lies
    // between its top and bottom and stays.
    EXPECT_TRUE(KeepPointOnPage(&other, 1));
    EXPECT_EQ(other.x, pageRects[0].right);
    EXPECT_EQ(other.y, 300);
}

TEST_F(GridAndGuidesTest, TheGridRoundsHalfWayUpAndGuidesWinOverIt)
{
    PlacePage(1, RECT{0, 0, 2000, 2000});
    GridAndGuides::SetGridSnapping(true, 72);
    ASSERT_EQ(grid().GetSnapMode(kSnapKindChordSymbol), 1);
    // One device unit is one VVPU: an offset of 2303/64 VVPU cannot be
    // given as a device point, so the rounding is shown on whole VVPU.
    struct Case {
        int32_t x;
        int32_t expected;
    } cases[] = {{35, 0}, {36, 72}, {107, 72}, {108, 144}};
    for (const Case& c : cases) {
        int32_t x = 0, y = 0;
        grid().SnapPoint(kSnapKindChordSymbol, c.x, 10, &x, &y, 1, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(x, c.expected) << c.x;
    }
    // Guides and grid: a vertical guide near x wins and y is not put on the
    // grid either.
    grid().settings.guideFlags = kGuideFlagSnap;
    grid().AddGuide(grid().GetGuideList(kGuideVertical), 50 * 64);
    ASSERT_EQ(grid().GetSnapMode(kSnapKindChordSymbol), 3);
    int32_t x = 0, y = 0, pdx = 0, pdy = 0;
    EXPECT_TRUE(grid().SnapPoint(kSnapKindChordSymbol, 60, 10, &x, &y, 1, nullptr, nullptr, &pdx, &pdy));
    EXPECT_EQ(x, 50);
    // The grid would have rounded 10 down to 0. Keeping 10 shows that a guide caught on one axis
    // turns the grid off for both.
    EXPECT_EQ(y, 10);
    // The last two outputs give the correction in 1/64 VVPU, again result minus input: (50 - 60) *
    // 64 = -640.
    EXPECT_EQ(pdx, -10 * 64);
    EXPECT_EQ(pdy, 0);
}

TEST_F(GridAndGuidesTest, AZeroSpacingFromADocumentMeansNoGridSnapping)
{
    PlacePage(1, RECT{0, 0, 2000, 2000});
    GridAndGuides::SetGridSnapping(true, 72);
    // Only the horizontal spacing is cleared, and that is enough to put the whole mode at 0. The
    // point then stays at 35, where a spacing of 72 would have moved it to 0. A negative spacing
    // counts the same as zero.
    grid().SetHorizontalSpacing(0);
    EXPECT_EQ(grid().GetSnapMode(kSnapKindChordSymbol), 0);
    int32_t x = 0, y = 0;
    EXPECT_FALSE(grid().SnapPoint(kSnapKindChordSymbol, 35, 10, &x, &y, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(x, 35);
    grid().SetHorizontalSpacing(-64);
    EXPECT_EQ(grid().GetSnapMode(kSnapKindChordSymbol), 0);
}

TEST_F(GridAndGuidesTest, GuidesStayInOrderWhenAddedMovedAndFound)
{
    GuideList& vertical = grid().GetGuideList(kGuideVertical);
    grid().AddGuide(vertical, 300);
    grid().AddGuide(vertical, 100);
    grid().AddGuide(vertical, 200);
    // Remembers the node itself, since two guides at 200 cannot be told apart by position.
    Guide* first200 = vertical.head->next;
    grid().AddGuide(vertical, 200);
    EXPECT_EQ(Positions(vertical), (std::vector<int32_t>{100, 200, 200, 300}));
    EXPECT_NE(vertical.head->next, first200) << "a guide at an existing position goes first";
    EXPECT_EQ(vertical.head->next->next, first200);
    EXPECT_EQ(grid().settings.verticalGuideCount, 4);

    // Equal distances: the later guide.
    EXPECT_EQ(grid().FindNearestGuide(150, vertical, 60, false, nullptr)->position, 200);
    EXPECT_EQ(grid().FindNearestGuide(260, vertical, 60, false, nullptr)->position, 300);
    // The nearest guide, 300, is 200 away and out of reach, so the result is null; callers must
    // test it before use.
    EXPECT_EQ(grid().FindNearestGuide(500, vertical, 60, false, nullptr), nullptr);

    // Moving clamps to 0 and the page size and sorts again.
    PlacePage(1, RECT{0, 0, 1000, 1500});
    const int32_t width64 = 1000 * 64;
    // With false this only clears the selection and keeps the guides, so that the one picked next
    // is the only one to move.
    grid().RemoveOrDeselectSelectedGuides(vertical, false);
    vertical.head->selected = 1;  // the guide at 100
    EXPECT_TRUE(grid().MoveSelectedGuides(kGuideVertical, 250));
    // 100 + 250 = 350 passes the guide at 300, so the moved guide goes to the end. Its selection
    // goes with it, which is why the next two moves act on the same guide without selecting it
    // again.
    EXPECT_EQ(Positions(vertical), (std::vector<int32_t>{200, 200, 300, 350}));
    EXPECT_EQ(grid().verticalGuidesChanged, 1);
    EXPECT_TRUE(grid().MoveSelectedGuides(kGuideVertical, -100000));
    EXPECT_EQ(Positions(vertical).front(), 0);
    EXPECT_TRUE(grid().MoveSelectedGuides(kGuideVertical, 10000000));
    // The far limit is the page width in guide units, 1000 * 64 = 64000.
    EXPECT_EQ(Positions(vertical).back(), width64);
    EXPECT_TRUE(grid().RemoveOrDeselectSelectedGuides(vertical, true));
    EXPECT_EQ(Positions(vertical), (std::vector<int32_t>{200, 200, 300}));
    EXPECT_EQ(grid().settings.verticalGuideCount, 3);
}

TEST_F(GridAndGuidesTest, ExportThenImportKeepsOrderAndPositionsAndDropsSelection)
{
    GuideList& horizontal = grid().GetGuideList(kGuideHorizontal);
    for (int32_t p : {70000, 5, 123456})
        grid().AddGuide(horizontal, p);
    // Two words for each of the three guides. The export is given no length, so the caller must
    // size the buffer from the guide count.
    std::vector<uint16_t> words(6);
    grid().ExportGuidePositions(words.data(), kGuideHorizontal);
    EXPECT_EQ(words[0], 5);
    // 70000 is 65536 + 4464, so the low word is 4464 and the high word 1. It sits at index 2
    // because the guides are exported in list order, after 5.
    EXPECT_EQ(words[2], uint16_t(70000 & 0xFFFF)) << "low word first";
    EXPECT_EQ(words[3], 1);
    // Importing replaces the list: three guides remain afterwards, not six.
    grid().ImportGuidePositions(words.data(), 3, kGuideHorizontal);
    EXPECT_EQ(Positions(horizontal), (std::vector<int32_t>{5, 70000, 123456}));
    for (const Guide* g = horizontal.head; g; g = g->next)
        EXPECT_EQ(g->selected, 0);
}

TEST_F(GridAndGuidesTest, TheBlockAndTheGuidesComeBackFromTheDocumentByteForByte)
{
    grid().settings.showGuides = 1;
    grid().SetGridColor(RGB(10, 20, 30));
    grid().AddGuide(grid().GetGuideList(kGuideHorizontal), 4608);
    grid().AddGuide(grid().GetGuideList(kGuideHorizontal), 100);
    grid().AddGuide(grid().GetGuideList(kGuideVertical), 77777);
    SaveDocumentOptions();
    uint8_t block[116] = {};
    ASSERT_EQ(LoadOtherArrayData(kGridSettingsTag, kGridSettingsCmper, 0, block, 116, nullptr), 116);
    EXPECT_EQ(std::memcmp(block, &grid().settings, 116), 0);
    uint8_t stored[8] = {};
    ASSERT_EQ(LoadOtherArrayData(kGuidePositionsTag, kHorizontalGuidesCmper, 0, stored, 8, nullptr), 8);
    // The positions lie in sorted order although 4608 was added first. 4608 is 0x1200, stored with
    // its low byte first as 00 12 00 00.
    const uint8_t expected[8] = {100, 0, 0, 0, 0x00, 0x12, 0, 0};
    EXPECT_EQ(std::memcmp(stored, expected, 8), 0);

    // Clears the live settings and guides, so what is compared next can only have come from the
    // document.
    grid().SetDefaults();
    LoadDocumentOptions();
    EXPECT_EQ(std::memcmp(block, &grid().settings, 116), 0);
    EXPECT_EQ(Positions(grid().GetGuideList(kGuideHorizontal)), (std::vector<int32_t>{100, 4608}));
    EXPECT_EQ(Positions(grid().GetGuideList(kGuideVertical)), (std::vector<int32_t>{77777}));
    SaveDocumentOptions();
    uint8_t again[8] = {};
    ASSERT_EQ(LoadOtherArrayData(kGuidePositionsTag, kHorizontalGuidesCmper, 0, again, 8, nullptr), 8);
    EXPECT_EQ(std::memcmp(stored, again, 8), 0);
}

TEST_F(GridAndGuidesTest, AStoredCountOutsideTheRangeGivesNoGuides)
{
    for (int16_t count : {int16_t(-1), int16_t(1000)}) {
        grid().SetDefaults();
        grid().settings.horizontalGuideCount = count;
        // Writes the block directly instead of through SaveDocumentOptions, so that the stored
        // count can disagree with the guides.
        SaveOtherArrayData(kGridSettingsTag, kGridSettingsCmper, 0, &grid().settings, 116, true);
        grid().SetDefaults();
        grid().LoadFromDocument();
        EXPECT_EQ(grid().settings.horizontalGuideCount, 0) << count;
        EXPECT_EQ(grid().GetGuideList(kGuideHorizontal).head, nullptr);
    }
    // A count the record cannot fill: no guides either.
    grid().SetDefaults();
    grid().settings.verticalGuideCount = 4;
    SaveOtherArrayData(kGridSettingsTag, kGridSettingsCmper, 0, &grid().settings, 116, true);
    // Four guides would need 16 bytes and this record holds 4, a single position of 9. Loading is
    // all or nothing: the one readable guide is dropped too and the count goes back to 0.
    const uint16_t one[2] = {9, 0};
    SaveOtherArrayData(kGuidePositionsTag, kVerticalGuidesCmper, 0, one, 4, true);
    grid().LoadFromDocument();
    EXPECT_EQ(grid().settings.verticalGuideCount, 0);
    EXPECT_EQ(grid().GetGuideList(kGuideVertical).head, nullptr);
}

}  // namespace grid_and_guides_test

namespace grid_and_guides_test {

TEST_F(GridAndGuidesTest, AMovedItemCaughtByTheGridCarriesTheSnapsCorrectionInBothUnits)
{
    PlacePage(1, RECT{0, 0, 2000, 2000});
    GridAndGuides::SetGridSnapping(true, 72);
    constexpr int32_t kExpressionKind = 9;
    SELECTIONS handle;
    handle.itemKind = 177;
    handle.point = POINT{107, 10};
    POINT device{0, 0};
    POINT fine{0, 0};
    ASSERT_TRUE(GridAndGuides::SnapPoint(1, handle.GetScreenPoint(), kExpressionKind, &device, &fine));
    // Makes sure the snap really moves the point; with a zero correction the sums below would hold
    // even if SnapItemMove ignored it.
    ASSERT_NE(fine.x, 0);

    int32_t dx = 0, dy = 0;
    // These two are read as well as written: the snap is added to the 5 and -3 passed in. dx and
    // dy are output only, built from the move of 40 and -20.
    int32_t deviceDx = 5, deviceDy = -3;
    EXPECT_TRUE(SnapItemMove(kExpressionKind, handle, 40, -20, 1, &dx, &dy, &deviceDx, &deviceDy));
    // The fine correction is in 1/64 VVPU and is rounded to whole VVPU before it is added. A pull
    // from 107 to 72 is -35 * 64 = -2240, which makes dx 40 - 35 = 5.
    EXPECT_EQ(dx, 40 + RoundHalfAwayToInt32(fine.x / 64.0));
    EXPECT_EQ(dy, -20 + RoundHalfAwayToInt32(fine.y / 64.0));
    EXPECT_EQ(deviceDx, 5 + device.x);
    EXPECT_EQ(deviceDy, -3 + device.y);

    // On a grid point nothing catches it: the move stays as it was.
    handle.point = POINT{144, 0};
    // Grid snapping is switched off here, so nothing can catch the item wherever its handle lies.
    // dx and dy still hold the snapped move from above, so finding 40 and -20 shows they are
    // written even when the result is false.
    GridAndGuides::SetGridSnapping(false, 72);
    deviceDx = 5;
    deviceDy = -3;
    EXPECT_FALSE(SnapItemMove(kExpressionKind, handle, 40, -20, 1, &dx, &dy, &deviceDx, &deviceDy));
    EXPECT_EQ(dx, 40);
    EXPECT_EQ(dy, -20);
    EXPECT_EQ(deviceDx, 5);
    EXPECT_EQ(deviceDy, -3);
}

}  // namespace grid_and_guides_test

namespace grid_and_guides_test {

TEST_F(GridAndGuidesTest, AShownGuideIsDrawnOnItsPageUnderAGuideMarkerAndMarkedThere)
{
    PlacePage(1, RECT{0, 0, 2000, 2000});
    // Drawing is recorded into a local display list, so the checks count records instead of
    // looking at pixels.
    DISPLIST display;
    DISPLIST* kept = GetScreenDisplayList();
    SetScreenDisplayList(&display);
    const uint16_t keptOutput = GlobalGState.GetOutputKind();
    GlobalGState.SetOutputKind(kOutputScreen);
    auto countType = [&](int32_t type) {
        int n = 0;
        for (int32_t i = 0; i < display.GetRecordCount(); ++i)
            n += display.GetRecord(i)->type == type ? 1 : 0;
        return n;
    };
    grid().AddGuide(grid().GetGuideList(kGuideHorizontal), 300 * 64);
    grid().AddGuide(grid().GetGuideList(kGuideVertical), 500 * 64);
    grid().AddGuide(grid().GetGuideList(kGuideVertical), 5000 * 64);  // beyond the bounds below
    grid().settings.guideLineStyle = 1;

    // Hidden guides draw nothing.
    grid().settings.showGuides = 0;
    display.StartRecording(100.0f);
    grid().DrawPageGuides(1, nullptr, 0, 2000 * 64, 2000 * 64, 0);
    display.StopRecording();
    EXPECT_EQ(countType(kDLLine), 0);

    grid().settings.showGuides = 1;
    display.StartRecording(100.0f);
    grid().DrawPageGuides(1, nullptr, 0, 2000 * 64, 2000 * 64, 0);
    display.StopRecording();
    EXPECT_EQ(countType(kDLLine), 2) << "one line for each guide within the bounds";
    EXPECT_EQ(countType(37), 2) << "each under a guide marker";
    EXPECT_EQ(grid().GetGuideList(kGuideHorizontal).head->pageMarks.GetCount(), 1);
    EXPECT_EQ(grid().GetGuideList(kGuideHorizontal).head->pageMarks.GetItems()[0].page, 1);
    // The list is sorted, so the guide at 5000 * 64 follows the one at 500 * 64.
    const Guide* far = grid().GetGuideList(kGuideVertical).head->next;
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->pageMarks.GetCount(), 0) << "outside the bounds: not drawn";

    // Drawn again, a guide keeps one mark per page.
    display.StartRecording(100.0f);
    grid().DrawPageGuides(1, nullptr, 0, 2000 * 64, 2000 * 64, 0);
    display.StopRecording();
    // Redrawing must not add a second mark for the same page, or the marks would grow with every
    // repaint.
    EXPECT_EQ(grid().GetGuideList(kGuideHorizontal).head->pageMarks.GetCount(), 1);

    // Dots for the dotted style, and a snap zone band when it is shown.
    grid().settings.guideLineStyle = 3;
    grid().settings.guideFlags = kGuideFlagSnap | kGuideFlagShowZone;
    display.StartRecording(100.0f);
    // Taken after recording starts, so the comparison below counts just the lines this DrawGuide
    // adds. The dotted guide itself is made of ellipses, which leaves one line for the zone.
    const int32_t lines = countType(kDLLine);
    grid().DrawGuide(1, *grid().GetGuideList(kGuideHorizontal).head, kGuideHorizontal);
    display.StopRecording();
    EXPECT_GT(countType(kDLEllipse), 0) << "dots along the guide";
    EXPECT_EQ(countType(kDLLine), lines + 1) << "the snap zone";

    GlobalGState.SetOutputKind(keptOutput);
    // The screen list pointer must be put back before the local display goes out of scope, or
    // later drawing would use a destroyed list.
    SetScreenDisplayList(kept);
}

}  // namespace grid_and_guides_test
