// The sample of a custom line that dialogs show: the line with its texts
// drawn level across a device rectangle, at the graphics state's current
// output. The dialog layer's one drawing of a line outside the score.
#pragma once

#include "win32/wintypes.h"

class CustomLine;

// From an eighth in to an eighth in from the sides, at half the height.
void DrawCustomLineSample(const CustomLine& line, const RECT& client);
