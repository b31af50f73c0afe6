#include "velmar/graphics/draw_font.h"

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

void SetDrawFont(const FONTSPEC& spec)
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->fontState.SetFont(spec);
}
