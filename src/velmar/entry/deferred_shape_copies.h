// Smart shapes that follow copied entries. A shape ends on two entries that a
// region operation copies at different moments, so the first copied end is
// kept pending until the other end is copied; then the new shape is made on
// the two copies. Copies happen only inside a batch of entry updates; what is
// still pending when the outermost batch ends is dropped.
#pragma once

#include <cstdint>

#include "velmar/entry/smart_shape.h"
#include "velmar/util/stvlist.h"

class LTGRAF;
class TENTRY;

struct PendingShapeCopy {
    int16_t shapeId = 0;            // the source shape
    int32_t sourceEntryNumber = 0;  // the entry whose copy supplied the first end
    int16_t pendingNoteId = 0;      // the note id of the source shape's other end (0 = entry)
    ShapeEndPoint newLeft;          // the end not yet placed has entry number 0
    ShapeEndPoint newRight;

    // Creates the copy this item describes: the shape, its entry marks and
    // one measure mark (with centre shape when the source has one) per
    // measure it spans.
    void CreateShape() const;
};

class DeferredShapeCopies {
public:
    void CopyEntryShapes(int16_t sourceStaff, int16_t sourceMeasure, const TENTRY& source, TENTRY& dest, LTGRAF& frame,
                         int16_t destStaff, int16_t destMeasure, bool add);
    void CompletePending(int16_t shapeId, const TENTRY& source, TENTRY& dest, int16_t destStaff, int16_t destMeasure,
                         LTGRAF& frame, bool* found);
    void AddPending(int16_t shapeId, const TENTRY& source, const ShapeEndPoint& left, const ShapeEndPoint& right,
                    const TENTRY& dest, int16_t destStaff, int16_t destMeasure);
    void Flush();

    int16_t nesting = 0;
    STVLIST<PendingShapeCopy> pending;
};

// The process-wide batch.
DeferredShapeCopies& GetDeferredShapeCopies();

void BeginDeferredEntryUpdates();
// Ignored at nesting 0; the outermost end settles the pending copies.
void EndDeferredEntryUpdates();

// The index of the entry's note whose origin is that note of that entry; -1.
int16_t FindCopiedNote(const TENTRY& entry, int16_t sourceNoteId, int32_t sourceEntryNumber);
// Removes the entry's own shapes (and the shape flag of their other ends in
// the frame); true when one was deleted.
bool DetachEntryShapes(TENTRY& entry, LTGRAF& frame);
