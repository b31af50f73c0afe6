// Page-tool services the editing tools share: snapping a dragged or placed
// item to the grid and guides (grid_and_guides.h), and redrawing or probing
// one staff-by-measure cell while a tool shows feedback (cell_redraw.h).
#pragma once

#include "velmar/view/cell_redraw.h"
#include "velmar/view/grid_and_guides.h"
