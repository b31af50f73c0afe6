/*
 * Keeps the two page formats and picks one by the current part ID, 0 being the score.
 */
#include "velmar/options/page_format.h"

#include "velmar/db/current_state.h"
#include "velmar/util/engine_math.h"

PAGEFORMAT ScorePageFormat;
PartsPAGEFORMAT PartsPageFormat;

void PAGEFORMAT::SetStaffHeight(int32_t height64)
{
    // 6144 / 64 x 16 gives 1536.
    StaffHeight = int16_t(RoundHalfAwayToInt32(double(height64) / 64.0 * 16.0));
}

const PAGEFORMAT& CurrentPageFormat()
{
    return GetCurrentRecordPartID() == 0 ? ScorePageFormat : PartsPageFormat.format;
}
