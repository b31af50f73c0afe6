// The scrap clips: the program's own clip files, into which a selected region
// is copied and from which it is pasted (once, or repeatedly across and down
// a destination).
//
// Writing a region into a clip and the paste engine wait for the clip packet
// writer and reader. Until they exist a copy writes nothing, so it is a
// failed copy that also cuts nothing, and every paste finds its scrap clip
// empty: it answers "nothing to paste" (-17), changes nothing, reports
// nothing and leaves no undo step.
#pragma once

#include <cstdint>

struct EREGION;
struct ItemSelectionFlags;

// The repeat command's settings.
struct RepeatPasteParams {
    uint8_t fillAcross = 0;  // repeat to the right up to the end of the score
    uint8_t fillDown = 0;    // repeat downwards up to the last staff slot
    int16_t countAcross = 1;
    int16_t countDown = 1;
};
static_assert(sizeof(RepeatPasteParams) == 6);

// Engine code of a paste that found nothing to paste.
constexpr int32_t kNothingToPaste = -17;

// Copies the region into the first (scrap index 0) or second scrap clip; with
// `cut`, the region is then erased or its measures deleted. The third
// argument is not used.
void CopyRegionToScrapClip(const EREGION& region, bool cut, int32_t unused, int16_t scrapIndex);

// Pastes the chosen scrap clip again and again across the destination as
// one undo step; the region receives the final destination region. 0 on
// success, else a negative engine code.
int32_t PasteClipFileRepeated(const RepeatPasteParams& params, EREGION& region, uint8_t report,
                              const ItemSelectionFlags& options, int16_t scrapIndex);
