/*
 * Supplies the base behaviour of a drawing surface: pen and font state, plus primitives that do
 * nothing until a derived context overrides them. Public calls such as Polygon or Slur forward to
 * a virtual Do operation, so overriding that one changes what they draw. The defaults still return
 * usable values: text calls hand back a position, and pen requests succeed. A pen change is stored
 * in the pen field first and goes to the device through RealizeHardPen.
 */
#include "velmar/graphics/egraphics_context.h"

#include "velmar/graphics/gstate.h"
#include "win32/wingdi.h"

EGraphicsContext::EGraphicsContext() : enabled(1) {}

// Does not call ReleaseResources: by now the derived part is gone, so virtual calls would reach
// only this class's versions and release no device objects.
EGraphicsContext::~EGraphicsContext() = default;

void EGraphicsContext::ReleaseResources()
{
    ResetPen();
    fontState.ResetToDefaultFont();
    ClearCachedSymbolWidth();
}

bool EGraphicsContext::Polygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding)
{
    return DoPolygon(points, fill, shade, winding, true);
}

int32_t EGraphicsContext::FlattenBezier(const FBezier& curve, STVLIST<DPOINT>& points)
{
    return DoFlattenBezier(curve, points);
}

void EGraphicsContext::CurveTo(const FBezier& curve)
{
    DoCurveTo(curve);
}

void EGraphicsContext::Bezier(const FBezier& curve)
{
    DoBezier(curve);
}

void EGraphicsContext::Slur(const FSlur& slur)
{
    DoSlur(slur);
}

// ---- Primitives a context may leave out: they draw nothing ----

void EGraphicsContext::ForgetHardPen() {}

bool EGraphicsContext::IsHardPenRealized(const EPEN&)
{
    return true;
}

bool EGraphicsContext::RealizeHardPen(const EPEN&)
{
    // Succeeds so that SetAndRealizePen answers true on a context that has no device pen of its
    // own.
    return true;
}

void EGraphicsContext::Reserved() {}

bool EGraphicsContext::RealizeFont()
{
    return fontState.RealiseOnDevice(*this);
}

const REALISEDFONTMETRICS* EGraphicsContext::GetRealizedFont()
{
    // The result is dropped: the pointer returned is never null, and after a failed realisation it
    // shows whatever metrics the font state holds. It points into this context, so a later font
    // change can alter what it shows.
    RealizeFont();
    return &fontState.metrics;
}

void EGraphicsContext::EllipsePolygon(float, float, float, float, int32_t, float, bool, int16_t) {}

bool EGraphicsContext::DoPolygon(const STVLIST<DPOINT>&, bool, int16_t, bool, bool)
{
    return false;
}

void EGraphicsContext::DoEllipse(float, float, float, float, float, bool, int16_t) {}

void EGraphicsContext::DoRectangle(const FRECT&, float, bool, int16_t) {}

bool EGraphicsContext::DoPolyCurve(const ePolyCurve&, bool, bool, int16_t, DRECT*)
{
    return false;
}

void EGraphicsContext::DoCurveTo(const FBezier&) {}

void EGraphicsContext::DoBezier(const FBezier&) {}

int32_t EGraphicsContext::DoFlattenBezier(const FBezier&, STVLIST<DPOINT>&)
{
    return 0;
}

bool EGraphicsContext::DoPolyline(const STVLIST<DPOINT>&)
{
    return false;
}

void EGraphicsContext::DoSlur(const FSlur&) {}

int32_t EGraphicsContext::DoBeam(float, float, float, float, float, float, int32_t, int32_t)
{
    return 0;
}

void EGraphicsContext::DoLine(float, float, float, float) {}

void EGraphicsContext::DoVerticalLine(float, float, float, int32_t) {}

void EGraphicsContext::DoStem(float, float, float, int32_t) {}

float EGraphicsContext::DrawChar(uint32_t character, float x, float, bool, int32_t, float)
{
    // CharWidth is virtual, so a context that overrides only the width still gets a matching
    // advance; with the base width of 0, x comes back unchanged.
    return x + CharWidth(character);
}

float EGraphicsContext::CharWidth(uint32_t)
{
    return 0.0f;
}

DPOINT EGraphicsContext::DrawCharAtPoint(uint32_t, const DPOINT& point, int32_t, bool)
{
    return point;
}

DPOINT EGraphicsContext::DrawStringAtPoint(const char*, int32_t, const DPOINT& point, int32_t, bool, int32_t, float*,
                                           float, float, bool, float, int32_t*)
{
    // widthOut and hitIndex are left unwritten, so a caller that reads them must set them
    // beforehand.
    return point;
}

DPOINT EGraphicsContext::DrawStringWAtPoint(const WCHAR*, int32_t, const DPOINT& point, int32_t, bool, int32_t,
                                            float*, float, float, bool, float, int32_t*)
{
    return point;
}

float EGraphicsContext::DrawMusicChar(uint32_t, float x, float, bool, float, float, float, bool)
{
    return x;
}

// ---- Pen ----

const EPEN& EGraphicsContext::SetPen(uint32_t mode, float width, float dashLength, float dashGap, int16_t shade)
{
    EPEN next;
    next.mode = mode;
    next.width = width;
    next.dashLength = dashLength;
    next.dashGap = dashGap;
    next.shade = shade;
    pen = next;
    return pen;
}

bool EGraphicsContext::SetAndRealizePen(uint32_t mode, float width, float dashLength, float dashGap, int16_t shade)
{
    // The pen is stored even when realising it fails.
    SetPen(mode, width, dashLength, dashGap, shade);
    return RealizeHardPen(pen);
}

void EGraphicsContext::ResetPen()
{
    ForgetHardPen();
    SetPen(kPenScalesWithUniform, kDefaultPenWidth, 0.0f, 0.0f, 0);
}

UINT EGraphicsContext::SetTextAlign(UINT alignment)
{
    HDC dc = GetDeviceHandle();
    if (!dc)
        return GDI_ERROR;
    // The :: picks the platform function; unqualified, the name would find this member instead.
    const UINT previous = ::SetTextAlign(dc, alignment);
    ReleaseDeviceHandle(dc);
    return previous;
}
