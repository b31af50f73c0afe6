// Text output and measurement: extents, metrics, face names, TextOut and
// ExtTextOut, with the device context's alignment, colours and background mode.
#include "win32/gdi_batch.h"
#include "win32/gdi_font_internal.h"
#include "win32/text_convert.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stvgdi {

namespace {

// The horizontal start of a run of `width` pixels placed at x by `align`.
int AlignedLeft(UINT align, int x, int width)
{
    // TA_CENTER includes the bit of TA_RIGHT, so it must be tested first and as a whole; otherwise
    // centred text would be taken for right-aligned. An odd width rounds down: 7 pixels start 3 to
    // the left of x.
    if ((align & TA_CENTER) == TA_CENTER)
        return x - width / 2;
    if (align & TA_RIGHT)
        return x - width;
    return x;
}

int AlignedBaseline(UINT align, int y, const RealizedFont& font)
{
    // TA_BASELINE likewise includes the bit of TA_BOTTOM. With ascent 12, descent 3 and y = 100
    // the baseline is 100 for TA_BASELINE, 97 for TA_BOTTOM and 112 for top alignment.
    if ((align & TA_BASELINE) == TA_BASELINE)
        return y;
    if (align & TA_BOTTOM)
        return y - font.descent;
    return y + font.ascent;
}

constexpr double kPi = 3.14159265358979323846;

// A run turned anticlockwise by `angle` about (x, y): the text cell, glyphs,
// underline and strike-out laid out as PaintRun does, in the turned frame
// whose origin is the reference point; `left` and `baseline` place the run
// in that frame.
void PaintTurnedRun(const DcObject& dc, const FontObject& object, RealizedFont& font, const GlyphRun& run, int x,
                    int y, int left, int baseline, double angle, const RECT* limit)
{
    Canvas canvas(dc);
    if (!canvas)
        return;
    // Set before the frame is turned, so the limit stays an upright rectangle.
    if (limit)
        canvas.ClipTo(*limit);
    cairo_t* cr = canvas.get();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // With y growing downwards, a positive Cairo angle turns clockwise, hence the minus sign.
    cairo_rotate(cr, -angle);
    auto fill = [&](double top, double height, COLORREF color) {
        SetSourceColor(cr, color);
        cairo_rectangle(cr, left, top, run.width, height);
        cairo_fill(cr);
    };
    // The background has to come first, or it would cover the glyphs. Underline and strike-out
    // follow the glyphs and lie over them.
    if (dc.state.bkMode == OPAQUE)
        fill(baseline - font.ascent, font.ascent + font.descent, dc.state.bkColor);
    DrawGlyphs(cr, font, run, left, baseline, dc.state.textColor, object.logW.lfQuality != NONANTIALIASED_QUALITY);
    if (object.logW.lfUnderline)
        fill(baseline + font.underlineOffset, font.underlineThickness, dc.state.textColor);
    if (object.logW.lfStrikeOut)
        fill(baseline - font.strikeoutOffset, font.strikeoutThickness, dc.state.textColor);
    cairo_restore(cr);
}

// The common path of the text output calls, which take the lock before calling it. Text may be
// null only when count is 0.
BOOL TextCore(HDC handle, int x, int y, UINT options, const RECT* rect, const WCHAR* text, int count,
              const INT* dx)
{
    DcObject* dc = FindDc(handle);
    if (!dc || count < 0 || (count > 0 && !text) || !SurfaceOf(*dc))
        return FALSE;
    RECT box{0, 0, 0, 0};
    if (rect) {
        box = {std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
               std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
        // Done before the test for an empty text, so a call with ETO_OPAQUE and no characters
        // simply paints the rectangle. The background mode plays no part here.
        if (options & ETO_OPAQUE)
            FillDeviceRect(*dc, box, dc->state.bkColor);
    }
    if (count == 0)
        return TRUE;
    FontObject* object = nullptr;
    RealizedFont* font = DcFont(*dc, &object);
    if (!font)
        return FALSE;
    GlyphRun run;
    Shape(*font, text, count, (options & ETO_GLYPH_INDEX) != 0, run);
    // The caller's distances replace the font's advances, and the width is summed anew because
    // alignment, background and lines depend on it. With ETO_PDY the array holds x, y pairs of
    // which only x is used: {8, 0, 9, 0} gives advances 8 and 9 and a width of 17. The array needs
    // an entry, or a pair, for each advance.
    if (dx) {
        size_t step = (options & ETO_PDY) ? 2 : 1;
        run.width = 0;
        for (size_t i = 0; i < run.advances.size(); ++i) {
            run.advances[i] = dx[i * step];
            run.width += run.advances[i];
        }
    }
    UINT align = dc->state.textAlign;
    // The current position replaces the caller's x and y, and so becomes the reference point for
    // alignment as well.
    if (align & TA_UPDATECP) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    const RECT* limit = rect && (options & ETO_CLIPPED) ? &box : nullptr;
    // Tenths of a degree. Full turns drop out, so 3600 takes the plain path below; a negative
    // angle keeps its sign and turns clockwise.
    const LONG escapement = object->logW.lfEscapement % 3600;
    if (escapement != 0) {
        // Laid out along the turned baseline, with the reference point where
        // alignment puts it.
        const double angle = escapement * kPi / 1800.0;
        // Alignment is worked out around 0 because PaintTurnedRun moves its origin to (x, y).
        PaintTurnedRun(*dc, *object, *font, run, x, y, AlignedLeft(align, 0, run.width),
                       AlignedBaseline(align, 0, *font), angle, limit);
        // The position advances along the turned baseline, backwards for right-aligned text;
        // centred text leaves it alone. y is subtracted because it grows downwards: a left-aligned
        // run of 100 pixels at 900 tenths keeps x and moves y up by 100.
        if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER) {
            const int signedWidth = (align & TA_RIGHT) ? -run.width : run.width;
            dc->state.position.x = x + static_cast<int>(std::lround(signedWidth * std::cos(angle)));
            dc->state.position.y = y - static_cast<int>(std::lround(signedWidth * std::sin(angle)));
        }
        return TRUE;
    }
    int left = AlignedLeft(align, x, run.width);
    int baseline = AlignedBaseline(align, y, *font);
    PaintRun(*dc, *object, *font, run, left, baseline, limit);
    if (align & TA_UPDATECP) {
        // Left-aligned text moves the position to the end of the run, right-aligned text to its
        // start, and centred text leaves x unchanged.
        if ((align & TA_CENTER) != TA_CENTER)
            dc->state.position.x = (align & TA_RIGHT) ? x - run.width : x + run.width;
        dc->state.position.y = y;
    }
    return TRUE;
}

// Sums the advances from the left. With advances 5, 5, 5 and a maxExtent of 12 the sums are 5, 10,
// 15, and two characters fit.
BOOL ExtentCore(HDC handle, const WCHAR* text, int count, int maxExtent, INT* fit, INT* partial,
                LPSIZE size)
{
    DcObject* dc = FindDc(handle);
    if (!dc || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    RealizedFont* font = DcFont(*dc);
    if (!font)
        return FALSE;
    GlyphRun run;
    Shape(*font, text, count, false, run);
    int extent = 0;
    int fitting = 0;
    bool fits = true;
    for (int i = 0; i < count; ++i) {
        // Reads one advance for each unit of the text, so the run must hold at least count of
        // them.
        extent += run.advances[static_cast<size_t>(i)];
        // Filled for the whole text, past the last fitting character too, so the caller's array
        // needs count entries.
        if (partial)
            partial[i] = extent;
        // Once a character does not fit, fits stays false, so a later negative advance cannot
        // bring the count up again.
        if (fits && extent <= maxExtent)
            fitting = i + 1;
        else
            fits = false;
    }
    if (fit)
        *fit = fitting;
    // The size covers the complete text, whatever maxExtent was.
    size->cx = run.width;
    size->cy = font->ascent + font->descent;
    return TRUE;
}

BOOL MetricsCore(HDC handle, TEXTMETRICW& metrics)
{
    DcObject* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    FontObject* object = nullptr;
    RealizedFont* font = DcFont(*dc, &object);
    if (!font)
        return FALSE;
    FillTextMetrics(*object, *font, metrics);
    return TRUE;
}

// The result points into the font object, so callers must copy or use it before they release the
// lock.
const std::u16string* FaceCore(HDC handle)
{
    DcObject* dc = FindDc(handle);
    if (!dc)
        return nullptr;
    FontObject* object = nullptr;
    return DcFont(*dc, &object) ? &object->family : nullptr;
}

// GetTextFace's answer: the units copied with the terminator, or the size
// needed without a buffer.
template <class Char>
int CopyFace(const std::basic_string<Char>& face, int size, Char* buffer)
{
    // Both the needed size and the copied length count the terminator: a name of five units gives
    // 6.
    if (!buffer)
        return static_cast<int>(face.size()) + 1;
    // Also keeps a negative size from becoming a huge size_t in the call below.
    if (size <= 0)
        return 0;
    return static_cast<int>(StvCopyCut(face.data(), face.size(), buffer, static_cast<size_t>(size))) + 1;
}

}  // namespace

void PaintRun(const DcObject& dc, const FontObject& object, RealizedFont& font, const GlyphRun& run,
              int x, int baseline, const RECT* limit)
{
    // Distances given by the caller can make the width negative, and the run then extends to the
    // left of x. Ordering the edges keeps the background and line rectangles valid.
    int left = std::min(x, x + run.width);
    int right = std::max(x, x + run.width);
    if (dc.state.bkMode == OPAQUE)
        FillDeviceRect(dc, {left, baseline - font.ascent, right, baseline + font.descent},
                       dc.state.bkColor, limit);
    {
        // The glyphs may wait to be shown with the characters after them:
        // nothing else is drawn through this canvas.
        Canvas canvas(dc, true);
        // The enclosing block ends the canvas before the underline and strike-out are drawn
        // through FillDeviceRect.
        if (!canvas)
            return;
        if (limit)
            canvas.ClipTo(*limit);
        DrawGlyphs(canvas.get(), font, run, x, baseline, dc.state.textColor,
                   object.logW.lfQuality != NONANTIALIASED_QUALITY, true);
    }
    COLORREF color = dc.state.textColor;
    if (object.logW.lfUnderline) {
        // The underline hangs below the baseline by its offset, while the strike-out is measured
        // upwards, so its offset is subtracted.
        int top = baseline + font.underlineOffset;
        FillDeviceRect(dc, {left, top, right, top + font.underlineThickness}, color, limit);
    }
    if (object.logW.lfStrikeOut) {
        int top = baseline - font.strikeoutOffset;
        FillDeviceRect(dc, {left, top, right, top + font.strikeoutThickness}, color, limit);
    }
}

void NarrowTextMetrics(const TEXTMETRICW& wide, TEXTMETRICA& narrow)
{
    narrow = TEXTMETRICA{};
    narrow.tmHeight = wide.tmHeight;
    narrow.tmAscent = wide.tmAscent;
    narrow.tmDescent = wide.tmDescent;
    narrow.tmInternalLeading = wide.tmInternalLeading;
    narrow.tmExternalLeading = wide.tmExternalLeading;
    narrow.tmAveCharWidth = wide.tmAveCharWidth;
    narrow.tmMaxCharWidth = wide.tmMaxCharWidth;
    narrow.tmWeight = wide.tmWeight;
    narrow.tmOverhang = wide.tmOverhang;
    narrow.tmDigitizedAspectX = wide.tmDigitizedAspectX;
    narrow.tmDigitizedAspectY = wide.tmDigitizedAspectY;
    // The character fields are single bytes in the narrow structure, so they get fixed values
    // instead of cut-down copies of the wide ones.
    narrow.tmFirstChar = 0x20;
    narrow.tmLastChar = 0xFF;
    narrow.tmDefaultChar = 0x1F;
    narrow.tmBreakChar = 0x20;
    narrow.tmItalic = wide.tmItalic;
    narrow.tmUnderlined = wide.tmUnderlined;
    narrow.tmStruckOut = wide.tmStruckOut;
    narrow.tmPitchAndFamily = wide.tmPitchAndFamily;
    narrow.tmCharSet = wide.tmCharSet;
}

}  // namespace stvgdi

using namespace stvgdi;

namespace {

// The UTF-16 form of an A text of `count` bytes in the device context's
// font: one unit per byte, through the 8-bit code page or, for a symbol
// font, as 0xF000 + byte. False for a bad count or pointer.
bool UnitsOf(HDC handle, LPCSTR text, int count, std::u16string& out)
{
    if (count < 0 || (count > 0 && !text))
        return false;
    // Held only inside this function. The A calls then go through their W forms, which take the
    // lock themselves.
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    FontObject* object = nullptr;
    // A bad handle leaves font and object null and does not fail here; the W call that follows
    // looks the handle up again and reports the failure.
    RealizedFont* font = dc ? DcFont(*dc, &object) : nullptr;
    out = UnitsOfBytes(object, font, std::string_view(text, static_cast<size_t>(count)));
    return true;
}

}  // namespace

extern "C" {

BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size)
{
    std::lock_guard lock(Lock());
    // With no place to store a fitting count, the maxExtent of 0 has no effect on the result.
    return ExtentCore(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size)
{
    std::u16string wide;
    if (!UnitsOf(dc, text, count, wide))
        return FALSE;
    return GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), size);
}

BOOL WINAPI GetTextExtentPointW(HDC dc, LPCWSTR text, int count, LPSIZE size)
{
    return GetTextExtentPoint32W(dc, text, count, size);
}

BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size)
{
    return GetTextExtentPoint32A(dc, text, count, size);
}

BOOL WINAPI GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, INT* fit,
                                  INT* partial, LPSIZE size)
{
    std::lock_guard lock(Lock());
    return ExtentCore(dc, text, count, maxExtent, fit, partial, size);
}

BOOL WINAPI GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int maxExtent, INT* fit,
                                  INT* partial, LPSIZE size)
{
    std::u16string wide;
    // One unit per byte means that fit and partial count the caller's bytes directly, with no
    // mapping back.
    if (!UnitsOf(dc, text, count, wide))
        return FALSE;
    return GetTextExtentExPointW(dc, wide.data(), static_cast<int>(wide.size()), maxExtent, fit, partial,
                                 size);
}

BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics)
{
    // Tested here because MetricsCore takes a reference.
    if (!metrics)
        return FALSE;
    std::lock_guard lock(Lock());
    return MetricsCore(dc, *metrics);
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics)
{
    TEXTMETRICW wide{};
    // metrics is written only after the wide call has succeeded, so a failure leaves it untouched.
    if (!metrics || !GetTextMetricsW(dc, &wide))
        return FALSE;
    NarrowTextMetrics(wide, *metrics);
    return TRUE;
}

int WINAPI GetTextFaceW(HDC dc, int size, LPWSTR buffer)
{
    std::lock_guard lock(Lock());
    const std::u16string* face = FaceCore(dc);
    // The copy is made while the lock is held, since face points into the font object.
    return face ? CopyFace(*face, size, buffer) : 0;
}

int WINAPI GetTextFaceA(HDC dc, int size, LPSTR buffer)
{
    std::u16string face;
    {
        std::lock_guard lock(Lock());
        const std::u16string* found = FaceCore(dc);
        if (!found)
            return 0;
        // The name is copied under the lock, and conversion and output run after its release. size
        // and the result count bytes of the converted name, which can differ from its UTF-16
        // length.
        face = *found;
    }
    return CopyFace(StvUtf16ToAnsi(face), size, buffer);
}

BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count)
{
    std::lock_guard lock(Lock());
    return TextCore(dc, x, y, 0, nullptr, text, count, nullptr);
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    std::u16string wide;
    if (!UnitsOf(dc, text, count, wide))
        return FALSE;
    return TextOutW(dc, x, y, wide.data(), static_cast<int>(wide.size()));
}

BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                        UINT count, const INT* dx)
{
    // A larger count would turn negative in the cast to int.
    if (count > 0x7FFFFFFF)
        return FALSE;
    std::lock_guard lock(Lock());
    return TextCore(dc, x, y, options, rect, text, static_cast<int>(count), dx);
}

BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT count, const INT* dx)
{
    // The null test is repeated here because the glyph index branch copies from text without going
    // through UnitsOf.
    if (count > 0x7FFFFFFF || (count > 0 && !text))
        return FALSE;
    // Glyph indices are not text: the bytes hold 16-bit indices as they are.
    std::u16string wide;
    if (options & ETO_GLYPH_INDEX) {
        // count is a number of indices here, not of bytes, so text must hold twice as many bytes:
        // 3 indices read 6.
        wide.resize(count);
        if (count > 0)
            std::memcpy(wide.data(), text, count * sizeof(WCHAR));
    } else if (!UnitsOf(dc, text, static_cast<int>(count), wide)) {
        return FALSE;
    }
    return ExtTextOutW(dc, x, y, options, rect, wide.data(), static_cast<UINT>(wide.size()), dx);
}

}  // extern "C"
