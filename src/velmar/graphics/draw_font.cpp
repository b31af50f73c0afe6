#include "velmar/graphics/draw_font.h"

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"

void SetDrawFont(const FONTSPEC& spec)
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->fontState.SetFont(spec);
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
