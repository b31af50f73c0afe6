#include "velmar/vihost/first_measure_staff_count.h"

#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"
#include "velmar/options/first_measure_adjust_option.h"

namespace {

// Bits 4-7 of the record's word 8.
constexpr uint16_t kStaffCountFieldMask = 0x00F0;
constexpr int kStaffCountFieldShift = 4;
constexpr uint16_t kStaffCountSeveral = 1;
constexpr uint16_t kStaffCountDefault = 15;

}  // namespace

void UpdateFirstMeasureForStaffCount()
{
    MSPEC spec;
    if (!spec.Load(1))
        return;
    const uint16_t k = uint16_t((spec.record.newflag & kStaffCountFieldMask) >> kStaffCountFieldShift);
    const int16_t slots = CountInstSlots(0, -1);
    if (!FirstMeasureAdjustOption)
        return;
    uint16_t wanted = k;
    if (slots > 1 && k == kStaffCountDefault)
        wanted = kStaffCountSeveral;
    else if (slots <= 1 && k == kStaffCountSeveral)
        wanted = kStaffCountDefault;
    if (wanted == k)
        return;
    spec.record.newflag =
        uint16_t((spec.record.newflag & ~kStaffCountFieldMask) | (wanted << kStaffCountFieldShift));
    spec.Save();
}
