// The wings a repeat sign's line may carry at its top and bottom: a straight
// wedge, or a fixed curved shape whose base follows the line's width. Both
// are filled outlines handed to the current graphics context.
#pragma once

#include <cstdint>

// The curved wing at the end (x, y) of a repeat line of `lineWidth`, all in
// 1/64 VVPU: its tip lies 45 VVPU plus 19/64 of the line width across
// (leftward: to the left) and 31.5 VVPU along (upward: up) from the end.
void DrawCurvedRepeatWing(int32_t x, int32_t y, int32_t lineWidth, bool upward, bool leftward);

// The straight wing at (x, y) (1/64 VVPU) of a line `lineWidth` wide with a
// wing `thickness` thick (1/64 VVPU), reaching `reach` VVPU across and `rise`
// VVPU along, 1.5 times each. Nothing when the reach is not positive (the
// wedge's slope divides by it).
void DrawStraightRepeatWing(int32_t x, int32_t y, int32_t lineWidth, int32_t thickness, int32_t reach, int32_t rise,
                            bool top, bool backward);
