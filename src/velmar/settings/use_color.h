// Colour display: the "UseColor" key of the colour settings. While it is on,
// drawing uses element and helper colours; off, everything is drawn in the
// current colour. Off at start.
#pragma once

bool UseColor();
void SetUseColor(bool on);
