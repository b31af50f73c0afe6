// The PostScript context's shapes on the exact text they write, at one
// device unit per VVPU (a file job: y is not flipped).
#include <gtest/gtest.h>

#include <string>

#include "test_postscript_capture.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"

namespace postscript_drawing_test {

namespace {

// A pen one unit wide, already written, so that the shapes' own text stands
// alone in the capture.
void UseWrittenPen(PostScriptCapture& capture)
{
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 1.0f, 0.0f, 0.0f, 0);
    // A shape writes the pen first unless it is already realized. Doing so here and then clearing
    // the text keeps those lines out of the comparisons.
    PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen);
    capture.Clear();
}

}  // namespace

TEST(PostScriptDrawing, ALineStartsWithAnAdjustedMove)
{
    PostScriptCapture capture;
    UseWrittenPen(capture);
    PostScriptGraphicsContext.DoLine(100, 200, 300, 200);
    // The procedure name elw stands between a point and its operator, on the move as well as on
    // the line, so both ends are adjusted alike.
    EXPECT_EQ(capture.text, "100 200 elw m\r\n300 200 elw L\r\nS\r\n");
}

TEST(PostScriptDrawing, VerticalLinesShiftBothPointsToTheirSide)
{
    PostScriptCapture capture;
    // Side 3 writes vmr and side 2 writes vml. Both points get the same one, since shifting a
    // single end would make the line slant.
    UseWrittenPen(capture);
    PostScriptGraphicsContext.DoVerticalLine(10, 20, 80, 3);
    EXPECT_EQ(capture.text, "10 20 vmr m\r\n10 80 vmr L\r\nS\r\n");
    capture.Clear();
    PostScriptGraphicsContext.DoVerticalLine(10, 20, 80, 2);
    EXPECT_EQ(capture.text, "10 20 vml m\r\n10 80 vml L\r\nS\r\n");
}

TEST(PostScriptDrawing, StemsAreOneLineForTheirSideProcedure)
{
    // Kinds 2 and 4 go to the left procedure and 3 to the right one. The numbers are written as
    // end y, x, start y, so a stem at 10 from 20 to 80 reads 80 10 20.
    const struct {
        int32_t kind;
        const char* text;
    } cases[] = {
        {2, "80 10 20 vlstem\r\n"},
        {3, "80 10 20 vrstem\r\n"},
        {4, "80 10 20 vlstem\r\n"},
        // Without a side the stem is the plain line on its x.
        {1, "10 20 elw m\r\n10 80 elw L\r\nS\r\n"},
    };
    for (const auto& c : cases) {
        // A new capture resets the pen, so it has to be written again for each case before the
        // stem's own text can stand alone.
        PostScriptCapture capture;
        UseWrittenPen(capture);
        PostScriptGraphicsContext.DoStem(10, 20, 80, c.kind);
        EXPECT_EQ(capture.text, c.text) << c.kind;
    }
}

TEST(PostScriptDrawing, ABeamHandsItsCornersAndSidesToTheBeamProcedure)
{
    PostScriptCapture capture;
    PostScriptGraphicsContext.DoBeam(10, 50, 90, 60, 12, 2, 2, 3);
    // The second corner, 90 60, is written before the first, 10 50, each with a truth value for
    // its side. No pen was written beforehand, and the text still holds nothing but the beam.
    EXPECT_EQ(capture.text, "12 2 90 60 false 2 10 50 true beam\r\n");
}

TEST(PostScriptDrawing, APolylineNeedsTwoPoints)
{
    PostScriptCapture capture;
    UseWrittenPen(capture);
    STVLIST<DPOINT> points;
    points.Add(DPOINT{1, 2});
    // A single point gives false and writes nothing, not even a move, so no unfinished path stays
    // behind.
    EXPECT_FALSE(PostScriptGraphicsContext.DoPolyline(points));
    EXPECT_EQ(capture.text, "");
    points.Add(DPOINT{3, 4});
    points.Add(DPOINT{5, 2});
    PostScriptGraphicsContext.DoPolyline(points);
    EXPECT_EQ(capture.text, "1 2 elw m\r\n3 4 elw L\r\n5 2 elw L\r\nS\r\n");
}

TEST(PostScriptDrawing, ABezierSegmentWithControlsOnItsEndsIsAStraightLine)
{
    PostScriptCapture capture;
    UseWrittenPen(capture);
    // A start point and three more for each segment: 1 + 2 * 3 = 7. The first segment's controls
    // equal its ends, 0 0 and 30 0, so it becomes an L; the second keeps its curve.
    const DPOINT points[7] = {{0, 0}, {0, 0}, {30, 0}, {30, 0}, {40, 10}, {50, 10}, {60, 0}};
    PostScriptGraphicsContext.DrawBezierPath(points, 7, false, false);
    EXPECT_EQ(capture.text, "0 0 elw m\r\n30 0 elw L\r\n40 10 50 10 60 0 C\r\nS\r\n");

    capture.Clear();
    PostScriptGraphicsContext.DrawBezierPath(points, 7, true, true);
    EXPECT_NE(capture.text.find("closepath fill\r\n"), std::string::npos);
    capture.Clear();
    // Without points nothing is written even when closing and filling are asked for.
    PostScriptGraphicsContext.DrawBezierPath(points, 0, true, true);
    EXPECT_EQ(capture.text, "");
}

TEST(PostScriptDrawing, RectanglesFillOrStrokeAsAsked)
{
    // Given as left, top, right, bottom. The path starts at the lower left corner, 10 20, and
    // closepath draws the fourth side, so there are three L lines.
    const FRECT rect(10.0f, 40.0f, 30.0f, 20.0f);
    {
        PostScriptCapture capture;
        UseWrittenPen(capture);
        PostScriptGraphicsContext.DoRectangle(rect, 0.0f, true, 0);
        EXPECT_EQ(capture.Count("fill"), 1);
        // An outline width of 0 together with a fill means no stroke at all.
        EXPECT_EQ(capture.Count("S\r\n"), 0);
        EXPECT_EQ(capture.text.find("gs\r\nnewpath\r\n10 20 elw m\r\n30 20 elw L\r\n30 40 elw L\r\n10 40 elw L\r\n"), 0u)
            << capture.text;
        EXPECT_NE(capture.text.find("closepath fill\r\ngr\r\n"), std::string::npos) << capture.text;
    }
    {
        PostScriptCapture capture;
        UseWrittenPen(capture);
        PostScriptGraphicsContext.DoRectangle(rect, 1.0f, false, 0);
        EXPECT_EQ(capture.Count("fill"), 0);
        EXPECT_NE(capture.text.find("closepath\r\nS\r\ngr\r\n"), std::string::npos) << capture.text;
    }
}

TEST(PostScriptDrawing, AShadedFillWritesItsGreyAndBlackAfter)
{
    PostScriptCapture capture;
    UseWrittenPen(capture);
    PostScriptGraphicsContext.PutNewPath();
    PostScriptGraphicsContext.FillPathWithShade(25, true);
    // The shade 25 is written as the grey 0.25. Black is set again straight after, so the next
    // shape does not take over the grey.
    EXPECT_EQ(capture.text, "newpath\r\n0.25 setgray\r\nclosepath e\r\n0 setgray\r\n0 0 0 1 setcmykcolor\r\n");
}

TEST(PostScriptDrawing, AFilledEllipseWithoutOutlineKeepsItsCurves)
{
    PostScriptCapture capture;
    UseWrittenPen(capture);
    PostScriptGraphicsContext.DoEllipse(100, 100, 40, 20, 0.0f, true, 0);
    EXPECT_EQ(capture.Count(" C\r\n"), 4) << capture.text;
    EXPECT_EQ(capture.Count("closepath fill"), 1);
    EXPECT_EQ(capture.Count("S\r\n"), 0);
    // The 40 by 20 are full sizes, so the radii are 20 and 10 and the curve starts at 100 + 20.
    // The controls lie 0.552 of a radius along, the usual Bezier value for a quarter circle: 100 +
    // 10 * 0.552 = 105.52.
    EXPECT_NE(capture.text.find("120 100 elw m\r\n120 105.52 111.04 110 100 110 C\r\n"), std::string::npos)
        << capture.text;
    // The pen comes back as it was.
    EXPECT_EQ(PostScriptGraphicsContext.pen.width, 1.0f);
}

TEST(PostScriptDrawing, AClipIsOneSavedStateClosedByItsRestore)
{
    PostScriptCapture capture;
    UseWrittenPen(capture);
    PostScriptGraphicsContext.ClipSet(ERECT(0, 100, 200, 0));
    PostScriptGraphicsContext.ClipRestore();
    EXPECT_EQ(capture.Count("gs\r\n"), 1);
    EXPECT_EQ(capture.Count("gr\r\n"), 1);
    // The newpath after eoclip clears the rectangle, which would otherwise still be the current
    // path for the next shape.
    EXPECT_EQ(capture.text,
              "gs\r\nnewpath\r\n0 0 elw m\r\n0 100 elw L\r\n200 100 elw L\r\n200 0 elw L\r\nclosepath\r\neoclip\r\n"
              "newpath\r\ngr\r\n");
    // After the restore the pen is written again.
    EXPECT_FALSE(PostScriptGraphicsContext.IsHardPenRealized(PostScriptGraphicsContext.pen));
}

TEST(PostScriptDrawing, AClipKeepsItsEdgesUnderAPenWithoutWidth)
{
    PostScriptCapture capture;
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 0.0f, 0.0f, 0.0f, 0);
    PostScriptGraphicsContext.ClipSet(ERECT(0, 100, 200, 0));
    // Three L lines and the closepath make four edges. If a pen without width dropped them, the
    // clip would be empty and hide all that is drawn up to the restore.
    EXPECT_EQ(capture.Count(" L\r\n"), 3) << capture.text;
}

TEST(PostScriptDrawing, ASlurIsAFilledOutline)
{
    PostScriptCapture capture;
    UseWrittenPen(capture);
    FSlur slur;
    slur.points[0] = {0, 0};
    slur.points[1] = {10, 20};
    slur.points[2] = {30, 20};
    slur.points[3] = {40, 0};
    // The inner edge is stored running back, from the end of the slur to its start. The outline
    // can thus go out along the points, cross over with a line, return along the inner edge and
    // close.
    slur.inner[0] = {40, 2};
    slur.inner[1] = {30, 18};
    slur.inner[2] = {10, 18};
    slur.inner[3] = {0, 2};
    PostScriptGraphicsContext.DoSlur(slur);
    EXPECT_EQ(capture.text, "0 0 m\r\n10 20 30 20 40 0 C\r\n40 2 L\r\n30 18 10 18 0 2 C\r\n0 0 L\r\nclosepath fill\r\n");
}

TEST(PostScriptDrawing, ACurvePathReportsItsOwnBounds)
{
    PostScriptCapture capture;
    UseWrittenPen(capture);
    ePolyCurve path;
    path.Begin(DPOINT{0, 0});
    path.LineTo(DPOINT{10, 0});
    path.CurveTo(DPOINT{20, 10}, DPOINT{30, 10}, DPOINT{40, 0});
    DRECT bounds;
    EXPECT_TRUE(PostScriptGraphicsContext.DoPolyCurve(path, false, false, 0, &bounds));
    EXPECT_EQ(capture.text, "newpath\r\n0 0 elw m\r\n10 0 elw L\r\n20 10 30 10 40 0 C\r\nS\r\n");
    // The box covers the control points, 0 to 40 by 0 to 10, widened by 1 on each side under the
    // pen of width 1. The curve itself rises only to 7.5, but the top is 10 + 1 = 11.
    EXPECT_EQ(bounds.left, -1.0);
    EXPECT_EQ(bounds.right, 41.0);
    EXPECT_EQ(bounds.top, 11.0);
    EXPECT_EQ(bounds.bottom, -1.0);
}

TEST(PostScriptDrawing, AClosedFilledCurvePathIsFilledEvenUnderAPenWithoutWidth)
{
    PostScriptCapture capture;
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 0.0f, 0.0f, 0.0f, 0);
    PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen);
    capture.Clear();
    ePolyCurve path;
    path.Begin(DPOINT{0, 0});
    path.LineTo(DPOINT{10, 0});
    path.LineTo(DPOINT{10, 10});
    DRECT bounds;
    EXPECT_TRUE(PostScriptGraphicsContext.DoPolyCurve(path, true, true, 0, &bounds));
    // A stroke needs a width but a fill does not, so the path is written in full, set to black and
    // filled without an S. The last edge comes from closepath.
    EXPECT_EQ(capture.text, "newpath\r\n0 0 elw m\r\n10 0 elw L\r\n10 10 elw L\r\n0 setgray\r\n"
                            "0 0 0 1 setcmykcolor\r\nclosepath fill\r\n");
}

TEST(PostScriptDrawing, AnEllipsePolygonIsStrokedInsideASavedState)
{
    PostScriptCapture capture;
    UseWrittenPen(capture);
    // With 0 corners nothing is written, not even the save.
    PostScriptGraphicsContext.EllipsePolygon(0, 0, 10, 10, 0, 1.0f, false, 0);
    EXPECT_EQ(capture.text, "");
    PostScriptGraphicsContext.EllipsePolygon(0, 0, 10, 10, 4, 2.0f, false, 0);
    EXPECT_EQ(capture.text.find("save /StvState exch def\r\nnewpath\r\n"), 0u) << capture.text;
    EXPECT_EQ(capture.Count(" L\r\n"), 3);
    EXPECT_NE(capture.text.find("closepath\r\nS\r\nStvState restore\r\n"), std::string::npos) << capture.text;
    // Unlike DoEllipse, this leaves the pen at the outline width it was given, so the caller has
    // to set its own again.
    EXPECT_EQ(PostScriptGraphicsContext.pen.width, 2.0f);
}

TEST(PostScriptDrawing, PrinterOutputFlipsAbsoluteYAboutTheBase)
{
    PostScriptCapture capture(kOutputPostScriptPrinter);
    GlobalGState.yBase = 1000;
    // An absolute y is taken from the base, 1000 - 100 = 900, while a relative one only changes
    // its sign, 5 to -5.
    PostScriptGraphicsContext.WriteY(100, true);
    PostScriptGraphicsContext.WriteY(5, false);
    EXPECT_EQ(capture.text, "900 -5 ");
    capture.Clear();
    // Returns the setting that held before, so a caller can switch the flip off for a while and
    // put it back.
    const bool before = PostScriptGraphicsContext.SetYFlip(false);
    EXPECT_TRUE(before);
    PostScriptGraphicsContext.WriteY(100, true);
    PostScriptGraphicsContext.SetYFlip(true);
    EXPECT_EQ(capture.text, "100 ");
    // A file is never flipped.
    capture.Clear();
    GlobalGState.SetOutputKind(kOutputPostScript);
    PostScriptGraphicsContext.WriteY(100, true);
    EXPECT_EQ(capture.text, "100 ");
}

TEST(PostScriptDrawing, HighLevelDrawingReachesThePostScriptContext)
{
    PostScriptCapture capture;
    UseWrittenPen(capture);
    DrawBounds frame;
    // The frame opened here is closed by EndDrawBounds below, with the drawing call in between.
    frame.Begin(0);
    PostScriptGraphicsContext.Line(0, 0, 50, 0);
    EndDrawBounds(frame, false);
    EXPECT_EQ(capture.text, "0 0 elw m\r\n50 0 elw L\r\nS\r\n");
    capture.Clear();
    // With measuring on, the same call writes no text, so a measuring pass leaves nothing in the
    // output.
    GlobalGState.measureOnly = 1;
    PostScriptGraphicsContext.Line(0, 0, 50, 0);
    EXPECT_EQ(capture.text, "");
}

}  // namespace postscript_drawing_test
