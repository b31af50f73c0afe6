// Redrawing one measure on screen after a change that did not move anything
// around it: cell_redraw.h.
#pragma once

#include "velmar/view/cell_redraw.h"
