// Shape lists: stored lists of bracket items (detail record 1029, keyed by
// list id and 0, one 10-byte item per incidence) that an ossia frame, a
// shape expression or a staff group draws beside itself; and the drawing of
// one bracket shape of a built-in kind.
#pragma once

#include <cstdint>

constexpr uint16_t kShapeListTag = 1029;

// One bracket item. A staff group's bracket words (bracID .. bracFlag) have
// the same layout and are drawn by the same operation; the bracket list
// editor knows the item as BRACKETREC.
struct ShapeListItem {
    int16_t style = 0;     // bracket kind 1 to 9; any other value draws nothing (0 ends an edited list)
    int16_t dx = 0;        // added to the x position
    int16_t dyTop = 0;     // added to the top
    int16_t dyBottom = 0;  // added to the bottom
    uint16_t flags = 0;    // not read by the drawing (a group reads its bit 0)

    // Draws the item; answers its right edge, or x when it lies outside the
    // area being updated.
    int32_t Draw(int32_t top, int32_t bottom, int32_t x, int32_t flag) const;
};
static_assert(sizeof(ShapeListItem) == 10);

using BRACKETREC = ShapeListItem;

// Draws every stored item of the list; answers the largest right edge
// drawn, at least 0.
int32_t DrawShapeListAt(int16_t listId, int32_t top, int32_t bottom, int32_t x, int32_t flag);
// Builds one bracket shape and draws it; answers x plus its width.
int32_t DrawShapeDefAt(int32_t kind, int32_t top, int32_t bottom, int32_t x, int32_t flag);
