// The font of the current graphics context.
#pragma once

#include <cstdint>

#include "velmar/util/fontspec.h"
#include "win32/wingdi.h"

// Makes the spec the current font of the current graphics context (realised
// when text is next measured or drawn).
void SetDrawFont(const FONTSPEC& spec);

// Realises the document font at the point size on the current graphics
// context (a device is acquired for the call) and copies its text metrics
// out; the context's font is put back afterwards. False when the font could
// not be realised (no context or device, no definition).
bool QueryRealisedFontMetrics(int16_t font, int16_t pointSize, TEXTMETRICA* out);
