// The PostScript context's writers: numbers, operators and the realised pen,
// checked on the exact text they write.
#include <gtest/gtest.h>

#include <string>

#include "test_postscript_capture.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"

namespace postscript_output_test {

TEST(PostScriptOutput, RealsKeepAtMostTheirDecimalsWithoutTrailingZeros)
{
    // The last decimal is rounded and not cut off: 1.23456 becomes 1.2346. A value that rounds to
    // zero loses its sign, so -0.00001 gives "0" and not "-0". Only zeros after the decimal point
    // are dropped, so 1000 stays whole.
    const struct {
        double value;
        int32_t decimals;
        const char* text;
    } cases[] = {
        {12.5, 4, "12.5"},  {3.0, 4, "3"},      {0.25, 4, "0.25"},   {1.23456, 4, "1.2346"},
        {-0.5, 4, "-0.5"},  {0.00001, 4, "0"},  {-0.00001, 4, "0"},  {11.3333333, 6, "11.333333"},
        {1000.0, 4, "1000"}, {-72.125, 4, "-72.125"},
    };
    for (const auto& c : cases) {
        PostScriptCapture capture;
        EXPECT_TRUE(PostScriptGraphicsContext.WriteReal(c.value, c.decimals));
        EXPECT_EQ(capture.text, c.text) << c.value;
    }
}

TEST(PostScriptOutput, NumbersAndIntegersAreFollowedAsTheOperatorsNeed)
{
    PostScriptCapture capture;
    // A number and a pair leave a space behind them, ready for the next operand or operator. An
    // integer does not, and the character CR is written as CR LF.
    PostScriptGraphicsContext.WriteNumber(2.5f);
    PostScriptGraphicsContext.WriteInteger(-12);
    PostScriptGraphicsContext.WriteChar('\r');
    PostScriptGraphicsContext.WritePair(1.0f, 2.0f);
    EXPECT_EQ(capture.text, "2.5 -12\r\n1 2 ");
}

TEST(PostScriptOutput, NothingIsWrittenUnlessThePostScriptContextIsCurrent)
{
    PostScriptCapture capture;
    // The capture stays attached while the screen becomes the output, so an empty text shows that
    // the writers themselves refused. They report this by returning false.
    GlobalGState.SetOutputKind(kOutputScreen);
    EXPECT_FALSE(PostScriptGraphicsContext.WriteString("gs"));
    EXPECT_FALSE(PostScriptGraphicsContext.WriteBytes("gs", 2));
    PostScriptGraphicsContext.PutGSave();
    EXPECT_EQ(capture.text, "");

    GlobalGState.SetOutputKind(kOutputPostScript);
    // An empty string counts as written: true means that output was possible, not that the text
    // grew.
    EXPECT_TRUE(PostScriptGraphicsContext.WriteString(""));
    EXPECT_TRUE(PostScriptGraphicsContext.WriteString("gs"));
    EXPECT_EQ(capture.text, "gs");
}

TEST(PostScriptOutput, AStringLongerThanSixteenBitsIsWrittenWhole)
{
    PostScriptCapture capture;
    // 70000 is above 65535. A length held in 16 bits would come to 70000 - 65536 = 4464 and cut
    // the text short.
    const std::string text(70000, 'x');
    EXPECT_TRUE(PostScriptGraphicsContext.WriteString(text.c_str()));
    EXPECT_EQ(capture.text.size(), text.size());
}

TEST(PostScriptOutput, OperatorsWriteNothingWhileOnlyMeasuring)
{
    PostScriptCapture capture;
    // With this set, the operators, WriteNumber and EndLine stay silent although PostScript is the
    // current output. WriteString below does not look at it, so code that calls it directly has to
    // check for itself.
    GlobalGState.measureOnly = 1;
    PostScriptGraphicsContext.PutGSave();
    PostScriptGraphicsContext.PutMoveTo(1, 2, true, true, 1);
    PostScriptGraphicsContext.PutGray(0.0f);
    PostScriptGraphicsContext.WriteNumber(3.0f);
    EXPECT_FALSE(PostScriptGraphicsContext.EndLine());
    EXPECT_EQ(capture.text, "");
    // The plain writers still write: the callers decide for them.
    EXPECT_TRUE(PostScriptGraphicsContext.WriteString("x"));
    EXPECT_EQ(capture.text, "x");
}

TEST(PostScriptOutput, BlackGrayAlsoSetsCmykBlack)
{
    PostScriptCapture capture;
    // Only full black gets the second line, which sets it as pure black ink in CMYK. Any gray in
    // between, such as 0.5, is written as gray alone.
    PostScriptGraphicsContext.PutGray(0.0f);
    EXPECT_EQ(capture.text, "0 setgray\r\n0 0 0 1 setcmykcolor\r\n");
    capture.Clear();
    PostScriptGraphicsContext.PutGray(0.5f);
    EXPECT_EQ(capture.text, "0.5 setgray\r\n");
}

TEST(PostScriptOutput, OperatorsHaveTheirExactText)
{
    const float matrix[6] = {1, 0, 0, -1, 10, 20};
    // The colour row shows the scaling of 0 to 255 onto 0 to 1: 51 / 255 is 0.2. In the moves, a
    // false fourth argument makes the move relative, and the last argument picks the plain form,
    // vml or vmr. A relative move by 0, 0 would change nothing and is left out.
    const struct {
        const char* name;
        // Lambdas without a capture convert to this plain function pointer. They can do without
        // one because they reach the context through its global name.
        void (*write)();
        const char* text;
    } cases[] = {
        {"stroke", [] { PostScriptGraphicsContext.PutStroke(); }, "S\r\n"},
        {"close path", [] { PostScriptGraphicsContext.PutClosePath(); }, "closepath\r\n"},
        {"fill", [] { PostScriptGraphicsContext.PutClosePathFill(false); }, "closepath fill\r\n"},
        {"even-odd fill", [] { PostScriptGraphicsContext.PutClosePathFill(true); }, "closepath e\r\n"},
        {"fill alone", [] { PostScriptGraphicsContext.PutFillOp(false); }, "fill\r\n"},
        {"line width", [] { PostScriptGraphicsContext.PutLineWidth(0.75f); }, "0.75 w\r\n"},
        {"colour", [] { PostScriptGraphicsContext.PutRGBColor(RGB(255, 0, 51)); }, "1 0 0.2 setrgbcolor\r\n"},
        {"scale", [] { PostScriptGraphicsContext.PutScale(0.75f, 0.75f); }, "0.75 0.75 scale\r\n"},
        {"translate", [] { PostScriptGraphicsContext.PutTranslate(-36.0f, 12.5f); }, "-36 12.5 translate\r\n"},
        {"rotate", [] { PostScriptGraphicsContext.PutRotate(-90.0f); }, "-90 rotate\r\n"},
        {"save", [] { PostScriptGraphicsContext.PutSave(); }, "save /StvState exch def\r\n"},
        {"restore", [] { PostScriptGraphicsContext.PutRestore(); }, "StvState restore\r\n"},
        {"gsave", [] { PostScriptGraphicsContext.PutGSave(); }, "gs\r\n"},
        {"grestore", [] { PostScriptGraphicsContext.PutGRestore(); }, "gr\r\n"},
        {"bool", [] { PostScriptGraphicsContext.PutBool(true); }, "true "},
        {"relative move", [] { PostScriptGraphicsContext.PutMoveTo(3, 0, true, false, 1); }, "3 0 rmoveto\r\n"},
        {"empty relative move", [] { PostScriptGraphicsContext.PutMoveTo(0, 0, true, false, 1); }, ""},
        {"plain move", [] { PostScriptGraphicsContext.PutMoveTo(5, 6, false, true, 1); }, "5 6 m\r\n"},
        {"left stem move", [] { PostScriptGraphicsContext.PutMoveTo(5, 6, true, true, 2); }, "5 6 vml m\r\n"},
        {"right stem move", [] { PostScriptGraphicsContext.PutMoveTo(5, 6, false, true, 3); }, "5 6 vmr m\r\n"},
    };
    for (const auto& c : cases) {
        // A new capture for each row keeps one operator's text out of the next comparison.
        PostScriptCapture capture;
        c.write();
        EXPECT_EQ(capture.text, c.text) << c.name;
    }
    PostScriptCapture capture;
    // Checked outside the table because it needs the local matrix, which a lambda without a
    // capture could not pass on.
    PostScriptGraphicsContext.PutConcat(matrix);
    EXPECT_EQ(capture.text, "[ 1 0 0 -1 10 20 ] concat\r\n");
}

TEST(PostScriptOutput, ThePenIsWrittenOnceForLinesThatShareIt)
{
    PostScriptCapture capture;
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 1.84375f, 0.0f, 0.0f, 0);
    // The first line writes the pen and the second finds it already realised. Each still has its
    // own move, line and stroke.
    PostScriptGraphicsContext.DoLine(0, 0, 100, 0);
    PostScriptGraphicsContext.DoLine(0, 10, 100, 10);
    EXPECT_EQ(capture.Count(" w\r\n"), 1);
    EXPECT_EQ(capture.Count("setgray"), 1);
    // Position 0 means that the pen comes before the path, and the text fixes the order within it:
    // width, gray, CMYK black. The width 1.84375 is rounded to four decimals.
    EXPECT_EQ(capture.text.find("1.8438 w\r\n0 setgray\r\n0 0 0 1 setcmykcolor\r\n0 0 elw m\r\n100 0 elw L\r\nS\r\n"),
              0u)
        << capture.text;
}

TEST(PostScriptOutput, ADefaultDottedPenWritesItsDashArray)
{
    PostScriptCapture capture;
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 1.0f, 0.0f, kPenGapDefaultDots, 0);
    // RealizeHardPen returns true when it had to write something and false when the output already
    // has this pen.
    EXPECT_TRUE(PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen));
    EXPECT_NE(capture.text.find("[4.5 4.5 ] 0 setdash\r\n"), std::string::npos) << capture.text;

    // At half the font scaling the pattern is half as long.
    capture.Clear();
    // Makes the context forget what it wrote, so the same pen is written in full again, now with
    // the new scaling: 4.5 * 50 / 100 = 2.25.
    PostScriptGraphicsContext.ResetOutputState();
    GlobalGState.fontScaling = 50.0f;
    PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen);
    EXPECT_NE(capture.text.find("[2.25 2.25 ] 0 setdash\r\n"), std::string::npos) << capture.text;
}

TEST(PostScriptOutput, ASolidPenAfterADashedOneClearsTheDash)
{
    PostScriptCapture capture;
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 1.0f, 0.0f, kPenGapDefaultDots, 0);
    PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen);
    capture.Clear();
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 1.0f, 0.0f, 0.0f, 0);
    PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen);
    // The width is written again although it is still 1, but the colour is not, as it did not
    // change. The empty array switches the dashes off; without it the solid line would come out
    // dashed.
    EXPECT_EQ(capture.text, "1 w\r\n[] 0 setdash\r\n");
    // The dash survives forgetting the pen: a solid pen again writes none.
    capture.Clear();
    // Forgetting the pen brings back the width and the colour. The dash is remembered apart from
    // them, so the output is still known to be solid and no setdash is written.
    PostScriptGraphicsContext.ForgetHardPen();
    PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen);
    EXPECT_EQ(capture.text, "1 w\r\n0 setgray\r\n0 0 0 1 setcmykcolor\r\n");
}

TEST(PostScriptOutput, AZeroWidthPenTurnsALineIntoOneMove)
{
    PostScriptCapture capture;
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 0.0f, 0.0f, 0.0f, 0);
    // In PostScript a width of 0 still draws the thinnest line the device can make, so to draw
    // nothing the line must be left out. Only the move to its start at 10, 20 remains, with no
    // line and no stroke.
    PostScriptGraphicsContext.DoLine(10, 20, 110, 20);
    EXPECT_EQ(capture.Count(" m\r\n"), 1);
    EXPECT_EQ(capture.Count(" L\r\n"), 0);
    EXPECT_EQ(capture.Count("S\r\n"), 0);
    EXPECT_NE(capture.text.find("10 20 elw m\r\n"), std::string::npos) << capture.text;

    // A line written directly under that pen becomes a move as well.
    capture.Clear();
    // The move goes to the end point of the line, so the current point is where a drawn line would
    // have left it.
    PostScriptGraphicsContext.PutLineTo(30, 40, false, true, 1);
    EXPECT_EQ(capture.text, "30 40 m\r\n");
}

TEST(PostScriptOutput, InColourModeAColourChangeAloneWritesOneRgbLine)
{
    PostScriptCapture capture;
    // Without colour output the pen is written with setgray, as in the tests above.
    PostScriptGraphicsContext.SetColorOutput(true);
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 1.0f, 0.0f, 0.0f, 0);
    PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen);
    EXPECT_TRUE(PostScriptGraphicsContext.IsHardPenRealized(PostScriptGraphicsContext.pen));
    capture.Clear();

    PostScriptGraphicsContext.SetColor(RGB(0, 0, 255));
    // The pen itself is unchanged, yet a new colour is enough to make it count as not realised.
    // Only the colour line is then written, without the width.
    EXPECT_FALSE(PostScriptGraphicsContext.IsHardPenRealized(PostScriptGraphicsContext.pen));
    EXPECT_TRUE(PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen));
    EXPECT_EQ(capture.text, "0 0 1 setrgbcolor\r\n");
    EXPECT_EQ(PostScriptGraphicsContext.GetLastWrittenColor(), RGB(0, 0, 255));
    // A second call with nothing changed in between finds the colour already written and returns
    // false.
    EXPECT_FALSE(PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen));
}

TEST(PostScriptOutput, APenIsWrittenAgainWhenTheScaleItFollowsChanges)
{
    PostScriptCapture capture;
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 1.0f, 0.0f, 0.0f, 0);
    PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen);
    capture.Clear();
    GlobalGState.fontScaling = 50.0f;  // not the scale this pen follows
    EXPECT_TRUE(PostScriptGraphicsContext.IsHardPenRealized(PostScriptGraphicsContext.pen));
    // This is the scale the pen follows, so the width has to go out again as 1 * 50 / 100 = 0.5.
    // The colour does not depend on the scale and is not repeated.
    GlobalGState.uniformScale = 50.0f;
    EXPECT_FALSE(PostScriptGraphicsContext.IsHardPenRealized(PostScriptGraphicsContext.pen));
    EXPECT_TRUE(PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen));
    EXPECT_EQ(capture.text, "0.5 w\r\n");
}

TEST(PostScriptOutput, ASavedStateOpensOnlyForPrinters)
{
    PostScriptCapture capture(kOutputPostScriptPrinter);
    GlobalGState.SetHardDisplacement(30, -40);
    // The saved state must be opened even while only measuring, when the operators by themselves
    // write nothing. The check below makes sure the caller still finds measureOnly at 1
    // afterwards.
    GlobalGState.measureOnly = 1;
    PostScriptGraphicsContext.OpenSavedState();
    EXPECT_EQ(capture.text, "StavioDict begin\r\nsave /StvState exch def\r\n30 -40 translate\r\n");
    EXPECT_EQ(GlobalGState.measureOnly, 1);
    GlobalGState.measureOnly = 0;
    capture.Clear();
    PostScriptGraphicsContext.CloseSavedState();
    // Closing undoes the opening in reverse: the dictionary was begun before the save, so it is
    // ended after the restore. The translation needs no line of its own, as the restore takes it
    // back.
    EXPECT_EQ(capture.text, "StvState restore\r\nend\r\n");

    capture.Clear();
    // For output that is not a printer both calls do nothing, so a caller can make them without
    // asking for the kind first.
    GlobalGState.SetOutputKind(kOutputPostScript);
    PostScriptGraphicsContext.OpenSavedState();
    PostScriptGraphicsContext.CloseSavedState();
    EXPECT_EQ(capture.text, "");
}

TEST(PostScriptOutput, PageLinesSuchAsStaffLinesGoIntoTheStream)
{
    PostScriptCapture capture;
    // These are the general page drawing functions, not methods of the PostScript context. They
    // reach the stream because that context is the current one.
    SetDrawPen(0, 118, 0, 0, 0);
    DrawPageLine(0, 0, 100, 0);
    DrawPageLine(0, -24, 100, -24);
    // Two strokes for two lines: each page line is finished by itself and not gathered into one
    // path with the next.
    EXPECT_EQ(capture.Count("S\r\n"), 2) << capture.text;
    EXPECT_NE(capture.text.find("100 -24 elw L"), std::string::npos) << capture.text;
}

}  // namespace postscript_output_test
