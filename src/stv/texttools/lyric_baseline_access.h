// The lyric tool's view of the lyric baseline strip beside the music view:
// the offset a new syllable is given, the baseline's height for typing,
// and keeping the strip on the staff the tool works on.
#pragma once

#include <cstdint>

// The strip's own offset (VVPU) that a syllable assigned by a click gets as
// its vertical offset; 0 while the strip has never been moved.
int32_t GetLyricBaselineOffset();
// The baseline's height on the page in the strip's cell.
int32_t GetBaselineWindowPageY();
// The strip shows no highlighted level (when it is open).
void ClearBaselineWindowMark();
// The strip moves beside the tracker's staff (when it is open).
void AttachBaselineWindow(int32_t trackerIndex);
void CloseBaselineWindow();
