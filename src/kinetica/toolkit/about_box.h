// The plug-in's About box: what it is, closed by OK.
#pragma once

#include "kinetica/toolkit/plugin_dialog.h"

namespace kinetica {

constexpr int32_t kAboutTemplate = 103;

// Runs the box over the parent unless it is open already.
void ShowAboutBox(HWND parent);
PluginDialog& AboutBoxDialog();

}  // namespace kinetica
