// Smart shapes cross as one record of either host generation, mapped onto
// the tree of Java objects the shape already holds (two terminator
// segments, each with its end point and three adjustments, and the shape's
// own control-point adjustment); the converter fills that tree in place and
// never makes an object. Their measure marks are plain twelve-byte records.
#pragma once

#include "notexio/natives/record_dispatch.h"

namespace notexio {

const RecordConverter* SmartShapeConverter();
const RecordConverter* SmartShapeMeasureMarkConverter();

}  // namespace notexio
