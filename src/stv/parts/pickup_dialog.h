// The pickup dialog: the user chooses the upbeat of measure 1 among the
// durations shorter than the first full measure, or none.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kPickupDialogId = IDD_PICKUP;
// The document menu's command that runs the dialog.
constexpr unsigned kPickupCommand = ID_DOCUMENT_PICKUP_MEASURE;
constexpr int kNoPickupButton = 37;
constexpr int32_t kPickupTooLongMessage = IDS_PICKUP_TOO_LONG_MESSAGE;
constexpr int32_t kUndoSetPickup = 5900;
constexpr int32_t kUndoRemovePickup = 5901;
// The dialog's end value for OK without a pickup.
constexpr int32_t kPickupDialogNoPickup = -2;

// Runs the dialog and applies a changed pickup as one undoable edit,
// respacing measure 1 in the score and every part. True when the document
// has a pickup afterwards.
bool DoPickupDialog(HWND parent);

// The document command: the dialog over the main window.
void RunPickupCommand();
