// Controls a dialog declares in a static table: which of them the dialog
// keeps as records (for anchoring, trees and headers), a toolbar with its
// buttons and tips, icons shown in static controls, and rich-edit fields
// whose keys the dialog filters. Entries hold window-independent values
// only; the records made from them hold the windows.
#pragma once

#include <cstdint>

#include "kinetica/toolkit/plugin_dialog.h"
#include "win32/commctrl.h"

namespace kinetica {

// Entry kinds beyond the control kinds: toolbar separators and spaces.
constexpr ControlKind kKindSeparator = FourChar("sepa");
constexpr ControlKind kKindSpace = FourChar("spce");
constexpr ControlKind kKindFlexibleSpace = FourChar("flsp");

// Entry flags beyond the record flags.
constexpr uint32_t kSpecToolbarButton = 1u << 24;
constexpr uint32_t kSpecToolbarWraps = 1u << 25;
constexpr uint32_t kAnchorAll = kRecordStretchWidth | kRecordAnchorRight | kRecordStretchHeight | kRecordAnchorBottom;

// A table ends with an entry of kind 0.
struct ControlSpec {
    int32_t id = 0;
    // A toolbar button's icon id (0: none); a picture's pointer to its
    // 16-bit icon id.
    intptr_t data = 0;
    ControlKind kind = 0;
    uint32_t flags = 0;
    int32_t labelStringId = 0;
    // A toolbar's string whose ':'-separated parts are its buttons' tips.
    int32_t tipStringId = 0;
};

// After the dialog's window and controls exist (after embedding pages).
void RegisterDialogControls(PluginDialog& dialog, const ControlSpec* table);
void CreateDialogToolbar(PluginDialog& dialog, const ControlSpec* table);
void SetToolbarTips(PluginDialog& dialog, int32_t stringId);
KnString GetToolbarItemTip(PluginDialog& dialog, int32_t commandId);
// Answers a toolbar's tool-tip request with its button's tip, at most 79
// characters.
void FillToolbarTipRequest(PluginDialog& dialog, NMTTDISPINFOA& request);

// The get-message hook the rich-edit fields need: it passes every message
// on. Installed once per thread, removed when the library ends.
LRESULT CALLBACK PassOnMessageHook(int code, WPARAM wParam, LPARAM lParam);
void InstallPassOnMessageHook();
void RemovePassOnMessageHook();

}  // namespace kinetica
