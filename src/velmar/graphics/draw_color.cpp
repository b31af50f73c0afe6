/*
 * Keeps the drawing colour in two variables: SetDrawColor updates both and passes the colour to
 * the current context, while StoreDrawColor changes only the first, so the two can differ.
 */
#include "velmar/graphics/draw_color.h"

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

namespace {

COLORREF currentDrawColor = 0;
COLORREF lastSetDrawColor = 0;

}  // namespace

bool SetDrawColor(COLORREF colour)
{
    if (colour == currentDrawColor)
        return false;
    currentDrawColor = colour;
    // Without a current context the colour is still remembered.
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->SetColor(colour);
    lastSetDrawColor = colour;
    return true;
}

void GetDrawColor(COLORREF* colour)
{
    if (colour)
        *colour = currentDrawColor;
}

void GetDrawColorInto(COLORREF* colour)
{
    if (colour)
        *colour = lastSetDrawColor;
}

void StoreDrawColor(COLORREF colour)
{
    currentDrawColor = colour;
}
