// Moving the ends of the edited smart shape by a point: an entry-attached
// end keeps its entry and takes an offset from where the entry gives it its
// point; a measure-attached end takes the staff measure and the moment
// under the point with what the moment does not account for as its offset;
// the right end of a new entry-attached shape finds the next note entry by
// itself. The SSEDIT members these serve are declared with the edit state.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/shapetools/smart_shape_edit_lists.h"
#include "velmar/shapes/poly_curve.h"
#include "win32/wintypes.h"

class ENTREPORT;
class SMARTSHAPE;
class UpdateRectList;
struct IMTRACKER;
struct SmartShapeAttachPoint;
struct SsTermSeg;

// A staff's size percent as the divisions below read it: one that is not
// positive (a cell not laid out) counts as 100.
float UsablePercent(float percent);

// The end-point offset (VVPU at 100 %) that puts an end at `point` (page
// VVPU) from its attachment point, at the staff's horizontal and vertical
// percents: x and y each back to 100 %, rounded half away from zero (y
// relative to an attachment point already at 100 % when it says so), then
// x brought to the vertical scale.
EPOINT EntryEndOffset(const SmartShapeAttachPoint& attach, EPOINT point, float xPercent, float yPercent);

// The page point of a device point, times the current drawing scale over
// 100, rounded half away from zero.
EPOINT DevicePointToScaledPage(POINT device);

// The moment (VDU) under a page x (VVPU) in the tracker's measure: left of
// the first drawn entry that entry's moment with the distance to it (a
// negative overflow), right of the last drawn entry likewise; in between the
// measure's own conversion, a negative moment becoming the overflow. The x
// is brought back to 100 % of the tracker's horizontal percent first.
int32_t MeasureXToVdu(const IMTRACKER& tracker, int32_t x, int32_t* overflow);

// Re-anchors a measure-attached end at the device point: the cell of the
// end's staff under the point in the system (and page, when not 0), the
// moment and overflow there, and the height over the cell's reference
// line. A vertical pointer move that rounding would swallow still moves the
// end one unit. The cell's system, 0 when there is none (nothing changes).
int16_t PlaceEndAtPoint(SsTermSeg& group, POINT reference, POINT point, int16_t system, int32_t flag,
                        int16_t page);

// The drawn note (when the end names one) or entry of an end goes into the
// list; false in quiet mode or when the end is not drawn.
bool AddEndTarget(const SMARTSHAPE& shape, bool left, UpdateRectList& list);

// The search of the automatic right end: the entry reports of the left
// end's staff, in order, from the left end's measure through the next one.
// Nothing before the start entry is taken, nor the start entry itself; the
// first note entry after it is.
class AUTO_ATTACH_DATA : public IterateEntryRptFunctor {
public:
    AUTO_ATTACH_DATA(int32_t start, bool wantNote, int16_t noteIndex)
        : startEntry(start), wantNote(wantNote ? 1 : 0), noteIndex(noteIndex)
    {
    }
    // Answers whether to go on.
    virtual bool Visit(const ENTREPORT& report, int16_t measure);
    bool OnEntryReport(const ENTREPORT& report) override { return Visit(report, 0); }

    uint8_t foundStart = 0;
    int32_t startEntry = 0;
    int16_t wantNote = 0;
    int16_t noteIndex = 0;
    int32_t foundEntry = 0;
    int16_t foundMeasure = 0;
    int16_t foundNote = 0;
};
