// What a drag of a smart shape shows besides the shape: the entry or note
// an entry-attached end is attached to, and the region of measures a
// measure-attached shape spans (shown while Alt is held). Both are painted
// on the music view in the highlight colour and given back as device
// rectangles, so that a tracker can repaint them with its dragged area.
#pragma once

#include "stv/tools/smart_shape_edit.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

struct EREGION;

// The highlight of a region's cells painted; their device rectangles are
// appended to `rects` (may be null). The number of rectangles.
int32_t RedrawShapeRegion(const EREGION& region, STVLIST<EHRECT>* rects);
// The device rectangle of the entry (or the note, when the end names one)
// that the active end of the state's shape is attached to; false when the
// end is not on an entry or its entry is not drawn.
bool ActiveEndAttachmentRect(const SSEDIT& state, EHRECT* out);
// That rectangle painted in the highlight colour and appended to `rects`
// (may be null); false when there is none.
bool HighlightActiveEndAttachment(const SSEDIT& state, STVLIST<EHRECT>* rects);
// The state's ends attach to entries: not a middle segment, and either an
// entry-attached shape or a lyric shape whose end names no syllable.
bool HasAttachedEnds(const SSEDIT& state);
