/*
 * Keeps the transform between page and device coordinates and brackets the output jobs that use a
 * device. A scale change runs from SetScale through SetScaleXY, which turns the screen's
 * resolution into twelve stored factors; the conversions multiply by one of them and, for
 * positions, add displacement and flip. Setting the output kind also picks the current graphics
 * context, and the begin and end methods hand their device work to that context. A begin pushes
 * scales and kind on a stack the object owns, and EndOutput must follow a successful begin to pop
 * them. The clip tests compare scaled page spans with the update area.
 */
#include "velmar/graphics/gstate.h"

#include <climits>
#include <cmath>
#include <new>

#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/util/engine_math.h"

GState GlobalGState;

namespace {

// Page units per inch, and the 1/64 and 64-times forms the factors relate.
constexpr float kVvpuPerInch = 288.0f;
constexpr float kVvpuPerInchOver64 = 4.5f;
constexpr float kFixedPointScale = 64.0f;
constexpr float kPercent = 100.0f;

// Indexes of the twelve conversion factors (x first, then y).
enum {
    kVvpu64PerDevX,  // 18432 / Rx
    kVvpuPerDevX,    // 288 / Rx
    kVvpuX64PerDevX, // 4.5 / Rx: units of 64 VVPU per device unit
    kDevPerVvpuX64X, // Rx / 4.5
    kDevPerVvpuX,    // Rx / 288
    kDevPerVvpu64X,  // Rx / 18432
    kVvpu64PerDevY,
    kVvpuPerDevY,
    kVvpuX64PerDevY,
    kDevPerVvpuX64Y,
    kDevPerVvpuY,
    kDevPerVvpu64Y,
};

// The exact test comes first because two equal infinities subtract to NaN, which would fail the
// tolerance. Near 100 neighbouring floats lie about 0.0000076 apart, far more than the tolerance,
// so for ordinary percentages this amounts to exact equality.
bool FloatsEqual(float a, float b)
{
    return a == b || std::fabs(a - b) < kGraphicsFloatTolerance;
}

bool FloatIsZero(float value)
{
    return std::fabs(value) < kGraphicsFloatTolerance;
}

// Half away from zero: add 0.5 with the value's sign, then truncate.
// The factors of one axis from its effective resolution. Each chain starts
// from its smallest factor, rounded once to float, and steps up by 64: the
// three factors of a chain then differ by exact powers of 64.
void ComputeAxisFactors(double resolution, float* f)
{
    // At 72 units per inch this chain gives 72 / 18432 = 0.00390625, then 0.25, then 16; the
    // second gives 4.5 / 72 = 0.0625, then 4, then 256. Multiplying a float by 64 changes only its
    // exponent, so the steps add no rounding error.
    f[kDevPerVvpu64X] = float(resolution / (double(kVvpuPerInch) * kFixedPointScale));
    f[kDevPerVvpuX] = f[kDevPerVvpu64X] * kFixedPointScale;
    f[kDevPerVvpuX64X] = f[kDevPerVvpuX] * kFixedPointScale;
    f[kVvpuX64PerDevX] = float(double(kVvpuPerInch) / (resolution * kFixedPointScale));
    f[kVvpuPerDevX] = f[kVvpuX64PerDevX] * kFixedPointScale;
    f[kVvpu64PerDevX] = f[kVvpuPerDevX] * kFixedPointScale;
}

// Device units per inch at a scale; a negative scale makes device units VVPU.
double ScaledResolution(int32_t resolution, float scale)
{
    if (scale < 0.0f)
        return kVvpuPerInch;
    // A resolution of 96 at 150 percent gives 144 device units per inch, hence 2 VVPU per device
    // unit.
    return double(resolution) * double(scale) / kPercent;
}

// 1/64 VVPU to whole VVPU, halves away from zero.
int32_t WholeVvpu(int32_t vvpu64)
{
    // Integer division truncates toward zero, so the half is added with the value's sign: 31 gives
    // 0, 32 gives 1 and -32 gives -1.
    return vvpu64 >= 0 ? (vvpu64 + 32) / 64 : (vvpu64 - 32) / 64;
}

EGraphicsContext* ContextForFlags(uint16_t flags)
{
    // The PostScript bit alone decides; without it the screen context is the answer, also for
    // flags of 0.
    if (flags & kGStatePostScriptContextCurrent)
        return &PostScriptGraphicsContext;
    return &ScreenGraphicsContext;
}

}  // namespace

GState::GState()
    : contextFlags(0),
      outputKind(0),
      postScriptStateDepth(0),
      postScriptStateOpen(0),
      measureOnly(0),
      xDisplacement(0),
      yDisplacement(0),
      yBase(0),
      pageXOffset(0),
      verticalViewMargin(0),
      horizontalViewMargin(0),
      updateArea{0, 0, 0, 0},
      elementScaling(kPercent),
      uniformScale(kPercent),
      horizontalScale(kPercent),
      verticalScale(kPercent),
      fontScaling(kPercent),
      viewScale(kPercent),
      factors{},
      currentContext(nullptr),
      saveStack(nullptr)
{
    // Replaces the zero kind and flags of the initializer list and gives currentContext its first
    // non-null value, which later methods dereference without a test.
    SetOutputKind(kOutputScreen);
    MakeUpdateAreaUnbounded();
}

// Both pointers start null because CopyFieldsFrom leaves saveStack alone. The copy gets a stack of
// its own but shares the context pointer. If the allocation fails, the copy has no stack and
// reports a save depth of 0.
GState::GState(const GState& other) : currentContext(nullptr), saveStack(nullptr)
{
    CopyFieldsFrom(other);
    if (other.saveStack)
        saveStack = new (std::nothrow) STVLIST<SavedGState>(*other.saveStack);
}

GState& GState::operator=(const GState& other)
{
    // Assigning a state to itself must stop here, before the stack is assigned from itself.
    if (&other == this)
        return *this;
    CopyFieldsFrom(other);
    // Three cases keep one owned stack per object: drop ours when the source has none, refill ours
    // when both exist, or allocate one when only the source has it.
    if (!other.saveStack) {
        delete saveStack;
        saveStack = nullptr;
    } else if (saveStack) {
        saveStack->Assign(*other.saveStack);
    } else {
        saveStack = new (std::nothrow) STVLIST<SavedGState>(*other.saveStack);
    }
    return *this;
}

GState::~GState()
{
    delete saveStack;
}

// Copies every field except saveStack, whose ownership the two callers handle. A field added to
// the class must be added here too, or copies and assignments will miss it.
void GState::CopyFieldsFrom(const GState& other)
{
    contextFlags = other.contextFlags;
    outputKind = other.outputKind;
    postScriptStateDepth = other.postScriptStateDepth;
    postScriptStateOpen = other.postScriptStateOpen;
    measureOnly = other.measureOnly;
    xDisplacement = other.xDisplacement;
    yDisplacement = other.yDisplacement;
    yBase = other.yBase;
    pageXOffset = other.pageXOffset;
    verticalViewMargin = other.verticalViewMargin;
    horizontalViewMargin = other.horizontalViewMargin;
    updateArea = other.updateArea;
    elementScaling = other.elementScaling;
    uniformScale = other.uniformScale;
    horizontalScale = other.horizontalScale;
    verticalScale = other.verticalScale;
    fontScaling = other.fontScaling;
    viewScale = other.viewScale;
    for (int i = 0; i < 12; ++i)
        factors[i] = other.factors[i];
    exactGlyphBounds = other.exactGlyphBounds;
    secondScale = other.secondScale;
    measureOrigin = other.measureOrigin;
    currentContext = other.currentContext;
    flagWord = other.flagWord;
    drawUnclipped = other.drawUnclipped;
}

void GState::MakeUpdateAreaUnbounded()
{
    // Page y grows upwards, so top takes the largest value and bottom the smallest. The clip tests
    // use strict comparisons, so no 32-bit value can fall outside these limits and they return 0.
    updateArea.left = INT_MIN;
    updateArea.top = INT_MAX;
    updateArea.right = INT_MAX;
    updateArea.bottom = INT_MIN;
}

void GState::SetOutputKind(uint16_t kind)
{
    outputKind = kind;
    // The kind is compared as a whole value, not by bits: 12 selects the PostScript context, while
    // 4, whose bit 12 contains, selects the screen context.
    contextFlags = (kind == kOutputPostScript || kind == kOutputPostScriptPrinter) ? kGStatePostScriptContextCurrent
                                                                                   : kGStateScreenContextCurrent;
    currentContext = ContextForFlags(contextFlags);
}

void GState::SetHardDisplacement(int32_t x, int32_t y)
{
    xDisplacement = x;
    yDisplacement = y;
}

void GState::OffsetHardDisplacement(int32_t dx, int32_t dy)
{
    xDisplacement += dx;
    yDisplacement += dy;
}

bool GState::SetScale(float scale, bool force, bool check)
{
    if (FloatIsZero(scale))
        return false;
    // The check flag matters only when force is false. With both false the method returns true
    // even if SetScaleXY then finds the axis scales unchanged and does nothing.
    if (!force && check && FloatsEqual(scale, uniformScale))
        return false;
    // Must be stored before the call below, because SetScaleXY puts uniformScale into the recorded
    // change.
    uniformScale = scale;
    SetScaleXY(scale, scale, true, force);
    return true;
}

void GState::SetScaleXY(float horizontal, float vertical, bool record, bool force)
{
    // Only the stored scales are compared, not the resolution or the factors. A new state already
    // holds 100 percent while its factors are still 0, so a first call at 100 percent needs force
    // to compute them.
    if (!force && FloatsEqual(horizontal, horizontalScale) && FloatsEqual(vertical, verticalScale))
        return;
    if (record) {
        const DLDATA_SCALE_XY change(horizontal, vertical, uniformScale);
        RecordDisplayData(&change);
    }
    // Device units are screen pixels at 100 percent, whichever context is current.
    SetConversionFactors(ScaledResolution(ScreenGraphicsContext.deviceResolutionX, horizontal),
                         ScaledResolution(ScreenGraphicsContext.deviceResolutionY, vertical));
    horizontalScale = horizontal;
    verticalScale = vertical;
}

void GState::SetFontScaling(float value, bool force)
{
    if (value <= 0.0f)
        return;
    if (!force && value == fontScaling)
        return;
    const DLDATA_FONT_SCALING change(value);
    RecordDisplayData(&change);
    fontScaling = value;
    // Choosing the font again makes its realised size follow the scaling.
    CONTEXTFONTSTATE& state = currentContext->fontState;
    // Taken as a copy before Reset, so that SetFont receives the font as it was. A size of 0 means
    // there is no font to choose again.
    const FONTSPEC current = state.font;
    if (current.size != 0) {
        state.Reset();
        state.SetFont(current);
    }
}

void GState::SetDefaultViewMargins()
{
    // With a screen of 96 units per inch this gives 24 vertically and 48 horizontally; the
    // division drops any remainder.
    verticalViewMargin = int32_t(uint16_t(ScreenGraphicsContext.deviceResolutionY) / 4);
    horizontalViewMargin = int32_t(uint16_t(ScreenGraphicsContext.deviceResolutionX) / 2);
}

void GState::BeginPostScriptState()
{
    ++postScriptStateDepth;
    postScriptStateOpen = 0;
    if ((contextFlags & kGStatePostScriptContextCurrent) && postScriptStateDepth != 0 && !postScriptStateOpen) {
        PostScriptGraphicsContext.OpenSavedState();
        postScriptStateOpen = 1;
    }
}

// The closing is written only when the open flag is set, but the depth drops in either case.
void GState::EndPostScriptState()
{
    if (postScriptStateOpen) {
        // The closing is written by the PostScript context whichever context
        // is current now.
        const uint16_t keptFlags = contextFlags;
        contextFlags = kGStatePostScriptContextCurrent;
        PostScriptGraphicsContext.CloseSavedState();
        contextFlags = keptFlags;
        postScriptStateOpen = 0;
    }
    --postScriptStateDepth;
}

void GState::ReleaseContextDC()
{
    currentContext->ReleaseResources();
}

void GState::PushDeviceState()
{
    // The stack is created on the first push. If that allocation fails nothing is pushed and no
    // error is returned, which is why the begin methods compare depths before dropping an entry.
    if (!saveStack) {
        saveStack = new (std::nothrow) STVLIST<SavedGState>;
        if (!saveStack)
            return;
    }
    // Displacement, flip base, margins and update area are not part of an entry, so a pop cannot
    // bring them back.
    const SavedGState entry{horizontalScale, verticalScale, uniformScale, fontScaling, viewScale, outputKind};
    saveStack->Add(entry);
}

void GState::PopDeviceState()
{
    if (!saveStack || saveStack->IsEmpty())
        return;
    const int32_t top = saveStack->GetCount() - 1;
    const SavedGState entry = saveStack->ElementAt(top);
    // The scales come back only as a whole, and only when none is zero; the
    // kind comes back in every case.
    const GSTATE_SCALES scales{entry.horizontalScale, entry.verticalScale, entry.uniformScale, entry.fontScaling,
                               entry.viewScale};
    scales.ApplyTo(*this);
    // The entry holds no flags or context, since both follow from the kind and are set again here.
    SetOutputKind(entry.outputKind);
    saveStack->RemoveAt(top);
}

void GState::DropTopSavedState()
{
    if (saveStack && !saveStack->IsEmpty())
        saveStack->RemoveAt(saveStack->GetCount() - 1);
}

bool GState::BeginOutputToDC(HDC dc, float scale, uint16_t kind, bool flag)
{
    if (!dc)
        return BeginOutput(scale, kind, flag);
    const int32_t depth = GetSaveDepth();
    PushDeviceState();
    const uint16_t previousKind = outputKind;
    // The kind has to be set before the device is attached, because it decides which object
    // currentContext points to.
    SetOutputKind(kind);
    const bool ok = kind == kOutputScreen ? currentContext->AttachWindowDC(dc, scale)
                                          : currentContext->AttachDeviceDC(dc, scale, flag);
    if (!ok) {
        // A refused job puts the kind back and discards its entry without applying it. The entry
        // is dropped only if the push really added one; otherwise an entry of an enclosing job
        // could be lost.
        SetOutputKind(previousKind);
        if (GetSaveDepth() > depth)
            DropTopSavedState();
    }
    return ok;
}

bool GState::BeginOutput(float scale, uint16_t kind, bool flag)
{
    const int32_t depth = GetSaveDepth();
    PushDeviceState();
    const uint16_t previousKind = outputKind;
    SetOutputKind(kind);
    // These three kinds work from a screen device context; the others have a device context
    // created for them.
    const bool ok = (kind == kOutputScreen || kind == kOutputPostScript || kind == kOutputOffscreen)
                        ? currentContext->AcquireScreenDC(scale)
                        : currentContext->CreateDeviceDC(scale, flag);
    if (!ok) {
        SetOutputKind(previousKind);
        if (GetSaveDepth() > depth)
            DropTopSavedState();
    }
    return ok;
}

void GState::EndOutput()
{
    // The device is let go before the pop, since the pop changes both the kind tested here and the
    // context that holds the device.
    if (outputKind == kOutputScreen)
        currentContext->ReleaseScreenDC();
    else
        currentContext->DetachDeviceDC();
    PopDeviceState();
}

// ---- Conversions -------------------------------------------------------

int32_t GState::VvpuToDevX(int32_t length) const
{
    return RoundHalfAwayToInt32(double(length) * double(factors[kDevPerVvpuX]));
}

int32_t GState::VvpuToDevY(int32_t length) const
{
    return RoundHalfAwayToInt32(double(length) * double(factors[kDevPerVvpuY]));
}

int32_t GState::Vvpu64ToDevX(int32_t length) const
{
    return RoundHalfAwayToInt32(double(length) * double(factors[kDevPerVvpu64X]));
}

int32_t GState::Vvpu64ToDevY(int32_t length) const
{
    return RoundHalfAwayToInt32(double(length) * double(factors[kDevPerVvpu64Y]));
}

float GState::VvpuToDevXf(float length) const
{
    return length * factors[kDevPerVvpuX];
}

float GState::VvpuToDevYf(float length) const
{
    return length * factors[kDevPerVvpuY];
}

int32_t GState::PageXToDev(float x) const
{
    // The length is rounded before the displacement is added, so moving the origin never changes
    // the rounding. A length of 1.5 with displacement -2 gives 2 - 2 = 0, whereas rounding the sum
    // -0.5 would give -1.
    return RoundHalfAwayToInt32(double(VvpuToDevXf(x))) + xDisplacement;
}

int32_t GState::PageYToDev(float y) const
{
    // With a base of 600, a displacement of 10 and a third of a pixel per VVPU, y = 300 gives 610
    // - 100 = 510.
    return yBase + yDisplacement - RoundHalfAwayToInt32(double(VvpuToDevYf(y)));
}

double GState::VvpuToDevXd(double length) const
{
    return length * double(factors[kDevPerVvpuX]);
}

double GState::VvpuToDevYd(double length) const
{
    return length * double(factors[kDevPerVvpuY]);
}

int32_t GState::DevToVvpuX(int32_t length) const
{
    // A round trip can lose up to half a device unit: at 96 per inch 100 VVPU becomes 33 pixels,
    // and 33 pixels become 99 VVPU.
    return RoundHalfAwayToInt32(double(length) * double(factors[kVvpuPerDevX]));
}

int32_t GState::DevToVvpuY(int32_t length) const
{
    return RoundHalfAwayToInt32(double(length) * double(factors[kVvpuPerDevY]));
}

int32_t GState::DevToVvpu64X(int32_t length) const
{
    return RoundHalfAwayToInt32(double(length) * double(factors[kVvpu64PerDevX]));
}

int32_t GState::DevToVvpu64Y(int32_t length) const
{
    return RoundHalfAwayToInt32(double(length) * double(factors[kVvpu64PerDevY]));
}

float GState::DevToVvpuXf(float length) const
{
    return length * factors[kVvpuPerDevX];
}

float GState::DevToVvpuYf(float length) const
{
    return length * factors[kVvpuPerDevY];
}

double GState::DevToVvpuXd(double length) const
{
    return length * double(factors[kVvpuPerDevX]);
}

double GState::DevToVvpuYd(double length) const
{
    return length * double(factors[kVvpuPerDevY]);
}

float GState::PageToDevYf(float pageY) const
{
    return float(yDisplacement) + (float(yBase) - VvpuToDevYf(pageY));
}

float GState::DevToPageYf(float deviceY) const
{
    // Undoes PageToDevYf step by step: removes the displacement, flips about the base, then
    // scales. Device 510 with base 600 and displacement 10 gives 100 pixels, or 300 VVPU at 3 per
    // pixel.
    return DevToVvpuYf(float(yBase) - (deviceY - float(yDisplacement)));
}

void GState::SetConversionFactors(double resolutionX, double resolutionY)
{
    // The stored scales stay as they are, so after a direct call an unforced SetScaleXY with those
    // same scales returns early and keeps these factors.
    ComputeAxisFactors(resolutionX, factors + kVvpu64PerDevX);
    // The x names serve as offsets 0 to 5 here as well, which works only while the y half of the
    // enum repeats the x order.
    ComputeAxisFactors(resolutionY, factors + kVvpu64PerDevY);
}

int32_t GState::VvpuToDev64X(int32_t length) const
{
    // At 96 per inch the factor is 96 / 4.5, so 3 VVPU give 64, one whole pixel.
    return RoundHalfAwayToInt32(double(length) * double(factors[kDevPerVvpuX64X]));
}

int32_t GState::VvpuToDev64Y(int32_t length) const
{
    return RoundHalfAwayToInt32(double(length) * double(factors[kDevPerVvpuX64Y]));
}

int32_t GState::Dev64ToVvpuX(int32_t length) const
{
    return RoundHalfAwayToInt32(double(length) * double(factors[kVvpuX64PerDevX]));
}

int32_t GState::Dev64ToVvpuY(int32_t length) const
{
    return RoundHalfAwayToInt32(double(length) * double(factors[kVvpuX64PerDevY]));
}

void GState::DevPointToPage(const POINT& device, POINT& page) const
{
    // Each coordinate is read before its own result is stored, and x and y do not depend on each
    // other, so both arguments may be one object.
    const int32_t x = device.x;
    page.x = DevToVvpuX(x - xDisplacement);
    const int32_t y = device.y;
    // The flip and displacement are undone in whole device units before scaling, so only the final
    // product is rounded.
    page.y = DevToVvpuY(yBase + yDisplacement - y);
}

void GState::PagePointToDev(const POINT& page, POINT& device) const
{
    const int32_t x = page.x;
    device.x = VvpuToDevX(x) + xDisplacement;
    const int32_t y = page.y;
    device.y = yBase - VvpuToDevY(y) + yDisplacement;
}

void GState::DevRectToPage(const RECT& device, RECT& page) const
{
    POINT corner{device.left, device.top};
    DevPointToPage(corner, corner);
    page.left = corner.x;
    page.top = corner.y;
    // Only left and top have been written so far, so right and bottom are still the input values
    // when both arguments are the same rectangle.
    corner = {device.right, device.bottom};
    DevPointToPage(corner, corner);
    page.right = corner.x;
    page.bottom = corner.y;
}

void GState::PageRectToDev(const RECT& page, RECT& device) const
{
    POINT corner{page.left, page.top};
    PagePointToDev(corner, corner);
    device.left = corner.x;
    device.top = corner.y;
    corner = {page.right, page.bottom};
    PagePointToDev(corner, corner);
    device.right = corner.x;
    device.bottom = corner.y;
}

// ---- Clip tests ----------------------------------------------------------

// The update area is kept in VVPU times the uniform scale / 100.
int32_t GState::ScaledForClip(int32_t vvpu) const
{
    // At a uniform scale of 50, 288 VVPU are compared as 144.
    return RoundHalfAwayToInt32(double(uniformScale) * double(vvpu) / kPercent);
}

int16_t GState::ClipTestVert(int32_t a, int32_t b) const
{
    const int32_t hi = ScaledForClip(a > b ? a : b);
    const int32_t lo = ScaledForClip(a > b ? b : a);
    // With bottom 100 and top 200, a scaled span of 210 to 250 gives 1, while 200 to 250 touches
    // the edge and gives 0.
    if (hi < updateArea.bottom)
        return 2;
    if (lo > updateArea.top)
        return 1;
    return 0;
}

int16_t GState::ClipTestVertVvpu64(int32_t a, int32_t b) const
{
    // The values are rounded here and again after scaling: 6431 becomes 100 VVPU and 6432 becomes
    // 101.
    return ClipTestVert(WholeVvpu(a), WholeVvpu(b));
}

int16_t GState::ClipTestHorz(int32_t a, int32_t b) const
{
    const int32_t hi = ScaledForClip(a > b ? a : b);
    const int32_t lo = ScaledForClip(a > b ? b : a);
    // The right edge is tested first, so a span beyond it gives 4 whatever the left edge is.
    if (lo > updateArea.right)
        return 4;
    if (hi < updateArea.left)
        return 3;
    return 0;
}

int16_t GState::ClipTestHorzVvpu64(int32_t a, int32_t b) const
{
    return ClipTestHorz(WholeVvpu(a), WholeVvpu(b));
}
