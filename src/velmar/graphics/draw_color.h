// The current drawing colour: one program-wide colour reference (red in the
// low byte, black at start) that text and shapes are drawn in.
#pragma once

#include "win32/wintypes.h"

// Makes the colour current on the current graphics context unless it is
// current already (then false, and no context is asked); true when it was set.
bool SetDrawColor(COLORREF colour);
// Stores the current drawing colour into *colour (nothing for null).
void GetDrawColor(COLORREF* colour);
// The colour most recently made current through SetDrawColor.
void GetDrawColorInto(COLORREF* colour);
// Remembers the colour as current without asking any context; for the
// contexts' device colour slots.
void StoreDrawColor(COLORREF colour);

// Keeps the drawing colour of its construction and makes it current again
// when it goes out of scope.
class DrawColorGuard {
public:
    DrawColorGuard() { GetDrawColor(&saved); }
    ~DrawColorGuard() { SetDrawColor(saved); }
    DrawColorGuard(const DrawColorGuard&) = delete;
    DrawColorGuard& operator=(const DrawColorGuard&) = delete;

    COLORREF GetSaved() const { return saved; }

private:
    COLORREF saved = 0;
};
