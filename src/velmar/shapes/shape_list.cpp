/*
 * Each stored bracket item shifts the given edges by its own offsets and, unless clipped away, is
 * built in a temporary SHAPEDEF that draws and measures it.
 */
#include "velmar/shapes/shape_list.h"

#include <algorithm>

#include "velmar/db/record_access_detail.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shapedef.h"

int32_t ShapeListItem::Draw(int32_t top, int32_t bottom, int32_t x, int32_t flag) const
{
    const int32_t t = top + dyTop;
    const int32_t b = bottom + dyBottom;
    const int32_t h = x + dx;
    if (GlobalGState.ClipTestVert(t, b) != 0 || GlobalGState.ClipTestHorz(h, h) != 0)
        return x;
    return DrawShapeDefAt(style, t, b, h, flag);
}

int32_t DrawShapeListAt(int16_t listId, int32_t top, int32_t bottom, int32_t x, int32_t flag)
{
    int32_t right = 0;
    int16_t count = 0;
    // The count is 0 until the first load fills it in, so the first pass has to be let through
    // separately.
    for (int16_t i = 0; i == 0 || i < count; ++i) {
        ShapeListItem item;
        if (!LoadDetailRecord(kShapeListTag, uint16_t(listId), 0, i, &item, &count))
            break;
        right = std::max(right, item.Draw(top, bottom, x, flag));
    }
    return right;
}

int32_t DrawShapeDefAt(int32_t kind, int32_t top, int32_t bottom, int32_t x, int32_t flag)
{
    SHAPEDEF shape;
    shape.SetFloatData(true);
    shape.AppendBracket(kind, top, bottom, x);
    // The path carries absolute positions.
    shape.Draw(0, 0, flag);
    // GetWidth reads the bounds that Draw has just stored, so the order matters.
    return x + shape.GetWidth();
}
