// The rules of a drag of selected measures: whether a drop may insert new
// measures (the program-wide switch and the tools that forbid it), the move
// threshold, whether a release is a drop, which cells a drop fills, and the
// cursor display count that the insert cursor leaves behind.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct EREGION;
struct STVMUSICPOINT;

// Drag modes: the feedback types used on each side of the drag.
constexpr int32_t DMODE_SOURCE = 0;
constexpr int32_t DMODE_TARGET = 2;
// More than this many pixels wide or high is a move.
constexpr int32_t kDragMoveThreshold = 5;
// The cursor of an inserting drag (an arrow with a plus sign).
constexpr int kInsertDragCursorId = 121;

// True exactly for the target side with the insert key down while the
// switch is on and the current tool allows it; the third argument does not
// change the answer.
bool IsInsertAllowed(int32_t mode, bool insertKey, bool unused);
// Sets the switch; its previous value.
bool SetDragInsertEnabled(bool on);
// False in the mirror tool's second mode and the MIDI tool's first mode.
bool DragInsertToolAllows();
bool RectMovedBeyondThreshold(const RECT& rect);

// What a release decides: a drop needs a move, a hit outside a
// multimeasure rest, and a point other than the source's start, another
// window or Alt.
bool IsMeasureDrop(bool moved, bool hit, bool inMultiMeasureRest, bool sameAsSourceStart, bool otherWindow,
                   bool alt);
// The cells a drop at the hit fills: as many whole measures as the source
// for a column drop, else the source's duration from the hit; the slots
// reach down by the source's slot span. Empty for no hit or a multimeasure
// rest.
void DropTargetRegion(EREGION* target, const EREGION& source, const STVMUSICPOINT* hit, bool inMultiMeasureRest,
                      bool columnDrop);

// Brings the cursor display count back to 0 (shown once more while it is
// negative, hidden while it is positive).
void RestoreCursorDisplayCount();
