// Editing and deleting an audio clip picked on the page. The clip editor is
// not built yet: both calls change nothing and answer false, so the callers
// count the action as handled without redrawing.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class ITEMREF;

// (owner frame or null, staff of the clip's cell, the clip's two key words)
// -> true when the clip changed.
bool EditAudioClip(HWND frame, int16_t staff, int16_t key1, int16_t key2);
bool DeleteAudioClip(const ITEMREF& item);
