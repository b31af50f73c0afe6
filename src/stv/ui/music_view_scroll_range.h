// The reach of the music view's scroll positions and its rulers, as the
// tools that push the page read them.
#pragma once

#include <cstdint>

// The largest vertical scroll position and page-bar position of the music
// view (its scroll range); 0 without a music view.
int32_t GetVertScrollRangeMax();
int32_t GetPageBarScrollMax();
// Both rulers of the music window repaint (nothing without rulers).
void UpdateMusicWindowRulers();
