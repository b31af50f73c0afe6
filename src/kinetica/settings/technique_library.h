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

// The codes a combo box of the technique editor carries, item 1 first.
struct ComboCodes {
    const int16_t* codes = nullptr;
    int32_t count = 0;
};

// The instrument classes in the order of the instrument items.
ComboCodes InstrumentClassCodes();
// The technique codes of the class's family, in the order of its items,
// and the string that names those items (0 for a class of no family).
ComboCodes TechniqueCodesOfClass(int16_t instrumentClass);
int16_t TechniqueListString(int16_t instrumentClass);
// The action kinds the first, second and third action offer.
ComboCodes ActionKindCodes(int32_t action);
ComboCodes FilterKindCodes();
// The item that shows a record value: its place in the list, from 1; a
// value in no list is shown as the item of its own number (0: none).
int32_t ComboItemOfValue(const ComboCodes& list, int16_t value);
// The record value of a chosen item: its code, or the item number itself
// without a list.
int16_t ComboValueOfItem(const ComboCodes& list, int32_t item);

}  // namespace kinetica
