#include "velmar/graphics/draw_color.h"

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

namespace {

COLORREF currentDrawColor = 0;

}  // namespace

bool SetDrawColor(COLORREF colour)
{
    if (colour == currentDrawColor)
        return false;
    GlobalGState.GetCurrentContext()->SetColor(colour);
    currentDrawColor = colour;
    return true;
}

void GetDrawColor(COLORREF* colour)
{
    if (colour)
        *colour = currentDrawColor;
}

void StoreDrawColor(COLORREF colour)
{
    currentDrawColor = colour;
}
