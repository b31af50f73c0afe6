// The playback settings of synchronisation and time display (dialog
// 50199, document command 53128): the sync mode and its two flags, the
// SMPTE frame rate and start offset, the two counter times, and the staff
// and option of the sync output. OK applies everything as one undoable
// edit and stores the playback options record, so the settings stay with
// the document. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_value_combo.h"
#include "velmar/options/playback_options.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kPlaybackSyncDialog = IDD_PLAYBACK_SYNC;
constexpr unsigned kPlaybackSyncCommand = ID_MIDI_PLAYBACK_SYNCHRONISATION;
constexpr int32_t kPlaybackSyncUndoId = IDS_PLAYBACK_SYNC_UNDO;
constexpr int kFrameRateFirstString = IDS_FRAME_RATE_FIRST;
constexpr uint16_t kPlaybackSyncStaffList = 65400;

enum : int {
    kSyncMode1Radio = 3,
    kSyncMode2Radio = 4,
    kSyncMode4Radio = 5,
    kSyncMode3Radio = 6,
    kSyncFlag13Check = 7,
    kSyncFlag12Check = 8,
    kSyncStaffRadio = 9,
    kSyncNoStaffRadio = 10,
    kSyncStaffCombo = 12,
    kSyncFlagOnRadio = 14,
    kSyncFlagOffRadio = 15,
    kFrameRateCombo = 22,
    kStartOffsetField = 25,
    kCounterTimeBField = 28,  // the value at 16
    kCounterTimeAField = 31,  // the value at 12
};

// Bits of the options' flag word the dialog shows.
constexpr uint16_t kPlaybackSyncFlagBit13 = 0x2000;
constexpr uint16_t kPlaybackSyncFlagBit12 = 0x1000;

struct PlaybackSettingsData {
    HWND dialog = nullptr;
    PlaybackOptions options;
    int16_t syncStaff = -1;
    DlgValueCombo staffCombo;
    DlgValueCombo rateCombo;
};

// Runs the dialog on the current document; true on OK.
bool DoPlaybackSettingsDialog(HWND parent);
INT_PTR PlaybackSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
