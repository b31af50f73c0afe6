/*
 * Picks the code list that belongs to a combo box's control id and runs item and code conversions
 * through it, so both directions and the display share one lookup.
 */
#include "kinetica/settings/technique_lists.h"

#include "kinetica/settings/technique_codes.h"
#include "kinetica/toolkit/controls.h"

namespace kinetica {

ComboCodes TechniqueListCodes(int32_t controlId, int16_t instrumentClass)
{
    switch (controlId) {
    case kInstrumentCombo: return InstrumentClassCodes();
    case kFilterCombo: return FilterKindCodes();
    case kAction1Combo: return ActionKindCodes(1);
    case kAction2Combo: return ActionKindCodes(2);
    case kAction3Combo: return ActionKindCodes(3);
    // The class is grouped by EditorClassGroup first, so the list follows the group rather than
    // the raw class; the other combos ignore the class.
    case kTechniqueCombo: return TechniqueCodesOfClass(EditorClassGroup(instrumentClass, controlId));
    default: return {};
    }
}

int32_t TechniqueListItem(int32_t controlId, int16_t instrumentClass, int16_t code)
{
    return ComboItemOfValue(TechniqueListCodes(controlId, instrumentClass), code);
}

int16_t TechniqueListCode(int32_t controlId, int16_t instrumentClass, int32_t item)
{
    return ComboValueOfItem(TechniqueListCodes(controlId, instrumentClass), item);
}

void SetTechniqueListControl(HWND dialog, int16_t code, int32_t controlId, int16_t instrumentClass)
{
    // A dialog without the control is left alone.
    if (HWND control = GetItemWindow(dialog, controlId))
        SetControlValue(control, float(TechniqueListItem(controlId, instrumentClass, code)));
}

}  // namespace kinetica
