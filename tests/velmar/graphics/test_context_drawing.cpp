// The high-level operations of a graphics context: what they ask of its
// primitives and how they grow the drawn bounds, drawing or only measuring;
// the hidden-text rule of text; the 1/64 VVPU forms; the scoped guards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/records/fontspec.h"

namespace context_drawing_test {

namespace {

// Logs the primitives it is asked for. Characters are 10.5 VVPU wide; a
// string advances 6 VVPU per character.
class LoggingContext : public EGraphicsContext {
public:
    EGraphicsContextHard* GetHardContext() override { return nullptr; }
    bool AttachWindowDC(HDC, float) override { return false; }
    bool AcquireScreenDC(float) override
    {
        log.push_back("acquire");
        device = true;
        return true;
    }
    void ReleaseScreenDC() override
    {
        log.push_back("release");
        device = false;
    }
    bool AttachDeviceDC(HDC, float, bool) override { return false; }
    bool CreateDeviceDC(float, bool) override { return false; }
    void DetachDeviceDC() override {}
    HDC GetDeviceHandle() override { return nullptr; }
    void ReleaseDeviceHandle(HDC) override {}
    bool HasDevice() override { return device; }
    // Reads the global draw colour at the moment of the call, so a colour set just for the length
    // of this string shows up in the log. A measuring call leaves no entry. The returned x is the
    // end of the text: from 7 with two characters, 7 + 2 * 6 = 19.
    float DoDrawString(const char*, int32_t length, float x, float, int32_t, bool measureOnly, int32_t, float*, float,
                       float, bool, float, int32_t*, bool, bool) override
    {
        if (!measureOnly) {
            COLORREF now = 0;
            GetDrawColor(&now);
            log.push_back("string in " + std::to_string(now));
        }
        return x + 6.0f * float(length);
    }
    // Narrows each WCHAR to a char for the log, which holds for the ASCII letters and dots used
    // here. The entry keeps the text and not its position.
    float DoDrawStringW(const WCHAR* text, int32_t count, float x, float, int32_t, bool measureOnly, int32_t, float*,
                        float, float, bool, float, int32_t*, bool) override
    {
        if (!measureOnly)
            log.push_back("stringW " + std::string(text, text + count));
        return x + 6.0f * float(count);
    }
    void GetColor(COLORREF* out) override { *out = colour; }
    void SetColor(COLORREF value) override { colour = value; }
    void ClipSet(const ERECT&) override {}
    void ClipRestore() override {}

    void DoLine(float, float, float, float) override { log.push_back("line"); }
    int32_t DoBeam(float, float, float, float, float, float, int32_t, int32_t) override
    {
        log.push_back("beam");
        return 0;
    }
    void DoRectangle(const FRECT&, float, bool, int16_t) override { log.push_back("rectangle"); }
    void DoEllipse(float, float, float, float, float, bool, int16_t) override { log.push_back("ellipse"); }
    // True tells Polyline that the device has already grown the bounds, so the caller must not add
    // the points a second time.
    bool DoPolyline(const STVLIST<DPOINT>&) override
    {
        log.push_back("polyline");
        return polylineGrowsBounds;
    }
    // Logs measuring calls too, unlike the string primitives, so a test can tell a request to
    // measure from no request at all. The alignment width is cut to a whole number in the log.
    float DrawChar(uint32_t character, float x, float, bool measureOnly, int32_t alignMode, float alignWidth) override
    {
        log.push_back((measureOnly ? "measure char " : "char ") + std::to_string(character) + " mode " +
                      std::to_string(alignMode) + " width " + std::to_string(int(alignWidth)));
        return x + kCharWidth;
    }
    float CharWidth(uint32_t) override { return kCharWidth; }

    // 10.5 is exact in binary and 10.5 * 64 = 672 is whole, so the tests can compare widths with
    // plain equality in VVPU and in 1/64 VVPU.
    static constexpr float kCharWidth = 10.5f;
    std::vector<std::string> log;
    COLORREF colour = 0;
    bool device = false;
    bool polylineGrowsBounds = false;
};

// Every test leaves the global drawing state as it found it and draws at
// 100 percent.
class ContextDrawing : public ::testing::Test {
protected:
    // Saves the colour before anything can change it. A pen width of 2 makes half the pen 1 and
    // the whole pen 2, so the expected rectangles tell which of the two an operation adds.
    void SetUp() override
    {
        GetDrawColor(&savedColour);
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
        GlobalGState.SetOutputKind(kOutputScreen);
        GlobalGState.measureOnly = 0;
        context.pen.width = 2.0f;
    }
    void TearDown() override { StoreDrawColor(savedColour); }

    // Runs the drawing inside a frame and answers the frame's bounds.
    template <typename Draw>
    FRECT BoundsOf(Draw draw)
    {
        DrawBounds frame;
        frame.Begin(0);
        draw();
        EndDrawBounds(frame, false);
        FRECT out;
        frame.GetFloatRect(out);
        return out;
    }

    void SetHidden(bool hidden)
    {
        // Writes the spec straight into the font state, without SetFont, so no point size is
        // worked out. The hidden and the plain state differ in the effect bit alone.
        context.fontState.font = FONTSPEC{1, 12, uint16_t(hidden ? kFontEffectHidden : 0)};
    }

    GraphicsStateGuard guard;
    LoggingContext context;
    COLORREF savedColour = 0;
};

}  // namespace

TEST_F(ContextDrawing, LineGrowsByHalfThePenWidthWhetherDrawnOrMeasured)
{
    // Both passes must give the same bounds; the difference is in the log. Half of pen 2 is 1, so
    // the line from (0, 0) to (10, 0) grows to left -1, top 1, right 11, bottom -1, with y running
    // up.
    for (const bool measureOnly : {false, true}) {
        context.log.clear();
        GlobalGState.measureOnly = measureOnly;
        const FRECT bounds = BoundsOf([&] { context.Line(0, 0, 10, 0); });
        EXPECT_EQ(bounds, FRECT(-1, 1, 11, -1)) << measureOnly;
        EXPECT_EQ(context.log, measureOnly ? std::vector<std::string>{} : std::vector<std::string>{"line"});
    }
}

TEST_F(ContextDrawing, ShapesGrowByTheirBoxes)
{
    const struct {
        const char* name;
        void (*draw)(EGraphicsContext&);
        // Left, top, right, bottom, with top above bottom. The beam puts its thickness of 10 below
        // the lower edge and adds no pen: 100 - 10 = 90. The rectangle's swapped corners are put
        // in order, then half its pen of 4 goes outside. The ellipse is given by centre and full
        // size: 20 / 2 + 2 / 2 = 11 across and 10 / 2 + 2 / 2 = 6 up.
        FRECT expected;
    } cases[] = {
        {"beam hangs below its edges", [](EGraphicsContext& c) { c.Beam(0, 100, 50, 120, 10, 0, 0, 0); },
         FRECT(0, 120, 50, 90)},
        {"line given right to left", [](EGraphicsContext& c) { c.Line(10, 5, 0, -5); }, FRECT(-1, 6, 11, -6)},
        {"1/64 form of a line", [](EGraphicsContext& c) { c.LineVVPU64(0, 0, 640, 0); }, FRECT(-1, 1, 11, -1)},
        {"stem", [](EGraphicsContext& c) { c.Stem(4, 0, 30, 0); }, FRECT(3, 31, 5, -1)},
        {"rectangle outset by its own pen", [](EGraphicsContext& c) { c.Rectangle(FRECT(10, 0, 0, 20), 4, false, 0); },
         FRECT(-2, 22, 12, -2)},
        {"filled rectangle without a pen", [](EGraphicsContext& c) { c.Rectangle(FRECT(0, 20, 10, 0), 0, true, 0); },
         FRECT(0, 20, 10, 0)},
        {"ellipse", [](EGraphicsContext& c) { c.Ellipse(0, 0, 20, 10, 2, false, 0); }, FRECT(-11, 6, 11, -6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoundsOf([&] { c.draw(context); }), c.expected) << c.name;
}

TEST_F(ContextDrawing, PolylineGrowsByItsPointsOutsetByTheWholePenWidth)
{
    STVLIST<DPOINT> points;
    points.Add(DPOINT{0, 0});
    points.Add(DPOINT{10, 5});
    points.Add(DPOINT{20, -5});
    // x spans 0 to 20 and y -5 to 5; the whole pen of 2 on each side makes that -2 to 22 and -7 to
    // 7.
    EXPECT_EQ(BoundsOf([&] { context.Polyline(points); }), FRECT(-2, 7, 22, -7));

    // The device grew the bounds itself: nothing more is added.
    context.polylineGrowsBounds = true;
    EXPECT_TRUE(BoundsOf([&] { context.Polyline(points); }).IsEmpty());

    // One point grows nothing.
    context.polylineGrowsBounds = false;
    STVLIST<DPOINT> one;
    one.Add(DPOINT{3, 3});
    EXPECT_TRUE(BoundsOf([&] { context.Polyline(one); }).IsEmpty());
}

TEST_F(ContextDrawing, PathWithoutAPrimitiveGrowsByItsBoundsOutsetByThePen)
{
    ePolyCurve path;
    EXPECT_TRUE(BoundsOf([&] { context.PolyCurve(path, false, false, 0); }).IsEmpty());
    path.Begin(DPOINT{0, 0});
    path.LineTo(DPOINT{10, 0});
    path.CurveTo(DPOINT{10, 10}, DPOINT{20, 10}, DPOINT{20, 0});
    // LoggingContext overrides no path primitive, so the growth comes from the path's own box.
    // That box takes in the control points: they reach y = 10, and the whole pen of 2 makes 12,
    // while the Bezier curve itself would peak at 7.5.
    EXPECT_EQ(BoundsOf([&] { context.PolyCurve(path, false, false, 0); }), FRECT(-2, 12, 22, -2));
}

TEST_F(ContextDrawing, HiddenTextIsLeftOutOffTheScreenAndLightenedOnIt)
{
    const WCHAR text[] = {'a', 'b'};
    SetHidden(true);
    GlobalGState.SetOutputKind(kOutputPrinter);
    // On a printer hidden text takes no room: the width is 0 and each drawing call answers the x
    // it was given. The empty log shows that the primitives are not reached.
    EXPECT_EQ(context.GetCharWidth(65), 0.0f);
    EXPECT_EQ(context.DrawString("ab", 2, 7.0f, 0.0f), 7.0f);
    EXPECT_EQ(context.DrawStringW(text, 2, 7.0f, 0.0f), 7.0f);
    EXPECT_EQ(context.DrawCharColored(65, 7.0f, 0.0f, true, 3, 0.0f), 7.0f);
    EXPECT_TRUE(context.log.empty());

    GlobalGState.SetOutputKind(kOutputScreen);
    SetDrawColor(0x000000);
    // On the screen hidden text keeps its full width, so what follows it moves on: 7 + 2 * 6 = 19.
    EXPECT_EQ(context.GetCharWidth(65), LoggingContext::kCharWidth);
    EXPECT_EQ(context.DrawString("ab", 2, 7.0f, 0.0f), 19.0f);
    // Drawn in the colour lightened by the default shade (100: white), then
    // the colour of before comes back.
    EXPECT_EQ(context.log, std::vector<std::string>{"string in " + std::to_string(0xFFFFFF)});
    COLORREF after = 1;
    GetDrawColor(&after);
    EXPECT_EQ(after, 0x000000u);

    SetHidden(false);
    context.log.clear();
    context.DrawString("ab", 2, 7.0f, 0.0f);
    EXPECT_EQ(context.log, std::vector<std::string>{"string in 0"});
}

TEST_F(ContextDrawing, CharacterZeroAndMeasuringDrawNothing)
{
    EXPECT_EQ(context.DrawCharColored(0, 5.0f, 0.0f, true, 3, 0.0f), 5.0f);
    EXPECT_EQ(context.GetCharWidth(0), 0.0f);
    // With drawing switched off by the argument, DrawChar is not called and the width alone is
    // added: 5 + 10.5 = 15.5 with an empty log. When the global state measures instead, DrawChar
    // is called with its measuring flag and still gets the alignment.
    EXPECT_EQ(context.DrawCharColored(65, 5.0f, 0.0f, false, 3, 0.0f), 15.5f);
    EXPECT_TRUE(context.log.empty());
    GlobalGState.measureOnly = 1;
    EXPECT_EQ(context.DrawCharColored(65, 5.0f, 0.0f, true, 4, 2.0f), 15.5f);
    EXPECT_EQ(context.log, std::vector<std::string>{"measure char 65 mode 4 width 2"});
}

TEST_F(ContextDrawing, SixtyFourthFormsScaleByAndRoundToSixtyFourths)
{
    EXPECT_EQ(context.CharWidthVVPU64(65), 672);
    // The flag is "do not draw": false draws at x / 64, y / 64.
    EXPECT_EQ(context.DrawCharVVPU64(66, 640, 64, false, 3, 128), 640 + 672);
    EXPECT_EQ(context.log, std::vector<std::string>{"char 66 mode 3 width 2"});
    context.log.clear();
    // A negative start keeps its sign: -0.5 + 10.5 = 10, or 640 sixty-fourths.
    EXPECT_EQ(context.DrawCharVVPU64(66, -32, 0, true, 3, 0), 672 - 32);
    EXPECT_TRUE(context.log.empty());
}

TEST_F(ContextDrawing, TruncatedTextInARectangleEndsInDotsOrIsLeftOut)
{
    const WCHAR text[] = {'a', 'b', 'c', 'd', 'e'};
    // Five characters (30 VVPU) do not fit into 26; characters go before the
    // dots until "a..." (24) fits.
    context.DrawStringWInRect(text, 5, FRECT(0, 20, 26, 0), 0, 0, 1, 0);
    // The dots count towards the width: "ab..." takes 5 * 6 = 30 and is still too wide, "a..."
    // takes 24. A single entry in the log means that the longer trials were not drawn.
    EXPECT_EQ(context.log, std::vector<std::string>{"stringW a..."});

    // Narrower than the three dots: the text ends empty and nothing is drawn.
    context.log.clear();
    context.DrawStringWInRect(text, 5, FRECT(0, 20, 10, 0), 0, 0, 1, 0);
    EXPECT_TRUE(context.log.empty());

    // Text that fits is drawn whole, right-aligned.
    context.log.clear();
    context.DrawStringWInRect(text, 2, FRECT(0, 20, 40, 0), 2, 0, 1, 0);
    EXPECT_EQ(context.log, std::vector<std::string>{"stringW ab"});
}

TEST_F(ContextDrawing, ResetPenGivesTheUniformScaledDefaultPen)
{
    context.SetPen(2, 5.0f, 1.0f, 2.0f, 30);
    EXPECT_EQ(context.pen.mode, 2u);
    EXPECT_EQ(context.pen.shade, 30);
    context.ResetPen();
    // A default-built EPEN has mode 0, so the reset pen equals it in everything but the mode.
    EPEN expected;
    expected.mode = kPenScalesWithUniform;
    EXPECT_EQ(context.pen, expected);
    EXPECT_EQ(EPEN().mode, 0u);
    EXPECT_EQ(EPEN().width, 1.84375f);
}

TEST_F(ContextDrawing, EllipsePointsStartAtTheTopAndRunCounterClockwise)
{
    STVLIST<DPOINT> points;
    BuildEllipsePoints(4, points, 0, 0, 4, 2);
    ASSERT_EQ(points.GetCount(), 4);
    // Width 4 and height 2 give half axes of 2 and 1, and four points lie a quarter turn apart:
    // top, left, bottom, right. They are compared with a tolerance because sines and cosines of
    // quarter turns need not come out as exact zeros.
    const double expected[4][2] = {{0, 1}, {-2, 0}, {0, -1}, {2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points.GetItems()[i].x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(points.GetItems()[i].y, expected[i][1], 1e-9) << i;
    }
}

TEST_F(ContextDrawing, DrawContextGuardAcquiresOnlyWithoutADevice)
{
    // The guard works on the current context of the graphics state.
    EXPECT_EQ(GlobalGState.GetCurrentContext(), &ScreenGraphicsContext);
    ASSERT_TRUE(GlobalGState.BeginOutput(100.0f, kOutputScreen, false));
    // Read after BeginOutput, when the context has its device. An equal depth inside the guard
    // shows that the guard saves no state on a context that is already set up.
    const int32_t depth = ScreenGraphicsContext.GetStateDepth();
    {
        StDrawContext guard;
        EXPECT_EQ(ScreenGraphicsContext.GetStateDepth(), depth);
    }
    EXPECT_EQ(ScreenGraphicsContext.GetStateDepth(), depth);
    GlobalGState.EndOutput();
    EXPECT_FALSE(ScreenGraphicsContext.HasDevice());
    {
        StDrawContext guard;
        EXPECT_TRUE(ScreenGraphicsContext.HasDevice());
    }
    EXPECT_FALSE(ScreenGraphicsContext.HasDevice());
}

TEST_F(ContextDrawing, PostScriptKindsReachThePostScriptContext)
{
    GlobalGState.SetOutputKind(kOutputPostScriptPrinter);
    EXPECT_EQ(GlobalGState.GetCurrentContext(), &PostScriptGraphicsContext);
    EXPECT_EQ(PostScriptGraphicsContext.GetHardContext(), &ScreenGraphicsContext);
    GlobalGState.SetOutputKind(kOutputPrinter);
    EXPECT_EQ(GlobalGState.GetCurrentContext(), &ScreenGraphicsContext);

    // A PostScript file job takes its device from the screen context and
    // gives it back, leaving the kind and the save stack as before.
    GlobalGState.SetOutputKind(kOutputScreen);
    const int32_t depth = GlobalGState.GetSaveDepth();
    ASSERT_TRUE(GlobalGState.BeginOutput(100.0f, kOutputPostScript, false));
    EXPECT_EQ(GlobalGState.GetCurrentContext(), &PostScriptGraphicsContext);
    EXPECT_TRUE(PostScriptGraphicsContext.HasDevice());
    GlobalGState.EndOutput();
    EXPECT_EQ(GlobalGState.GetOutputKind(), kOutputScreen);
    EXPECT_EQ(GlobalGState.GetSaveDepth(), depth);
}

TEST_F(ContextDrawing, PostScriptStateBracketsNestAndOpenOnlyOnPostScript)
{
    // The depth counts brackets whatever the context; the open mark is set when PostScript is
    // current at the start. SetUp chose the screen, so the depth goes to 1 and the mark stays 0.
    GlobalGState.BeginPostScriptState();
    EXPECT_EQ(GlobalGState.postScriptStateDepth, 1);
    EXPECT_EQ(GlobalGState.postScriptStateOpen, 0);  // the screen context is current
    GlobalGState.EndPostScriptState();
    EXPECT_EQ(GlobalGState.postScriptStateDepth, 0);

    GlobalGState.SetOutputKind(kOutputPostScript);
    GlobalGState.BeginPostScriptState();
    EXPECT_EQ(GlobalGState.postScriptStateOpen, 1);
    // The kind changes inside the bracket. The end must clear the open mark all the same, so it
    // cannot decide by the context that is current by then.
    GlobalGState.SetOutputKind(kOutputScreen);
    GlobalGState.EndPostScriptState();
    EXPECT_EQ(GlobalGState.postScriptStateOpen, 0);
    EXPECT_EQ(GlobalGState.GetContextFlags(), kGStateScreenContextCurrent);
    EXPECT_EQ(GlobalGState.postScriptStateDepth, 0);
}

TEST_F(ContextDrawing, CharacterBoxesSpanAdvanceAscentAndDescentAtFullSize)
{
    context.fontState.metrics.ascent = 20;
    context.fontState.metrics.descent = 5;
    // The box must not depend on the scale. From x 5 and baseline 10 it runs to 5 + 10.5 = 15.5 on
    // the right, 10 + 20 = 30 at the top and 10 - 5 = 5 at the bottom, at 100 and at 200 percent.
    for (const float scale : {100.0f, 200.0f}) {
        GlobalGState.SetScale(scale, true, false);
        DrawBounds outer;
        outer.Begin(0);
        FRECT box;
        context.GetCharBoxAt(box, 65, 5.0f, 10.0f);
        EndDrawBounds(outer, false);
        EXPECT_EQ(box, FRECT(5.0f, 30.0f, 15.5f, 5.0f)) << scale;
        // The box also went into the enclosing frame.
        EXPECT_FALSE(outer.bounds.IsEmpty()) << scale;
    }
}

}  // namespace context_drawing_test
