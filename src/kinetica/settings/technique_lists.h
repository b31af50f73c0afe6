// The technique editor's combo boxes by control id, each with the code list
// of the library (instrument classes, filter kinds, the kinds of the three
// actions, the technique of each instrument family). A stored code shows as
// the item at its 1-based position in its list; a code the list lacks, or a
// combo without a list, shows the item of that number; code 0 shows no item.
#pragma once

#include <cstdint>

#include "kinetica/settings/technique_library.h"
#include "win32/wintypes.h"

namespace kinetica {

// The technique editor's combo boxes.
constexpr int32_t kInstrumentCombo = 1235;
constexpr int32_t kTechniqueCombo = 1237;
constexpr int32_t kAction1Combo = 1239;
constexpr int32_t kAction2Combo = 1249;
constexpr int32_t kAction3Combo = 1255;
constexpr int32_t kFilterCombo = 1259;

ComboCodes TechniqueListCodes(int32_t controlId, int16_t instrumentClass);
// The item (1-based, 0 none) showing the code in the control, for the
// class's family where the control is the technique combo.
int32_t TechniqueListItem(int32_t controlId, int16_t instrumentClass, int16_t code);
// The code a chosen item stores; 0 for no item.
int16_t TechniqueListCode(int32_t controlId, int16_t instrumentClass, int32_t item);
// Shows the code in that control of the dialog.
void SetTechniqueListControl(HWND dialog, int16_t code, int32_t controlId, int16_t instrumentClass);

}  // namespace kinetica
