#include "velmar/graphics/draw_font.h"

#include <cmath>

#include "velmar/options/default_font_table.h"
#include "velmar/options/notehead_options.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"

void SetDrawFont(const FONTSPEC& spec)
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->fontState.SetFont(spec);
}

void SetDrawFontOfKind(int32_t kind)
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->fontState.SetFontOfKind(kind);
}

void FONTSPEC::SaveCurrent()
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        *this = context->fontState.font;
}

void FONTSPEC::RestoreCurrent() const
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        ApplyTo(context->fontState);
}

void FONTSPEC::ApplyTo(CONTEXTFONTSTATE& state) const
{
    // A saved spec of size 0 was no font at all: the state goes back to empty
    // rather than to a font of 0 points.
    if (size != 0)
        state.SetFont(*this);
    else
        state.Reset();
}

float EGraphicsContext::GetCachedSymbolWidth()
{
    const FONTSPEC& noteFont = DefaultFonts[kNoteMusicFontKind];
    if (std::fabs(cachedSymbolWidth) >= kGraphicsFloatTolerance && cachedSymbolFont == noteFont)
        return cachedSymbolWidth;
    // Measured in this context's own font state (the current context's, as
    // drawing calls it), which gets its font back afterwards.
    float width = 0.0f;
    {
        StDrawContext guard;
        const FONTSPEC saved = fontState.font;
        fontState.SetFontOfKind(kNoteMusicFontKind);
        width = CharWidth(symQuartHead);
        saved.ApplyTo(fontState);
    }
    cachedSymbolWidth = width;
    cachedSymbolFont = noteFont;
    return width;
}

void EGraphicsContext::ClearCachedSymbolWidth()
{
    cachedSymbolWidth = 0.0f;
}

bool QueryRealisedFontMetrics(int16_t font, int16_t pointSize, TEXTMETRICA* out)
{
    StDrawContext guard;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || !out)
        return false;
    CONTEXTFONTSTATE& state = context->fontState;
    const FONTSPEC kept = state.font;
    state.SetFont(FONTSPEC{font, pointSize, 0});
    context->RealizeFont();
    const bool realised = state.IsRealisedKeyCurrent();
    if (realised)
        *out = state.sizeMetrics.text;
    state.SetFont(kept);
    return realised;
}
