/*
 * Turns drawing operations into display list records and device calls. A shape builds a record
 * with the values it needs, usually including a copy of the pen in force, passes it to
 * RecordDisplayData and then calls the matching device slot. Text runs the other way round: the
 * device lays it out first, because the record carries the bounds that come out of the layout.
 * Wide strings are converted to bytes and go through DoDrawString, so they are recorded there and
 * nowhere else. The operations share the current pen, fontState and the nested draw bounds, and
 * those that alter the pen save it first and put it back before they return.
 */
#include "velmar/graphics/egraphics_context_hard.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "velmar/graphics/platform_text.h"
#include "velmar/options/curve_resolution.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/unicode_char_string.h"
#include "velmar/graphics/blend_colors.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Wide strings of up to 127 characters convert in a fixed buffer.
constexpr int32_t kFixedConversionBytes = 256;

// Byte text of a 16-bit text in the current font: the low byte of each
// character, or low then high byte of a double-byte character in a
// double-byte font. A zero byte ends the text.
void WideToFontBytes(const WCHAR* text, int32_t count, bool doubleByte, char* bytes)
{
    // Neither the space nor a terminator is seen to here: the caller supplies 2 * count + 1 zeroed
    // bytes, enough even when every character takes two.
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t c = uint16_t(text[i]);
        bytes[n++] = char(c & 0xFF);
        if (doubleByte && (c >> 8) != 0)
            bytes[n++] = char(c >> 8);
    }
}

// The pen in force, as records copy it.
EPEN PenInForce()
{
    EPEN pen;
    pen.SaveCurrent();
    return pen;
}

// Gives the current pen a width in VVPU.
void SetCurrentPenWidth(float width)
{
    // The whole pen is read, changed and written back, so its other settings survive. The change
    // lasts, so a caller saves the pen beforehand and restores it afterwards.
    EPEN pen = PenInForce();
    pen.width = width;
    pen.RestoreCurrent();
}

// The drawn bounds of a box given by two corners, in any order.
void GrowBox(float x1, float y1, float x2, float y2)
{
    // GrowDrawBounds takes top, left, bottom, right, with the larger y as the top.
    GrowDrawBounds(std::fmax(y1, y2), std::fmin(x1, x2), std::fmin(y1, y2), std::fmax(x1, x2));
}

// Cubic Bernstein weights at t = i / 128.
struct BezierWeights {
    // There are 129 rows because both ends, t = 0 and t = 1, have one. The row for t = 0.5 is
    // 0.125, 0.375, 0.375, 0.125.
    double w[129][4];
};

const BezierWeights& Weights()
{
    // Built on the first call and then shared; the language guarantees that a local static is
    // initialised once, even with several threads.
    static const BezierWeights table = [] {
        BezierWeights built{};
        for (int i = 0; i <= 128; ++i) {
            const double t = double(i) / 128.0;
            const double u = 1.0 - t;
            built.w[i][0] = u * u * u;
            built.w[i][1] = 3.0 * t * u * u;
            built.w[i][2] = 3.0 * t * t * u;
            built.w[i][3] = t * t * t;
        }
        // Exact ends: the first sample is P0 and the last P3, never a
        // neighbour of them by rounding.
        built.w[0][0] = 1.0;
        built.w[0][1] = built.w[0][2] = built.w[0][3] = 0.0;
        built.w[128][0] = built.w[128][1] = built.w[128][2] = 0.0;
        built.w[128][3] = 1.0;
        return built;
    }();
    return table;
}

// One table for the whole process, all black until SetCustomColorTable fills it.
COLORREF g_customColours[16] = {};

}  // namespace

// The default resolution holds until SetDeviceResolution manages to read a real device.
EGraphicsContextHard::EGraphicsContextHard()
    : deviceResolutionX(kDefaultDeviceResolution), deviceResolutionY(kDefaultDeviceResolution)
{
}

// ---- Lines, shapes and curves --------------------------------------------

void EGraphicsContextHard::DoLine(float x1, float y1, float x2, float y2)
{
    // A plain line has no end mode of its own, so record and device both get 1; the two must agree
    // for a replay to match the drawing.
    const DLDATA_LINE record(x1, y1, x2, y2, 1, PenInForce());
    RecordDisplayData(&record);
    DeviceLine(x1, y1, x2, y2, 1);
}

void EGraphicsContextHard::DoVerticalLine(float x, float y1, float y2, int32_t endMode)
{
    const DLDATA_LINE record(x, y1, x, y2, endMode, PenInForce());
    RecordDisplayData(&record);
    DeviceLine(x, y1, x, y2, endMode);
}

// Through the slot, so that a context that draws vertical lines its own way
// draws stems that way too.
void EGraphicsContextHard::DoStem(float x, float y1, float y2, int32_t endMode)
{
    // DoVerticalLine also makes the record, so recording here as well would put the stem in the
    // list twice.
    DoVerticalLine(x, y1, y2, endMode);
}

bool EGraphicsContextHard::DoPolyline(const STVLIST<DPOINT>& points)
{
    DLDATA_POLYLINE record(PenInForce());
    record.points = points;
    RecordDisplayData(&record);
    // The result tells the caller whether the device drew the line; on false, Polyline grows the
    // bounds itself.
    return DevicePolyline(points, true);
}

bool EGraphicsContextHard::DoPolygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding, bool flag)
{
    DLDATA_POLYGON record(shade, PenInForce(), fill, winding);
    record.points = points;
    RecordDisplayData(&record);
    return DevicePolygon(points, fill, shade, winding, flag);
}

// The bounds argument is the caller's and is not kept: a replay asks for none.
bool EGraphicsContextHard::DoPolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade, DRECT* bounds)
{
    const DLDATA_POLYCURVE record(path, shade, PenInForce(), fill, closed);
    RecordDisplayData(&record);
    return DevicePolyCurve(path, closed, fill, shade, bounds);
}

void EGraphicsContextHard::DoSlur(const FSlur& slur)
{
    const DLDATA_SLUR record(slur, PenInForce());
    RecordDisplayData(&record);
    DeviceSlur(slur);
}

void EGraphicsContextHard::EllipsePolygon(float cx, float cy, float width, float height, int32_t segments,
                                          float penWidth, bool fill, int16_t shade)
{
    // Keeps the divisions by segments and by width below from meeting zero; the negated comparison
    // also turns away a NaN width. A height of zero passes and gives a flat outline.
    if (segments <= 0 || !(width > 0.0f))
        return;
    EPEN saved;
    saved.SaveCurrent();
    // The outline follows the uniform scale, whatever mode the pen had.
    EPEN outline = saved;
    outline.mode = kPenScalesWithUniform;
    outline.width = penWidth;
    outline.RestoreCurrent();

    STVLIST<DPOINT> points;
    // The point (a, b) walks round a circle of radius width / 2, one step per turn, and k squeezes
    // its y to the height. Width 6 and height 3 give k = 0.5, so the first point lies 1.5 above
    // the centre.
    const double step = 2.0 * M_PI / double(segments);
    const double c = std::cos(step);
    const double s = std::sin(step);
    double a = 0.0;
    double b = double(width) / 2.0;
    const double k = double(height) / double(width);
    points.Add(DPOINT{double(cx), double(cy) + b * k});
    for (int32_t i = 1; i < segments; ++i) {
        const double na = a * c - b * s;
        const double nb = b * c + a * s;
        a = na;
        b = nb;
        points.Add(DPOINT{double(cx) + a, double(cy) + b * k});
    }

    // Set once a polygon call succeeds; only while it is false are the bounds grown by hand below.
    // The fill goes first so that the outline lies on top of it.
    bool done = false;
    if (fill)
        done = DoPolygon(points, true, shade, true, true);
    const float halfW = width / 2.0f;
    const float halfH = height / 2.0f;
    if (penWidth > 0.0f) {
        if (DoPolygon(points, false, int16_t(0xFFFF), true, true))
            done = true;
        // The whole pen width is added on each side: width 10 and pen 1 reach from cx - 6 to cx +
        // 6.
        if (!done)
            GrowBox(cx - halfW - penWidth, cy - halfH - penWidth, cx + halfW + penWidth, cy + halfH + penWidth);
    } else if (!done) {
        GrowBox(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
    }
    saved.RestoreCurrent();
}

void EGraphicsContextHard::DoEllipse(float cx, float cy, float width, float height, float penWidth, bool fill,
                                     int16_t shade)
{
    // Only an exact zero is turned away, and before the pen is touched, so there is nothing to
    // restore.
    if (height == 0.0f || width == 0.0f)
        return;
    EPEN saved;
    saved.SaveCurrent();
    // The width must be in the current pen before the record is built, because PenInForce copies
    // that pen; record and device then see the same width.
    SetCurrentPenWidth(penWidth);
    const DLDATA_ELLIPSE record(cx, cy, width, height, PenInForce(), fill, shade);
    RecordDisplayData(&record);
    DeviceEllipse(cx, cy, width, height, fill, shade);
    saved.RestoreCurrent();
}

void EGraphicsContextHard::DoRectangle(const FRECT& rect, float penWidth, bool fill, int16_t shade)
{
    // An all-zero rectangle is neither recorded nor drawn.
    if (rect.IsZero())
        return;
    EPEN saved;
    saved.SaveCurrent();
    SetCurrentPenWidth(penWidth);
    const DLDATA_RECTANGLE record(rect, PenInForce(), fill, shade);
    RecordDisplayData(&record);
    DeviceRectangle(rect, fill, shade);
    saved.RestoreCurrent();
}

int32_t EGraphicsContextHard::DoBeam(float x1, float y1, float x2, float y2, float thickness, float extension,
                                     int32_t startMode, int32_t endMode)
{
    // Record and device slot take the two end modes before thickness and extension, unlike the
    // parameters of this method. Numbers convert silently between the types, so a mix-up would
    // still compile.
    const DLDATA_BEAM record(x1, y1, x2, y2, startMode, endMode, thickness, extension);
    RecordDisplayData(&record);
    return DeviceBeam(x1, y1, x2, y2, startMode, endMode, thickness, extension);
}

// Appends the curve to `out` as a chain of points and returns how many were added. While the state
// only measures, it adds none and returns 0, but still grows the bounds.
int32_t EGraphicsContextHard::DoFlattenBezier(const FBezier& bezier, STVLIST<DPOINT>& out)
{
    const DPOINT* curve = bezier.points;
    int32_t n = 0;
    if (!GlobalGState.measureOnly) {
        const BezierWeights& table = Weights();
        // The resolution is the wanted number of segments and must not be zero. 10 gives a step of
        // 12, while 200 gives 0, which is raised to 1 because the loop would otherwise never
        // advance.
        int32_t step = 128 / GetCurveResolution();
        if (step < 1)
            step = 1;
        const int32_t before = out.GetCount();
        // Room for the start, 128 / step samples and the exact end: 12 points at a step of 12.
        // Setting the count back to `before` makes Add continue right after the points already in
        // the list.
        out.ResizeStorage(before + 128 / step + 2, false);
        out.SetCount(before);
        DPOINT last = curve[0];
        if (out.Add(last) >= 0)
            n = 1;
        for (int32_t i = step; i <= 128 && n > 0; i += step) {
            const double* w = table.w[i];
            const DPOINT q{w[0] * curve[0].x + w[1] * curve[1].x + w[2] * curve[2].x + w[3] * curve[3].x,
                           w[0] * curve[0].y + w[1] * curve[1].y + w[2] * curve[2].y + w[3] * curve[3].y};
            // A sample equal to the last kept point is dropped, so no segment has zero length; a
            // curve whose four points coincide leaves one point.
            if (q.x != last.x || q.y != last.y) {
                if (out.Add(q) < 0)
                    break;
                last = q;
                ++n;
            }
        }
        // A step that does not divide 128 stops short of the end: 12 stops at 120, and P3 is added
        // here. With a step that does divide it, the last sample is already P3 and is not doubled.
        if (n > 0 && (curve[3].x != last.x || curve[3].y != last.y) && out.Add(curve[3]) >= 0)
            ++n;
        // Trims the list to the points really kept, also when an Add failed on the way.
        out.SetCount(before + n);
        out.ResizeStorage(before + n, true);
    }
    // The control points hold the curve: their box bounds it, drawn or measured.
    double l = curve[0].x, r = curve[0].x, t = curve[0].y, b = curve[0].y;
    for (int i = 1; i < 4; ++i) {
        l = std::fmin(l, curve[i].x);
        r = std::fmax(r, curve[i].x);
        t = std::fmax(t, curve[i].y);
        b = std::fmin(b, curve[i].y);
    }
    GrowDrawBounds(float(t), float(l), float(b), float(r));
    return n;
}

// ---- Characters and strings ----------------------------------------------

float EGraphicsContextHard::DrawChar(uint32_t character, float x, float y, bool measureOnly, int32_t alignMode,
                                     float alignWidth)
{
    // The device comes first, since the end position it returns is the right edge of the box
    // below.
    const float end = DeviceChar(uint16_t(character), x, y, alignWidth, alignMode, measureOnly);
    DrawBounds frame;
    // Bounds are taken when the character is drawn or when the whole state measures. A caller that
    // only asks for the width while the state draws leaves them alone.
    if ((!measureOnly || GlobalGState.measureOnly) && IsDrawBoundsActive()) {
        frame.Begin(0);
        const REALISEDFONTMETRICS* metrics = GetRealizedFont();
        const float ascent = metrics ? float(metrics->ascent) : 0.0f;
        const float descent = metrics ? float(metrics->descent) : 0.0f;
        // The glyph's annotated box (1/64 VVPU at the realised size) widens
        // or narrows the nominal one.
        FontCharAnnotation box;
        // The annotation is looked up by the low byte of the character. Without one, the box is
        // cleared so that the nominal box stands unadjusted.
        if (GetFontAnnotations().GetCharAnnotationByFontId(fontState.font.fontId, uint8_t(character & 0xFF), &box,
                                                           fontState.GetAnnotationIndex()))
            box.ScaleToPointSize(fontState.PointSizeHundredths());
        else
            box = FontCharAnnotation{};
        // With y = 100, ascent 12, descent 3, topAdjust -64 and bottomAdjust 32, the top is 111
        // and the bottom 97.5.
        GrowDrawBounds(y + ascent + float(box.topAdjust) / 64.0f, x + float(box.leftAdjust) / 64.0f,
                       y - descent + float(box.bottomAdjust) / 64.0f, end + float(box.rightAdjust) / 64.0f);
        EndDrawBounds(frame, true);
    }
    if (!measureOnly) {
        DLDATA_DRAWCHAR record;
        record.bounds = frame.GetRect();
        record.character = uint16_t(character);
        record.x = x;
        record.y = y;
        record.alignWidth = alignWidth;
        record.alignMode = alignMode;
        record.fontKey = fontState.GetRealisedKey();
        record.angle = 0;
        RecordDisplayData(&record);
    }
    return end;
}

float EGraphicsContextHard::CharWidth(uint32_t character)
{
    // The angle stays at 0 in fontState afterwards, so a caller that needs another angle has to
    // set it again.
    fontState.angle = 0;
    RealizeFont();
    int32_t width = CharWidthOnDevice(uint16_t(character));
    const int32_t base = fontState.designMetrics.emHundredths;
    const int32_t size = fontState.PointSizeHundredths();
    // Scales the width from the design size to the current one: width 600 at base 2400 and size
    // 1200 gives 300. A base of 0 would divide by zero, so the width is then left as it is.
    if (base != 0)
        width = RoundHalfAwayToInt32(double(width) * double(size) / double(base));
    return GlobalGState.DevToVvpuXf(float(width));
}

float EGraphicsContextHard::DrawMusicChar(uint32_t character, float x, float y, bool flag, float dx, float ox,
                                          float oy, bool noDraw)
{
    const GState& gs = GlobalGState;
    // A scale close to zero is replaced by 100, which keeps the two divisions below finite.
    const float scale = std::fabs(gs.uniformScale) > kGraphicsFloatTolerance ? gs.uniformScale : 100.0f;
    // The origin offset shrinks with the scale: x = 10, dx = 1, ox = 4, fontScaling 50 and scale
    // 100 give 10 + 1 - 2 = 9.
    const float at = x + dx - gs.fontScaling * ox / scale;
    const float up = y - gs.fontScaling * oy / scale;
    // The option is held in 1/64 units, so 48 gives 0.75.
    const float stemWidth = float(DocStemBeamOptions.stemLineWidth) / 64.0f;
    const float size = gs.fontScaling * float(deviceResolutionX) * stemWidth / 28800.0f;
    return DrawCharColored(character, at, up, !noDraw, flag ? 4 : 3, size);
}

DPOINT EGraphicsContextHard::DrawCharAtPoint(uint32_t character, const DPOINT& point, int32_t angle, bool measureOnly)
{
    // The angle is set before the device call and remains in fontState after it.
    fontState.angle = angle;
    const DPOINT end = DeviceCharMetrics(uint16_t(character), point, angle, measureOnly);
    DrawBounds frame;
    if (!measureOnly || GlobalGState.measureOnly) {
        frame.Begin(0);
        GrowDrawBounds(float(point.y), float(point.x), float(end.y), float(end.x));
        EndDrawBounds(frame, true);
    }
    if (!measureOnly) {
        DLDATA_DRAWCHAR record;
        record.bounds = frame.GetRect();
        record.character = uint16_t(character);
        record.x = float(point.x);
        record.y = float(point.y);
        // This form has no alignment parameters, so the record gets the fixed values 0 and 1.
        record.alignWidth = 0.0f;
        record.alignMode = 1;
        record.fontKey = fontState.GetRealisedKey();
        record.angle = angle;
        RecordDisplayData(&record);
    }
    return end;
}

float EGraphicsContextHard::DoDrawString(const char* text, int32_t length, float x, float y, int32_t angle,
                                         bool measureOnly, int32_t encoding, float* widthOut, float letterSpacing,
                                         float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex,
                                         bool boundsWhenMeasuring, bool noAdvanceArray)
{
    // The device grows the local frame as it lays the text out; the frame
    // passes its extent on to the enclosing one.
    DrawBounds frame;
    frame.Begin(0);
    const float result = DeviceString(text, length, x, y, angle, measureOnly, encoding, widthOut, letterSpacing,
                                      wordSpacing, hitTest, hitX, hitIndex, boundsWhenMeasuring, noAdvanceArray);
    EndDrawBounds(frame, true);
    // A record is made only when both the argument and the state ask for drawing.
    if (!measureOnly && !GlobalGState.measureOnly) {
        DLDATA_DRAWSTRING record;
        record.bounds = frame.GetRect();
        record.x = x;
        record.y = y;
        // Null text or a negative length is recorded as length 0, with no text appended.
        record.length = text && length > 0 ? length : 0;
        record.letterSpacing = letterSpacing;
        record.wordSpacing = wordSpacing;
        record.angle = angle;
        record.fontKey = fontState.GetRealisedKey();
        record.encoding = encoding;
        if (record.length > 0)
            record.text.Append(record.length, text, true);
        RecordDisplayData(&record);
    }
    return result;
}

float EGraphicsContextHard::DoDrawStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle,
                                          bool measureOnly, int32_t mode, float* widthOut, float letterSpacing,
                                          float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex,
                                          bool boundsWhenMeasuring)
{
    // Empty input has zero width, ends where it began and leaves no record. This comes before the
    // hit test, so *hitIndex is not written and keeps the caller's value.
    if (!text || count <= 0) {
        if (widthOut)
            *widthOut = 0.0f;
        return x;
    }
    if (hitTest) {
        if (hitIndex)
            *hitIndex = -1;
        // A hit position left of the start cannot lie in the text, so the index stays -1 and
        // nothing is laid out.
        if (x > hitX) {
            if (widthOut)
                *widthOut = 0.0f;
            return x;
        }
    }

    // Declared out here because `bytes` may point into it until the string has been drawn.
    std::string utf8;
    char fixed[kFixedConversionBytes];
    char* heap = nullptr;
    const char* bytes = nullptr;
    bool doubleByte = false;
    if (mode == 1) {
        UnicodeToCharString(utf8, text, count);
        bytes = utf8.c_str();
    } else {
        // Two bytes for each character and one for the terminator, in 64 bits so that a large
        // count cannot overflow. 127 characters need 255 bytes and fit the fixed buffer; 128 need
        // 257 and go to the heap.
        const int64_t size = 2 * int64_t(count) + 1;
        char* buffer = fixed;
        if (size > kFixedConversionBytes) {
            heap = new (std::nothrow) char[size_t(size)];
            buffer = heap;
        }
        // A failed allocation ends like empty text: zero width and the start position.
        if (!buffer) {
            if (widthOut)
                *widthOut = 0.0f;
            return x;
        }
        // The conversion writes no terminator, so the strlen below relies on these zeros.
        std::memset(buffer, 0, size_t(size));
        RealizeFont();
        doubleByte = IsDBCSFont(fontState.font.fontId);
        WideToFontBytes(text, count, doubleByte, buffer);
        bytes = buffer;
    }

    const int32_t byteCount = int32_t(std::strlen(bytes));
    const float result = DoDrawString(bytes, byteCount, x, y, angle, measureOnly, mode == 1 ? 2 : mode, widthOut,
                                      letterSpacing, wordSpacing, hitTest, hitX, hitIndex, boundsWhenMeasuring, false);
    // Freed only now because `bytes` points into it during the draw; deleting a null pointer does
    // nothing.
    delete[] heap;
    // The index found counts bytes, which differs from characters once some take two. A miss of -1
    // is passed on unchanged.
    if (doubleByte && hitTest && hitIndex && *hitIndex >= 0)
        *hitIndex = DoubleByteIndexToCharIndex(text, count, *hitIndex, byteCount);
    return result;
}

namespace {

// The point a width further along the angle.
DPOINT Advance(const DPOINT& point, int32_t angle, float width)
{
    EPointD vector;
    EANGLE::FromRaw(angle).VectorOfLength(&vector, double(width));
    return DPOINT{point.x + vector.x, point.y + vector.y};
}

}  // namespace

DPOINT EGraphicsContextHard::DrawStringAtPoint(const char* text, int32_t length, const DPOINT& point, int32_t angle,
                                               bool measureOnly, int32_t encoding, float* widthOut,
                                                float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                                int32_t* hitIndex)
{
    // Measured into a local because the end point needs the width even when the caller passes no
    // widthOut.
    float width = 0.0f;
    DoDrawString(text, length, float(point.x), float(point.y), angle, measureOnly, encoding, &width, letterSpacing, wordSpacing,
                 hitTest, hitX, hitIndex, false, false);
    if (widthOut)
        *widthOut = width;
    return Advance(point, angle, width);
}

DPOINT EGraphicsContextHard::DrawStringWAtPoint(const WCHAR* text, int32_t count, const DPOINT& point,
                                                int32_t angle, bool measureOnly, int32_t mode, float* widthOut,
                                                 float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                                 int32_t* hitIndex)
{
    // It starts at 0, and empty text also reports 0, so the end point is then the start.
    float width = 0.0f;
    DoDrawStringW(text, count, float(point.x), float(point.y), angle, measureOnly, mode, &width, letterSpacing, wordSpacing,
                  hitTest, hitX, hitIndex, false);
    if (widthOut)
        *widthOut = width;
    return Advance(point, angle, width);
}

// ---- Colour, clip, paper and icons ---------------------------------------

void EGraphicsContextHard::SetColor(COLORREF colour)
{
    // The change takes its place in the list between the shapes, so a replay has the colour in
    // force for what follows.
    const DLDATA_COLOR change(colour);
    RecordDisplayData(&change);
    DeviceSetColor(colour);
}

// Whether the list keeps the record is the list's decision (it refuses
// while measuring); the device restores in any case.
void EGraphicsContextHard::ClipRestore()
{
    const DLDATA_CLIP_RESTORE record;
    RecordDisplayData(&record);
    DeviceClipRestore();
}

bool EGraphicsContextHard::DrawPaper(const RECT& area, const ERECT& page)
{
    const DLDATA_DRAWPAPER record(area, page);
    RecordDisplayData(&record);
    return DevicePaper(area, page);
}

bool EGraphicsContextHard::DrawIcon(int32_t x, int32_t y, int32_t iconId)
{
    // The device is asked first, so an icon it could not draw never enters the list. DrawPaper, by
    // contrast, records before it knows the outcome.
    if (!DeviceIcon(x, y, iconId))
        return false;
    const DLDATA_ICON record(x, y, iconId);
    RecordDisplayData(&record);
    return true;
}

COLORREF EGraphicsContextHard::GetShadedSysColor(int16_t shade)
{
    COLORREF current = 0;
    GetColor(&current);
    // A shade of 0 or less gives the current colour and 100 or more the window colour; only 1 to
    // 99 are blended.
    if (shade <= 0)
        return current;
    const COLORREF window = COLORREF(GetSysColor(COLOR_WINDOW));
    if (shade >= 100)
        return window;
    return BlendColors(current, window, shade) & 0x00FFFFFF;
}

// Finds the character at which a byte index falls. For characters of one, two and one bytes, index
// 1 gives 1, while index 2, inside the second character, moves on to 2. An index at or past
// byteCount gives count, as does null text.
int32_t DoubleByteIndexToCharIndex(const WCHAR* text, int32_t count, int32_t byteIndex, int32_t byteCount)
{
    if (!text || byteIndex >= byteCount)
        return count;
    int32_t position = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (byteIndex <= position)
            return i;
        // The same test for two bytes as in WideToFontBytes; the two must stay in step or the
        // index drifts.
        position += (uint16_t(text[i]) >> 8) != 0 ? 2 : 1;
    }
    return count;
}

// ---- Device slots a context without the primitive leaves as they are ----

void EGraphicsContextHard::DeviceEllipse(float, float, float, float, bool, int16_t) {}
void EGraphicsContextHard::DeviceRectangle(const FRECT&, bool, int16_t) {}
// The false results here matter: they tell callers that nothing was drawn, and EllipsePolygon,
// Polyline and PolyCurve then grow the bounds from the shape itself.
bool EGraphicsContextHard::DevicePolygon(const STVLIST<DPOINT>&, bool, int16_t, bool, bool) { return false; }
int32_t EGraphicsContextHard::DeviceBeam(float, float, float, float, int32_t, int32_t, float, float) { return 0; }
void EGraphicsContextHard::DeviceLine(float, float, float, float, int32_t) {}
bool EGraphicsContextHard::DevicePolyline(const STVLIST<DPOINT>&, bool) { return false; }
void EGraphicsContextHard::DeviceCurveTo(const DPOINT[4]) {}
void EGraphicsContextHard::DeviceBezier(const DPOINT[4]) {}
bool EGraphicsContextHard::DevicePolyCurve(const ePolyCurve&, bool, bool, int16_t, DRECT*) { return false; }
void EGraphicsContextHard::DeviceSlur(const FSlur&) {}
// Returning x unchanged means a character without any advance.
float EGraphicsContextHard::DeviceChar(uint16_t, float x, float, float, int32_t, bool) { return x; }
DPOINT EGraphicsContextHard::DeviceCharMetrics(uint16_t, const DPOINT& point, int32_t, bool) { return point; }
bool EGraphicsContextHard::DevicePaper(const RECT&, const ERECT&) { return false; }
bool EGraphicsContextHard::DeviceIcon(int32_t, int32_t, int32_t) { return false; }

// ---- Device resolution, custom colours, bitmaps --------------------------

void EGraphicsContextHard::SetDeviceResolution(HDC dc)
{
    HWND window = nullptr;
    HDC measured = dc;
    if (!measured) {
        // Without a device context the main window's is borrowed. If that fails too, the earlier
        // resolution stays in force.
        window = MainWindowHandle;
        measured = GetDC(window);
        if (!measured)
            return;
    }
    deviceResolutionX = int32_t(uint16_t(GetDeviceCaps(measured, LOGPIXELSX)));
    deviceResolutionY = int32_t(uint16_t(GetDeviceCaps(measured, LOGPIXELSY)));
    // Only the context borrowed above is released; one passed in remains the caller's.
    if (!dc)
        ReleaseDC(window, measured);
}

// Single-byte codes read the design width table of the face; a double-byte
// code is measured in the realised font on the context's measuring device
// context, or else its device.
int32_t EGraphicsContextHard::CharWidthOnDevice(uint16_t character)
{
    if (character < uint16_t(kFirstDoubleByteCode) || character > uint16_t(kLastDoubleByteCode))
        return fontState.GetCharAdvance(character, nullptr, nullptr);
    // With no realised font there is nothing to measure with, so the width is 0.
    HFONT font = fontState.sizeMetrics.font;
    if (!font)
        return 0;
    HDC attrib = GetAttribDC();
    HDC dc = attrib ? attrib : GetDeviceHandle();
    if (!dc)
        return 0;
    // The font has to be selected before the advance is asked for, as GDI measures text in the
    // font the context holds.
    HGDIOBJ previous = SelectObject(dc, font);
    const int32_t width = fontState.GetCharAdvance(character, dc, nullptr);
    // The measuring context stays in use after this call, so its former font is put back; one
    // obtained from GetDeviceHandle is handed back instead.
    if (attrib)
        SelectObject(dc, previous);
    else
        ReleaseDeviceHandle(dc);
    return width;
}

int32_t SetCustomColorTable(const COLORREF* colours, int32_t count)
{
    if (!colours || count <= 0)
        return 0;
    // At most 16 entries are taken. A count of 3 replaces the first three and leaves the other
    // thirteen as they were.
    const int32_t n = count < 16 ? count : 16;
    for (int32_t i = 0; i < n; ++i)
        g_customColours[i] = colours[i];
    return n;
}

int32_t GetCustomColorTable(COLORREF* colours, int32_t count)
{
    if (!colours || count <= 0)
        return 0;
    // A count of 20 fills 16 entries and returns 16; the rest of the caller's array is not
    // written.
    const int32_t n = count < 16 ? count : 16;
    for (int32_t i = 0; i < n; ++i)
        colours[i] = g_customColours[i];
    return n;
}

// Makes a second bitmap of the same size and format and copies the pixels across. The caller owns
// the result and frees it with DeleteObject. The source must not be selected into another device
// context, since GDI allows a bitmap in only one at a time.
HBITMAP CopyBitmap(HBITMAP bitmap)
{
    if (!bitmap)
        return nullptr;
    BITMAP description{};
    if (GetObjectA(bitmap, int(sizeof description), &description) == 0)
        return nullptr;
    HBITMAP copy = CreateBitmapIndirect(&description);
    if (!copy)
        return nullptr;
    // BitBlt copies between device contexts, so each bitmap needs a memory context of its own.
    HDC source = CreateCompatibleDC(nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    if (source && target) {
        HGDIOBJ oldSource = SelectObject(source, bitmap);
        HGDIOBJ oldTarget = SelectObject(target, copy);
        BitBlt(target, 0, 0, description.bmWidth, description.bmHeight, source, 0, 0, SRCCOPY);
        // The former bitmaps go back in before the contexts are deleted, which leaves the copy
        // free for the caller to select elsewhere.
        SelectObject(source, oldSource);
        SelectObject(target, oldTarget);
    }
    if (source)
        DeleteDC(source);
    if (target)
        DeleteDC(target);
    return copy;
}
