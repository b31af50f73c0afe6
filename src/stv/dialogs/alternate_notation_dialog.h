// The dialog that edits a staff's alternate notation: which of the six
// alternate styles a layer shows instead of ordinary notes, the layer, and
// the switches saying which elements stay visible. It works on a copy and
// writes back only on OK. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/alternate_notation.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kAlternateNotationDialogId = IDD_ALTERNATE_NOTATION;
constexpr int32_t kAlternateNotationLayerCombo = 19;
constexpr int32_t kAlternateNotationLayerList = 4043;

// The radio button that stands for a style (0 to 6), and back (-1 for an
// item that is no style button).
int32_t AlternateNotationRadioForStyle(uint32_t style);
int32_t AlternateNotationStyleForRadio(int32_t radio);
// The check box of option n (0-based: the eleven switches, then the slash
// and exact-beat settings); 0 outside 0..12.
int32_t AlternateNotationOptionBox(int32_t n);

// Shows dialog 104 over `info`; true, with `info` replaced, on OK.
bool RunAlternateNotationDialog(AltNotationInfo* info, HWND parent);
