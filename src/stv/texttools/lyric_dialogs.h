// The lyric tool's small dialogs: how the shift mode moves syllables, which
// lyric (kind and number) the tool works on, and the lyric window's two
// settings.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kShiftLyricsDialogId = IDD_SHIFT_LYRICS;
constexpr int32_t kChooseLyricDialogId = IDD_CHOOSE_LYRIC;
constexpr int32_t kLyricWindowOptionsDialogId = IDD_LYRIC_WINDOW_OPTIONS;
// The shift dialog's direction list (its first entry is right).
constexpr int32_t kShiftDirectionList = 1046;
// Controls of the shift dialog.
enum : int32_t {
    kShiftDirectionCombo = 6,
    kShiftToEndRadio = 7,
    kShiftToGapRadio = 8,
    kShiftRenumberRadio = 9,
};
// Controls of the choose-lyric dialog.
enum : int32_t {
    kChooseVerseRadio = 5,
    kChooseChorusRadio = 6,
    kChooseSectionRadio = 7,
    kChooseNumberEdit = 9,
};
// Controls of the lyric window options.
enum : int32_t {
    kOptionsShiftOnDeleteBox = 3,
    kOptionsShiftOnInsertBox = 4,
};

// OK keeps the method and direction for the shift mode; true for OK.
bool RunShiftLyricsDialog(HWND parent);
// The kind (assignment tag) and number shown and, on OK, chosen.
bool RunChooseLyricDialog(HWND parent, uint16_t* kind, uint16_t* number);
// OK writes both lyric window settings from the boxes.
bool RunLyricWindowOptionsDialog(HWND parent);
