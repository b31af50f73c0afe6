#include "velmar/playback/playback_data_change.h"

#include "velmar/db/undo_refresh_flags.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/db/document_hooks.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/time_map_store.h"

namespace {

uint32_t PlaybackDataSerial = 0;
bool RealTimeRecording = false;

}  // namespace

bool PlaybackDataChanged(char reason, char force)
{
    if (RealTimeRecording && !force) {
        int32_t pending = 0;
        // A change without a reason keeps the reason of an earlier one.
        if (reason == 0)
            TakePendingDataChange(&pending);
        NotePendingDataChange(reason != 0 ? reason : pending);
        return false;
    }
    ResetPlaybackRefreshFlags();
    TimeMap& map = GetTimeMap();
    map.ClearCaches();
    map.Clear();
    if (reason != 0)
        InvalidatePlayCounts();
    ++PlaybackDataSerial;
    if (GetCurrentUndoTransaction() != 0)
        SpecialEditUndoRecord(reason == 0 ? kSpecialEditPlayback : kSpecialEditPlaybackWithReason)
            .AddToCurrentTransaction();
    return true;
}

uint32_t GetPlaybackDataSerial()
{
    return PlaybackDataSerial;
}

bool IsRealTimeRecording()
{
    return RealTimeRecording;
}

void SetRealTimeRecording(bool recording)
{
    RealTimeRecording = recording;
}

namespace {

// The record database tells playback when what it plays from changed: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_playbackDataHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.playbackDataChanged = [](char reason, char force) { return PlaybackDataChanged(reason, force); };
    return true;
}();

}  // namespace
