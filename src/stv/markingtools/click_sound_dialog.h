// The metronome click dialog of the playback controls: how many clicks to
// count, one option switch, and for both click kinds the note (channel,
// key, velocity, length) and the raw message that the click sends. OK
// stores them in the click settings as one undoable edit and always picks
// the note configuration for playback. Both rows can be filled from a
// played keyboard. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kClickSoundDialog = IDD_CLICK_SOUND;
constexpr int kClickSoundUndoId = IDS_CLICK_SOUND_UNDO;

enum : int {
    kClickCountItem = 8,
    kClickOptionCheck = 10,
    // Note rows: channel, key, velocity, length; kind 1 at +6.
    kClickNoteChannelItem = 19,
    kClickNoteKeyItem = 20,
    kClickNoteVelocityItem = 21,
    kClickNoteDurationItem = 22,
    kClickNoteListenButton = 24,
    kClickSecondNoteListenButton = 30,
    // Message rows: channel, status, data 1, data 2, length; kind 1 at +7.
    kClickRawChannelItem = 38,
    kClickRawStatusItem = 39,
    kClickRawData1Item = 40,
    kClickRawData2Item = 41,
    kClickRawDurationItem = 42,
    kClickRawListenButton = 44,
    kClickSecondRawListenButton = 51,
};
constexpr int kClickNoteRowStep = 6;
constexpr int kClickRawRowStep = 7;
// Lengths are shown in units of 10 ms.
constexpr int32_t kClickDurationUnit = 10;

// True on OK.
bool RunClickDialog(HWND owner);
