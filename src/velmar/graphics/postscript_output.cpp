// The PostScript context's writers: bytes to the printer, the file or
// memory; numbers and coordinates; one function per operator.
#include <climits>
#include <cmath>
#include <cstring>

#include "velmar/graphics/print_job.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"

namespace {

// Printer escapes carry at most this many bytes behind a 16-bit count.
constexpr int32_t kPostScriptEscapeChunk = 80;
// Decimals of coordinates and operands.
constexpr int32_t kPostScriptDecimals = 4;
// 1 / the largest colour component.
constexpr float kPostScriptColourUnit = 1.0f / 255.0f;

// True while a pass only measures. The operator functions test it and write nothing, but
// WriteString and WriteBytes do not, so text sent through those directly goes out even then.
bool PostScriptMeasuring()
{
    return GlobalGState.measureOnly != 0;
}

bool PostScriptNearZero(float value)
{
    return std::fabs(value) < kGraphicsFloatTolerance;
}

}  // namespace

// ---- Bytes -----------------------------------------------------------------

bool EGraphicsContextPostScript::WriteString(const char* text)
{
    // Tested before the text, so even an empty string fails while the PostScript context is not
    // the current one; otherwise null or empty text counts as written.
    if ((GlobalGState.contextFlags & kGStatePostScriptContextCurrent) == 0)
        return false;
    if (!text || !*text)
        return true;
    // The whole text: a length cut to 16 bits would drop the text of a
    // long string without a word.
    const size_t length = std::strlen(text);
    // WriteBytes takes a signed 32-bit count, so a text too long for it is refused whole rather
    // than sent with a wrong count.
    if (length > size_t(INT32_MAX))
        return false;
    return WriteBytes(text, int32_t(length));
}

bool EGraphicsContextPostScript::WriteBytes(const void* bytes, int32_t count)
{
    if ((GlobalGState.contextFlags & kGStatePostScriptContextCurrent) == 0)
        return false;
    if (count <= 0)
        return true;
    if (!bytes)
        return false;
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    // A memory sink takes precedence: while one is set, nothing reaches the printer or the file
    // through here.
    if (memorySink) {
        memorySink->append(reinterpret_cast<const char*>(data), size_t(count));
        return true;
    }
    if (IsPrinterOutput())
        return WriteToPrinter(data, count);
    return WriteToFile(data, count);
}

// Sends the bytes in pieces of at most 80, so 200 bytes go out as 80, 80 and 40. A failed piece
// sets the job's status to -1, and while that stands each later call returns at the first test, so
// no output follows a gap.
bool EGraphicsContextPostScript::WriteToPrinter(const uint8_t* bytes, int32_t count)
{
    if (PrintJobStatus.status < 0 || PrintJobStatus.userAbort)
        return false;
    for (int32_t done = 0; done < count;) {
        const int32_t chunk = count - done < kPostScriptEscapeChunk ? count - done : kPostScriptEscapeChunk;
        StDrawEDC guard;
        HDC dc = guard.GetHDC();
        char buffer[kPostScriptEscapeChunk + 2];
        // The count covers the payload alone, low byte first: a last piece of 40 bytes has 40 and
        // 0 in front of it.
        buffer[0] = char(chunk & 0xFF);
        buffer[1] = char((chunk >> 8) & 0xFF);
        std::memcpy(buffer + 2, bytes + done, size_t(chunk));
        const int result = escapeFunction(dc, POSTSCRIPT_DATA, kPostScriptEscapeChunk + 2, buffer, nullptr);
        // The escape has to report exactly the payload, without the two count bytes. A short count
        // fails like an error code, and pieces already sent stay sent.
        if (result < 1 || result != chunk) {
            PrintJobStatus.status = -1;
            return false;
        }
        done += chunk;
        // userAbort is read only on entry to this function, so an abort raised between pieces
        // stops the next call, not this one.
        AbortProc(dc, 0);
    }
    return true;
}

bool EGraphicsContextPostScript::WriteChar(char character)
{
    // A carriage return stands for a whole line end, which is how PutFillOp and PutClosePathFill
    // finish their lines.
    if (character == '\r')
        return WriteBytes("\r\n", 2);
    return WriteBytes(&character, 1);
}

bool EGraphicsContextPostScript::WriteInteger(int16_t value)
{
    char buffer[64];
    SafeSprintf(buffer, sizeof buffer, "%d", int(value));
    return WriteString(buffer);
}

bool EGraphicsContextPostScript::WriteReal(double value, int32_t decimals)
{
    char buffer[64];
    DoubleToText(buffer, int(sizeof buffer), value, decimals);
    return WriteString(buffer);
}

bool EGraphicsContextPostScript::WriteNumber(float value)
{
    // False here can mean that nothing was written because of measuring, not that the output
    // failed.
    if (PostScriptMeasuring())
        return false;
    if (!WriteReal(double(value), kPostScriptDecimals))
        return false;
    return WriteChar(' ');
}

bool EGraphicsContextPostScript::WritePoint(float x, float y, bool absolute)
{
    // The result is kept first so that Y is still written when X fails; && alone would skip it.
    const bool ok = WriteX(x);
    return WriteY(y, absolute) && ok;
}

bool EGraphicsContextPostScript::WritePair(float a, float b)
{
    const bool ok = WriteNumber(a);
    return WriteNumber(b) && ok;
}

bool EGraphicsContextPostScript::EndLine()
{
    if (PostScriptMeasuring())
        return false;
    return WriteBytes("\r\n", 2);
}

// Only printer output with the flip switched on is mirrored. A position is measured from yBase,
// while an offset just changes sign: with yBase 3000, an absolute 1000 becomes 2000 and a relative
// 10 becomes -10.
float EGraphicsContextPostScript::FlipY(float y, bool absolute) const
{
    if (!PostScriptState.yFlip || !IsPrinterOutput())
        return y;
    return absolute ? float(GlobalGState.yBase) - y : -y;
}

bool EGraphicsContextPostScript::SetYFlip(bool on)
{
    // The earlier setting is returned so that a caller can put it back after a temporary change.
    const bool previous = PostScriptState.yFlip != 0;
    PostScriptState.yFlip = on ? 1 : 0;
    return previous;
}

// ---- Path operators --------------------------------------------------------

void EGraphicsContextPostScript::PutPointAndOperator(float x, float y, bool adjust, bool absolute, int32_t kind,
                                                     const char* absoluteOp, const char* relativeOp)
{
    WritePoint(x, y, absolute);
    if (absolute) {
        // The word runs on the point already on the stack, before the path operator. By the
        // prolog's definitions vml moves x left by half the line width and vmr moves it right: at
        // width 2, x 100 becomes 99 or 101. Kinds 2 and 3 win over adjust, and relative points get
        // no word.
        const char* word = nullptr;
        if (kind == 2)
            word = "vml";
        else if (kind == 3)
            word = "vmr";
        else if (adjust)
            word = "elw";
        if (word) {
            WriteString(word);
            WriteChar(' ');
        }
    }
    WriteString(absolute ? absoluteOp : relativeOp);
    EndLine();
}

bool EGraphicsContextPostScript::SegmentsFollowZeroWidth() const
{
    // PostScript paints a zero width as the thinnest device line, so such segments are turned into
    // moves to leave no mark. While an area is being built they stay real, because its outline
    // needs them.
    return enabled && !buildingArea && PostScriptNearZero(pen.width);
}

void EGraphicsContextPostScript::PutMoveTo(float x, float y, bool adjust, bool absolute, int32_t kind)
{
    if (PostScriptMeasuring())
        return;
    // A relative move by nothing leaves the current point where it is. An absolute move to 0, 0 is
    // a real move and is still written.
    if (!absolute && PostScriptNearZero(x) && PostScriptNearZero(y))
        return;
    PutPointAndOperator(x, y, adjust, absolute, kind, "m", "rmoveto");
}

void EGraphicsContextPostScript::PutLineTo(float x, float y, bool adjust, bool absolute, int32_t kind)
{
    if (PostScriptMeasuring())
        return;
    RealizeHardPen(pen);
    // Moving instead of drawing keeps the current point in step, so a relative segment that
    // follows starts from the right place.
    if (SegmentsFollowZeroWidth()) {
        PutMoveTo(x, y, adjust, absolute, kind);
        return;
    }
    PutPointAndOperator(x, y, adjust, absolute, kind, "L", "rlineto");
}

void EGraphicsContextPostScript::PutCurveTo(float x1, float y1, float x2, float y2, float x3, float y3)
{
    if (PostScriptMeasuring())
        return;
    RealizeHardPen(pen);
    if (SegmentsFollowZeroWidth()) {
        // A move needs the end point alone, so the control points are dropped. Kind 1 selects
        // neither vml nor vmr, which leaves elw as the word.
        PutMoveTo(x3, y3, true, true, 1);
        return;
    }
    WritePoint(x1, y1, true);
    WritePoint(x2, y2, true);
    WritePoint(x3, y3, true);
    WriteString("C");
    EndLine();
}

namespace {

// One operator on a line of its own.
void PostScriptOperatorLine(EGraphicsContextPostScript& context, const char* op)
{
    if (PostScriptMeasuring())
        return;
    // Operands have to be written before this call, since a PostScript operator takes them from
    // the stack.
    context.WriteString(op);
    context.EndLine();
}

}  // namespace

void EGraphicsContextPostScript::PutStroke()
{
    PostScriptOperatorLine(*this, "S");
}

void EGraphicsContextPostScript::PutNewPath()
{
    if (PostScriptMeasuring())
        return;
    RealizeHardPen(pen);
    PostScriptOperatorLine(*this, "newpath");
}

void EGraphicsContextPostScript::PutClosePath()
{
    PostScriptOperatorLine(*this, "closepath");
}

void EGraphicsContextPostScript::PutClosePathFill(bool evenOdd)
{
    if (PostScriptMeasuring())
        return;
    WriteString("closepath");
    WriteChar(' ');
    WriteString(evenOdd ? "e" : "fill");
    WriteChar('\r');
}

void EGraphicsContextPostScript::PutFillOp(bool evenOdd)
{
    if (PostScriptMeasuring())
        return;
    WriteString(evenOdd ? "e" : "fill");
    WriteChar('\r');
}

// ---- Graphics state operators ----------------------------------------------

void EGraphicsContextPostScript::PutLineWidth(float width)
{
    if (PostScriptMeasuring())
        return;
    WriteNumber(width);
    // The prolog's w passes the width through adjlw and also resets line cap and join to 0, so
    // another cap or join has to be set after it.
    PostScriptOperatorLine(*this, "w");
}

void EGraphicsContextPostScript::PutDash(float on, float off)
{
    if (PostScriptMeasuring())
        return;
    // Solid after solid needs no operator. A repeated dash pattern is not caught here and is
    // written again.
    if (PostScriptNearZero(on) && PostScriptNearZero(off) && PostScriptNearZero(PostScriptState.lastDashOn) &&
        PostScriptNearZero(PostScriptState.lastDashOff))
        return;
    PostScriptState.lastDashOn = on;
    PostScriptState.lastDashOff = off;
    const float scaling = GlobalGState.fontScaling / 100.0f;
    // The remembered lengths are unscaled; only the written ones follow the font scaling. At 50
    // percent, 4 on and 2 off are written as 2 and 1.
    const float values[2] = {on * scaling, off * scaling};
    WriteString("[");
    for (float value : values) {
        // Zero lengths stay out of the array, so 0 and 0 give an empty one, which is PostScript's
        // solid line.
        if (value > 0.0f) {
            WriteReal(double(value), kPostScriptDecimals);
            WriteChar(' ');
        }
    }
    WriteString("]");
    WriteChar(' ');
    WriteString("0 ");
    PostScriptOperatorLine(*this, "setdash");
}

void EGraphicsContextPostScript::PutGray(float gray)
{
    if (PostScriptMeasuring())
        return;
    WriteNumber(gray);
    PostScriptOperatorLine(*this, "setgray");
    // The comparison is exact, so a nearly black gray stays a gray. setcmykcolor comes second and
    // thus becomes the current colour.
    if (gray == 0.0f) {
        // Black also as CMYK, so that separations print it on the black plate.
        WriteString("0 0 0 1 ");
        PostScriptOperatorLine(*this, "setcmykcolor");
    }
}

void EGraphicsContextPostScript::PutRGBColor(COLORREF value)
{
    if (PostScriptMeasuring())
        return;
    // A COLORREF holds red in its lowest byte: 0x000080FF gives red 1, green about 0.502 and blue
    // 0.
    WriteNumber(float(value & 0xFF) * kPostScriptColourUnit);
    WriteNumber(float((value >> 8) & 0xFF) * kPostScriptColourUnit);
    WriteNumber(float((value >> 16) & 0xFF) * kPostScriptColourUnit);
    PostScriptOperatorLine(*this, "setrgbcolor");
}

void EGraphicsContextPostScript::PutScale(float sx, float sy)
{
    if (PostScriptMeasuring())
        return;
    WritePair(sx, sy);
    PostScriptOperatorLine(*this, "scale");
}

void EGraphicsContextPostScript::PutTranslate(float tx, float ty)
{
    if (PostScriptMeasuring())
        return;
    WritePair(tx, ty);
    PostScriptOperatorLine(*this, "translate");
}

void EGraphicsContextPostScript::PutRotate(float degrees)
{
    if (PostScriptMeasuring())
        return;
    WriteNumber(degrees);
    PostScriptOperatorLine(*this, "rotate");
}

void EGraphicsContextPostScript::PutConcat(const float matrix[6])
{
    if (PostScriptMeasuring())
        return;
    WriteString("[");
    WriteChar(' ');
    for (int i = 0; i < 6; ++i)
        WriteNumber(matrix[i]);
    WriteString("]");
    WriteChar(' ');
    PostScriptOperatorLine(*this, "concat");
}

void EGraphicsContextPostScript::PutGSave()
{
    PostScriptOperatorLine(*this, "gs");
}

void EGraphicsContextPostScript::PutGRestore()
{
    PostScriptOperatorLine(*this, "gr");
}

void EGraphicsContextPostScript::PutSave()
{
    // The name is bound after save has run, so the matching restore also undoes the binding and
    // brings back an outer StvState. That lets the pairs nest.
    PostScriptOperatorLine(*this, "save /StvState exch def");
}

void EGraphicsContextPostScript::PutRestore()
{
    PostScriptOperatorLine(*this, "StvState restore");
    // restore returns the interpreter to its earlier line width, dash and colour, so what is
    // remembered of the pen no longer holds.
    ForgetHardPen();
}

void EGraphicsContextPostScript::PutBool(bool value)
{
    if (PostScriptMeasuring())
        return;
    WriteString(value ? "true " : "false ");
}

// ---- Saved states around nested printer output -----------------------------

void EGraphicsContextPostScript::OpenSavedState()
{
    if (!IsPrinterOutput())
        return;
    // The dictionary stack is not part of what restore brings back, so this begin needs the
    // explicit end in CloseSavedState.
    WriteString("StavioDict begin\r\n");
    WriteString("save /StvState exch def\r\n");
    // PutTranslate is silent while measuring but WriteString is not. Clearing the flag for this
    // one call keeps the translation together with the save already written.
    const uint8_t measuring = GlobalGState.measureOnly;
    GlobalGState.measureOnly = 0;
    PutTranslate(float(GlobalGState.xDisplacement), float(GlobalGState.yDisplacement));
    GlobalGState.measureOnly = measuring;
}

void EGraphicsContextPostScript::CloseSavedState()
{
    if (!IsPrinterOutput())
        return;
    ResetPen();
    // The dictionary must still be open here for StvState to be found, so end comes last.
    WriteString("StvState restore\r\n");
    WriteString("end\r\n");
}
