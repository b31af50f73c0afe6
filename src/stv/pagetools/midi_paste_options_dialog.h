// The MIDI paste options dialog: the two capture switches of pasted MIDI,
// kept with the import options.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kMidiPasteOptionsDialog = IDD_MIDI_PASTE_OPTIONS;
constexpr int kPasteExpressionCaptureCheck = 10;
constexpr int kPasteDialogCaptureCheck = 11;
// Opens the quantization settings.
constexpr int kPasteQuantizeSettingsButton = 12;

// True on OK, with both switches stored; false on Cancel, nothing changed.
bool RunMidiPasteOptionsDialog(HWND parent);
