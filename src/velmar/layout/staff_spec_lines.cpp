// What staff lists ask of a staff: whether it is hidden and where its bottom
// line lies. The staff styles that can change both are applied when staff
// specs are computed at a position; until then the staff's own record answers.
#include "velmar/layout/staff_spec.h"

#include <cstring>

#include "stv/shell/view_mode.h"
#include "velmar/db/current_state.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr int kHideModeShift = 14;
constexpr int32_t kStandardBottomIndex = 4;

}  // namespace

bool StaffSpec::LoadStaff(int16_t staff)
{
    StaffRecord stored;
    if (staff <= 0 ||
        LoadOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &stored, sizeof(StaffRecord), nullptr) <= 0)
        return false;
    *this = StaffSpec();
    record = stored;
    staffId = uint16_t(staff);
    // The staff's own settings are keyed by the staff until a style redirects them.
    noteShapeKey.id = staffId;
    percussionKey.id = staffId;
    fullNamePosKey.id = staffId;
    abbrevNamePosKey.id = staffId;
    return true;
}

int16_t StaffSpec::GetHideMode() const
{
    return int16_t(((record.flagsC >> kHideModeShift) & 0x3) + 1);
}

bool StaffSpec::IsHiddenInCurrentPart() const
{
    const int16_t mode = GetHideMode();
    return mode == 3 || (mode == 2 && GetCurrentRecordPartID() == 0);
}

bool StaffSpec::IsStaffHidden() const
{
    const int16_t mode = GetHideMode();
    if (mode == 4)
        return true;
    return (mode == 2 || mode == 3) && IsHiddenInCurrentPart() && GetCurrentViewMode() == kPageViewMode;
}

int32_t StaffSpec::BottomLinePosVvpu64(int32_t y, int32_t percent) const
{
    int32_t indices[kStaffLineMaskBits];
    const int32_t count = GetLineIndices(indices);
    const int32_t bottomIndex = count > 0 ? indices[count - 1] : kStandardBottomIndex;
    const double span = double(bottomIndex) * double(record.lineSpacing) / 64.0;
    return y * 64 - RoundHalfAwayToInt32(span * 64.0 * percent / 100.0);
}
