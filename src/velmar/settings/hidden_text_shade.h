// The shade of hidden text and hidden items on the screen: how far (percent)
// their colour is lightened toward white. Key "HiddenTextShade" of section
// "Settings", default 100, read once on first use. A value set here is kept
// in 0..100; a value edited by hand in the settings file is used as it reads
// until the next set (the colour lightening copes with any value).
#pragma once

#include <cstdint>

// Loads once, then answers the stored value.
int32_t GetHiddenTextShade();
// Loads once, stores the shade clamped to 0..100 and writes it at once.
void SetHiddenTextShade(int32_t percent);
// The settings-file read (default 100) and write of the stored value.
void LoadHiddenTextShade();
void SaveHiddenTextShade();
