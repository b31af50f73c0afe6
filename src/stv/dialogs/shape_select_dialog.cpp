/*
 * Passes a shape choice to one installed chooser function and hands back its answer, keeping the
 * caller's pair and a module-wide edited flag apart for each run so that selections can nest.
 */
#include "stv/dialogs/shape_select_dialog.h"

namespace {

ShapeSelectChooser g_shapeSelectChooser = nullptr;
// Set by NoteShapesEdited while a selection runs.
bool g_shapesEdited = false;

}  // namespace

void SetShapeSelectChooser(ShapeSelectChooser chooser)
{
    g_shapeSelectChooser = chooser;
}

void NoteShapesEdited()
{
    g_shapesEdited = true;
}

bool DoShapeSelectDialog(HWND parent, int32_t titleId, int32_t mode, uint16_t pair[2])
{
    return DoShapeSelectDialog(parent, titleId, mode, pair, nullptr);
}

bool DoShapeSelectDialog(HWND parent, int32_t titleId, int32_t mode, uint16_t pair[2], bool* shapesEdited)
{
    if (shapesEdited)
        *shapesEdited = false;
    if (!g_shapeSelectChooser || !pair)
        return false;
    // A selection opened from inside another keeps the outer one's note.
    const bool outerEdited = g_shapesEdited;
    g_shapesEdited = false;
    // The chooser works on a copy, so what it writes before a cancel does not reach the caller's
    // pair.
    uint16_t chosen[2] = {pair[0], pair[1]};
    const bool chosenOk = g_shapeSelectChooser(parent, titleId, mode, chosen);
    if (shapesEdited)
        *shapesEdited = g_shapesEdited;
    // An edit made in an inner run also counts for the outer one.
    g_shapesEdited = outerEdited || g_shapesEdited;
    if (!chosenOk)
        return false;
    pair[0] = chosen[0];
    pair[1] = chosen[1];
    return true;
}
