// The font dialog of the dialog layer in its least form: a choice of font,
// size and effects answered by an installed chooser (the shell's font dialog,
// or a test's script). Without a chooser the dialog counts as cancelled and
// nothing changes.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

typedef bool (*FontDialogChooser)(HWND parent, int16_t* fontId, int16_t* size, uint16_t* effects, int32_t flags);
void SetFontDialogChooser(FontDialogChooser chooser);

// True with the chosen font in the in/out values; false (unchanged) when
// cancelled.
bool RunFontDialogFields(HWND parent, int16_t* fontId, int16_t* size, uint16_t* effects, int32_t titleId,
                         int32_t flags);

struct FONTSPEC;
// The same on a font spec. The sample text is what the dialog shows the
// font with; the least form passes it on to nothing.
bool RunFontDialogFontSpec(HWND parent, FONTSPEC* font, const char* sampleText, int32_t titleId, int32_t flags);
