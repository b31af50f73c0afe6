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

constexpr uint16_t kStaffRecordTag = 231;
constexpr int kHideModeShift = 14;
constexpr uint16_t kCustomLinesBit = 0x0001;
constexpr int32_t kCustomLineBase = 11;
constexpr int32_t kMaskBitsLow = 11;
constexpr int32_t kMaskBits = 27;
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
    int32_t bottomIndex = kStandardBottomIndex;
    if ((record.lineWordLow & kCustomLinesBit) != 0) {
        // Mask bits 0-10 in bits 5-15 of the low word, 11-26 in the high word.
        const uint32_t mask = uint32_t(record.lineWordLow >> 5) | (uint32_t(uint16_t(record.lineWordHigh)) << kMaskBitsLow);
        for (int32_t p = kMaskBits - 1; p >= 0; --p) {
            if ((mask & (1u << p)) != 0) {
                bottomIndex = p - kCustomLineBase;
                break;
            }
        }
    } else if (record.lineWordHigh > 0) {
        bottomIndex = record.lineWordHigh - 1;
    }
    const double span = double(bottomIndex) * double(record.lineSpacing) / 64.0;
    return y * 64 - RoundHalfAwayToInt32(span * 64.0 * percent / 100.0);
}
