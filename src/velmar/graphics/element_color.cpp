#include "velmar/graphics/element_color.h"

#include "velmar/graphics/draw_color.h"

void SetElementColor(int32_t kind, bool hidden, bool unlinked, int32_t colour)
{
    (void)kind;  // every kind shares the current colour until the table arrives
    if (colour >= 0)
        SetDrawColor(COLORREF(colour));
    else if (hidden)
        SetDrawColor(kHiddenElementColor);
    else if (unlinked)
        SetDrawColor(kUnlinkedElementColor);
}
