#include "stv/dialogs/shape_select_dialog.h"

namespace {

ShapeSelectChooser g_shapeSelectChooser = nullptr;

}  // namespace

void SetShapeSelectChooser(ShapeSelectChooser chooser)
{
    g_shapeSelectChooser = chooser;
}

bool DoShapeSelectDialog(HWND parent, int32_t titleId, int32_t mode, uint16_t pair[2])
{
    if (!g_shapeSelectChooser || !pair)
        return false;
    uint16_t chosen[2] = {pair[0], pair[1]};
    if (!g_shapeSelectChooser(parent, titleId, mode, chosen))
        return false;
    pair[0] = chosen[0];
    pair[1] = chosen[1];
    return true;
}
