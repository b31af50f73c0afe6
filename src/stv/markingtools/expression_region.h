// Two entry points of the expression tool that decide which expression is
// placed: a rectangle dragged over several staves places the same
// expression on every staff of it at its start, each copy as far from its
// own staff as the drag point was from the first; a metatool key (a letter
// or digit held during a click) is bound to one expression definition.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct TM_MOUSECLICK_DATA;

// An expression as the selection dialog hands it over: its id and record
// type (241 text, 235 shape expression definition).
struct ExpressionReference {
    int16_t id = 0;
    uint16_t type = 241;
};

// The rectangle (window coordinates) as a region; the expression of the
// held metatool key, else the one the selection dialog gives, placed over
// it in one undo step.
void PlaceExpressionOverRegion(const TM_MOUSECLICK_DATA& click, const RECT& rectangle);
// The same over a region already made; a region that starts at the end of
// a measure starts at position 0 of the next one.
struct EREGION;
void PlaceExpressionInRegion(const TM_MOUSECLICK_DATA& click, EREGION region);
// Binds the key to the expression given, or to the one the user picks in
// the selection dialog when none is; the expression leaves every other key.
void AssignExpressionMetatool(uint16_t key, const ExpressionReference* reference);
