// Redrawing part of the current music view: text editing erases what it
// drew by having the view draw that area again.
#pragma once

#include <cstdint>

#include "velmar/services/view_services.h"

// Redraws the part of the current music view inside the current clip of the
// graphics context. False without a music view (the request is counted).
bool RedrawMusicViewClipNow();
// How often a redraw was asked for in this run (for the callers' tests).
int32_t CountMusicViewClipRedraws();
