// Element colours: with colour display on, a score element is drawn in the
// colour of its kind from a table of 26 colours (kinds 0..25; 9999 means no
// kind), optionally replaced by the colour of the current layer (layer
// colouring) and optionally lightened by the hidden-text shade. With colour
// display off every element is drawn in the window-text colour.
//
// Colours are 32-bit values with red in the low byte, then green and blue.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr int32_t kElementColorCount = 26;
constexpr int32_t kElementKindNone = 9999;

// Element kinds the drawing code names.
enum : int32_t {
    kElementColorLayerFrame = 4,   // takes the current layer's colour under layer colouring
    kElementColorByFlags = 6,      // takes the layer colour its flags name under layer colouring
    kElementColorLayerEntry = 9,
    kElementColorPageOssia = 14,
    kElementColorMeasureOssia = 15,
    kElementColorPlaybackCursor = 19,
    kElementColorLayerItem = 22,
};

// The table. A kind outside 0..25 is ignored when stored; the counted forms
// copy min(count, 26) colours and answer the number copied.
void SetElementColorTableEntry(int32_t kind, COLORREF colour);
int32_t SetElementColorTable(const COLORREF* colours, int32_t count);
int32_t GetElementColorTable(COLORREF* colours, int32_t count);
// Puts the defaults back (start-up state): table, switches and colours.
void ResetElementColors();

// The colour of a kind. Under layer colouring kind 6 with flags 0..3 takes
// table entry `flags`. With colour display off, for kind 9999 and for a kind
// outside the table the answer is the window-text colour; with applyShade
// it is lightened by the hidden-text shade. GetElementTableColor answers as
// if colour display were on.
void GetElementColor(COLORREF* out, int32_t kind, bool applyShade, int16_t flags);
void GetElementTableColor(COLORREF* out, int32_t kind, bool applyShade, int16_t flags);
// Makes the colour of a kind the drawing colour. With colour display off only
// applyShade matters: the current drawing colour is lightened and set again.
void SetElementColor(int32_t kind, bool applyShade, uint16_t flags);
// As SetElementColor with colour display on: under layer colouring kinds 4,
// 9 and 22 take the current layer's colour and kind 6 the layer colour its
// flags name; kind 9999 and a kind outside the table take the default
// element colour (black).
void SetElementColorEx(int32_t kind, bool applyShade, uint16_t flags);

// Types 0 and 1 the system highlight colour, 2 light grey, 4 white, any
// other black.
void GetSelectionColor(COLORREF* out, int32_t type);
// With apply: colour display becomes `on` and the PostScript context writes
// colour or not; answers apply.
bool SetPostScriptColorMode(bool on, bool apply);
bool GetColorDisplay();
bool GetLayerColoring();
void SetLayerColoring(bool on);
// The second colour switch: items a caller marks take a colour of their
// own (off at start-up).
bool GetMarkedItemColoring();
void SetMarkedItemColoring(bool on);

// Each channel moved toward white by percent (truncating): 100 or more gives
// white, 0 or less the colour unchanged.
COLORREF LightenColor(COLORREF colour, int32_t percent);
// The colour set on the screen context blended toward white by percent.
void BlendWithScreenColor(COLORREF* out, int32_t percent);
