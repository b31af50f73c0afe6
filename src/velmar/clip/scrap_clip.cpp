#include "velmar/clip/scrap_clip.h"

#include "velmar/util/eregion.h"
#include "velmar/util/item_selection_flags.h"

void CopyRegionToScrapClip(const EREGION&, bool, int32_t, int16_t)
{
    // No clip can be written yet: the copy fails, and a failed copy cuts
    // nothing.
}

int32_t PasteClipFileRepeated(const RepeatPasteParams&, EREGION&, uint8_t, const ItemSelectionFlags&, int16_t)
{
    // The scrap clips stay empty until copies write them.
    return kNothingToPaste;
}
