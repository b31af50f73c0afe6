// The shape designer's notification: a moved point shows the current point
// in the coordinate fields in the designer's unit, a repaint draws the shape
// on the canvas, and a designer that is not the open one is left alone.
#include "stv/dialogs/shape_designer_notify.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "stv/shapetools/shape_designer_window.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/util/format_measurement.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace shape_designer_notify_test {

namespace {

std::string Text(HWND dialog, int item)
{
    char text[64] = {};
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

int DarkPixels(HWND window)
{
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(window, &width, &height, &stride);
    if (!pixels)
        return -1;
    int dark = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(pixels + y * stride)[x];
            dark += (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 ? 1 : 0;
        }
    return dark;
}

class DesignerNotify : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = CreateWindowExA(0, "STATIC", "", WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
        for (int item : {kDesignerXField, kDesignerYField})
            CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, item == kDesignerXField ? 0 : 30, 80, 20, dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item)), nullptr, nullptr);
        canvas = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 60, 400, 300, dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDesignerCanvasItem)), nullptr,
                                 nullptr);
        keptSettings = GetShapeDesignerSettings();
        GetShapeDesignerSettings() = ShapeDesignerSettings();
        GetShapeDesignerSettings().unit = kUnitVvpu;
        GetShapeDesignerSettings().originMark = false;
        designer = std::make_unique<ShapeDesignerState>();
        designer->dialog = dialog;
        designer->canvas = canvas;
        TheShapeDesigner = designer.get();
    }
    void TearDown() override
    {
        TheShapeDesigner = nullptr;
        designer.reset();
        GetShapeDesignerSettings() = keptSettings;
        DestroyWindow(dialog);
    }

    HWND dialog = nullptr;
    HWND canvas = nullptr;
    std::unique_ptr<ShapeDesignerState> designer;
    ShapeDesignerSettings keptSettings;
};

}  // namespace

TEST_F(DesignerNotify, AMovedPointShowsTheCurrentPointInTheDesignersUnit)
{
    designer->current.lastPoint = POINT{72, -36};
    ShapeDesignerNotify(kDesignerNotifyPointMoved, designer.get());
    EXPECT_EQ(Text(dialog, kDesignerXField), "72");
    EXPECT_EQ(Text(dialog, kDesignerYField), "-36");

    GetShapeDesignerSettings().unit = kUnitInches;
    designer->current.lastPoint = POINT{288, 144};
    ShapeDesignerNotify(kDesignerNotifyPointMoved, designer.get());
    EXPECT_EQ(Text(dialog, kDesignerXField), "1");
    EXPECT_EQ(Text(dialog, kDesignerYField), "0.5");
}

TEST_F(DesignerNotify, ADesignerThatIsNotOpenAndOtherKindsChangeNothing)
{
    ShapeDesignerState other;
    other.dialog = dialog;
    other.current.lastPoint = POINT{10, 20};
    ShapeDesignerNotify(kDesignerNotifyPointMoved, &other);
    ShapeDesignerNotify(kDesignerNotifyPointMoved, nullptr);
    designer->current.lastPoint = POINT{10, 20};
    ShapeDesignerNotify(1, designer.get());
    ShapeDesignerNotify(4, designer.get());
    EXPECT_EQ(Text(dialog, kDesignerXField), "");
    EXPECT_EQ(Text(dialog, kDesignerYField), "");
}

TEST_F(DesignerNotify, ARepaintAndAShapeChangeDrawTheShapeOnTheCanvas)
{
    SHAPEDEF& shape = designer->current.shape;
    shape.ClearLists();
    shape.AppendGroupAtF(kPathStartObject, 0.0f, 0.0f, 0);
    shape.AddLineWidth(64 * 8);
    shape.AddRelLine(600, 0);
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    EXPECT_LE(DarkPixels(canvas), 0) << "nothing painted yet";
    ShapeDesignerNotify(kDesignerNotifyRepaint, designer.get());
    const int repainted = DarkPixels(canvas);
    EXPECT_GT(repainted, 100);
    HDC dc = GetDC(canvas);
    PatBlt(dc, 0, 0, 400, 300, WHITENESS);
    ReleaseDC(canvas, dc);
    ShapeDesignerNotify(kDesignerNotifyShapeChanged, designer.get());
    EXPECT_GT(DarkPixels(canvas), 100);
}

}  // namespace shape_designer_notify_test
