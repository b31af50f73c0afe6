#include "velmar/text/meas_text_assign.h"

namespace {

// Word indices: block 0, xdisp 1, ydisp 2, flag 4.
constexpr uint32_t kMeasTextPositionWords = (1u << 1) | (1u << 2);
constexpr UnlinkGroups kMeasTextGroups{5, kMeasTextPositionWords, 4, kMeasTextHidden};

}  // namespace

const UnlinkGroups* MeasTextAssign::GetUnlinkGroups()
{
    return &kMeasTextGroups;
}

bool LoadMeasTextAssign(MeasTextAssign* out, uint16_t staff, uint16_t measure, int16_t incident, int16_t* count)
{
    MeasTextAssign scratch;
    MeasTextAssign& record = out ? *out : scratch;
    if (count)
        *count = MeasTextAssign::CountItems(staff, measure);
    if (incident < 0 || !record.Load(staff, measure, incident)) {
        record.Clear();
        return false;
    }
    return true;
}
