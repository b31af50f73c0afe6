// Smart shapes in region edits: the measure-attached shapes lying inside a
// region copied to another region, the shapes of a region deleted, and the
// entry-attached shapes that follow their entries when entries are copied
// in a batch.
#pragma once

#include <cstdint>

#include "velmar/entry/smart_shape.h"
#include "velmar/util/stvlist.h"

struct EREGION;

// Whether a measure-attached shape whose mark was found in `measure` lies in
// the region: it starts in that measure at or after the region's start there,
// on a staff slot of the region, and ends on the same slot no later than the
// region's end.
bool SmartShapeLiesInRegion(const SMARTSHAPE& shape, const EREGION& region, int16_t measure);

// Copies each measure-attached shape lying in the source to the same place
// relative to the destination's start point, on the staff of the
// destination's start slot. The shapes are gathered before any is copied, so
// a destination overlapping the source never copies a copy. The number of
// shapes copied.
int32_t CopyRegionSmartShapes(const EREGION& source, const EREGION& destination);

// Deletes the shapes of the region's entries (slurs with `slurs`, the others
// with `otherEntryShapes`) and, with `measureShapes`, the measure-attached
// shapes lying in the region; then every measure's smart-shape flag says
// whether marks remain. Slots are scanned until the first without a staff.
// The number of shapes deleted.
int32_t DeleteRegionSmartShapes(const EREGION& region, bool slurs, bool otherEntryShapes, bool measureShapes);

// One end of a shape copy: the copied entry and where it lies; an entry
// number of 0 is not set.
struct SmartShapeCopyTarget {
    int32_t entry = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t noteId = 0;

    bool IsSet() const { return entry != 0; }
};

struct SmartShapeCopyItem {
    int16_t shapeNum = 0;
    SmartShapeCopyTarget left;
    SmartShapeCopyTarget right;
};

// Entry-attached shapes follow their entries when entries are copied: while
// a batch is open each copied entry names its copy; a shape whose two ends
// were both copied is created between the copies when the outermost batch
// ends. A shape with only one end copied is dropped.
class SmartShapeCopyBatch {
public:
    void Begin() { ++nesting; }
    // Ignored when no batch is open; the outermost End flushes. The number
    // of shapes the flush created (0 for an inner End).
    int32_t End();
    // Records that entry `source` was copied as `dest` at (staff, measure,
    // noteId); nothing while no batch is open. Always true.
    bool NoteEntryCopy(int32_t source, int32_t dest, int16_t staff, int16_t measure, int16_t noteId);
    // Creates the shapes whose two ends are known (slurs only with
    // copySlurs, other shapes only with copyOtherShapes), then empties the
    // list. The number of shapes created.
    int32_t Flush();

    int16_t nesting = 0;
    STVLIST<SmartShapeCopyItem> items;
    uint8_t copySlurs = 1;
    uint8_t copyOtherShapes = 1;
};
