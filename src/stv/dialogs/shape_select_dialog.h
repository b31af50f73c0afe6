// The shape selection dialog as it stands so far: the grid of the document's
// shapes that the user picks one from is answered by an installed chooser
// (the shell's grid, or a test's script). Without a chooser the dialog
// counts as cancelled.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The chooser gets the title string, the mode and the pair (shape id and
// the second word); it answers true with its choice in the pair.
typedef bool (*ShapeSelectChooser)(HWND parent, int32_t titleId, int32_t mode, uint16_t pair[2]);
void SetShapeSelectChooser(ShapeSelectChooser chooser);

// Runs the selection on the pair: true on OK, with the chosen shape id in
// pair[0]; on Cancel the pair is left as it was.
bool DoShapeSelectDialog(HWND parent, int32_t titleId, int32_t mode, uint16_t pair[2]);
// The same, and `shapesEdited` says whether shapes were edited while the
// dialog ran (OK or Cancel: an edit stays made either way).
bool DoShapeSelectDialog(HWND parent, int32_t titleId, int32_t mode, uint16_t pair[2], bool* shapesEdited);
// Called by the chooser when the person edited a shape definition.
void NoteShapesEdited();
