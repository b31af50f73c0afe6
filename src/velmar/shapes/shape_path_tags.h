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
constexpr uint16_t kPathFill = ShapePathTag('f', 's');
constexpr uint16_t kPathStroke = ShapePathTag('s', 't');
constexpr uint16_t kPathEndGroup = ShapePathTag('e', 'r');
// Text in a path: set font (font id, size, effects) and draw one character
// (its code in the low byte) at the current point, which moves past it.
constexpr uint16_t kPathSetFont = ShapePathTag('s', 'f');
constexpr uint16_t kPathDrawChar = ShapePathTag('d', 'c');

// Data words of 'so' and 'sr': x, y, the box (4), 1000, 1000, 0, width, height.
constexpr int32_t kStartObjectWords = 11;
constexpr int32_t kStartObjectWidthWord = 9;
