// The repeat command: a dialog over the program-wide repeat settings, then
// the selection pasted again and again to the right and downwards from
// where it stands. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct RepeatPasteParams;

constexpr int32_t kRepeatPasteDialogId = IDD_REPEAT_PASTE;
// The Edit menu's command.
constexpr uint32_t kRepeatPasteCommand = ID_EDIT_REPEAT_PASTE;
// Items of the dialog: counting or filling across, and down.
constexpr int32_t kRepeatCountAcrossItem = 63557;
constexpr int32_t kRepeatFillAcrossItem = 63555;
constexpr int32_t kRepeatCountAcrossEdit = 63556;
constexpr int32_t kRepeatCountDownItem = 50339;
constexpr int32_t kRepeatFillDownItem = 50340;
constexpr int32_t kRepeatCountDownEdit = 50341;

// Edits the settings in the dialog; on OK they are written back, a count
// below 2 stored as 1, and true answered.
bool EditRepeatPasteParams(HWND parent, RepeatPasteParams* params);

// The whole command on the current selection: the settings asked for, then,
// from the menu (`fromClick` 0), the selection written into a clip of its
// own, so that what the user copied stays, and pasted repeatedly from the
// selection's place; after a drag-copy (`fromClick` 1) the second scrap
// clip, which the drag filled, is pasted repeatedly from the drop place.
// 0 when the dialog was cancelled or the selection is empty, else the
// paste's engine code or the failure to make the clip.
int32_t RunRepeatPasteDialog(HWND parent, int32_t fromClick);
