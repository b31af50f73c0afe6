/*
 * Reads and writes frame holders whose clef size follows the frames, using the same byte functions
 * as the current layout. Only the packed struct differs, so the fields in memory mean the same in
 * both classes.
 */
#include "velmar/layout/gfhold_pre2k4v14.h"

#include <cstring>

#include "velmar/layout/gfhold_blocks.h"

namespace {

#pragma pack(push, 2)
struct StoredIntermediateHolder {
    int16_t clef;
    uint16_t flag;
    int16_t frames[kFrameHolderLayers];
    int16_t clefPercent;
};
#pragma pack(pop)
static_assert(sizeof(StoredIntermediateHolder) == kFrameHolderSize);

}  // namespace

GFHOLD_pre2K4v14::GFHOLD_pre2K4v14(uint16_t staff, uint16_t measure)
{
    // The constructor gives no result; a failed load shows only as a cleared holder.
    GFHOLD_pre2K4v14::Load(staff, measure);
}

bool GFHOLD_pre2K4v14::Load(uint16_t staff, uint16_t measure)
{
    StoredIntermediateHolder stored;
    if (!LoadFrameHolderBytes(staff, measure, &stored)) {
        Clear();
        return false;
    }
    clef = stored.clef;
    flag = stored.flag;
    std::memcpy(frames, stored.frames, sizeof(frames));
    TakeClefPercent(stored.clefPercent);
    return true;
}

bool GFHOLD_pre2K4v14::Save(uint16_t staff, uint16_t measure) const
{
    const StoredIntermediateHolder stored{clef, flag, {frames[0], frames[1], frames[2], frames[3]}, clefPercent};
    return SaveFrameHolderBytes(staff, measure, &stored);
}

bool GFHOLD_pre2K4v14::SaveReplacing(uint16_t staff, uint16_t measure) const
{
    // Passing this class makes the template read the stored holder in this field order; the base
    // version would take the first frame for the clef size.
    return SaveReplacingInLayout(*this, staff, measure);
}
