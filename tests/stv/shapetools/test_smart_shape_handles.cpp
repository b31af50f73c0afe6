// Smart-shape handle groups: built from the drawn reports by family, kept in
// place across redraws, and the cursor over each handle kind.
#include "smart_shape_tool_page.h"

#include <cstring>
#include <string>

#include "velmar/util/app_globals.h"
#include "velmar/view/handle_size.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

class SmartShapeHandles : public SmartShapeToolPage {};

constexpr int16_t kSlurUp = 1;

}  // namespace

TEST_F(SmartShapeHandles, ASlurOverThreeSystemsHasThreeGroupsOfSixWithTheirOwnSystemAndCentreShape)
{
    const uint16_t slur = StoreShape(kSlurUp, SsEndPt{1, 1, 0}, SsEndPt{1, 6, 512});
    ASSERT_NE(slur, 0);
    SmartShapeMeasMark mark;
    ASSERT_NE(FindMeasMarkInci(int16_t(slur), 3, &mark), int16_t(kNoSmartShapeMark));
    const int16_t middleCentre = mark.centerShapeNum;
    ASSERT_GT(middleCentre, 0) << "the middle system's first measure carries a centre shape";
    for (int16_t system = 1; system <= 3; ++system)
        AddShapeReport(slur, system, system == 2 ? middleCentre : 0, Points(150, -1000 * system + 40, 6));
    Tool().RefreshAllHandles();

    for (int16_t system = 1; system <= 3; ++system) {
        const std::vector<int32_t> group = GroupOf(slur, system);
        ASSERT_EQ(group.size(), 6u) << "system " << system;
        const int32_t kinds[] = {3, 2, 5, 6, 4, 1};
        for (size_t k = 0; k < group.size(); ++k) {
            const SELECTIONS& item = list.GetItems()[group[k]];
            EXPECT_EQ(HandleKindOf(item), kinds[k]);
            EXPECT_EQ(item.itemKind, 2) << "the slur family";
            EXPECT_EQ(HandleCentreShape(item), system == 2 ? middleCentre : 0);
            EXPECT_EQ(item.pagePoint.x, 150 + 20 * int32_t(k));
            EXPECT_EQ(item.handleKind, k == 0 ? kSsDrawPrimary : kSsDrawNone) << "side handles start hidden";
        }
        EXPECT_EQ(group[0] + 5, group[5]) << "a group is contiguous";
    }
}

TEST_F(SmartShapeHandles, AMarkedCentreHandleStaysMarkedAfterARedraw)
{
    const uint16_t line = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 2, 0});
    const uint16_t other = StoreShape(kSmartShapeSolidLine, SsEndPt{2, 1, 0}, SsEndPt{2, 1, 512});
    AddShapeReport(line, 1, 0, Points(120, -960, 3));
    AddShapeReport(other, 1, 0, Points(120, -1260, 3));
    Tool().RefreshAllHandles();
    const int32_t centre = ItemOf(line, 1, kSsKindCentre);
    ASSERT_GE(centre, 0);
    ASSERT_EQ(GroupOf(line, 1).size(), 3u);
    list[centre].marked = true;

    // The page is drawn again with the line moved: same items, new place.
    GetMultiReportLists().Clear();
    AddShapeReport(other, 1, 0, Points(120, -1260, 3));
    AddShapeReport(line, 1, 0, Points(130, -950, 3));
    Tool().RefreshAllHandles();
    EXPECT_EQ(ItemOf(line, 1, kSsKindCentre), centre);
    EXPECT_TRUE(list[centre].marked);
    EXPECT_EQ(list[centre].pagePoint.x, 130);

    // A shape no longer drawn loses its group.
    GetMultiReportLists().Clear();
    AddShapeReport(line, 1, 0, Points(130, -950, 3));
    Tool().RefreshAllHandles();
    EXPECT_TRUE(GroupOf(other, 1).empty());
    EXPECT_TRUE(list[ItemOf(line, 1, kSsKindCentre)].marked);
}

TEST_F(SmartShapeHandles, HyphensGetNoHandlesAndWordExtensionsOnlyInTheLyricWindow)
{
    const uint16_t hyphen = StoreShape(kSmartShapeLyricHyphen, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 512});
    const uint16_t extension = StoreShape(kSmartShapeWordExtension, SsEndPt{1, 2, 0}, SsEndPt{1, 2, 512});
    SMARTSHAPE probe;
    ASSERT_TRUE(probe.Load(hyphen));
    EXPECT_EQ(GetHandleFamily(probe), kSsFamilyHyphen);
    ASSERT_TRUE(probe.Load(extension));
    EXPECT_EQ(GetHandleFamily(probe), kSsFamilyWordExtension);
    AddShapeReport(hyphen, 1, 0, Points(120, -960, 2));
    AddShapeReport(extension, 1, 0, Points(320, -960, 2));
    Tool().RefreshAllHandles();
    EXPECT_TRUE(GroupOf(hyphen, 1).empty());
    EXPECT_TRUE(GroupOf(extension, 1).empty()) << "outside the lyric window";

    SmartShapeTool.lyricWindow = 1;
    RememberShape(int16_t(extension), 0, 1);
    Tool().RefreshAllHandles();
    EXPECT_TRUE(GroupOf(hyphen, 1).empty()) << "hyphens never";
    const std::vector<int32_t> group = GroupOf(extension, 1);
    ASSERT_EQ(group.size(), 1u);
    const SELECTIONS& item = list.GetItems()[group[0]];
    EXPECT_EQ(item.itemKind, 7);
    EXPECT_EQ(GetHandleKind(item, nullptr), kSsKindEnd);
    EXPECT_TRUE(item.marked) << "the remembered shape's handle in its system";
}

TEST_F(SmartShapeHandles, FamiliesFollowTheShapeType)
{
    const struct {
        int16_t type;
        int32_t family;
    } cases[] = {{0, 0},  {1, 0},  {8, 0},  {15, 0}, {16, 0}, {2, 2},  {3, 2},  {4, 1},  {5, 1},
                 {14, 1}, {20, 1}, {11, 1}, {25, 1}, {29, 1}, {27, 3}, {28, 4}, {39, 5}, {38, 6},
                 {24, 7}};
    for (const auto& c : cases) {
        SMARTSHAPE shape(c.type, 0);
        EXPECT_EQ(GetHandleFamily(shape), c.family) << c.type;
    }
    SMARTSHAPE untyped(kSmartShapeSolidLine, 0);
    untyped.flag &= ~kSmartShapeTypeValid;
    EXPECT_EQ(GetHandleFamily(untyped), kSsFamilyNone);
    EXPECT_EQ(HandleCountOfFamily(kSsFamilySlur), 6);
    EXPECT_EQ(HandleCountOfFamily(kSsFamilyHairpin), 4);
    EXPECT_EQ(HandleCountOfFamily(kSsFamilyNone), 0);
}

TEST_F(SmartShapeHandles, AHairpinOpeningHandleSitsInsideTheOpening)
{
    const int32_t width = GetHandleWidth();
    // Opening on the right: point 2 lies nearer point 3.
    const uint16_t right = StoreShape(kSmartShapeCrescendo, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 512});
    AddShapeReport(right, 1, 0, {{120, -950}, {280, -950}, {270, -930}, {110, -950}});
    const uint16_t left = StoreShape(kSmartShapeDecrescendo, SsEndPt{2, 1, 0}, SsEndPt{2, 1, 512});
    AddShapeReport(left, 1, 0, {{120, -1250}, {280, -1250}, {130, -1230}, {110, -1250}});
    Tool().RefreshAllHandles();
    ASSERT_EQ(GroupOf(right, 1).size(), 4u);
    const SELECTIONS& open = list[GroupOf(right, 1)[2]];
    EXPECT_EQ(HandleKindOf(open), kSsKindOpeningLeft);
    EXPECT_EQ(open.point.x, 270 - width);
    const SELECTIONS& other = list[GroupOf(left, 1)[2]];
    EXPECT_EQ(HandleKindOf(other), kSsKindOpeningRight);
    EXPECT_EQ(other.point.x, 130 + width);
}

TEST_F(SmartShapeHandles, TheCursorFollowsTheHandleKindAndTheKeys)
{
    const uint16_t slur = StoreShape(kSlurUp, SsEndPt{1, 1, 0}, SsEndPt{1, 2, 0});
    AddShapeReport(slur, 1, 0, Points(120, -900, 6));
    Tool().RefreshAllHandles();
    ASSERT_TRUE(Tool().BeginEdit(int16_t(slur), 0, 1, kSsKindCentre));
    ShowShapeHandles(slur, 1);
    const struct {
        int32_t kind;
        bool shift;
        bool alt;
        int32_t cursor;
    } cases[] = {{kSsKindLeftControl, false, false, 1}, {kSsKindLeftControl, false, true, 5},
                 {kSsKindRightControl, false, false, 2}, {kSsKindRightControl, false, true, 6},
                 {kSsKindBothControls, false, false, 3}, {kSsKindBothControls, true, false, 4},
                 {kSsKindStart, false, false, 7},        {kSsKindEnd, false, false, 7},
                 {kSsKindCentre, false, false, 10}};
    for (const auto& c : cases) {
        const int32_t item = ItemOf(slur, 1, c.kind);
        ASSERT_GE(item, 0) << c.kind;
        int32_t extra = 0;
        EXPECT_EQ(Tool().HandleCursorAt(list[item].point, c.shift, c.alt, &extra), c.cursor) << c.kind;
    }
    EXPECT_EQ(Tool().HandleCursorAt(POINT{5, 5}, false, false, nullptr), 0) << "no handle";

    const struct {
        int32_t cursor;
        int32_t extra;
        int32_t id;
    } ids[] = {{1, -1, 41}, {1, 1, 34},    {2, -1, 42},    {3, -1, 40},    {4, -1, 43}, {5, 0, 37},
               {6, -1, 45}, {13, -1, 46},  {7, -1, 32646}, {9, 0, 32646},  {10, 1, 32646},
               {8, -1, 32644}, {11, -1, 32}, {12, -1, 47}, {0, -1, -1},   {14, -1, -1}};
    for (const auto& c : ids)
        EXPECT_EQ(SmartShapeToolState::CursorIdForHandle(c.cursor, c.extra), c.id) << c.cursor;
}

TEST_F(SmartShapeHandles, AMouseMoveOverAHandleSetsItsCursor)
{
    const uint16_t slur = StoreShape(kSlurUp, SsEndPt{1, 1, 0}, SsEndPt{1, 2, 0});
    AddShapeReport(slur, 1, 0, Points(120, -900, 6));
    Tool().RefreshAllHandles();
    ASSERT_TRUE(Tool().BeginEdit(int16_t(slur), 0, 1, kSsKindCentre));
    ShowShapeHandles(slur, 1);
    auto move = [&](POINT p) { return SmartShapeToolProc(kToolMsgMouseMove, reinterpret_cast<LPARAM>(&p)); };
    SetCursor(nullptr);
    ASSERT_TRUE(move(list[ItemOf(slur, 1, kSsKindCentre)].point));
    EXPECT_EQ(StvCursorId(GetCursor()), 32646u) << "the move-all cursor over the segment";
    ASSERT_TRUE(move(list[ItemOf(slur, 1, kSsKindLeftControl)].point));
    EXPECT_EQ(StvModuleCursorId(GetCursor()), SmartShapeToolState::CursorIdForHandle(1, 0))
        << "the program's own control-point cursor";
    ASSERT_TRUE(move(list[ItemOf(slur, 1, kSsKindBothControls)].point));
    EXPECT_EQ(StvModuleCursorId(GetCursor()), SmartShapeToolState::CursorIdForHandle(3, 0));
    // Over no handle a sub-tool whose shapes attach to measures leaves the
    // tool's cursor alone, and the default cursor for the point is set.
    GetToolManager().SetCurrentToolID(33202);
    const HCURSOR before = GetCursor();
    EXPECT_FALSE(UpdateSmartShapeCursor(POINT{5, 5}));
    EXPECT_EQ(GetCursor(), before);
    EXPECT_TRUE(move(POINT{5, 5})) << "the default cursor's answer";
}

TEST_F(SmartShapeHandles, EveryProgramCursorOfAHandleIsAPictureOfTheResourceLibrary)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    for (int32_t cursor = 1; cursor <= 13; ++cursor) {
        for (const int32_t extra : {-1, 0}) {
            const int32_t id = SmartShapeToolState::CursorIdForHandle(cursor, extra);
            if (id <= 0 || id >= 32644)
                continue;  // the move cursors are the system's
            EXPECT_GE(id, 30);
            EXPECT_LE(id, 47);
            const std::string name = "cursor/" + std::to_string(id);
            SIZE_T size = 0;
            const BYTE* png = StvFindModuleResource(ResourceLibraryHandle, name.c_str(), &size);
            ASSERT_NE(png, nullptr) << name;
            ASSERT_GT(size, 24u);
            EXPECT_EQ(std::memcmp(png, "\x89PNG", 4), 0) << name;
            // IHDR: a 32 x 32 picture.
            EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 32) << name;
            EXPECT_EQ(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23], 32) << name;
            EXPECT_NE(LoadCursorA(reinterpret_cast<HINSTANCE>(ResourceLibraryHandle), MAKEINTRESOURCEA(id)),
                      nullptr)
                << name;
        }
    }
    for (int32_t id = 30; id <= 47; ++id) {
        const std::string name = "cursor/" + std::to_string(id);
        EXPECT_NE(StvFindModuleResource(ResourceLibraryHandle, name.c_str(), nullptr), nullptr) << name;
    }
}
