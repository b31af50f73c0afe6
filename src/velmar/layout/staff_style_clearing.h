// Staff-style assignments over regions: applying a style to the staves of
// the selection, and cutting the assignments of a staff or a region out of a
// measure range in the score, the linked parts or both (splitting those that
// reach over the range's ends). Runs inside the caller's edit pair.
#pragma once

#include <cstdint>

#include "velmar/records/measure_position.h"

struct EREGION;

// The program option for conflicting staff styles: at 1, adding an
// assignment that conflicts with an existing one is refused. 0 (the
// default) lets the new assignment cut back the conflicting ones.
extern int32_t ConflictingStaffStyleOption;
constexpr int32_t kRefuseConflictingStaffStyles = 1;

// Edit scopes over the score and its linked parts.
enum : int16_t {
    kStyleScopeScoreOnly = 1,
    kStyleScopePartsOnly = 2,
    kStyleScopeScoreAndParts = 3,
    kStyleScopeCurrentPartOnly = 4,
};

// In the current part: removes the staff's assignments that lie inside the
// range, cuts those that overlap it (one that spans it keeps the parts before
// and after) and stores the set when anything changed; whether it did.
// `partId` names the current part (0 the score).
bool RemoveStaffStylesInRange(int16_t staff, const MeasRange& range, int16_t partId);
// Whether a part is edited under a scope.
bool PartInScope(int16_t scope, int16_t partId, int16_t currentPartId);
// RemoveStaffStylesInRange in the score and every part the scope takes; the
// caller's part is current again afterwards. Whether any changed.
bool RemoveStaffStylesInParts(int16_t staff, const MeasRange& range, int16_t scope);
// Over every staff slot of the region within its measure range (to the end
// of the document when the region ends at the end of the last measure or
// beyond); whether any staff changed.
bool RemoveStaffStylesInRegion(const EREGION& region, int16_t scope);
// Every assignment of every staff of list 0, in the score and every part.
bool ClearAllStaffStyles();

// The staff-style chooser the application installs (owner, current style,
// mode); the chosen style, 0 when cancelled. Without one installed it
// answers 0.
using StaffStyleChooser = uint16_t (*)(void* owner, uint16_t currentStyle, int16_t mode);
void SetStaffStyleChooser(StaffStyleChooser chooser);
uint16_t ChooseStaffStyle(void* owner, uint16_t currentStyle, int16_t mode);

// Whether assigning a style over part measures asks first (dialog 409).
bool GetFullMeasStylesWarning();
void SetFullMeasStylesWarning(bool on);
