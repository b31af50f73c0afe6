// The instrument-technique library every new or reset preference set
// starts with: how to switch articulations on the sample libraries the
// program knows (key switches, controllers, program and channel changes,
// dynamic controllers) and, by each row's filter, when a row applies.
// Folder rows carry a name only; the techniques after a folder belong to it.
#pragma once

#include <cstdint>

#include "kinetica/settings/preference_sets.h"

namespace kinetica {

// The rows in order; `count` receives their number.
const InstrumentTechnique* BuiltInTechniques(int32_t* count);
// Appends every row of the library to the set's list, each technique under
// the folder before it.
void AppendBuiltInTechniques(PrefSet& set);

}  // namespace kinetica
