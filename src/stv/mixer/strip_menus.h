// The menus of the mixer's strips: the right button on a fader, dial or
// indicator offers to switch its setting on or off; the patch, channel and
// reverb-room buttons offer the General MIDI patches, the driver's output
// channels port by port and the rooms. Each
// menu changes the model only when an item is chosen. UI thread only.
#pragma once

#include <cstdint>

#include "win32/winuser.h"
#include "win32/wintypes.h"

class CBitCtrlBase;

// What a strip button posts to itself when pressed, so that its menu opens
// after the click is through: wParam is the button's control type.
constexpr UINT kMixerStripMenuMessage = WM_APP + 0x317;

// The on/off menu of the control's setting at `point` (the control's
// client coordinates); false, with no menu, for a type without a setting
// or a setting that does not apply to the row.
bool RunStripEnableMenu(CBitCtrlBase& control, HWND window, POINT point);
// A command of that menu: On or Off switches the control's setting (when it
// has one); false for an id the menu does not carry.
bool DoStripEnableCommand(CBitCtrlBase& control, int32_t command);
// The menu of a patch (23), channel (25) or reverb-room (31) button below
// the button; false when none opens (another type, a row of mixed patches
// or of mixed channels).
bool RunStripChoiceMenu(CBitCtrlBase& control, HWND window);
