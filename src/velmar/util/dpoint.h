// DPOINT: a page point of two doubles (x, y), the element of point lists
// (polylines, polygons, flattened curves).
#pragma once

#include "velmar/util/eangle.h"

using DPOINT = EPointD;
