// Smart-shape handle groups: built from the drawn reports by family, kept in
// place across redraws, and the cursor over each handle kind.
#include "smart_shape_tool_page.h"

#include <poll.h>

#include <chrono>
#include <cstring>
#include <string>

#include "mfc/afxwin.h"
#include "screen/screen.h"
#include "stv/shell/main_frame.h"
#include "stv/tools/music_window_input.h"
#include "support/scoped_environment.h"
#include "support/xvfb_server.h"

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
    // Measures 1 to 6 spread over three systems, so the slur has a first, a middle and a last
    // segment, each with its own handles.
    const uint16_t slur = StoreShape(kSlurUp, SsEndPt{1, 1, 0}, SsEndPt{1, 6, 512});
    ASSERT_NE(slur, 0);
    SmartShapeMeasMark mark;
    ASSERT_NE(FindMeasMarkInci(int16_t(slur), 3, &mark), int16_t(kNoSmartShapeMark));
    const int16_t middleCentre = mark.centerShapeNum;
    ASSERT_GT(middleCentre, 0) << "the middle system's first measure carries a centre shape";
    // The reports stand in for drawing the page: one per system with six points each. Their y
    // values are -960, -1960 and -2960, and the middle one alone carries a centre shape.
    for (int16_t system = 1; system <= 3; ++system)
        AddShapeReport(slur, system, system == 2 ? middleCentre : 0, Points(150, -1000 * system + 40, 6));
    Tool().RefreshAllHandles();

    for (int16_t system = 1; system <= 3; ++system) {
        const std::vector<int32_t> group = GroupOf(slur, system);
        ASSERT_EQ(group.size(), 6u) << "system " << system;
        // The kinds follow the order of the report's points and are not ascending. The first item
        // of a group is the one drawn from the start; the five others stay hidden until the
        // shape's handles are shown.
        const int32_t kinds[] = {3, 2, 5, 6, 4, 1};
        for (size_t k = 0; k < group.size(); ++k) {
            const SELECTIONS& item = list.GetItems()[group[k]];
            EXPECT_EQ(HandleKindOf(item), kinds[k]);
            EXPECT_EQ(item.itemKind, 2) << "the slur family";
            EXPECT_EQ(HandleCentreShape(item), system == 2 ? middleCentre : 0);
            // Each handle must sit on its own report point. The points lie 20 apart, so the sixth
            // one is at 150 + 5 * 20 = 250.
            EXPECT_EQ(item.pagePoint.x, 150 + 20 * int32_t(k));
            EXPECT_EQ(item.handleKind, k == 0 ? kSsDrawPrimary : kSsDrawNone) << "side handles start hidden";
        }
        // Contiguous means that the sixth handle's index is the first one's plus 5.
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
    // The reports now come in the opposite order. Matching groups by their position in the report
    // list would give the mark to the wrong shape, so they have to be matched by shape and system.
    AddShapeReport(other, 1, 0, Points(120, -1260, 3));
    AddShapeReport(line, 1, 0, Points(130, -950, 3));
    Tool().RefreshAllHandles();
    // The item keeps its index and its mark; just its place changes, from x 120 to x 130.
    EXPECT_EQ(ItemOf(line, 1, kSsKindCentre), centre);
    EXPECT_TRUE(list[centre].marked);
    EXPECT_EQ(list[centre].pagePoint.x, 130);

    // A shape no longer drawn loses its group.
    GetMultiReportLists().Clear();
    AddShapeReport(line, 1, 0, Points(130, -950, 3));
    Tool().RefreshAllHandles();
    EXPECT_TRUE(GroupOf(other, 1).empty());
    // The centre handle is looked up again, because removing the other shape's group may shift the
    // items behind it.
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
    // Both shapes get a drawn report, so the missing groups below come from the family rule and
    // not from missing drawing.
    AddShapeReport(hyphen, 1, 0, Points(120, -960, 2));
    AddShapeReport(extension, 1, 0, Points(320, -960, 2));
    Tool().RefreshAllHandles();
    EXPECT_TRUE(GroupOf(hyphen, 1).empty());
    EXPECT_TRUE(GroupOf(extension, 1).empty()) << "outside the lyric window";

    SmartShapeTool.lyricWindow = 1;
    // Remembers the extension in system 1 with no centre shape. That is why its handle comes out
    // already marked after the refresh.
    RememberShape(int16_t(extension), 0, 1);
    Tool().RefreshAllHandles();
    EXPECT_TRUE(GroupOf(hyphen, 1).empty()) << "hyphens never";
    const std::vector<int32_t> group = GroupOf(extension, 1);
    // The report has two points, but a word extension gets a single handle, the one at its end.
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
        // The shape is built in memory and never stored, so its type and flags are all that the
        // family can depend on.
        SMARTSHAPE shape(c.type, 0);
        EXPECT_EQ(GetHandleFamily(shape), c.family) << c.type;
    }
    SMARTSHAPE untyped(kSmartShapeSolidLine, 0);
    // Without the type-valid flag the type must not be trusted: a solid line, otherwise in a real
    // family, then gives no family and so no handles.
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
    // The third point, x 270, is 10 from the second (280) and 160 from the fourth (110), so the
    // hairpin opens on the right. Its handle moves one handle width to the left, into the opening.
    AddShapeReport(right, 1, 0, {{120, -950}, {280, -950}, {270, -930}, {110, -950}});
    const uint16_t left = StoreShape(kSmartShapeDecrescendo, SsEndPt{2, 1, 0}, SsEndPt{2, 1, 512});
    // Here the third point, x 130, is 20 from the fourth and 150 from the second. The opening is
    // on the left and the handle moves one width to the right.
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
    // The side handles start hidden, so they have to be shown before the pointer can find them.
    ShowShapeHandles(slur, 1);
    // Alt turns the single control-point cursors 1 and 2 into 5 and 6, and shift turns the cursor
    // for both points from 3 into 4. The ends and the centre are tried without keys.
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

    // The extra value can change the picture: cursor 1 gives 41 with -1 and 34 with 1. Ids 32644
    // and 32646 are the system's west-east and four-way arrows, the small ones are the program's
    // own, and numbers outside 1 to 13 give -1.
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
    // The move message carries a pointer to a POINT in its LPARAM. The lambda takes the point by
    // value, so that pointer stays valid during the call.
    auto move = [&](POINT p) { return SmartShapeToolProc(kToolMsgMouseMove, reinterpret_cast<LPARAM>(&p)); };
    // Starting without a cursor proves that the one read back was set by the move.
    SetCursor(nullptr);
    ASSERT_TRUE(move(list[ItemOf(slur, 1, kSsKindCentre)].point));
    EXPECT_EQ(StvCursorId(GetCursor()), 32646u) << "the move-all cursor over the segment";
    ASSERT_TRUE(move(list[ItemOf(slur, 1, kSsKindLeftControl)].point));
    // The program's cursors are read through StvModuleCursorId, the system's through StvCursorId,
    // so the two checks also tell where a cursor came from.
    EXPECT_EQ(StvModuleCursorId(GetCursor()), SmartShapeToolState::CursorIdForHandle(1, 0))
        << "the program's own control-point cursor";
    ASSERT_TRUE(move(list[ItemOf(slur, 1, kSsKindBothControls)].point));
    EXPECT_EQ(StvModuleCursorId(GetCursor()), SmartShapeToolState::CursorIdForHandle(3, 0));
    // Over no handle a sub-tool whose shapes attach to measures leaves the
    // tool's cursor alone, and the default cursor for the point is set.
    GetToolManager().SetCurrentToolID(33202);
    const HCURSOR before = GetCursor();
    // False means that the tool set nothing. The move message still answers true, because it then
    // falls back to the default cursor for the point.
    EXPECT_FALSE(UpdateSmartShapeCursor(POINT{5, 5}));
    EXPECT_EQ(GetCursor(), before);
    EXPECT_TRUE(move(POINT{5, 5})) << "the default cursor's answer";
}

TEST_F(SmartShapeHandles, EveryProgramCursorOfAHandleIsAPictureOfTheResourceLibrary)
{
    // Another test in the same process may have loaded the library already, so it is loaded here
    // if the handle is still empty.
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    for (int32_t cursor = 1; cursor <= 13; ++cursor) {
        for (const int32_t extra : {-1, 0}) {
            const int32_t id = SmartShapeToolState::CursorIdForHandle(cursor, extra);
            // Drops the cursors without a picture (-1) and those from 32644 up, which belong to
            // Windows and are not in the library.
            if (id <= 0 || id >= 32644)
                continue;  // the move cursors are the system's
            EXPECT_GE(id, 30);
            EXPECT_LE(id, 47);
            const std::string name = "cursor/" + std::to_string(id);
            SIZE_T size = 0;
            const BYTE* png = StvFindModuleResource(ResourceLibraryHandle, name.c_str(), &size);
            ASSERT_NE(png, nullptr) << name;
            // The size is checked first because the bytes up to index 23 are read next. A PNG
            // starts with 8 signature bytes, then a 4-byte length and a 4-byte chunk name, so the
            // width begins at byte 16 and the height at byte 20, both with the high byte first.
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
    // Asks for each id directly, not through CursorIdForHandle. Id 34, for example, which cursor 1
    // takes with an extra of 1, is covered whatever the loop above reaches.
    for (int32_t id = 30; id <= 47; ++id) {
        const std::string name = "cursor/" + std::to_string(id);
        EXPECT_NE(StvFindModuleResource(ResourceLibraryHandle, name.c_str(), nullptr), nullptr) << name;
    }
}

// ---- The cursor on a real screen -------------------------------------------

namespace {

LRESULT CALLBACK XScreenMusicViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MusicWindowProc(window, message, wParam, lParam);
}

// Two cursor pictures the same.
bool SameCursor(const StvScreenImage& a, POINT aHot, const StvScreenImage& b, POINT bHot)
{
    // The sizes are compared along with the pixels, since a 16 x 32 and a 32 x 16 picture hold the
    // same number of pixels.
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels && aHot.x == bHot.x &&
           aHot.y == bHot.y;
}

// The server's picture of a cursor made from a program cursor's picture:
// its opaque pixels where the picture is opaque, black ink, white paper.
bool ShowsPicture(const StvScreenImage& shown, POINT hot, const StvCursorPicture& picture)
{
    // The hot spot has to be the top left corner. The system's arrows tested below have theirs
    // further in.
    if (shown.width != picture.width || shown.height != picture.height || hot.x != 0 || hot.y != 0)
        return false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Pixels are stored row by row, with the opacity in the top byte and the colour in the
            // lower three.
            const uint32_t pixel = shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)];
            const bool opaque = (pixel >> 24) != 0;
            if (opaque != picture.Bit(picture.mask, x, y))
                return false;
            // The colour is compared for opaque pixels alone, because what a fully transparent
            // pixel holds does not show.
            if (opaque && (pixel & 0xFFFFFFu) != (picture.Bit(picture.ink, x, y) ? 0u : 0xFFFFFFu))
                return false;
        }
    return true;
}

}  // namespace

TEST_F(SmartShapeHandles, OnAnXScreenThePointerOverEachHandleKindShowsThatKindsCursor)
{
    if (!stvtest::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is needed (scripts/deps installs it)";
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    const uint16_t slur = StoreShape(kSlurUp, SsEndPt{1, 1, 0}, SsEndPt{1, 2, 0});
    AddShapeReport(slur, 1, 0, Points(120, -900, 6));
    Tool().RefreshAllHandles();
    ASSERT_TRUE(Tool().BeginEdit(int16_t(slur), 0, 1, kSsKindCentre));
    ShowShapeHandles(slur, 1);
    const POINT centre = list[ItemOf(slur, 1, kSsKindCentre)].point;
    const POINT leftControl = list[ItemOf(slur, 1, kSsKindLeftControl)].point;
    const POINT bothControls = list[ItemOf(slur, 1, kSsKindBothControls)].point;
    // The points must lie inside the window shown later, which is 1000 high. Otherwise the pointer
    // would be sent past its edge and the waits below would run out their time.
    for (const POINT p : {centre, leftControl, bothControls}) {
        ASSERT_GT(p.x, 0);
        ASSERT_GT(p.y, 0);
        ASSERT_LT(p.y, 1000) << "on the screen";
    }

    // The music window's pointer moves go to the current tool, as the
    // program's view hands them on.
    SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&XScreenMusicViewProc));
    // Lives on the stack of this test. The Restore object is declared after it and so is destroyed
    // first, which unregisters the frame before it goes away.
    CMainFrame mainFrame;
    AfxSetMainWnd(&mainFrame);
    SCStvToolManager* manager = new SCStvToolManager();
    InstallToolManager(manager);
    manager->SetEnabled(true);
    // The tool procedures are registered before the tool becomes current, so that the pointer
    // moves dispatched later find a procedure to run.
    RegisterSmartShapeToolProcs(*manager);
    manager->SetCurrentToolID(kSmartShapeToolFamily);
    const ToolDispatchState keptDispatch = TheToolDispatchState;
    TheToolDispatchState.activatedToolId = kSmartShapeToolFamily;
    // Works as a destructor because a failed ASSERT or a skip returns from the middle of the test,
    // and the global tool manager, dispatch state and main window have to be put back on those
    // paths too.
    struct Restore {
        ~Restore()
        {
            TheToolDispatchState = dispatch;
            // The manager is uninstalled before it is deleted, so the global pointer never refers
            // to freed memory.
            InstallToolManager(nullptr);
            delete manager;
            AfxSetMainWnd(nullptr);
        }
        ToolDispatchState dispatch;
        SCStvToolManager* manager;
    } restore{keptDispatch, manager};

    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1280x1024x24", 30000)) << "Xvfb did not start";
    const std::string display = server.Display();
    // Both variables must be set before StvStartScreen runs, since they decide which display it
    // uses and whether it opens one at all.
    ScopedEnvironment onDisplay("DISPLAY", display);
    ScopedEnvironment real("STV_HEADLESS", "0");
    StvScreen* screen = StvStartScreen();
    // A screen can already have been started without a display earlier in this process. There is
    // then no X cursor to look at, so the test is skipped and not failed.
    if (!screen || screen->Kind() != StvScreenKind::X11)
        GTEST_SKIP() << "this process started its screen headless already";
    // Declared after the server and the environment, so it is destroyed before them: the screen
    // closes while its server is still running.
    struct StopScreen {
        ~StopScreen() { StvStopScreen(); }
    } stop;
    MoveWindow(frame, 0, 0, 800, 1000, FALSE);
    MoveWindow(view, 0, 0, 800, 1000, FALSE);
    ShowWindow(frame, SW_SHOW);
    ShowWindow(view, SW_SHOW);
    // Sets a known cursor first. The checks below tell the handle cursors apart from this arrow.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    StvUpdateScreen();
    const unsigned long windowId = StvScreenWindowId(frame);
    ASSERT_NE(windowId, 0u);

    // Moves the pointer there until the server shows a cursor that passes.
    StvScreenImage shown;
    POINT hot{0, 0};
    // Waits up to 30 seconds for passes to hold. Each round warps the pointer, turns X events into
    // window messages, dispatches them so that the tool sets its cursor, and captures what the
    // server shows. The capture fills shown and hot, which passes reads by reference.
    auto pointAt = [&](POINT p, auto passes) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            StvWarpXPointer(display.c_str(), windowId, p.x, p.y);
            screen->ProcessEvents();
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            StvUpdateScreen();
            if (StvCaptureXCursor(display.c_str(), &shown, &hot) && passes())
                return true;
            // Sleeps until the server has something to say, but at most 20 ms, so the loop neither
            // spins nor misses its deadline.
            pollfd wait{screen->EventDescriptor(), POLLIN, 0};
            poll(&wait, 1, 20);
        }
        return false;
    };
    // Where no handle is, the arrow the test set stays.
    if (!pointAt(POINT{5, 5}, [&] { return shown.width > 0; }))
        GTEST_SKIP() << "the server shows no cursor image (XFIXES)";
    // Copies are kept because every later pointAt overwrites shown and hot.
    const StvScreenImage arrow = shown;
    const POINT arrowHot = hot;

    // The picture of a system cursor is not known beforehand, so the wait is for anything that
    // differs from the arrow. The cursor id then says which one it is.
    ASSERT_TRUE(pointAt(centre, [&] { return !SameCursor(shown, hot, arrow, arrowHot); }))
        << "the segment's cursor never showed";
    EXPECT_EQ(StvCursorId(GetCursor()), 32646u);
    const StvScreenImage moveAll = shown;
    const POINT moveAllHot = hot;
    EXPECT_GT(moveAllHot.x, 2) << "the four-way arrows point from their middle";

    StvCursorPicture leftPicture;
    // The program's cursors come from the library, so here the expected picture is known and the
    // server's image can be compared pixel by pixel.
    ASSERT_TRUE(StvGetCursorPicture(StvLoadModuleCursor(ResourceLibraryHandle,
                                                        SmartShapeToolState::CursorIdForHandle(1, 0)),
                                    &leftPicture));
    EXPECT_TRUE(pointAt(leftControl, [&] { return ShowsPicture(shown, hot, leftPicture); }))
        << "the left control point's own picture never showed";

    StvCursorPicture bothPicture;
    ASSERT_TRUE(StvGetCursorPicture(StvLoadModuleCursor(ResourceLibraryHandle,
                                                        SmartShapeToolState::CursorIdForHandle(3, 0)),
                                    &bothPicture));
    // If the two pictures were equal, the next check could pass with the left control point's
    // cursor still on the screen.
    EXPECT_FALSE(leftPicture.ink == bothPicture.ink && leftPicture.mask == bothPicture.mask);
    EXPECT_TRUE(pointAt(bothControls, [&] { return ShowsPicture(shown, hot, bothPicture); }))
        << "the both-points picture never showed";

    EXPECT_TRUE(pointAt(centre, [&] { return SameCursor(shown, hot, moveAll, moveAllHot); }))
        << "back over the segment, the four-way arrows again";

    // The end of a level line moves only sideways: the west-east arrows.
    const uint16_t line = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 2, 0}, kSmartShapeLevel);
    AddShapeReport(line, 1, 0, Points(420, -700, 3));
    Tool().RefreshAllHandles();
    // The edit moves from the slur to the line before its handles are shown, as the cursor comes
    // from the shape being edited.
    ASSERT_TRUE(Tool().BeginEdit(int16_t(line), 0, 1, kSsKindCentre));
    ShowShapeHandles(line, 1);
    const int32_t endItem = ItemOf(line, 1, kSsKindEnd);
    ASSERT_GE(endItem, 0);
    const POINT levelEnd = list[endItem].point;
    // The wait rules out the four-way arrows, the plain arrow and the both-points picture, so a
    // cursor left over from those earlier steps cannot end it.
    ASSERT_TRUE(pointAt(levelEnd, [&] {
        return !SameCursor(shown, hot, moveAll, moveAllHot) && !SameCursor(shown, hot, arrow, arrowHot) &&
               !ShowsPicture(shown, hot, bothPicture);
    })) << "the level end's cursor never showed";
    EXPECT_EQ(StvCursorId(GetCursor()), 32644u);
    EXPECT_GT(hot.x, 2) << "the double arrow points from its middle";

    // With the display counter below 0 (as a drag hides it) no pointer shows.
    const int counter = StvCursorDisplayCount();
    while (StvCursorDisplayCount() >= 0)
        ShowCursor(FALSE);
    // A hidden pointer is an image whose pixels are all transparent. An empty image would pass
    // that loop without a single check, so it is refused separately.
    EXPECT_TRUE(pointAt(levelEnd, [&] {
        for (const uint32_t pixel : shown.pixels)
            if ((pixel >> 24) != 0)
                return false;
        return !shown.pixels.empty();
    })) << "the pointer stayed in sight";
    // The counter goes back to its starting value, because ShowCursor counts its calls and one
    // call too few would leave the pointer hidden for later tests.
    while (StvCursorDisplayCount() < counter)
        ShowCursor(TRUE);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // The frame is hidden and the screen updated while the display is still open; the guards then
    // close the screen, put the environment back and stop the server.
    ShowWindow(frame, SW_HIDE);
    StvUpdateScreen();
}
