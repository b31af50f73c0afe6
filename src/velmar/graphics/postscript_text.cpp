// Text of the PostScript context: characters and strings become a move to
// the start point, a string literal and the prolog's "t" (show). Widths come
// from the screen context; rotated text is written inside a saved graphics
// state with its rotation matrix.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "velmar/graphics/platform_text.h"
#include "velmar/options/text_draw_options.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"
#include "win32/text_convert.h"

namespace {

// Characters are decoded as the font of the text says (single or double byte).
constexpr int kPostScriptTextFollowFont = -1;
constexpr uint32_t kPostScriptTextSpace = 32;

// This serves for lengths as well as positions: DrawChar passes an alignment width through it and
// ShowStringW its letter and word spacing. An offset added here would therefore be counted into
// each of those lengths too.
float PostScriptTextDevX(float x)
{
    return float(GlobalGState.VvpuToDevXd(x));
}

float PostScriptTextDevY(float y)
{
    return float(GlobalGState.VvpuToDevYd(y));
}

// While this is true, BeginShow, EndShow, PutShowChar and PutUnderline write nothing, but the
// widths are still worked out and returned, so the layout comes out the same with and without
// output.
bool PostScriptTextMeasuring()
{
    return GlobalGState.measureOnly != 0;
}

// The first and one past the last non-space character of 16-bit text: word
// spacing applies only to spaces strictly between them.
void PostScriptTextInnerRange(const WCHAR* text, int32_t count, int32_t* first, int32_t* end)
{
    // The text ends at a zero character or at count, whichever comes first, and nothing beyond
    // that is read.
    int32_t length = 0;
    while (length < count && text[length] != 0)
        ++length;
    // For " a b " (five characters) this gives first 1 and end 4, so only the space at index 2
    // lies strictly between them and gets word spacing.
    int32_t a = 0;
    while (a < length && text[a] == kPostScriptTextSpace)
        ++a;
    int32_t b = length;
    // With text made of spaces only, a has already reached the length, so b stays there as well
    // and the range is empty.
    while (b > a && text[b - 1] == kPostScriptTextSpace)
        --b;
    *first = a;
    *end = b;
}

}  // namespace

// ---- Measurement --------------------------------------------------------------

float EGraphicsContextPostScript::GetCharWidthPS(uint32_t character)
{
    // The width is measured by the screen context, so the output kind is switched to screen for
    // that one call and put back right after it. Without the second step, whatever is drawn next
    // would still see the screen kind.
    GState& gs = GlobalGState;
    const uint16_t savedKind = gs.outputKind;
    gs.outputKind = kOutputScreen;
    // The screen context must measure with the font of this context. It is a shared object and
    // keeps this font state after the call, so code that uses it later cannot count on the font it
    // had before.
    ScreenGraphicsContext.fontState = fontState;
    const int32_t advance = ScreenGraphicsContext.DeviceTextOut(uint16_t(character), 0, 0, true);
    gs.outputKind = savedKind;
    const int32_t hundredths = fontState.PointSizeHundredths();
    if (hundredths == 0)
        return 0.0f;
    // Scales the measured advance by the ratio of pointSize to the size the font state reports in
    // hundredths. With pointSize 12 and 1200 hundredths the ratio is 1 and an advance of 50 stays
    // 50; with 2400 hundredths it becomes 25. A reported size of zero has left above, as it would
    // be divided by.
    return float(double(advance) * double(fontState.pointSize) * 100.0 / double(hundredths));
}

void EGraphicsContextPostScript::AddKerningPair(uint16_t first, uint16_t second, float amount)
{
    // Pairs are appended without looking for an earlier entry. If the same pair is added twice,
    // the lookup in GetKernWidth finds the first one and the later amount has no effect.
    kerningPairs.push_back(KerningPair{first, second, amount});
}

float EGraphicsContextPostScript::GetKernWidth(uint32_t first, uint32_t second)
{
    // The stored amount is scaled exactly as GetCharWidthPS scales an advance, so kerning and
    // widths can be added together. The result is 0 when there are no pairs, when the reported
    // size is zero or when the pair is not listed.
    const int32_t hundredths = fontState.PointSizeHundredths();
    if (kerningPairs.empty() || hundredths == 0)
        return 0.0f;
    for (const KerningPair& pair : kerningPairs) {
        if (pair.first == first && pair.second == second)
            return float(double(pair.amount) * double(fontState.pointSize) * 100.0 / double(hundredths));
    }
    return 0.0f;
}

// Adds up the same decoding steps, kerning and widths as ShowDeviceStringA, which uses this sum as
// its shortcut for pure measuring. A change to the advance in one of them has to be made in the
// other.
float EGraphicsContextPostScript::GetStringWidthA(const char* text, int32_t length)
{
    if (!text)
        return 0.0f;
    float width = 0.0f;
    uint32_t previous = 0;
    for (int32_t i = 0; i < length && text[i] != 0;) {
        uint16_t character = 0;
        const int32_t next = ReadTextChar(text, i, fontState.font.fontId, &character, kPostScriptTextFollowFont);
        // If the decoder reports no progress, one byte is skipped, so the loop ends for any input.
        i = next > i ? next : i + 1;
        // Zero stands for "no character before this one", which keeps kerning away from the start
        // of the string.
        if (previous)
            width += GetKernWidth(previous, character);
        width += GetCharWidthPS(character);
        previous = character;
    }
    return width;
}

float EGraphicsContextPostScript::GetStringWidthW(const WCHAR* text, int32_t count, float charSpacing,
                                                  float wordSpacing)
{
    if (!text)
        return 0.0f;
    int32_t first = 0;
    int32_t end = 0;
    // The inner range is needed before the loop, because whether a space gets word spacing depends
    // on where the last non-space character is.
    PostScriptTextInnerRange(text, count, &first, &end);
    float width = 0.0f;
    for (int32_t i = 0; i < count && text[i] != 0; ++i) {
        // Spacing belongs between characters, so the first one gets none and nothing is added
        // after the last. For "a b" with letter spacing 2 and word spacing 5, the space adds 2 + 5
        // and the "b" adds 2: 9 on top of the widths and any kerning.
        if (i > 0) {
            width += charSpacing;
            if (text[i] == kPostScriptTextSpace && i > first && i < end)
                width += wordSpacing;
            width += GetKernWidth(text[i - 1], text[i]);
        }
        width += GetCharWidthPS(text[i]);
    }
    return width;
}

float EGraphicsContextPostScript::CharWidth(uint32_t character)
{
    // Character widths are worked out in device units; this returns the width in page units, as
    // DrawCharAtPoint needs for its measured advance.
    return GlobalGState.DevToVvpuXf(GetCharWidthPS(character));
}

// ---- Shown strings ------------------------------------------------------------

void EGraphicsContextPostScript::BeginShow(float x, float y, bool adjust, bool absolute)
{
    if (PostScriptTextMeasuring())
        return;
    // The font and the move are written before the parenthesis opens. Once it is open, everything
    // written up to EndShow becomes part of the string, so only PutShowChar may write in between.
    fontState.RealiseForPostScript(*this);
    PutMoveTo(x, y, adjust, absolute, 1);
    WriteString("(");
}

void EGraphicsContextPostScript::EndShow()
{
    // This must be the same test as in BeginShow, and the measuring state must not change between
    // the two calls, or a literal would be opened without being closed.
    if (PostScriptTextMeasuring())
        return;
    WriteString(")");
    WriteString(" ");
    WriteString("t");
    WriteString("\r\n");
}

float EGraphicsContextPostScript::PutShowChar(uint32_t character)
{
    if (!PostScriptTextMeasuring()) {
        uint32_t code = character;
        // Codes below 256 and those from 65280 up are reduced to their low byte. Code 65320, for
        // example, becomes 40, the opening parenthesis, and then needs the backslash below.
        if (code < 256 || code > 65279)
            code &= 0xFF;
        // The escape follows the reduction: a code above 65279 whose low
        // byte is a parenthesis would otherwise unbalance the literal.
        if (code == '(' || code == ')' || code == '\\')
            WriteString("\\");
        if (code >= 32 && code <= 127) {
            const char text[2] = {char(code), 0};
            WriteString(text);
        } else {
            // Each byte as its octal escape: the low byte, then the high
            // byte of a double-byte character.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%o", unsigned(code & 0xFF));
            WriteString(escape);
            if (code >= 256) {
                std::snprintf(escape, sizeof escape, "\\%o", unsigned((code >> 8) & 0xFF));
                WriteString(escape);
            }
        }
    }
    // The width is taken for the character as it was passed, not for the reduced code, so it
    // agrees with what the measuring functions add up for the same text.
    return GetCharWidthPS(character);
}

void EGraphicsContextPostScript::PutUnderline(float x0, float x1, float y, float pointSize)
{
    if (PostScriptTextMeasuring())
        return;
    // The document's underline thickness and position are factors of the text size, so both grow
    // with the font.
    const float unit = pointSize / float(kTextSizeUnit);
    const float thickness = unit * DocumentUnderlineFactors.thickness;
    const float lineY = y + unit * DocumentUnderlineFactors.position;
    // The pen is realised before the underline's width is set, so that
    // realising it cannot put the pen's own width back over the underline's.
    RealizeHardPen(pen);
    PutLineWidth(thickness);
    // Both ends are given as absolute positions, so the line does not depend on where the shown
    // text left the current point.
    PutPointAndOperator(x0, lineY, true, true, 1, "m", "rmoveto");
    PutPointAndOperator(x1, lineY, true, true, 1, "L", "rlineto");
    PutStroke();
    // The underline has changed the line width behind the pen's back. Forgetting the pen makes the
    // next drawing realise its own again instead of taking it as still set.
    ForgetHardPen();
}

float EGraphicsContextPostScript::DrawChar(uint32_t character, float x, float y, bool measureOnly, int32_t alignMode,
                                           float alignWidth)
{
    float dx = PostScriptTextDevX(x);
    const float dy = PostScriptTextDevY(y);
    RealizeFont();
    // Measuring returns the end position rather than the width, in page units and without writing
    // anything.
    if (measureOnly)
        return GlobalGState.DevToVvpuXf(dx + GetCharWidthPS(character));
    // Mode 2 moves the start left by the whole alignment width; other modes leave x as it is.
    if (alignMode == 2)
        dx -= PostScriptTextDevX(alignWidth);
    COLORREF drawColour = 0;
    GetDrawColor(&drawColour);
    // Colour 0 is taken as the colour that is already set, so nothing is written for it. Any other
    // colour is set before the show and put back to 0 after it, which the next text relies on.
    const bool coloured = drawColour != 0;
    if (coloured)
        PutRGBColor(drawColour);
    BeginShow(dx, dy, true, true);
    const float width = PutShowChar(character);
    EndShow();
    if (coloured)
        PutRGBColor(0);
    // The underline is a path of its own, so it can only follow once EndShow has closed the
    // string.
    if (fontState.font.effects & kFontEffectUnderline)
        PutUnderline(dx, dx + width, dy, fontState.pointSize);
    const float end = GlobalGState.DevToVvpuXf(dx + width);
    // The bounds are kept in page units, so the start is converted back from dx, which includes
    // the alignment shift, while y is still the page value passed in.
    if (IsDrawBoundsActive()) {
        const float start = GlobalGState.DevToVvpuXf(dx);
        GrowCharAnnotationBounds(fontState, character, start, y, end - start);
    }
    return end;
}

float EGraphicsContextPostScript::ShowDeviceStringA(const char* text, int32_t length, float x, float y,
                                                    bool measureOnly, bool recordBounds)
{
    // Works in device units and returns the device x after the last character. Pure measuring
    // needs no positions for single characters, so the plain sum is enough. Only that path checks
    // for null text; for the others ShowStringA has already turned it away.
    if (measureOnly && !recordBounds)
        return x + GetStringWidthA(text, length);
    const float startX = x;
    const bool writing = !measureOnly;
    if (writing)
        BeginShow(x, y, true, true);
    uint32_t previous = 0;
    for (int32_t i = 0; i < length && text[i] != 0;) {
        uint16_t character = 0;
        const int32_t next = ReadTextChar(text, i, fontState.font.fontId, &character, kPostScriptTextFollowFont);
        i = next > i ? next : i + 1;
        if (previous) {
            const float kern = GetKernWidth(previous, character);
            // A show advances by the font's own widths, so kerning has to break the string: the
            // literal is closed and a new one starts after a relative move from the point the last
            // show reached. "AV" with a kern of -2 becomes a show of "A", a move by -2 and a show
            // of "V". Without kerning the literal runs on.
            if (kern != 0.0f) {
                x += kern;
                if (writing) {
                    EndShow();
                    BeginShow(kern, 0.0f, false, false);
                }
            }
        }
        // Both calls return the same width; only PutShowChar writes the character as well.
        const float width = writing ? PutShowChar(character) : GetCharWidthPS(character);
        if (recordBounds || writing) {
            if (IsDrawBoundsActive()) {
                const float at = GlobalGState.DevToVvpuXf(x);
                GrowCharAnnotationBounds(fontState, character, at, GlobalGState.DevToVvpuYf(y),
                                         GlobalGState.DevToVvpuXf(x + width) - at);
            }
        }
        x += width;
        previous = character;
    }
    if (writing) {
        EndShow();
        // One line is drawn under the whole string, from the first start to the final x, so it
        // also covers the gaps that kerning left.
        if (fontState.font.effects & kFontEffectUnderline)
            PutUnderline(startX, x, y, fontState.pointSize);
    }
    return x;
}

float EGraphicsContextPostScript::ShowDeviceStringW(const WCHAR* text, int32_t count, float x, float y,
                                                    float charSpacing, float wordSpacing, bool measureOnly,
                                                    bool recordBounds)
{
    if (measureOnly && !recordBounds)
        return x + GetStringWidthW(text, count, charSpacing, wordSpacing);
    int32_t first = 0;
    int32_t end = 0;
    PostScriptTextInnerRange(text, count, &first, &end);
    const float startX = x;
    const bool writing = !measureOnly;
    if (writing)
        BeginShow(x, y, true, true);
    for (int32_t i = 0; i < count && text[i] != 0; ++i) {
        if (i > 0) {
            // Letter spacing, word spacing and kerning are summed into one move before the
            // character. If they cancel out, such as spacing 1 with a kern of -1, the sum is 0 and
            // the literal is not broken.
            float move = charSpacing;
            if (text[i] == kPostScriptTextSpace && i > first && i < end)
                move += wordSpacing;
            move += GetKernWidth(text[i - 1], text[i]);
            if (move != 0.0f) {
                x += move;
                if (writing) {
                    EndShow();
                    BeginShow(move, 0.0f, false, false);
                }
            }
        }
        const float width = writing ? PutShowChar(text[i]) : GetCharWidthPS(text[i]);
        // The position is recorded before x moves past the character, and its width is the
        // difference of two converted positions in page units.
        if (IsDrawBoundsActive()) {
            const float at = GlobalGState.DevToVvpuXf(x);
            GrowCharAnnotationBounds(fontState, text[i], at, GlobalGState.DevToVvpuYf(y),
                                     GlobalGState.DevToVvpuXf(x + width) - at);
        }
        x += width;
    }
    if (writing) {
        EndShow();
        if (fontState.font.effects & kFontEffectUnderline)
            PutUnderline(startX, x, y, fontState.pointSize);
    }
    return x;
}

float EGraphicsContextPostScript::ShowStringA(const char* text, int32_t length, float x, float y, int32_t angle,
                                              bool measureOnly, int32_t encoding, float* widthOut,
                                              float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                              int32_t* hitIndex, bool recordBounds)
{
    // Null or empty text returns the start x and leaves widthOut and hitIndex untouched, so a
    // caller that reads them must set them beforehand.
    if (!text || length <= 0)
        return x;
    // The text is taken up to its terminator or its length.
    std::string copy(text, size_t(length));
    copy.resize(std::char_traits<char>::length(copy.c_str()));
    // Encoding 2 is UTF-8: the text is converted to 16-bit characters and handed to ShowStringW,
    // which also takes care of any angle.
    if (encoding == 2) {
        const std::u16string wide = StvUtf8ToUtf16(copy);
        return ShowStringW(reinterpret_cast<const WCHAR*>(wide.c_str()), int32_t(wide.size()), x, y, angle,
                           measureOnly, 1, widthOut, letterSpacing, wordSpacing, hitTest, hitX, hitIndex,
                           recordBounds);
    }
    // DrawStringAtPoint calls back here with angle 0, so the detour happens once. Only the x of
    // the end point can be returned; a caller that needs y as well has to use DrawStringAtPoint
    // itself.
    if (angle != 0) {
        const DPOINT end = DrawStringAtPoint(copy.c_str(), int32_t(copy.size()), DPOINT{x, y}, angle, measureOnly,
                                             encoding, widthOut, letterSpacing, wordSpacing, hitTest, hitX,
                                             hitIndex);
        return float(end.x);
    }
    RealizeFont();
    const float dx = PostScriptTextDevX(x);
    const float endX = ShowDeviceStringA(copy.c_str(), int32_t(copy.size()), dx, PostScriptTextDevY(y),
                                         measureOnly, recordBounds);
    // The width is the distance covered from the start, while the return value is the end
    // position.
    const float width = GlobalGState.DevToVvpuXf(endX - dx);
    if (widthOut)
        *widthOut = width;
    return GlobalGState.DevToVvpuXf(endX);
}

float EGraphicsContextPostScript::ShowStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle,
                                              bool measureOnly, int32_t mode, float* widthOut, float letterSpacing,
                                              float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex,
                                              bool recordBounds)
{
    if (!text || count <= 0)
        return x;
    if (angle != 0) {
        const DPOINT end = DrawStringWAtPoint(text, count, DPOINT{x, y}, angle, measureOnly, mode, widthOut,
                                              letterSpacing, wordSpacing, hitTest, hitX, hitIndex);
        return float(end.x);
    }
    // The font must be realised before the characters are measured or shown below.
    RealizeFont();
    const float dx = PostScriptTextDevX(x);
    // Spacing arrives in page units and is converted here, because ShowDeviceStringW adds it
    // directly to device positions.
    const float endX = ShowDeviceStringW(text, count, dx, PostScriptTextDevY(y), PostScriptTextDevX(letterSpacing),
                                         PostScriptTextDevX(wordSpacing), measureOnly, recordBounds);
    const float width = GlobalGState.DevToVvpuXf(endX - dx);
    if (widthOut)
        *widthOut = width;
    return GlobalGState.DevToVvpuXf(endX);
}

// ---- Rotated text -------------------------------------------------------------

void EGraphicsContextPostScript::BeginRotatedText(const DPOINT& point, int32_t angle)
{
    RealizeFont();
    // Opens the saved graphics state that EndRotatedText closes; each call needs its partner, or
    // the translation and rotation would stay in force for later drawing.
    PutGSave();
    // The origin moves to the text's start point before the rotation is applied, so the text turns
    // about that point and callers draw it at 0, 0.
    PutTranslate(PostScriptTextDevX(float(point.x)), FlipY(PostScriptTextDevY(float(point.y)), true));
    double cosine = 1.0;
    double sine = 0.0;
    EANGLE::FromRaw(angle).SinCos(1, &cosine, &sine);
    // Printer output runs y downwards: the turn goes the other way there.
    if (IsPrinterOutput())
        sine = -sine;
    // For a quarter turn the cosine is 0 and the sine 1, so the matrix is 0 1 -1 0 0 0 and a step
    // of 1 along the text becomes a step of 1 in y.
    const float matrix[6] = {float(cosine), float(sine), float(-sine), float(cosine), 0.0f, 0.0f};
    PutConcat(matrix);
}

void EGraphicsContextPostScript::EndRotatedText(bool previousFlip)
{
    SetYFlip(previousFlip);
    PutGRestore();
    // Restoring the graphics state also brings back the line settings from before the text, so
    // what is remembered about the pen no longer holds.
    ForgetHardPen();
}

namespace {

// Turns an advance measured along an unrotated baseline into the end point on the page, by adding
// a vector of that length in the text's direction.
DPOINT PostScriptTextAdvanceAlong(const DPOINT& point, int32_t angle, double advance)
{
    EPointD along{};
    EANGLE::FromRaw(angle).VectorOfLength(&along, advance);
    return DPOINT{point.x + along.x, point.y + along.y};
}

}  // namespace

DPOINT EGraphicsContextPostScript::DrawCharAtPoint(uint32_t character, const DPOINT& point, int32_t angle,
                                                   bool measureOnly)
{
    // When measuring, no graphics state is saved and no rotation is written; the end point follows
    // from the width alone.
    if (measureOnly || PostScriptTextMeasuring()) {
        RealizeFont();
        return PostScriptTextAdvanceAlong(point, angle, double(CharWidth(character)));
    }
    BeginRotatedText(point, angle);
    // The y flip is switched off only after BeginRotatedText has placed the origin with it, and
    // EndRotatedText puts the earlier setting back.
    const bool flip = SetYFlip(false);
    // Drawn from x 0, the returned end position is the advance itself.
    const float advance = DrawChar(character, 0.0f, 0.0f, false, 0, 0.0f);
    EndRotatedText(flip);
    return PostScriptTextAdvanceAlong(point, angle, double(advance));
}

DPOINT EGraphicsContextPostScript::DrawStringAtPoint(const char* text, int32_t length, const DPOINT& point,
                                                     int32_t angle, bool measureOnly, int32_t encoding,
                                                     float* widthOut, float letterSpacing, float wordSpacing,
                                                     bool hitTest, float hitX, int32_t* hitIndex)
{
    float advance = 0.0f;
    if (measureOnly || PostScriptTextMeasuring()) {
        // Angle 0 keeps ShowStringA from coming back here, and starting at x 0 makes its result
        // the advance. DrawStringWAtPoint does the same with ShowStringW.
        advance = ShowStringA(text, length, 0.0f, 0.0f, 0, true, encoding, widthOut, letterSpacing, wordSpacing,
                              hitTest, hitX, hitIndex, false);
    } else {
        BeginRotatedText(point, angle);
        const bool flip = SetYFlip(false);
        advance = ShowStringA(text, length, 0.0f, 0.0f, 0, false, encoding, widthOut, letterSpacing, wordSpacing,
                              hitTest, hitX, hitIndex, false);
        EndRotatedText(flip);
    }
    return PostScriptTextAdvanceAlong(point, angle, double(advance));
}

DPOINT EGraphicsContextPostScript::DrawStringWAtPoint(const WCHAR* text, int32_t count, const DPOINT& point,
                                                      int32_t angle, bool measureOnly, int32_t mode, float* widthOut,
                                                      float letterSpacing, float wordSpacing, bool hitTest,
                                                      float hitX, int32_t* hitIndex)
{
    float advance = 0.0f;
    if (measureOnly || PostScriptTextMeasuring()) {
        advance = ShowStringW(text, count, 0.0f, 0.0f, 0, true, mode, widthOut, letterSpacing, wordSpacing, hitTest,
                              hitX, hitIndex, false);
    } else {
        BeginRotatedText(point, angle);
        const bool flip = SetYFlip(false);
        advance = ShowStringW(text, count, 0.0f, 0.0f, 0, false, mode, widthOut, letterSpacing, wordSpacing,
                              hitTest, hitX, hitIndex, false);
        EndRotatedText(flip);
    }
    return PostScriptTextAdvanceAlong(point, angle, double(advance));
}

// ---- Music characters -----------------------------------------------------------

float EGraphicsContextPostScript::DrawMusicChar(uint32_t character, float x, float y, bool flag, float dx, float ox,
                                                float oy, bool noDraw)
{
    const float s = GlobalGState.uniformScale;
    const float f = GlobalGState.fontScaling;
    // The offsets ox and oy are scaled by font scaling over uniform scale: with 50 and 100, an ox
    // of 10 moves the character left by 5. With a scale of 0 they are left out, as the division
    // would fail.
    const float px = s != 0.0f ? x + dx - f * ox / s : x + dx;
    const float py = s != 0.0f ? y - f * oy / s : y;
    const int32_t wholeScale = int32_t(std::trunc(s));
    const int32_t wholeFont = int32_t(std::trunc(f));
    float size;
    // The test uses the truncated scale, so a scale of 0.5 also counts as 0 and gives the unscaled
    // size.
    if (wholeScale == 0)
        size = float(DocumentStemOption) / 64.0f;
    else
        size = float(RoundHalfAwayToInt32(float(DocumentStemOption) * float(wholeFont) / float(wholeScale))) / 64.0f;
    return DrawCharColored(character, px, py, !noDraw, flag ? 2 : 1, size);
}
