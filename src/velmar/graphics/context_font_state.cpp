#include "velmar/graphics/context_font_state.h"

#include <cmath>

#include "stv/options/default_font_table.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/util/engine_math.h"

namespace {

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
    sizeMetrics = FONTMETRICS{};
    isDoubleByte = 0;
    codePage = 0;
}

// Entry 0 of the document's default-font table (the music font); its point
// size is computed when the font is next set.
void CONTEXTFONTSTATE::ResetToDefaultFont()
{
    Reset();
    font = DefaultFonts[0];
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

void CONTEXTFONTSTATE::SetFont(const FONTSPEC& spec)
{
    StoreFontSpec(spec);
    const float base = (spec.effects & kFontEffectAbsoluteSize) ? GlobalGState.viewScale : GlobalGState.fontScaling;
    pointSize = float(base * float(spec.size) / 100.0f);
    angle = 0;
}

bool CONTEXTFONTSTATE::IsRealisedKeyCurrent() const
{
    return pointSize != 0.0f && realised.fontId == font.fontId &&
           std::fabs(realised.pointSize - pointSize) < kGraphicsFloatTolerance &&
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
    EGraphicsContextHard* hard = context.GetHardContext();
    if (!hard)
        return false;
    const uint16_t effects = font.effects & kRealisedEffectsMask;
    const int32_t deviceKind = (GlobalGState.outputKind & kOutputPrinter) ? kFontDevicePrinter : kFontDeviceScreen;
    // A font that could not be realised (no device, no definition) is tried
    // again at the next request instead of being taken as realised.
    if (WindowsFontCache.RealiseFont(*hard, font.fontId, pointSize, effects, angle, deviceKind) == 0)
        return false;
    if (&hard->fontState != this)
        sizeMetrics = hard->fontState.sizeMetrics;
    realised = REALISEDFONTKEY{font.fontId, font.size, effects, pointSize, angle};

    const TEXTMETRICA& text = sizeMetrics.text;
    const auto toVvpu = [](LONG deviceLength) { return int16_t(GlobalGState.DevToVvpuY(deviceLength)); };
    metrics.lineHeight = toVvpu(text.tmHeight + text.tmExternalLeading);
    metrics.ascent = toVvpu(text.tmAscent);
    metrics.descent = toVvpu(text.tmDescent);
    metrics.height = toVvpu(text.tmHeight);
    metrics.internalLeading = toVvpu(text.tmInternalLeading);
    metrics.externalLeading = toVvpu(text.tmExternalLeading);
    return true;
}
