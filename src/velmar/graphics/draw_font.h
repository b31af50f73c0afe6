// Font choice on the current graphics context: the draw font, fonts of a
// kind from the document's default-font table, and the width of the
// reference notehead that each context caches.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"
#include "win32/wingdi.h"

// Makes the spec the current font of the current graphics context (realised
// when text is next measured or drawn).
void SetDrawFont(const FONTSPEC& spec);
// The same with entry `kind` of the default-font table.
void SetDrawFontOfKind(int32_t kind);

// The font kind whose music font the cached symbol width is measured in.
constexpr int32_t kNoteMusicFontKind = 24;

// Realises the document font at the point size on the current graphics
// context's device (a device is acquired for the call; a PostScript output
// gets no selection) and copies its text metrics out; the context's whole
// font state is put back afterwards, with its font in the device again.
// False when the font could not be realised (no context or device, no
// definition).
bool QueryRealisedFontMetrics(int16_t font, int16_t pointSize, TEXTMETRICA* out);
