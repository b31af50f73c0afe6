// The virtual-instrument setup dialog as the VST engine reaches it: the
// engine lights a slot's clip indicator when the slot's output was clamped.
// Nothing in the program gives the dialog a window or a glue yet, so it shows
// nothing.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class VSTAUSetupGlue;

class SCVSTAUSetupDialog {
public:
    // Instrument slot 0-7; nothing without a window.
    void ShowSlotClip(int32_t slot, bool on);
    void ShowMasterClip(bool on);
    HWND GetWindow() const { return window; }
    VSTAUSetupGlue* GetGlue() const { return glue; }

private:
    HWND window = nullptr;
    VSTAUSetupGlue* glue = nullptr;
};

// The program-wide dialog object, built on first use; it may have no window.
SCVSTAUSetupDialog& GetVstSetupDialog();
