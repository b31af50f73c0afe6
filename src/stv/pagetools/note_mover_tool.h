// The note mover tool in the score window: the music of the current layer
// of one staff measure dragged onto another staff measure goes there,
// taking the place of that measure's music in the layer; with Ctrl held at
// the press it is copied and the first measure keeps its music.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/music_point.h"
#include "win32/wintypes.h"

struct TM_MOUSECLICK_DATA;

// Moves (or with `copy` copies) the whole layer (0..3) of the source cell
// onto the destination cell as one undo step, and redraws. False when a
// cell has no staff or the mover could not run; nothing is changed then.
bool MoveLayerBetweenCells(const STVMUSICPOINT& source, const STVMUSICPOINT& destination, int16_t layer, bool copy);
// A press of the tool: the drag that follows is tracked to its release.
// False when the press hit no staff measure.
bool NoteMoverMouseDown(const TM_MOUSECLICK_DATA& click);
bool NoteMoverToolProc(int32_t message, LPARAM data);
