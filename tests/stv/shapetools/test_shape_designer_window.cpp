// Editing a shape through its handles and drawing new objects in the shape
// designer, on a screen canvas at 100 percent (three VVPU to the pixel)
// whose page origin sits at (100, 200): selecting with Shift, flipping a frame, the axis of a
// shift-drag, nudging at a high zoom, the curve midpoint, and the
// designer's tools, painting and history.
#include <gtest/gtest.h>

#include <vector>

#include "stv/shapetools/shape_designer_window.h"
#include "stv/shapetools/shape_handle_interaction.h"
#include "support/graphics_state_guard.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/shapes/shape_handles.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/eangle.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_list.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace shape_designer_window_test {

namespace {

// Drives the shape editing and drawing code with real windows and posted mouse messages, then
// reads the resulting instruction list back. The fixture makes a dialog with a canvas and two
// coordinate fields, fixes the scale, origin and handle size, and installs its own handle list.
// Editing tests build a shape, draw it once to set the frames, select a group, build the handles
// and then click; a drag needs its path queued before the click. Designer tests first install a
// designer state in TheShapeDesigner, call a tool with a canvas point and compare the tags and
// words it produced. Settings and globals changed on the way are put back afterwards.
constexpr uint16_t so = kPathStartObject;
constexpr uint16_t rm = kPathRelMove;
constexpr uint16_t rl = kPathRelLine;
constexpr uint16_t lw = kPathLineWidth;
constexpr uint16_t sd = kPathDash;
constexpr uint16_t st = kPathStroke;
constexpr uint16_t cp = kPathClosePath;
constexpr uint16_t sg = kPathShade;

// The page origin on the canvas.
constexpr int32_t kOriginX = 100;
constexpr int32_t kOriginY = 200;

// The tags in order show the structure of a shape, so one comparison catches a missing, extra or
// misplaced instruction.
std::vector<uint16_t> Tags(const SHAPEDEF& shape)
{
    std::vector<uint16_t> tags;
    for (int32_t i = 0; i < shape.CountInstructions(); ++i)
        tags.push_back(shape.GetInstruction(i)->tag);
    return tags;
}

// Neither index is checked; the instruction must exist and have that many words, which tests
// usually establish by comparing the tags first.
int32_t WordOf(const SHAPEDEF& shape, int32_t index, int32_t word)
{
    return shape.GetInstructionData(index)[word].l;
}

// The canvas point of a page point.
POINT At(int32_t x, int32_t y)
{
    // Page y runs up and canvas y down, hence the subtraction. With three VVPU to the pixel,
    // At(30, 27) is (100 + 10, 200 - 9) = (110, 191). Coordinates that are multiples of three
    // convert without rounding.
    return POINT{kOriginX + GlobalGState.VvpuToDevX(x), kOriginY - GlobalGState.VvpuToDevY(y)};
}
// VVPU of a pixel count.
int32_t Vvpu(int32_t pixels)
{
    return GlobalGState.DevToVvpuX(pixels);
}

// Canvas, handle list and designer state for one test. TearDown works roughly backwards, and
// closes the designer before it destroys the dialog because the designer state holds both window
// handles.
class ShapeCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = CreateWindowExA(0, "STATIC", "", WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument is its control ID, by which the dialog's items are
        // looked up.
        CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 80, 20, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDesignerXField)), nullptr, nullptr);
        CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 30, 80, 20, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDesignerYField)), nullptr, nullptr);
        canvas = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDesignerCanvasItem)), nullptr,
                                 nullptr);
        kept = GetSelectionList();
        SetSelectionList(&handles);
        GetHandleSize(&keptWidth, &keptHeight);
        // A fixed size makes it predictable which clicks hit a handle, whatever size was set
        // before.
        SetHandleSize(8, 8);
        keptSettings = GetShapeDesignerSettings();
        // The conversions of the screen the canvas paints on.
        HDC dc = GetDC(canvas);
        // Nothing is drawn between the two calls; the pass serves to take over the conversions of
        // the canvas's device context.
        if (GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false))
            GlobalGState.EndOutput();
        ReleaseDC(canvas, dc);
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
        // At() adds the same two constants itself, so the origin set here and the one used there
        // must stay equal or clicks miss the shapes.
        GlobalGState.SetHardDisplacement(kOriginX, 0);
        GlobalGState.SetDeviceYBase(kOriginY);
        Drain();
    }
    void TearDown() override
    {
        Drain();
        CloseDesigner();
        GetShapeDesignerSettings() = keptSettings;
        SetDesignerGraphicSource(nullptr);
        SetHandleSize(keptWidth, keptHeight);
        SetSelectionList(kept);
        DestroyWindow(dialog);
    }
    // The fixture owns the state and TheShapeDesigner merely points to it. The pointer is set
    // last, when the windows and the tool are filled in.
    void OpenDesigner(int32_t tool)
    {
        designer = std::make_unique<ShapeDesignerState>();
        designer->dialog = dialog;
        designer->canvas = canvas;
        designer->toolId = tool;
        TheShapeDesigner = designer.get();
    }
    void CloseDesigner()
    {
        // Cleared before the state is freed, so the global does not point at a deleted object in
        // between.
        TheShapeDesigner = nullptr;
        designer.reset();
    }
    static void Drain()
    {
        MSG msg;
        // A null window takes the messages of all windows on this thread, so neither the canvas
        // nor the dialog keeps any for the next step.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The mouse path a drag follows after its press, then the release.
    void Path(std::initializer_list<POINT> points)
    {
        // The release is posted where the last move ended. An empty list would release at (0, 0),
        // so give at least one point.
        POINT last{0, 0};
        for (const POINT& p : points) {
            PostMessageA(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
            last = p;
        }
        PostMessageA(canvas, WM_LBUTTONUP, 0, MAKELPARAM(last.x, last.y));
    }
    bool Click(SHAPEDEF& shape, POINT at, bool extend, bool doubleClick = false)
    {
        // The result tells whether the click turned into a drag of the shape. Messages the click
        // did not use up are drained afterwards, or the next click would take them for its own
        // path.
        const bool dragged = ShapeEditClick(canvas, extend, false, at, doubleClick, &shape, nullptr);
        Drain();
        return dragged;
    }
    // Answers null when there is no such handle. The pointer leads into the handle list, so fetch
    // it again after a click that may have rebuilt the handles.
    SELECTIONS* Handle(int16_t type, int32_t instruction, int16_t number)
    {
        for (int32_t i = 0; i < handles.GetCount(); ++i) {
            SELECTIONS* item = handles.GetAt(i);
            if (item->itemKind == type && item->keyHigh == uint16_t(instruction) && item->staffWord == number)
                return item;
        }
        return nullptr;
    }
    static bool Selected(const SHAPEDEF& shape, int32_t index)
    {
        return (shape.GetInstruction(index)->flag & 0x2) != 0;
    }

    GraphicsStateGuard guard;
    HWND dialog = nullptr;
    HWND canvas = nullptr;
    SelectionList handles;
    SelectionList* kept = nullptr;
    int32_t keptWidth = 0;
    int32_t keptHeight = 0;
    ShapeDesignerSettings keptSettings;
    std::unique_ptr<ShapeDesignerState> designer;
};

// A stroked rectangle object with its frame, or a line.
int32_t AddBox(SHAPEDEF& shape, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The first two words are the origin and the last two the scale, where 1000 means unscaled.
    // The zeros in the middle are the frame, still to be measured.
    const float words[8] = {float(x), float(y), 0, 0, 0, 0, 1000, 1000};
    const int32_t start = shape.AddGroupStartF(so, words, 0, 0, 0);
    shape.AppendInstruction(kPathRectangle, {width, height});
    shape.AppendInstruction(st, {});
    return start;
}

// A shape of the given groups measured once so that every frame is set.
void Measure(SHAPEDEF& shape)
{
    // Hit tests and frame handles depend on the frame, so call this after the last instruction is
    // appended and before the handles are built.
    shape.Draw(0, 0, false);
}

TEST_F(ShapeCanvasTest, AShiftClickOnASelectedGroupWithoutMovingDeselectsItAndOnAnotherAddsIt)
{
    SHAPEDEF shape;
    const int32_t a = AddBox(shape, 0, 0, 50, 40);
    const int32_t b = AddBox(shape, 100, 0, 50, 40);
    shape.AppendEnd();
    Measure(shape);
    shape.horzPerc = shape.vertPerc = 100.0f;
    shape.SetSelection(a, 0, true, kShapeModeFrame);
    shape.SetSelection(b, 0, true, kShapeModeFrame);
    shape.BuildHandles();
    // No path is queued, so the press ends where it began and counts as a click, not as a drag:
    // the answer is false and the group is deselected.
    EXPECT_FALSE(Click(shape, At(20, 20), true));
    EXPECT_FALSE(Selected(shape, a)) << "taken out";
    EXPECT_TRUE(Selected(shape, b));
    // The plain click leaves only the clicked group selected.
    EXPECT_FALSE(Click(shape, At(120, 20), false));
    EXPECT_TRUE(Selected(shape, b));
    // A shift-click on an unselected group (the drawing is not searched
    // outside the designer, so the selected one is found first) adds it.
    OpenDesigner(0);
    // The copy carries the selection flags along, so it starts with b selected and a not.
    designer->current.shape = shape;
    SHAPEDEF& edited = designer->current.shape;
    // The boxes are stroked and not filled; the point lies on the left outline of a, at x 0
    // between y 0 and 40.
    EXPECT_FALSE(Click(edited, At(0, 21), true));
    EXPECT_TRUE(Selected(edited, a)) << "added";
    EXPECT_TRUE(Selected(edited, b));
}

TEST_F(ShapeCanvasTest, ABandDraggedInTheDesignerSelectsTheGroupsWhollyInside)
{
    OpenDesigner(0);
    SHAPEDEF& shape = designer->current.shape;
    const int32_t a = AddBox(shape, 0, 0, 60, 60);
    const int32_t b = AddBox(shape, 300, 0, 60, 60);
    shape.AppendEnd();
    Measure(shape);
    shape.horzPerc = shape.vertPerc = 100.0f;
    // The band runs from the press at (-30, -30) to (120, 120). It holds a, which spans 0 to 60,
    // while b starts at 300. Selecting by band moves no shape, so the click answers false.
    Path({At(30, 30), At(120, 120)});
    EXPECT_FALSE(Click(shape, At(-30, -30), false));
    EXPECT_TRUE(Selected(shape, a));
    EXPECT_FALSE(Selected(shape, b)) << "outside the band";
    EXPECT_EQ(shape.GetInstruction(a)->flag & kShapeModeBits, kShapeModeFrame);
    // A shift-double-click on the unselected group selects it and moves it
    // on to its next mode; a rectangle has frame mode only.
    EXPECT_FALSE(Click(shape, At(300, 30), true, true));
    EXPECT_TRUE(Selected(shape, b));
    EXPECT_TRUE(Selected(shape, a)) << "Shift keeps the others";
}

TEST_F(ShapeCanvasTest, AMoveDragMovesTheSelectedGroupsOrigins)
{
    SHAPEDEF shape;
    const int32_t a = AddBox(shape, 0, 0, 50, 40);
    const int32_t b = AddBox(shape, 100, 0, 50, 40);
    shape.AppendEnd();
    Measure(shape);
    shape.horzPerc = shape.vertPerc = 100.0f;
    shape.SetSelection(a, 0, true, kShapeModeFrame);
    shape.BuildHandles();
    // The press at (21, 21) is pixel (107, 193) and the release at (30, 27) is pixel (110, 191).
    // Three pixels across and two up make 9 and 6 VVPU, which are added to the origin (0, 0) of a.
    Path({At(24, 21), At(30, 27)});
    EXPECT_TRUE(Click(shape, At(21, 21), false));
    EXPECT_EQ(WordOf(shape, a, 0), 9);
    EXPECT_EQ(WordOf(shape, a, 1), 6);
    EXPECT_EQ(WordOf(shape, b, 0), 100) << "the unselected group stays";
}

TEST_F(ShapeCanvasTest, AFrameHandleDraggedPastTheOppositeEdgeFlipsTheGroup)
{
    SHAPEDEF shape;
    const int32_t box = AddBox(shape, 0, 0, 100, 50);
    shape.AppendEnd();
    Measure(shape);
    shape.horzPerc = shape.vertPerc = 100.0f;
    shape.SetSelection(box, 0, true, kShapeModeFrame);
    shape.BuildHandles();
    const SELECTIONS* right = Handle(kShapeFrameHandle, box, 5);
    ASSERT_NE(right, nullptr);
    const POINT grab = right->GetScreenPoint();
    // The right edge goes 150 to the left: 50 beyond the left edge.
    Path({POINT{grab.x - 25, grab.y}, POINT{grab.x - 50, grab.y}});
    EXPECT_TRUE(Click(shape, grab, false));
    const int32_t scale = WordOf(shape, box, kStartObjectScaleWord);
    EXPECT_LT(scale, 0) << "flipped across";
    EXPECT_NEAR(scale, -500, 20);
    EXPECT_EQ(WordOf(shape, box, kStartObjectScaleWord + 1), 1000);
    // The handles are placed with left and right swapped.
    const SELECTIONS* first = Handle(kShapeFrameHandle, box, 0);
    // Fetched again after the drag, since the handles now stand in mirrored places: number 0 lies
    // to the right of number 4.
    const SELECTIONS* fourth = Handle(kShapeFrameHandle, box, 4);
    ASSERT_TRUE(first && fourth);
    EXPECT_GT(first->pagePoint.x, fourth->pagePoint.x);
}

TEST(ShapeDragAxis, AShiftDragOfAPointChoosesItsAxisOnceItMovedMoreThanThreePixels)
{
    GraphicsStateGuard guard;
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    struct Case {
        int32_t dx, dy, axis;
    };
    // Both distances within three pixels choose nothing yet, as (3, 2) does. A clearly longer side
    // gives 2 for across or 1 for up and down. Nearly equal sides give a diagonal: 3 when the
    // signs agree, as in (-10, -7), and 4 when they differ.
    const Case cases[] = {{10, 4, 2}, {10, 7, 3}, {10, -7, 4}, {4, 10, 1}, {-10, -7, 3}, {3, 2, 0}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ChooseShapeDragAxis(c.dx, c.dy), c.axis) << c.dx << ", " << c.dy;
}

TEST_F(ShapeCanvasTest, AShiftDragOfAPointKeepsToTheAxisItChose)
{
    SHAPEDEF shape;
    const int32_t start = shape.AppendPlainGroup();
    shape.AddRelLine(100, 0);
    shape.AppendInstruction(st, {});
    shape.AppendEnd();
    Measure(shape);
    shape.horzPerc = shape.vertPerc = 100.0f;
    shape.SetSelection(start, 0, true, kShapeModePoint);
    shape.BuildHandles();
    const SELECTIONS* end = Handle(kShapePointHandle, start + 1, 0);
    ASSERT_NE(end, nullptr);
    const POINT grab = end->GetScreenPoint();
    // (10, 4) pixels across and up, then further up: it stays horizontal.
    Path({POINT{grab.x + 10, grab.y - 4}, POINT{grab.x + 12, grab.y - 20}});
    EXPECT_TRUE(Click(shape, grab, true));
    // Within the pixel the handle was placed at.
    EXPECT_NEAR(WordOf(shape, start + 1, 0), 100 + Vvpu(12), 1);
    EXPECT_EQ(WordOf(shape, start + 1, 1), 0);
}

TEST_F(ShapeCanvasTest, DraggingTheMidpointOfACurveMovesBothControlPointsAndLeavesTheEnds)
{
    SHAPEDEF shape;
    const int32_t arch = shape.AppendPlainGroup();
    shape.AddRelMove(0, 0);
    shape.AddCurve(72, 72, 144, 0, 72, -72);
    shape.AppendInstruction(st, {});
    shape.AppendEnd();
    Measure(shape);
    shape.horzPerc = shape.vertPerc = 100.0f;
    shape.SetSelection(arch, 0, true, kShapeModeCurve);
    shape.BuildHandles();
    const SELECTIONS* middle = Handle(kShapePointHandle, arch + 2, kShapeMidpointHandle);
    ASSERT_NE(middle, nullptr);
    const POINT grab = middle->GetScreenPoint();
    // 20 / 3 is integer division and gives 6 pixels, or 18 VVPU, which the assertion below
    // confirms before the words are compared.
    Path({POINT{grab.x, grab.y - 5}, POINT{grab.x + 3, grab.y - 20 / 3}});
    EXPECT_TRUE(Click(shape, grab, false));
    ASSERT_EQ(Vvpu(20 / 3), 18);
    const std::vector<int32_t> words = {WordOf(shape, arch + 2, 0), WordOf(shape, arch + 2, 1),
                                        WordOf(shape, arch + 2, 2), WordOf(shape, arch + 2, 3),
                                        WordOf(shape, arch + 2, 4), WordOf(shape, arch + 2, 5)};
    // The 18 goes onto the first offset and comes off the last: 72 becomes 90 and -72 becomes -90.
    // The three steps still add up to (288, 0), so the end point stays. The three pixels sideways
    // change nothing.
    EXPECT_EQ(words, (std::vector<int32_t>{72, 90, 144, 0, 72, -90}));
    EXPECT_EQ(WordOf(shape, arch + 1, 0), 0) << "the start stays";
}

TEST_F(ShapeCanvasTest, ADoubleClickCyclesAModeOnlyWhereTheKindAllowsAnother)
{
    SHAPEDEF shape;
    const int32_t line = shape.AppendPlainGroup();
    shape.AddRelLine(100, 0);
    shape.AppendInstruction(st, {});
    const int32_t arch = shape.AppendPlainGroup();
    shape.AddRelMove(0, -100);
    shape.AddCurve(72, 72, 144, 0, 72, -72);
    shape.AppendInstruction(st, {});
    shape.AppendEnd();
    Measure(shape);
    shape.horzPerc = shape.vertPerc = 100.0f;
    shape.SetSelection(line, 0, true, kShapeModePoint);
    shape.BuildHandles();
    const SELECTIONS* end = Handle(kShapePointHandle, line + 1, 0);
    ASSERT_NE(end, nullptr);
    Click(shape, end->GetScreenPoint(), false, true);
    EXPECT_EQ(shape.GetInstruction(line)->flag & kShapeModeBits, kShapeModePoint) << "one line: point mode only";

    // Index -1 with false clears the whole selection, so the line's handles are gone before those
    // of the curve are built.
    shape.SetSelection(-1, 0, false, 0);
    shape.SetSelection(arch, 0, true, kShapeModeCurve);
    shape.BuildHandles();
    const SELECTIONS* curveEnd = Handle(kShapePointHandle, arch + 2, 2);
    ASSERT_NE(curveEnd, nullptr);
    Click(shape, curveEnd->GetScreenPoint(), false, true);
    EXPECT_EQ(shape.GetInstruction(arch)->flag & kShapeModeBits, kShapeModePoint);
    // The first double click changed the mode and with it the handles, so the old pointer is not
    // used again. Handle 2 exists in both modes, which lets the same end be clicked twice.
    Click(shape, Handle(kShapePointHandle, arch + 2, 2)->GetScreenPoint(), false, true);
    EXPECT_EQ(shape.GetInstruction(arch)->flag & kShapeModeBits, kShapeModeCurve);
}

TEST_F(ShapeCanvasTest, TheArrowKeysWithTheDeviceStepMoveAtLeastOneVvpuAtAHighZoom)
{
    // At 400 percent a pixel is a quarter of a VVPU.
    GlobalGState.SetScaleXY(400.0f, 400.0f, false, true);
    SHAPEDEF shape;
    const int32_t start = shape.AppendPlainGroup();
    shape.AddRelLine(100, 0);
    shape.AppendInstruction(st, {});
    shape.AppendEnd();
    shape.SetSelection(start, 0, true, kShapeModePoint);
    // Selecting the line instruction as well as its group makes its end point the one that the
    // keys move.
    shape.SetSelection(start + 1, 0, true, kShapeModePoint);
    shape.BuildHandles();
    ASSERT_NE(Handle(kShapePointHandle, start + 1, 0), nullptr);
    SetShapeNudgeDistance(64);
    // 39, 38 and 37 are the virtual key codes of the right, up and left arrows. The bit at 0x10000
    // lies above the low word and does not keep the key from being read as the right arrow.
    EXPECT_TRUE(ShapeEditKey(&shape, 0x10000 | 39, true));
    EXPECT_EQ(WordOf(shape, start + 1, 0), 101);
    EXPECT_TRUE(ShapeEditKey(&shape, 38, true));
    EXPECT_EQ(WordOf(shape, start + 1, 1), 1);
    EXPECT_TRUE(ShapeEditKey(&shape, 37, false));
    EXPECT_EQ(WordOf(shape, start + 1, 0), 100);
    EXPECT_FALSE(ShapeEditKey(&shape, 65, false)) << "no arrow key";
}

// ---- The designer ----

TEST_F(ShapeCanvasTest, TwoPolylineClicksAndADoubleClickMakeOneStrokedObject)
{
    OpenDesigner(kDesignerPolylineTool);
    // Tells the tool that the first click opens a new object instead of adding to one already
    // begun.
    designer->current.startNewObject = 1;
    DesignerLineTool(dialog, false, At(12, 12), false);
    DesignerLineTool(dialog, false, At(60, 30), false);
    DesignerLineTool(dialog, false, At(60, 30), true);
    const SHAPEDEF& shape = designer->current.shape;
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, rm, lw, sd, rl, rl, st}));
    EXPECT_EQ(WordOf(shape, 0, 0), 12);
    EXPECT_EQ(WordOf(shape, 0, 1), 12);
    // Line words are relative to the start of the object: 60 - 12 = 48 and 30 - 12 = 18.
    EXPECT_EQ(WordOf(shape, 5, 0), 48);
    EXPECT_EQ(WordOf(shape, 5, 1), 18);
    // A solid line still carries a dash instruction, one whose gap is 0, so the tags are the same
    // whether or not the line is dashed.
    EXPECT_EQ(WordOf(shape, 3, 0), 18) << "dashed off";
    EXPECT_EQ(WordOf(shape, 3, 1), 0);
    EXPECT_EQ(designer->current.startNewObject, 1) << "the double click ends the object";
    EXPECT_EQ(handles.GetCount(), 0);
}

TEST_F(ShapeCanvasTest, APolygonClosesWithItsGrayAndStaysStrokedWithoutOne)
{
    struct Case {
        int32_t gray;
        bool solid;
        uint16_t end;
    };
    // A gray of -1 means no fill: no shade instruction, and a stroke at the end. Gray 0 is a real
    // fill value, so the test for a fill is gray >= 0. The solid setting then picks between the
    // two fill instructions.
    const Case cases[] = {{-1, true, st}, {0, true, kPathFill}, {128, false, kPathFillEvenOdd}};
    for (const Case& c : cases) {
        OpenDesigner(kDesignerPolygonTool);
        GetShapeDesignerSettings().gray = c.gray;
        GetShapeDesignerSettings().solidFill = c.solid;
        designer->current.startNewObject = 1;
        DesignerLineTool(dialog, false, At(0, 0), false);
        DesignerLineTool(dialog, false, At(50, 0), false);
        DesignerLineTool(dialog, false, At(50, 50), false);
        DesignerLineTool(dialog, false, At(50, 50), true);
        const std::vector<uint16_t> tags = Tags(designer->current.shape);
        // With fewer than two tags the unsigned size() - 2 would wrap around, so a short list must
        // end the test here.
        ASSERT_GE(tags.size(), 3u);
        EXPECT_EQ(tags.back(), c.end) << c.gray;
        EXPECT_EQ(tags[tags.size() - 2], cp) << c.gray;
        EXPECT_EQ(std::count(tags.begin(), tags.end(), sg), c.gray >= 0 ? 1 : 0) << c.gray;
        CloseDesigner();
    }
}

TEST_F(ShapeCanvasTest, DashedNewObjectsTakeTheDocumentsDashAndAUsageOfSevenTakesNoArrowheads)
{
    // These two globals are not covered by the fixture; the test restores them in its last lines.
    // A failing ASSERT added before that point would return early and leave them changed for later
    // tests.
    const int32_t keptLength = SmartShapeDashLength;
    const int32_t keptGap = SmartShapeDashGap;
    SmartShapeDashLength = 30;
    SmartShapeDashGap = 12;
    ShapeDesignerSettings& settings = GetShapeDesignerSettings();
    settings.dashed = true;
    settings.startArrowhead = 2;
    settings.startSize = 40;
    OpenDesigner(kDesignerLineTool);
    DesignerLineTool(dialog, false, At(0, 0), false);
    std::vector<uint16_t> tags = Tags(designer->current.shape);
    EXPECT_EQ(tags, (std::vector<uint16_t>{so, rm, lw, sd, kPathLineEndsSet, rl, st}));
    EXPECT_EQ(WordOf(designer->current.shape, 3, 0), 30);
    EXPECT_EQ(WordOf(designer->current.shape, 3, 1), 12);
    EXPECT_EQ(WordOf(designer->current.shape, 4, 0), 2);
    EXPECT_EQ(WordOf(designer->current.shape, 4, 1), 40);
    CloseDesigner();
    OpenDesigner(kDesignerLineTool);
    // The arrowhead settings are still in force from the first half, so the missing line-ends
    // instruction comes from the shape kind alone.
    designer->current.shape.shapeKind = 7;
    DesignerLineTool(dialog, false, At(0, 0), false);
    tags = Tags(designer->current.shape);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), kPathLineEndsSet), 0);
    SmartShapeDashLength = keptLength;
    SmartShapeDashGap = keptGap;
}

TEST_F(ShapeCanvasTest, AUsageOfSevenPaintsTheBaselineLeftOfTheOrigin)
{
    OpenDesigner(kDesignerLineTool);
    // The origin mark would put dark pixels near the point where the baseline ends, so it is
    // switched off.
    GetShapeDesignerSettings().originMark = false;
    const auto darkAt = [&](int32_t x, int32_t y) {
        HDC dc = GetDC(canvas);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(canvas, dc);
        return GetRValue(colour) < 128 && GetGValue(colour) < 128 && GetBValue(colour) < 128;
    };
    // Painting once before the kind is set shows that the pixel is light by default, so the dark
    // pixel afterwards must come from the baseline.
    ASSERT_TRUE(PaintShapeDesigner(3, false));
    EXPECT_FALSE(darkAt(kOriginX - 50, kOriginY));
    designer->current.shape.shapeKind = 7;
    ASSERT_TRUE(PaintShapeDesigner(3, false));
    EXPECT_TRUE(darkAt(kOriginX - 50, kOriginY));
    EXPECT_FALSE(darkAt(kOriginX + 50, kOriginY)) << "only to the origin";
}

TEST_F(ShapeCanvasTest, TheGridAndTheReferenceStaffArePaintedOnlyWhenShown)
{
    OpenDesigner(kDesignerLineTool);
    ShapeDesignerSettings& settings = GetShapeDesignerSettings();
    settings.originMark = false;
    const auto darkAt = [&](POINT p) {
        HDC dc = GetDC(canvas);
        const COLORREF colour = GetPixel(dc, p.x, p.y);
        ReleaseDC(canvas, dc);
        return GetRValue(colour) < 128 && GetGValue(colour) < 128 && GetBValue(colour) < 128;
    };
    // The same points are read with both settings off first, which ties the dark pixels below to
    // the grid and the staff.
    ASSERT_TRUE(PaintShapeDesigner(3, false));
    EXPECT_FALSE(darkAt(At(144, 144)));
    EXPECT_FALSE(darkAt(At(60, -48)));
    settings.showGrid = true;
    settings.showStaff = true;
    ASSERT_TRUE(PaintShapeDesigner(3, false));
    EXPECT_TRUE(darkAt(At(144, 144))) << "a grid crossing";
    EXPECT_FALSE(darkAt(At(144 + 36, 144 + 36))) << "between the crossings";
    // Staff position 0: the top line on the baseline, the others 24 apart.
    EXPECT_TRUE(darkAt(At(60, -48)));
    EXPECT_TRUE(darkAt(At(60, -96)));
    EXPECT_FALSE(darkAt(At(60, -120))) << "five lines only";
    // -60 falls midway between the lines at -48 and -72, so a staff line cannot be what darkens
    // this point.
    EXPECT_TRUE(darkAt(At(0, -60))) << "the stem line from the top line down";
}

TEST_F(ShapeCanvasTest, AnUnchangedCommitAddsNoEntryAndACommitDropsRedo)
{
    OpenDesigner(kDesignerRectangleTool);
    SHPATHINFOLIST& history = designer->history;
    EXPECT_FALSE(UndoDesignerState()) << "nothing to undo";
    // Recording puts the empty state in as entry 0. The commit that follows finds the state
    // unchanged and adds nothing, yet still marks the designer as changed.
    RecordDesignerState();
    CommitDesignerState();
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.currentIndex, 0);
    EXPECT_TRUE(designer->changed);
    // Each box is one object of five instructions and one history entry, so two boxes take the
    // history from 1 to 3 entries and the shape to 10 instructions.
    DesignerBoxTool(dialog, false, At(0, 0));
    DesignerBoxTool(dialog, false, At(100, 0));
    EXPECT_EQ(history.GetCount(), 3);
    EXPECT_EQ(designer->current.shape.CountInstructions(), 10);
    EXPECT_TRUE(UndoDesignerState());
    EXPECT_EQ(designer->current.shape.CountInstructions(), 5);
    EXPECT_TRUE(RedoDesignerState());
    EXPECT_EQ(designer->current.shape.CountInstructions(), 10);
    EXPECT_FALSE(RedoDesignerState()) << "at the last entry";
    EXPECT_TRUE(UndoDesignerState());
    // A new edit after the undo: the undone entry cannot come back.
    DesignerBoxTool(dialog, false, At(0, 100));
    EXPECT_FALSE(RedoDesignerState());
    EXPECT_EQ(history.GetCount(), 3);
}

TEST_F(ShapeCanvasTest, APlacedGraphicTakesItsOwnSizeWithoutADragAndNoGraphicChangesNothing)
{
    OpenDesigner(kDesignerGraphicTool);
    // A source that answers false has no graphic to place; the tool then leaves both the shape and
    // the history alone.
    SetDesignerGraphicSource([](HWND, POINT, int16_t*, int32_t*, int32_t*) { return false; });
    DesignerBoxTool(dialog, false, At(21, 21));
    EXPECT_EQ(designer->current.shape.CountInstructions(), 0);
    EXPECT_EQ(designer->history.GetCount(), 0) << "nothing recorded";
    SetDesignerGraphicSource([](HWND, POINT, int16_t* graphic, int32_t* width, int32_t* height) {
        *graphic = 3;
        *width = 144;
        *height = 432;
        return true;
    });
    DesignerBoxTool(dialog, false, At(21, 21));
    const SHAPEDEF& shape = designer->current.shape;
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, kPathGraphic, kPathFill}));
    // A scale of 1000 stands for 288 VVPU here: 144 gives 500 and 432 gives 1500. No path was
    // queued, so the size comes from the source and not from the pointer.
    EXPECT_EQ(WordOf(shape, 0, kStartObjectScaleWord), 500);
    EXPECT_EQ(WordOf(shape, 0, kStartObjectScaleWord + 1), 1500);
    EXPECT_EQ(WordOf(shape, 1, 2), 3);
    EXPECT_EQ(WordOf(shape, 0, 0), 21);
}

TEST_F(ShapeCanvasTest, ABoxGrowsFromTheClickToThePointer)
{
    OpenDesigner(kDesignerEllipseTool);
    // Only the last point counts. From (21, 21) to (165, 93) is 144 by 72, and against 288 for
    // full size that gives 500 and 250.
    Path({At(81, 42), At(165, 93)});
    DesignerBoxTool(dialog, false, At(21, 21));
    const SHAPEDEF& shape = designer->current.shape;
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, lw, sd, kPathEllipse, st}));
    EXPECT_EQ(WordOf(shape, 0, kStartObjectScaleWord), 500);
    EXPECT_EQ(WordOf(shape, 0, kStartObjectScaleWord + 1), 250);
}

TEST_F(ShapeCanvasTest, ACurveTakesTheLengthAndDirectionOfItsDrag)
{
    OpenDesigner(kDesignerCurveTool);
    Path({At(50, 0), At(144, 0)});
    DesignerCurveTool(dialog, false, At(0, 0));
    const SHAPEDEF& shape = designer->current.shape;
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, rm, lw, sd, kPathRelCurve, st}));
    EXPECT_EQ(WordOf(shape, 0, kStartObjectScaleWord), 500);
    // The height follows the length: a drag of 144 across and 0 up still scales both directions to
    // 500, where a box would have come out flat.
    EXPECT_EQ(WordOf(shape, 0, kStartObjectScaleWord + 1), 500);
    EXPECT_EQ(WordOf(shape, 0, kStartObjectAngleWord) == 0 ||
                  EANGLE::FromRaw(WordOf(shape, 0, kStartObjectAngleWord)).IsZero(),
              true)
        << "along x: not turned";
}

TEST_F(ShapeCanvasTest, ACurveDraggedUpwardsIsTurnedToRunUpThePage)
{
    OpenDesigner(kDesignerCurveTool);
    Path({At(0, 72), At(0, 144)});
    DesignerCurveTool(dialog, false, At(0, 0));
    SHAPEDEF& shape = designer->current.shape;
    EXPECT_EQ(WordOf(shape, 0, kStartObjectScaleWord), 500);
    const EANGLE turn = EANGLE::FromRaw(WordOf(shape, 0, kStartObjectAngleWord));
    // A sine of 1 with a cosine of 0 is a quarter turn counter-clockwise, which takes a curve
    // built along x up the page. The length, 144 of 288, still gives 500.
    EXPECT_NEAR(turn.Sin(), 1.0, 1e-3);
    EXPECT_NEAR(turn.Cos(), 0.0, 1e-3);
    // Drawn, the curve's end lies where the pointer let go.
    shape.Draw(0, 0, false);
    // The box words are filled in by the drawing pass just before; read earlier they would not
    // describe the turned curve. The expected extent runs from 0 to 144, give or take 2 for
    // rounding.
    const int32_t top = WordOf(shape, 0, kStartObjectBoxWord + 1);
    const int32_t bottom = WordOf(shape, 0, kStartObjectBoxWord + 3);
    EXPECT_NEAR(top - bottom, 144, 2);
    EXPECT_NEAR(bottom, 0, 2);
}

TEST_F(ShapeCanvasTest, TheCharacterToolAsksForACharacterInTheFontAtTheCaret)
{
    // A window procedure cannot capture locals, so it reports through statics. The count is set
    // back to 0 on entry because statics keep their value if the test is repeated in one process.
    static FONTSPEC asked{0, 0, 0};
    static int32_t requests = 0;
    requests = 0;
    // The replacement is not undone, since the canvas is destroyed in TearDown. The unary plus
    // turns the lambda into the plain function pointer that the cast needs.
    SetWindowLongPtrA(canvas, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND, UINT message, WPARAM w,
                                                                             LPARAM l) -> LRESULT {
        if (message == WM_COMMAND && LOWORD(w) == kDesignerCharacterCommand) {
            // The font is copied while the message is being handled, because the pointer in lParam
            // need not stay valid after it.
            asked = *reinterpret_cast<const FONTSPEC*>(l);
            ++requests;
        }
        return 0;
    }));
    OpenDesigner(kDesignerCharacterTool);
    GetShapeDesignerSettings().font = FONTSPEC{2, 30, 0};
    DesignerCharacterTool(dialog, At(42, 42));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(asked.fontId, 2);
    EXPECT_EQ(asked.size, 30);
    const SHAPEDEF& shape = designer->current.shape;
    EXPECT_EQ(Tags(shape), (std::vector<uint16_t>{so, kPathSetFont, st}));
    // Index 2 is the closing stroke in the tag list above, so inserting there puts characters
    // after the font instruction and keeps the stroke last.
    EXPECT_EQ(designer->current.currentIndex, 2) << "the next character goes before the terminator";
    // The caret is kept in page units: 42, not the canvas pixel 100 + 14 = 114.
    EXPECT_EQ(designer->caret.x, 42);
}

}  // namespace

}  // namespace shape_designer_window_test
