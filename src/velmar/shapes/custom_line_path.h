// Paths of custom lines and the built-in arrowheads drawn at line ends.
#pragma once

#include <cstdint>

#include "velmar/util/eangle.h"

class SHAPEDEF;

// Appends the arrowhead of built-in style `style` (1..5) at (x, y), turned
// by the angle; false, nothing appended, for any other style.
bool BuildPresetArrowhead(SHAPEDEF& definition, uint32_t style, float x, float y, const EANGLE& angle);
