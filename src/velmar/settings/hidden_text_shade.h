// The shade of hidden text and hidden items on the screen: how far (percent)
// their colour is lightened toward white. Key "HiddenTextShade" of section
// "Settings", default 100, read on first use.
#pragma once

#include <cstdint>

int32_t GetHiddenTextShade();
// Stores the shade clamped to 0..100 and writes the setting at once.
void SetHiddenTextShade(int32_t percent);
