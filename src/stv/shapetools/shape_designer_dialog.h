// The shape designer's dialog: the canvas, the tool buttons and the
// coordinate fields around the designer's services (shape_designer_window.h),
// on a copy of one shape that OK hands back. UI thread only.
#pragma once

#include "velmar/shapes/shapedef.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kShapeDesignerDialog = IDD_SHAPE_DESIGNER;
constexpr int kDesignerSelectTool = 1000;
constexpr int kDesignerUndoButton = 201;
constexpr int kDesignerRedoButton = 202;

// The dialog on the shape; true on OK, the shape then holds the drawing.
bool RunShapeDesignerDialog(HWND parent, SHAPEDEF* shape);
