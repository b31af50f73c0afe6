/*
 * Holds two clip files shared by the whole program, together with the repeat settings, and copies
 * regions into the clips or pastes from them. Copying, pasting and the empty check each work on a
 * local copy of the shared clip object, so opening or closing it leaves the shared one as it was.
 */
#include "stv/clip/scrap_clip.h"

#include "stv/clip/clip_commands.h"
#include "velmar/library/libfile.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/util/velmarfile.h"

namespace {

LIBFILE& FirstScrapClip()
{
    static LIBFILE clip;
    return clip;
}

LIBFILE& SecondScrapClip()
{
    static LIBFILE clip;
    return clip;
}

}  // namespace

RepeatPasteParams& GetRepeatPasteParams()
{
    static RepeatPasteParams params;
    return params;
}

// Index 0 is the first clip; any other value, not just 1, gives the second.
LIBFILE& GetScrapClip(int16_t scrapIndex)
{
    return scrapIndex == 0 ? FirstScrapClip() : SecondScrapClip();
}

// The second file is not attempted when the first cannot be created.
bool CreateScrapClipFiles()
{
    return FirstScrapClip().CreateTempFile() == 0 && SecondScrapClip().CreateTempFile() == 0;
}

void DeleteScrapClipFiles()
{
    for (LIBFILE* clip : {&FirstScrapClip(), &SecondScrapClip()}) {
        if (clip->Exists())
            clip->Delete();
        // A copy made afterwards must not bring the file back.
        clip->SetPathFrom("");
    }
}

// A clip that is missing, cannot be opened or cannot report its size also counts as empty.
bool IsScrapClipEmpty()
{
    // The operations never touch the scrap object itself.
    LIBFILE clip = FirstScrapClip();
    if (!clip.Exists() || clip.Open(kFileOpenRead) != 0)
        return true;
    int32_t size = 0;
    const int32_t status = clip.GetSize(&size);
    clip.Close();
    return status != 0 || size == 0;
}

void CopyRegionToScrapClip(const EREGION& region, bool cut, int32_t, int16_t scrapIndex)
{
    int16_t mode = kCopyOnly;
    if (cut) {
        EREGION selection;
        GetCurERegion(&selection, false);
        // The mode of a cut follows the current selection, not the region passed in: measures are
        // deleted only when whole measures are selected in all slots.
        mode = selection.IsWholeMeasuresAllSlots() ? kCopyAndDeleteMeasures : kCopyAndErase;
    }
    LIBFILE clip = GetScrapClip(scrapIndex);
    CopyRegionToClip(region, mode, clip);
}

int32_t PasteScrapClip(EREGION& region, uint8_t replace, uint8_t report, int32_t, int16_t scrapIndex)
{
    LIBFILE clip = GetScrapClip(scrapIndex);
    return PasteClipFile(region, replace, report, *GetActiveItemSelectionFlags(), clip);
}

int32_t PasteScrapClipKeepRegion(const EREGION& region, uint8_t replace, uint8_t report, int32_t unused,
                                 int16_t scrapIndex)
{
    // The paste takes its region by non-const reference, so it gets a copy and the caller's region
    // cannot change.
    EREGION copy = region;
    return PasteScrapClip(copy, replace, report, unused, scrapIndex);
}

int32_t PasteClipFileRepeated(const RepeatPasteParams& params, EREGION& region, uint8_t report,
                              const ItemSelectionFlags& options, int16_t scrapIndex)
{
    LIBFILE clip = GetScrapClip(scrapIndex);
    return PasteClipFileRepeatedFrom(params, region, report, options, clip, scrapIndex == 0);
}
