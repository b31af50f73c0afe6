/*
 * Turns the current selection into one style request and applies it staff by staff from the top
 * slot down. The style is settled before the selection is read, so a cancelled choice changes
 * nothing. Views are updated once, after the loop, if at least one staff was assigned.
 */
#include "velmar/measures/staff_style_selection.h"

#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/layout/staff_style_clearing.h"
#include "velmar/layout/staff_style_commands.h"
#include "velmar/records/eregion.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"

bool ApplyStaffStyleToRegion(bool currentPartOnly, uint16_t styleId)
{
    if (IsCurERegionEmpty())
        return false;
    if (styleId == 0)
        styleId = ChooseStaffStyle(nullptr, 0, 0);
    if (styleId == 0)
        return false;
    EREGION selection;
    GetCurERegion(&selection, false);
    StaffStyleAssignRequest request;
    request.range = MeasRange{MeasPos(selection.GetStartMeas(), selection.GetStartVDU()),
                              MeasPos(selection.GetEndMeas(), selection.GetEndVDU())};
    request.scope = currentPartOnly ? kStaffStyleScopeCurrentPart : kStaffStyleScopeScoreAndParts;
    bool askOnce = true;
    // One flag serves the whole loop through this pointer, so a change made to it for one staff is
    // seen by the next.
    request.firstConflict = &askOnce;
    request.undo = true;
    const IULIST list(selection.GetIUList());
    bool assigned = false;
    int16_t top = 0, bottom = 0;
    if (!selection.GetSlotRange(&top, &bottom))
        return false;
    for (int16_t slot = top; slot <= bottom; ++slot) {
        const int16_t staff = list.GetInstFromSlot(slot);
        if (staff == 0)
            continue;
        // The first failure ends the loop; staves already assigned stay so and still count in the
        // result.
        if (!AssignStaffStyle(styleId, staff, request))
            break;
        assigned = true;
    }
    if (assigned)
        UpdateDocumentViews(0);
    return assigned;
}
