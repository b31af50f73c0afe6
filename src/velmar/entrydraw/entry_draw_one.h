// The parts of drawing one entry that stand on their own: the stem of an
// entry drawn alone and its augmentation dots. EntryDrawCtx::DrawEntry
// calls them in its fixed order.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

class TENTRY;
struct ViewPosition;

// The stem and flags of an entry drawn alone (shorter than a whole), after
// the entry's stem alteration (detail 1066: vertical adjusts in words 0 and
// 1, the horizontal bytes in word 4) has moved its ends and offsets.
void DrawUnbeamedStem(const ViewPosition& position, TENTRY& entry, int32_t beamThickness, ERECT* stemRect,
                      ERECT* flagRect);
// The augmentation dots of each note from startX (VVPU, measure-relative),
// bottom note first: a note on a line puts its dot in the space above (or
// below for stem-down voice-2 notes), a second's dot moves down rather than
// share a space. The x right of the last dot drawn without offsets; startX
// when the duration has no dots.
int32_t DrawEntryDots(const TENTRY& entry, int32_t startX, bool alone, int32_t noteheadWidth, ERECT dotRects[12]);
