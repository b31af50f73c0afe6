/*
 * Keeps plug-in clips in one table of temporary files that lasts for the whole process, and hands
 * out a slot's index plus one as its token. Copying fills a slot, pasting looks it up as often as
 * asked, and disposing empties it without moving the others, so tokens still held keep naming the
 * same clip.
 */
#include "stv/plugins/plugin_clips.h"

#include <cstring>
#include <memory>
#include <vector>

#include "stv/clip/clip_commands.h"
#include "stv/plugins/plugin_region_edits.h"
#include "velmar/library/libfile.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/item_selection_flags.h"

namespace {

// The clip a plug-in pastes keeps its clefs as the destination has them.
constexpr int32_t kPlugInPasteClefMode = 2;

std::vector<std::unique_ptr<LIBFILE>>& PlugInClips()
{
    static std::vector<std::unique_ptr<LIBFILE>> clips;
    return clips;
}

}  // namespace

int32_t SX_CopyCutMusic(const STVREGION* region, int16_t mode, uint32_t)
{
    if (!region)
        return 0;
    // The clip enters the table only once its temporary file exists, so a failed creation takes no
    // slot.
    auto clip = std::make_unique<LIBFILE>();
    if (clip->CreateTempFile() != 0)
        return 0;
    std::vector<std::unique_ptr<LIBFILE>>& clips = PlugInClips();
    // The first empty slot wins: with slots 0 and 2 filled and slot 1 disposed of, the next copy
    // goes to index 1 and answers token 2.
    size_t index = 0;
    while (index < clips.size() && clips[index])
        ++index;
    if (index == clips.size())
        clips.push_back(nullptr);
    clips[index] = std::move(clip);
    CopyRegionToClip(PlugInRegion(*region), mode, *clips[index]);
    return int32_t(index + 1);
}

int32_t SX_InsertMergeMusic(int32_t token, const STVREGION* region, uint8_t replace, uint32_t)
{
    std::vector<std::unique_ptr<LIBFILE>>& clips = PlugInClips();
    if (token <= 0 || size_t(token) > clips.size() || !clips[size_t(token) - 1] || !region)
        return 0;
    // The program's default choice of items: options as first built would
    // leave out the entries themselves, and the paste would bring nothing.
    ItemSelectionFlags options;
    options.SetDefaults();
    options.notes.clefMode = kPlugInPasteClefMode;
    EREGION destination = PlugInRegion(*region);
    // The paste is handed a local copy of the file object, not the table's entry.
    LIBFILE clip = *clips[size_t(token) - 1];
    PasteClipFile(destination, replace, 0, options, clip);
    return 1;
}

int16_t SX_DisposeStvClipFileToken(int32_t token, uint32_t)
{
    std::vector<std::unique_ptr<LIBFILE>>& clips = PlugInClips();
    if (token <= 0 || size_t(token) > clips.size() || !clips[size_t(token) - 1])
        return 0;
    std::unique_ptr<LIBFILE>& clip = clips[size_t(token) - 1];
    if (clip->Exists())
        clip->Delete();
    clip.reset();
    return 1;
}

void DeletePlugInClipFiles()
{
    // The slots are emptied but stay in the table, so the next copy starts again at token 1.
    for (std::unique_ptr<LIBFILE>& clip : PlugInClips()) {
        if (clip && clip->Exists())
            clip->Delete();
        clip.reset();
    }
}
