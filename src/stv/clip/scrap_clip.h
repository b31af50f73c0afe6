// The scrap clips: the program's own two clip files, made in the temporary
// folder at start-up and deleted at exit. The Edit commands of the selection
// tools copy a region into the first and paste from it; a drag-copy of the
// selection goes through the second. A scrap clip outlives any document, so
// what was copied from one score pastes into another. UI thread only.
#pragma once

#include <cstdint>

struct EREGION;
class LIBFILE;
struct ItemSelectionFlags;

// The repeat command's settings.
struct RepeatPasteParams {
    uint8_t fillAcross = 0;  // repeat to the right up to the end of the score
    uint8_t fillDown = 0;    // repeat downwards up to the last staff slot
    int16_t countAcross = 1;
    int16_t countDown = 1;
};
static_assert(sizeof(RepeatPasteParams) == 6);

// The repeat command's one program-wide instance, (0, 0, 1, 1) on first
// use and kept between uses.
RepeatPasteParams& GetRepeatPasteParams();

// Engine code of a paste that found nothing to paste.
constexpr int32_t kNothingToPaste = -17;

// The scrap clip of an index: 0 the first, any other value the second.
LIBFILE& GetScrapClip(int16_t scrapIndex);

// Gives both scrap clips a new empty temporary file ("STV" prefix), the
// second only when the first succeeded; true when both were made. A clip
// without a file counts as empty.
bool CreateScrapClipFiles();
// Deletes both files, which the objects then no longer name; a file
// already gone is no failure.
void DeleteScrapClipFiles();
// True when there is nothing to paste: the first scrap file is missing,
// cannot be opened, its size cannot be read, or it is empty.
bool IsScrapClipEmpty();

// Copies the region into a scrap clip; with `cut`, the region's measures are
// deleted when the current selection is whole measures across all slots of
// its staff list, else its music is erased. The third argument is not used.
void CopyRegionToScrapClip(const EREGION& region, bool cut, int32_t unused, int16_t scrapIndex);

// Pastes a scrap clip into the region with the active paste options as one
// undo step; the region receives the destination the paste covered. The
// fourth argument is not used. 0, or the negative engine code of the paste.
int32_t PasteScrapClip(EREGION& region, uint8_t replace, uint8_t report, int32_t unused, int16_t scrapIndex);
// The same on a copy of the region, which stays as it was.
int32_t PasteScrapClipKeepRegion(const EREGION& region, uint8_t replace, uint8_t report, int32_t unused,
                                 int16_t scrapIndex);

// Pastes the chosen scrap clip again and again across and down from the
// region as one undo step; the region receives everything pasted. 0, or a
// negative engine code.
int32_t PasteClipFileRepeated(const RepeatPasteParams& params, EREGION& region, uint8_t report,
                              const ItemSelectionFlags& options, int16_t scrapIndex);
