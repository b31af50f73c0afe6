#include "velmar/graphics/draw_font.h"

#include <cmath>

#include "velmar/options/default_font_table.h"
#include "velmar/records/notehead_options.h"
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
    if (!GlobalGState.GetCurrentContext() || !out)
        return false;
    StDrawContext guard;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    CONTEXTFONTSTATE& state = context->fontState;
    // The query may come in the middle of a drawing (the first annotation
    // lookup of the music font defines the fallback font): the drawing's font
    // state comes back whole, metrics, realised key and annotation included,
    // not only its font. The queried font is realised on the device alone,
    // never selected in a PostScript output.
    const CONTEXTFONTSTATE kept = state;
    state.SetFont(FONTSPEC{font, pointSize, 0});
    state.RealiseOnDevice(*context);
    const bool realised = state.IsRealisedKeyCurrent();
    if (realised)
        *out = state.sizeMetrics.text;
    state = kept;
    if (realised && kept.IsRealisedKeyCurrent()) {
        // The device holds the queried font now: the kept one goes back into
        // it, with the metrics the drawing had.
        state.realised = REALISEDFONTKEY{};
        state.RealiseOnDevice(*context);
        state = kept;
    }
    return realised;
}
