// The smart shapes a staff system shows, found through the measure marks of
// its measures: one list element per shape, with the shape loaded, drawn in
// groups (measure-attached shapes before the music, entry-attached and lyric
// shapes after it). Staff measures that mirror another measure's music show
// that music's entry-attached shapes too, moved to the mirroring cell.
#pragma once

#include <cstdint>
#include <functional>

#include "velmar/reports/smart_shape_reports.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/util/stvlist.h"

struct IMTRACKER;
struct StaffSpec;
class ENTREPORT;

// How a shape's mark was found in the range: without centre shape, with a
// centre shape in the range's first measure, with one in a later measure.
// The smallest kind of a shape is the one kept.
enum : int32_t {
    kSmartShapeListPlain = 1,
    kSmartShapeListCentreFirst = 2,
    kSmartShapeListCentreLater = 3,
};

// The groups of shapes a drawing pass asks for.
enum : uint32_t {
    kSmartShapeGroupMeasure = 0x1,  // measure-attached, not lyric
    kSmartShapeGroupEntry = 0x2,    // entry-attached
    kSmartShapeGroupLyric = 0x4,    // lyric hyphens and word extensions
    kSmartShapeGroupAll = 0x7,
};

struct SS_LIST_ELEM {
    int16_t shapeNum = 0;
    int16_t centerShapeNum = 0;
    int16_t measure = 0;  // where the mark was found
    int32_t kind = 0;
    SMARTSHAPE shape;
};

class SmartShapeList;
// Whether a mark of a shape goes into the list: (system, the list being
// built, first measure, last measure, shape id, centre-shape number).
using SmartShapeListFilter =
    std::function<bool(int16_t, const SmartShapeList&, int16_t, int16_t, int16_t, int16_t)>;

class SmartShapeList : public STVLIST<SS_LIST_ELEM> {
public:
    // Every measure of the span.
    SmartShapeList& Build(const SmartShapeSystemSpan& span) { return BuildRange(span, 0, 0, nullptr); }
    // The measures first .. last of the span (0: the span's own first or
    // last measure; both kept inside the span). One element per shape that
    // still loads, sorted by shape id, each with its smallest kind.
    SmartShapeList& BuildRange(const SmartShapeSystemSpan& span, int16_t first, int16_t last,
                               const SmartShapeListFilter& filter);
    // Appends an element with an empty shape; false when memory is refused.
    bool AddElement(int16_t shapeNum, int16_t centerShapeNum, int32_t kind, int16_t measure);
    // Each element of the groups, in list order; nothing while draw flag
    // 0x4 is clear.
    void DrawAll(uint32_t groups) const;
    // One element's segment on the span's system, unless its group is not
    // asked for, the system has no tracker of its start staff, both its
    // staves are hidden, its entries lie on layers the staves do not show,
    // or it is a lyric shape on a staff that hides lyrics.
    void DrawElement(const SS_LIST_ELEM& element, const SmartShapeSystemSpan& span, uint32_t groups) const;

    const SmartShapeSystemSpan& GetSpan() const { return span; }

private:
    SmartShapeSystemSpan span;
};

// Whether the shape belongs to one of the groups (all three: every shape).
bool SmartShapeInDrawGroup(const SMARTSHAPE& shape, uint32_t groups);
// Whether the staves at the shape's ends show it: not when both are hidden;
// for an entry-attached shape, not when either end's entry lies on the layer
// the staff's alternate notation names while the staff hides that layer's
// markings, or on another layer while it hides the other layers' markings;
// a lyric shape not when its start staff hides lyrics.
bool SmartShapeShownOnStaves(const SMARTSHAPE& shape, const StaffSpec& startSpec, const StaffSpec& endSpec);

// Calls back for each shape of the span's list, in list order, until the
// callback answers false; false when it stopped the walk.
using SmartShapeRangeCallback =
    bool (*)(const SmartShapeSystemSpan& span, int16_t shapeNum, int16_t centerShapeNum, void* context);
bool ForEachSmartShapeInRange(const SmartShapeSystemSpan& span, SmartShapeRangeCallback callback, void* context);

// Which shapes were already drawn into which mirroring staff and measure
// while one system is drawn.
struct MIRROR_SS_LIST_ELEM {
    int32_t shapeId = 0;
    int16_t staff = 0;
    int16_t measure = 0;

    bool operator==(const MIRROR_SS_LIST_ELEM&) const = default;
};

// The entry-attached shapes of the mirroring cells of the span's system
// (trackers flagged as showing another measure's frames whose options keep
// the shapes), each drawn once per staff and measure; nothing while draw
// flag 0x4 is clear. The number of shapes placed.
int32_t DrawMirroredSmartShapes(const SmartShapeSystemSpan& span);
// The shapes marked on the report's entry, mirrored into the tracker's cell.
void MirrorEntryShapes(const IMTRACKER& tracker, const ENTREPORT& report, STVLIST<MIRROR_SS_LIST_ELEM>& list,
                       const SmartShapeSystemSpan& span);
// Moves the shape's ends so that the end on entry `entry` lies in (staff,
// measure), the other keeping its distance in measures and staff slots (of
// the score's list); false when the shape does not load or a slot has no
// staff.
bool MirrorShapeEnds(SMARTSHAPE& shape, int32_t entry, int16_t staff, int16_t measure);
// Draws the moved shape once per (shape, left staff, left measure): its
// whole, first or last segment (a middle segment is not drawn in a
// mirroring cell). True when it was new to the list.
bool MirrorShape(int16_t shapeId, int32_t entry, int16_t staff, int16_t measure, STVLIST<MIRROR_SS_LIST_ELEM>& list,
                 const SmartShapeSystemSpan& span);
