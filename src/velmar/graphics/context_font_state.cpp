#include "velmar/graphics/context_font_state.h"

#include <cmath>

#include "velmar/options/default_font_table.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr int32_t kMusicFontKind = 0;  // entry of the default-font table
constexpr uint8_t kDecorativeFamily = 0x50;
constexpr uint8_t kFamilyMask = 0xF0;

bool FontStateFloatsEqual(float a, float b)
{
    return std::fabs(a - b) < kGraphicsFloatTolerance;
}

// One character's advance from the device, for codes the width table does
// not hold; false when the device cannot tell.
bool FontStateDeviceAdvance(HDC dc, UINT code, bool abcWidths, int32_t* out)
{
    if (!dc)
        return false;
    if (abcWidths) {
        ABC abc{};
        if (!GetCharABCWidthsA(dc, code, code, &abc))
            return false;
        *out = abc.abcA + int32_t(abc.abcB) + abc.abcC;
        return true;
    }
    INT width = 0;
    if (!GetCharWidth32A(dc, code, code, &width))
        return false;
    *out = width;
    return true;
}

}  // namespace

void CONTEXTFONTSTATE::Reset()
{
    font = FONTSPEC{};
    pointSize = 0.0f;
    angle = 0;
    psFontId = -1;
    psPointSize = 0.0f;
    psEffects = 0;
    realised = REALISEDFONTKEY{};
    metrics = REALISEDFONTMETRICS{};
    annotationIndex = -1;
    sizeMetrics.Clear();
    designMetrics.Clear();
    isDoubleByte = 0;
    codePage = 0;
}

// The point size is computed when the font is next set.
void CONTEXTFONTSTATE::ResetToDefaultFont()
{
    Reset();
    font = DefaultFonts[kMusicFontKind];
}

void CONTEXTFONTSTATE::StoreFontSpec(const FONTSPEC& spec)
{
    if (spec == font)
        return;
    psFontId = -1;
    font = spec;
}

void CONTEXTFONTSTATE::ForgetPostScriptFont()
{
    psFontId = -1;
    psPointSize = 0.0f;
    psEffects = 0;
}

bool CONTEXTFONTSTATE::IsPostScriptFontCurrent() const
{
    return psFontId == font.fontId && FontStateFloatsEqual(psPointSize, pointSize) &&
           psEffects == (font.effects & kRealisedEffectsMask);
}

void CONTEXTFONTSTATE::SetFont(const FONTSPEC& spec)
{
    StoreFontSpec(spec);
    const float base =
        (spec.effects & kFontEffectAbsoluteSize) ? GlobalGState.GetViewScale() : GlobalGState.GetFontScaling();
    pointSize = float(double(base) * double(spec.size) / 100.0);
    font = spec;
    // Choosing a font always clears the text angle.
    angle = 0;
}

void CONTEXTFONTSTATE::SetFontOfKind(int32_t kind)
{
    FONTSPEC spec{};
    spec.SetFromDefault(kind);
    SetFont(spec);
}

int32_t CONTEXTFONTSTATE::GetAnnotationIndex()
{
    if (annotationIndex < 0)
        annotationIndex = GetFontAnnotations().FindOrAddByFontId(font.fontId);
    return annotationIndex;
}

bool CONTEXTFONTSTATE::IsRealisedKeyCurrent() const
{
    return pointSize != 0.0f && realised.fontId == font.fontId && FontStateFloatsEqual(realised.pointSize, pointSize) &&
           realised.effects == (font.effects & kRealisedEffectsMask) && realised.angle == angle;
}

int32_t CONTEXTFONTSTATE::PointSizeHundredths() const
{
    return RoundHalfAwayToInt32(double(pointSize) * 100.0);
}

bool CONTEXTFONTSTATE::RealiseOnDevice(EGraphicsContext& context)
{
    if (std::fabs(pointSize) < kGraphicsFloatTolerance || IsRealisedKeyCurrent())
        return false;
    return RealiseWindowsFont(context);
}

bool CONTEXTFONTSTATE::RealiseForPostScript(EGraphicsContext& context)
{
    // The PostScript context measures with a Windows font, so its metrics
    // follow the font whether or not anything is written.
    RealiseOnDevice(context);
    if (IsPostScriptFontCurrent() || !(GlobalGState.GetContextFlags() & kGStatePostScriptContextCurrent))
        return false;
    // Faces of another character set and decorative faces keep their own encoding.
    const bool reencode = sizeMetrics.text.tmCharSet == ANSI_CHARSET &&
                          (sizeMetrics.text.tmPitchAndFamily & kFamilyMask) != kDecorativeFamily;
    SelectPostScriptFont(context, font.fontId, pointSize, uint16_t(font.effects & kRealisedEffectsMask), reencode);
    return true;
}

bool CONTEXTFONTSTATE::RealiseWindowsFont(EGraphicsContext& context)
{
    EGraphicsContextHard* hard = context.GetHardContext();
    if (!hard)
        return false;
    const uint16_t effects = font.effects & kRealisedEffectsMask;
    const int32_t deviceKind = (GlobalGState.GetOutputKind() & kOutputPrinter) ? kFontDevicePrinter : kFontDeviceScreen;
    // A font that could not be realised (no device, no definition) is tried
    // again at the next request instead of being taken as realised.
    if (WindowsFontCache.RealiseFont(*hard, font.fontId, pointSize, effects, angle, deviceKind) == 0)
        return false;
    CONTEXTFONTSTATE& hardState = hard->fontState;
    if (&hardState != this) {
        sizeMetrics = hardState.sizeMetrics;
        designMetrics = hardState.designMetrics;
        isDoubleByte = hardState.isDoubleByte;
        codePage = hardState.codePage;
        // The hard context's device now holds this font, not its own: it
        // must realise its own again before it next draws.
        hardState.realised = REALISEDFONTKEY{};
    }
    realised = REALISEDFONTKEY{font.fontId, font.size, effects, pointSize, angle};

    // The metrics come from the design size, scaled to the realised size.
    const TEXTMETRICA& text = designMetrics.text;
    const int32_t em = designMetrics.emHundredths;
    const double scale = em != 0 ? double(PointSizeHundredths()) / double(em) : 1.0;
    const auto toVvpu = [scale](LONG deviceLength) {
        return int16_t(RoundHalfAwayToInt32(double(GlobalGState.DevToVvpuY(deviceLength)) * scale));
    };
    metrics.lineHeight = toVvpu(text.tmHeight + text.tmExternalLeading);
    metrics.ascent = toVvpu(text.tmAscent);
    metrics.descent = toVvpu(text.tmDescent);
    metrics.height = toVvpu(text.tmHeight);
    metrics.internalLeading = toVvpu(text.tmInternalLeading);
    metrics.externalLeading = toVvpu(text.tmExternalLeading);
    return true;
}

int32_t CONTEXTFONTSTATE::GetCharAdvance(uint32_t character, HDC dc, HDC secondDc) const
{
    if (character >= uint32_t(kFirstDoubleByteCode) && character <= uint32_t(kLastDoubleByteCode)) {
        int32_t advance = 0;
        if (sizeMetrics.text.tmPitchAndFamily & TMPF_TRUETYPE) {
            const UINT swapped = UINT(((character & 0xFF) << 8) | ((character >> 8) & 0xFF));
            if (FontStateDeviceAdvance(secondDc, swapped, true, &advance) ||
                FontStateDeviceAdvance(dc, swapped, true, &advance))
                return advance;
            if (FontStateDeviceAdvance(secondDc, swapped, false, &advance) ||
                FontStateDeviceAdvance(dc, swapped, false, &advance))
                return advance;
            return 0;
        }
        if (FontStateDeviceAdvance(secondDc, UINT(character), false, &advance) ||
            FontStateDeviceAdvance(dc, UINT(character), false, &advance))
            return advance;
        return 0;
    }
    return designMetrics.widths ? designMetrics.widths[character & 0xFF] : 0;
}
