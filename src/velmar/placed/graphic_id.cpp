#include "velmar/placed/graphic_id.h"

bool GraphicGroup::DrawById(const GraphicID&, uint16_t, uint16_t, int32_t, int32_t, int32_t, int32_t)
{
    // No graphic is loaded into the cache yet: nothing is found.
    return false;
}

GraphicGroup* GetGraphicGroup()
{
    static GraphicGroup group;
    return &group;
}
