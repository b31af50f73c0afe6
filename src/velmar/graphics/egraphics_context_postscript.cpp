// The PostScript context's slots: the realised pen, the delegation of every
// device operation to the screen context, colour and strings.
#include "velmar/graphics/egraphics_context_postscript.h"

#include "velmar/options/page_format.h"
#include "velmar/util/app_globals.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

// Keeps the pen and colour last written to the PostScript output and passes device work on to the
// screen context. A pen request is compared with the recorded pen, and only the operators whose
// inputs changed are written before the record is updated. Attaching or creating a device points
// hardContext at ScreenGraphicsContext; releasing or detaching clears it and sets the output kind
// back to screen. Strings go to the Show routines, and page sizes are worked out in points.
EGraphicsContextPostScript PostScriptGraphicsContext;
PostScriptModuleState PostScriptState;

namespace {

// 288 VVPU per inch, 72 points per inch.
constexpr float kPostScriptPointsPerInch = 72.0f;
constexpr float kPostScriptVvpuPerInch = 288.0f;

}  // namespace

EGraphicsContextPostScript::EGraphicsContextPostScript() : escapeFunction(&::Escape) {}

EGraphicsContextPostScript::~EGraphicsContextPostScript() = default;

void EGraphicsContextPostScript::SetEscapeFunction(PostScriptEscapeFunction function)
{
    // A null function restores ::Escape, the constructor's default, so the pointer is not left
    // null here.
    escapeFunction = function ? function : &::Escape;
}

bool EGraphicsContextPostScript::IsPrinterOutput()
{
    // Tests one bit, so the answer holds whatever other output bits are set.
    return (GlobalGState.outputKind & kOutputPrinter) != 0;
}

EGraphicsContextHard* EGraphicsContextPostScript::GetHardContext()
{
    // Resolved on first use, so the forwarding calls also work before an attach and after a detach
    // has cleared the pointer.
    if (!hardContext)
        hardContext = &ScreenGraphicsContext;
    return hardContext;
}

void EGraphicsContextPostScript::ResetOutputState()
{
    penState = PSPenState();
    lastWrittenColor = 0;
    // These two flags describe output that is already under way, so they are carried across the
    // reset; everything else in the module state returns to its defaults.
    const uint8_t open = PostScriptState.outputOpen;
    const uint8_t header = PostScriptState.binaryHeaderWritten;
    PostScriptState = PostScriptModuleState();
    PostScriptState.outputOpen = open;
    PostScriptState.binaryHeaderWritten = header;
}

// ---- Pen ------------------------------------------------------------------

void EGraphicsContextPostScript::ForgetHardPen()
{
    // Clears the flag only; the old pen values stay. With the flag down, RealizeHardPen writes
    // width and dash again even for an identical pen.
    penState.realised = 0;
}

// An equal pen can still need a new width, because its scale lives in the global state. For
// example, if fontScaling goes from 1 to 2, a kPenScalesWithFont pen must be computed again, while
// a pen in another mode is unaffected.
bool EGraphicsContextPostScript::PenScaleChanged(const EPEN& devicePen) const
{
    if (devicePen.mode != penState.pen.mode)
        return true;
    if (devicePen.mode == kPenScalesWithUniform && GlobalGState.uniformScale != penState.uniformScale)
        return true;
    if (devicePen.mode == kPenScalesWithFont && GlobalGState.fontScaling != penState.fontScaling)
        return true;
    return false;
}

bool EGraphicsContextPostScript::IsHardPenRealized(const EPEN& devicePen)
{
    if (!penState.realised)
        return false;
    if (!(devicePen == penState.pen))
        return false;
    if (PenScaleChanged(devicePen))
        return false;
    // The colour is kept outside the pen, so it needs its own test. Without colour output a
    // changed colour does not make the pen stale.
    if (colorOutput && colour != lastWrittenColor)
        return false;
    return true;
}

// Returns true when the pen had to be realised and false when the recorded one still holds.
bool EGraphicsContextPostScript::RealizeHardPen(const EPEN& devicePen)
{
    if (IsHardPenRealized(devicePen))
        return false;
    const bool wasRealised = penState.realised != 0;
    // Width and dash are written together when any of their inputs changed. A change of shade
    // alone, say 100 to 50, skips this block and just passes 0.5 to PutGray below.
    if (!wasRealised || PenScaleChanged(devicePen) || devicePen.width != penState.pen.width ||
        devicePen.dashLength != penState.pen.dashLength || devicePen.dashGap != penState.pen.dashGap) {
        // Must run before the width and dash are written, since both are read from these metrics.
        penState.metrics.Compute(devicePen);
        PutLineWidth(penState.metrics.width);
        // This gap value is a marker for a fixed 4.5 by 4.5 pattern, so the computed dash metrics
        // are bypassed.
        if (devicePen.dashGap == kPenGapDefaultDots)
            PutDash(4.5f, 4.5f);
        else
            PutDash(penState.metrics.dashLength, penState.metrics.gap);
    }
    if (colorOutput && colour != lastWrittenColor)
        PutRGBColor(colour);
    else if (!(wasRealised && devicePen.shade == penState.pen.shade))
        PutGray(float(devicePen.shade) / 100.0f);

    // Recorded only after writing, because the tests above need the previous pen. The two scales
    // are stored with it so that PenScaleChanged can notice a later change.
    penState.realised = 1;
    penState.pen = devicePen;
    penState.uniformScale = GlobalGState.uniformScale;
    penState.fontScaling = GlobalGState.fontScaling;
    if (colorOutput)
        lastWrittenColor = colour;
    return true;
}

// The font is realised on the hard context so that text measures, and in
// PostScript output selected in the stream when it changed.
bool EGraphicsContextPostScript::RealizeFont()
{
    return fontState.RealiseForPostScript(*this);
}


// ---- Devices: all of them are the screen context's -------------------------

namespace {

void PostScriptReportDeviceUnavailable()
{
    StvMessageBox(MainWindowHandle, MB_ICONEXCLAMATION, kMessagePrinterUnavailable);
}

}  // namespace

bool EGraphicsContextPostScript::AttachWindowDC(HDC dc, float scale)
{
    hardContext = &ScreenGraphicsContext;
    // Without a device context the screen's own is acquired, at the same scale.
    if (!dc)
        return hardContext->AcquireScreenDC(scale);
    return hardContext->AttachWindowDC(dc, scale);
}

bool EGraphicsContextPostScript::AcquireScreenDC(float scale)
{
    hardContext = &ScreenGraphicsContext;
    return hardContext->AcquireScreenDC(scale);
}

void EGraphicsContextPostScript::ReleaseScreenDC()
{
    GetHardContext()->ReleaseScreenDC();
    // Cleared after the release, which still needs the pointer; the next GetHardContext call sets
    // it again.
    hardContext = nullptr;
    GlobalGState.SetOutputKind(kOutputScreen);
}

bool EGraphicsContextPostScript::AttachDeviceDC(HDC dc, float scale, bool colourFlag)
{
    hardContext = &ScreenGraphicsContext;
    // A null dc makes the hard context create the device itself. Calling it directly, not through
    // this class's CreateDeviceDC, keeps a failure to one message.
    const bool ok = dc ? hardContext->AttachDeviceDC(dc, scale, colourFlag)
                       : hardContext->CreateDeviceDC(scale, colourFlag);
    if (!ok)
        PostScriptReportDeviceUnavailable();
    return ok;
}

bool EGraphicsContextPostScript::CreateDeviceDC(float scale, bool colourFlag)
{
    hardContext = &ScreenGraphicsContext;
    const bool ok = hardContext->CreateDeviceDC(scale, colourFlag);
    if (!ok)
        PostScriptReportDeviceUnavailable();
    return ok;
}

void EGraphicsContextPostScript::DetachDeviceDC()
{
    GetHardContext()->DetachDeviceDC();
    hardContext = nullptr;
    GlobalGState.SetOutputKind(kOutputScreen);
}

HDC EGraphicsContextPostScript::GetDeviceHandle()
{
    return GetHardContext()->GetDeviceHandle();
}

void EGraphicsContextPostScript::ReleaseDeviceHandle(HDC dc)
{
    GetHardContext()->ReleaseDeviceHandle(dc);
}

bool EGraphicsContextPostScript::HasDevice()
{
    return GetHardContext()->HasDevice();
}

int32_t EGraphicsContextPostScript::DoFlattenBezier(const FBezier& curve, STVLIST<DPOINT>& points)
{
    return GetHardContext()->DoFlattenBezier(curve, points);
}

// ---- Colour and strings ----------------------------------------------------

void EGraphicsContextPostScript::GetColor(COLORREF* out)
{
    if (out)
        *out = colour;
}

float EGraphicsContextPostScript::DoDrawString(const char* text, int32_t length, float x, float y, int32_t angle,
                                               bool measureOnly, int32_t encoding, float* widthOut,
                                               float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                               int32_t* hitIndex, bool boundsWhenMeasuring, bool)
{
    // Empty text returns the start position and leaves widthOut and hitIndex unwritten, so callers
    // must not read them in that case. The unnamed last flag is not passed on.
    if (length < 1)
        return x;
    return ShowStringA(text, length, x, y, angle, measureOnly, encoding, widthOut, letterSpacing, wordSpacing,
                       hitTest, hitX, hitIndex, boundsWhenMeasuring);
}

float EGraphicsContextPostScript::DoDrawStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle,
                                                bool measureOnly, int32_t mode, float* widthOut,
                                                float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                                int32_t* hitIndex, bool boundsWhenMeasuring)
{
    if (count <= 0)
        return x;
    return ShowStringW(text, count, x, y, angle, measureOnly, mode, widthOut, letterSpacing, wordSpacing, hitTest,
                       hitX, hitIndex, boundsWhenMeasuring);
}

// ---- Pages -----------------------------------------------------------------

void EGraphicsContextPostScript::GetPageSizePoints(int16_t page, float* width, float* height) const
{
    PageSpec spec;
    float w;
    float h;
    if (spec.Load(page)) {
        // Four VVPU make a point: a width of 2448 gives 612, and a height of 3168 gives 792.
        w = float(spec.width) * kPostScriptPointsPerInch / kPostScriptVvpuPerInch;
        h = float(spec.height) * kPostScriptPointsPerInch / kPostScriptVvpuPerInch;
        // The percentage scales the size unless kPageflagReduce is set. At 50 percent, 612 by 792
        // becomes 306 by 396; with the flag it stays at full size.
        if (spec.percent != 100 && (spec.pageflag & kPageflagReduce) == 0) {
            w = w * float(spec.percent) / 100.0f;
            h = h * float(spec.percent) / 100.0f;
        }
    } else {
        // When the page's spec cannot be loaded, the current page format supplies the size and no
        // percentage applies.
        const PAGEFORMAT& format = CurrentPageFormat();
        w = float(format.PageWidth) * kPostScriptPointsPerInch / kPostScriptVvpuPerInch;
        h = float(format.PageHeight) * kPostScriptPointsPerInch / kPostScriptVvpuPerInch;
    }
    // Either pointer may be null when the caller wants one dimension.
    if (width)
        *width = w;
    if (height)
        *height = h;
}
