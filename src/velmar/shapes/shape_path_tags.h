// The two-letter tags of shape path instructions (first letter in the high
// byte) and the number of data words each carries.
#pragma once

#include <cstdint>

constexpr uint16_t ShapePathTag(char a, char b)
{
    return uint16_t((uint16_t(uint8_t(a)) << 8) | uint8_t(b));
}

constexpr uint16_t kPathStartObject = ShapePathTag('s', 'o');
constexpr uint16_t kPathStartGroup = ShapePathTag('s', 'r');
constexpr uint16_t kPathBracket = ShapePathTag('b', 'r');
constexpr uint16_t kPathLineWidth = ShapePathTag('l', 'w');
constexpr uint16_t kPathRelLine = ShapePathTag('r', 'l');
constexpr uint16_t kPathRelCurve = ShapePathTag('c', 'v');
constexpr uint16_t kPathVm = ShapePathTag('v', 'm');
constexpr uint16_t kPathClosePath = ShapePathTag('c', 'p');
constexpr uint16_t kPathFill = ShapePathTag('f', 's');          // fill, second (non-zero) form
constexpr uint16_t kPathFillEvenOdd = ShapePathTag('f', 'l');   // fill, first form
constexpr uint16_t kPathRelMove = ShapePathTag('r', 'm');
constexpr uint16_t kPathEllipse = ShapePathTag('e', 'l');       // in the box from the current point
constexpr uint16_t kPathRectangle = ShapePathTag('r', 'e');
constexpr uint16_t kPathSlur = ShapePathTag('s', 'l');
constexpr uint16_t kPathTie = ShapePathTag('t', 'i');
constexpr uint16_t kPathGraphic = ShapePathTag('x', 'g');
constexpr uint16_t kPathShade = ShapePathTag('s', 'g');
constexpr uint16_t kPathShadeBlack = ShapePathTag('b', 'l');
constexpr uint16_t kPathShadeWhite = ShapePathTag('w', 'o');
constexpr uint16_t kPathDash = ShapePathTag('s', 'd');
// 'cc' is the character line (a character repeated along a segment; its
// line ends come from the pen like those of lines); 'sa' sets the pen's
// line ends.
constexpr uint16_t kPathLineEnds = ShapePathTag('c', 'c');
constexpr uint16_t kPathLineEndsSet = ShapePathTag('s', 'a');
constexpr uint16_t kPathTextBlock = ShapePathTag('t', 'b');
constexpr uint16_t kPathGoToOrigin = ShapePathTag('g', 'o');
constexpr uint16_t kPathGoToStart = ShapePathTag('g', 's');
constexpr uint16_t kPathStroke = ShapePathTag('s', 't');
constexpr uint16_t kPathEndGroup = ShapePathTag('e', 'r');
// Text in a path: set font (font id, size, effects) and draw one character
// (its code in the low byte) at the current point, which moves past it.
constexpr uint16_t kPathSetFont = ShapePathTag('s', 'f');
constexpr uint16_t kPathDrawChar = ShapePathTag('d', 'c');

// Data words of 'so' and 'sr': x, y, the box (4), the horizontal and
// vertical scale (per mille), the angle (an EANGLE word), width, height.
constexpr int32_t kStartObjectWords = 11;
constexpr int32_t kStartObjectWidthWord = 9;
constexpr int32_t kStartObjectBoxWord = 2;
constexpr int32_t kStartObjectScaleWord = 6;
constexpr int32_t kStartObjectAngleWord = 8;

// The line width of definitions of an older revision (percent of 1/64 VVPU).
constexpr uint16_t kShapeOldLineWidthTag = ShapePathTag('s', 'w');

// Tags that open a group, and those that close one.
constexpr bool IsShapeGroupStart(uint16_t tag)
{
    return tag == kPathStartObject || tag == kPathStartGroup;
}
constexpr bool IsShapeGroupClose(uint16_t tag)
{
    return tag == kPathStroke || tag == kPathFill || tag == kPathFillEvenOdd || tag == kPathEndGroup;
}
