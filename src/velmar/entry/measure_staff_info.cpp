#include "velmar/entry/measure_staff_info.h"

#include "velmar/options/transposed_display.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/measuredraw/shown_clef.h"
#include "velmar/records/loaded_percussion_map.h"

namespace {

// Fields of the staff's transposition word.
constexpr uint16_t kTranspositionChromatic = 0x2000;
constexpr int32_t kTranspositionIntervalShift = 6;
constexpr uint16_t kTranspositionIntervalBits = 0x3F;

int16_t SignExtend(uint16_t value, int32_t bits)
{
    const uint16_t sign = uint16_t(1u << (bits - 1));
    const uint16_t mask = uint16_t((1u << bits) - 1);
    value = uint16_t(value & mask);
    return int16_t((value ^ sign) - sign);
}

}  // namespace

void MeasureStaffInfo::Load(int16_t staff, int16_t measure)
{
    *this = MeasureStaffInfo();
    const StaffSpec spec(staff, measure, 0);
    actualClef = GetClefAtPosition(staff, measure, 0);
    shownClef = IsPercussionStaffMode() ? int16_t(0) : actualClef;
    key = GetKeyAtStaffMeas(staff, measure);
    const uint16_t word = uint16_t(spec.record.transposition);
    if (TransposedDisplay && word != 0 && !spec.IsPercussionStyle()) {
        if (word & kTranspositionChromatic) {
            isTransposed = 1;
            transposition = int16_t(SignExtend(uint16_t(word >> 8), 4) * 256 + uint8_t(word & 0xFF));
        } else {
            transposition = SignExtend(uint16_t((word >> kTranspositionIntervalShift) & kTranspositionIntervalBits), 6);
        }
    }
    MSPEC measureSpec;
    measureSpec.Load(measure);
    timeSig = TIMESIG(staff, measure, measureSpec);
    const int32_t pickup = GetPickupValue(measure);
    measureDuration = pickup != 0 ? pickup : timeSig.GetMeasureDuration();
}
