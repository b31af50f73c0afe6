/*
 * Moves the playback options between a 20-byte struct and two 12-byte incidents of one record:
 * bytes 0-11 go to incident 0, bytes 12-19 to incident 1. Load forces sync mode 1 and the patch
 * bit for a run, so the document's own mode has to be asked for through StoredSyncMode, which
 * copies the raw block without those overrides.
 */
#include "velmar/options/playback_options.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kPlaybackOptionsUndoString = IDS_PLAYBACK_SYNC_UNDO;

}  // namespace

void PlaybackOptions::Clear()
{
    *this = PlaybackOptions();
}

void PlaybackOptions::Load()
{
    uint8_t block[12] = {};
    if (LoadOtherRecord(kPlaybackOptionsTag, 0, 0, block, nullptr))
        std::memcpy(this, block, 12);
    else
        flags = kPlaybackDefaultFlags;
    uint8_t movie[12] = {};
    LoadOtherRecord(kPlaybackOptionsTag, 0, 1, movie, nullptr);
    // Only 8 of the 12 bytes belong to the struct; copying all 12 would write 4 bytes past its
    // end.
    std::memcpy(reinterpret_cast<uint8_t*>(this) + 12, movie, 8);
    clearedWord = 0;
    SetSyncMode(1);
    flags |= kPlaybackSendPatchesAtStart;
}

void PlaybackOptions::Store() const
{
    uint8_t block[12] = {};
    std::memcpy(block, this, 12);
    SaveOtherRecord(kPlaybackOptionsTag, 0, 0, block);
    uint8_t movie[12] = {};
    std::memcpy(movie, reinterpret_cast<const uint8_t*>(this) + 12, 8);
    SaveOtherRecord(kPlaybackOptionsTag, 0, 1, movie);
}

int16_t PlaybackOptions::StoredSyncMode()
{
    PlaybackOptions stored;
    uint8_t block[12] = {};
    if (!LoadOtherRecord(kPlaybackOptionsTag, 0, 0, block, nullptr))
        return 1;
    std::memcpy(reinterpret_cast<uint8_t*>(&stored), block, 12);
    return stored.GetSyncMode();
}

int16_t PlaybackOptions::GetSyncMode() const
{
    // Flags of 0x8000 give 2 after the shift, so the mode is 3.
    return int16_t(((flags & kPlaybackSyncModeMask) >> 14) + 1);
}

void PlaybackOptions::SetSyncMode(int16_t mode)
{
    flags &= uint16_t(~kPlaybackSyncModeMask);
    // Mode 1 is the cleared field itself, so a mode outside 2 to 4 also ends up as 1.
    if (mode >= 2 && mode <= 4)
        flags |= uint16_t((mode - 1) << 14);
}

void PlaybackOptions::ToggleFlagsA3()
{
    // A partial set counts as off: 0x0001 becomes 0x00A3, while the default 0x0CB3 has all four
    // bits and becomes 0x0C10.
    if ((flags & kPlaybackSwitchesA3) == kPlaybackSwitchesA3)
        flags &= uint16_t(~kPlaybackSwitchesA3);
    else
        flags |= kPlaybackSwitchesA3;
    // The flags lie in the first 12 bytes, so incident 1 with the movie offsets need not be
    // written.
    uint8_t block[12];
    std::memcpy(block, this, 12);
    StartUndoEdit(kPlaybackOptionsUndoString, 0, 0, nullptr, 0, nullptr);
    SaveOtherRecord(kPlaybackOptionsTag, 0, 0, block);
    EndUndoEdit(0, 0);
}

bool PlaybackOptions::SendsPatchesAtStart(const PlaybackOptions* options)
{
    if (options != nullptr)
        return options->GetSendsPatches();
    PlaybackOptions loaded;
    loaded.Load();
    return loaded.GetSendsPatches();
}
