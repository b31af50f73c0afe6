// The selection region: a range of staff slots of one instruments-used list
// crossed with a span of time from a start point to an end point. Tools, copy
// and paste, playback, the measure operations, plug-ins and clip files all pass
// regions around; the current selection is one of them.
//
// The layout is fixed: 28 bytes, packed, the same on the plug-in interface and
// in clip files (two 10-byte points, then the two 32-bit edge anchors).
//
// Most operations take the start point's list word as the list of both points.
// The start of a measure is 0, except for measure 1 of a document with a
// pickup, where the music begins later.
//
// The type is the records' (a document's row keeps its selection); its
// members are defined in layout/eregion.cpp.
#pragma once

#include <cstdint>

#include "velmar/records/measure_position.h"
#include "velmar/util/music_point.h"

// Edge anchors: which edge keyboard extension moves.
enum : int32_t {
    kRegionAnchorStartEdge = 0,  // horizontally the left edge, vertically the top slot
    kRegionAnchorNone = 1,
    kRegionAnchorEndEdge = 2,    // horizontally the right edge, vertically the bottom slot
};

// The reserved list paired with the score's list 0: one or two leading slots
// that are not notated staves, then the staves of list 0.
constexpr uint16_t kAllStavesIUList = 65400;

#pragma pack(push, 1)

// Where a measure's music begins: 0, or later in measure 1 of a document
// with a pickup.
int32_t MeasureStart(int16_t measure);

struct EREGION : STVREGION {
    int32_t horzAnchor = kRegionAnchorNone;
    int32_t vertAnchor = kRegionAnchorNone;

    // Empty, anchors 1.
    EREGION() = default;
    // Empty, anchors 1, then Set.
    EREGION(uint16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
            int16_t endMeas, int32_t endPos);

    // Both points in `list`, their slots those of the staves in it (any slot
    // kind; 0 when absent); anchors 1.
    void Set(uint16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
             int16_t endMeas, int32_t endPos);
    // Both points zero, anchors 1.
    void Clear();
    bool IsVelmarRegionEmpty() const;
    // Empty; or both points valid, different, and in the same list.
    bool IsValid() const;

    uint16_t GetIUList() const { return start.iuList; }
    int16_t GetStartSlot() const { return start.slot; }
    int16_t GetStartMeas() const { return start.measure; }
    int32_t GetStartVDU() const { return start.position; }
    int16_t GetEndSlot() const { return end.slot; }
    int16_t GetEndMeas() const { return end.measure; }
    int32_t GetEndVDU() const { return end.position; }
    // Writes both points' list words.
    void SetIUList(uint16_t list);
    void SetStartSlot(int16_t slot) { start.slot = slot; }
    void SetStartMeas(int16_t measure) { start.measure = measure; }
    void SetStartVDU(int32_t position) { start.position = position; }
    void SetEndSlot(int16_t slot) { end.slot = slot; }
    void SetEndMeas(int16_t measure) { end.measure = measure; }
    void SetEndVDU(int32_t position) { end.position = position; }
    // Slot, measure and position of one point; its list word is left alone.
    void SetStart(int16_t slot, int16_t measure, int32_t position);
    void SetEnd(int16_t slot, int16_t measure, int32_t position);
    // The point's slot, measure and position, with the region's list.
    void GetStartPoint(STVMUSICPOINT* out) const;
    void GetEndPoint(STVMUSICPOINT* out) const;

    // Both points reversed for data of the other byte order; the anchors are
    // left as they are.
    void SwapBytes();

    // The start (end) slot taken into another list: the staff at the slot,
    // looked up among the list's staves. With `nearest`, a staff the list
    // lacks is replaced by the first staff below (above) it in score order
    // that the list holds. 0 when none.
    int16_t GetStartSlotInIUList(uint16_t list, bool nearest) const;
    int16_t GetEndSlotInIUList(uint16_t list, bool nearest) const;
    // Re-expresses the slots in another list (0 where a staff is missing).
    // Nothing for a region of the score's list 0.
    void ConvertToIUList(uint16_t list);
    // In page view, a region whose list is a staff system it no longer lies
    // in is moved to page view's list.
    void FitToCurrentIUList();

    // Ranges are inclusive at both ends.
    bool ContainsPoint(const STVMUSICPOINT& point) const;
    bool OverlapsMeasures(int16_t first, int16_t last) const;
    // Compared in the current view's list.
    bool OverlapsSlots(uint16_t list, int16_t top, int16_t bottom) const;
    // Staff 0 (slot 0) answers true once the measure is inside; measure 0
    // skips the measure test.
    bool ContainsStaff(int16_t staff, int16_t measure) const;
    bool ContainsSlot(int16_t slot, int16_t measure) const;

    // The (source, destination) measure pairs of a measure-by-measure copy of
    // the region to the destination's measure, in an order that never
    // overwrites a source measure before it is read. Start with source 0 and
    // call until the answer is false.
    bool StepMeasuresForCopy(const STVMUSICPOINT& destination, int16_t* sourceMeasure,
                             int16_t* destinationMeasure) const;
    // The slots top to bottom; a 0 on one side takes the other's value. False
    // when both are 0.
    bool GetSlotRange(int16_t* top, int16_t* bottom) const;
    bool GetSlotRangeWithIUList(uint16_t* list, int16_t* top, int16_t* bottom) const;
    // The source slots and the destination point's list and slot; false when
    // the region has no slots or the destination no slot.
    bool GetCopyRanges(const STVMUSICPOINT& destination, uint16_t* list, int16_t* top, int16_t* bottom,
                       uint16_t* destinationList, int16_t* destinationSlot) const;
    // This region becomes the part of `source` in one measure; false, this
    // region unchanged, when the measure lies outside the source.
    bool ClipToMeasure(const EREGION& source, int16_t measure);
    // The first slot that is a notated staff (from slot 2 in a reserved list);
    // the scan's first slot when there is none.
    int16_t GetFirstUsableSlot() const;
    // Whole measures across every staff slot of the region's list.
    void ExpandToFullColumns();
    // End point after start point, end slot below start slot, one list word.
    void Normalize();
    // Start at or before its measure's start, end at the end marker.
    bool IsWholeMeasures() const;
    // False when empty or already whole measures.
    bool ExpandToWholeMeasures();
    bool IsWholeMeasuresAllSlots() const;
    // The mirrored staff measures of the region become measures that own
    // independent copies of the music they showed (in mirror_frames.cpp).
    void CopySharedFrames() const;
    // Whether pasting this region at the destination is a whole-measure paste.
    bool IsWholeMeasurePasteTarget(const STVMUSICPOINT& destination, bool anySlot) const;
    // For a region of list 65400: keeps it off the leading non-staff slots and,
    // with `convert`, re-expresses it in the score's list 0.
    void AdjustForReservedList(bool convert);
    // Every staff and measure of the current view's list; `flag` lets the
    // selection start on slot 1 of a reserved list.
    void SelectAll(bool flag);
    void SelectAllInIUList(uint16_t list, bool flag);
    // The VDU the region's span of time covers.
    int32_t CalcDuration() const;
    // From the point for `length` VDU, carried through the measures by the
    // time signature of the end point's staff; ends on the last VDU covered,
    // or on the end marker when the length fills its last measure. False
    // when the length runs past the last measure a score can have (the end
    // is then left in that measure, past its last VDU).
    bool SetFromPointAndDuration(const STVMUSICPOINT& point, int32_t length);
    // Grows the region to include the whole measure of the staff (becomes that
    // one cell when empty).
    void ExtendToCell(uint16_t list, int16_t staff, int16_t measure);

    // Keyboard extension and shrinking (defined in eregion_extension.cpp).
    // When shrinking an edge would collapse the region onto itself, the other
    // edge moves outwards instead and the anchor records the turn. A count
    // below 1 changes nothing and answers false.
    //
    // By measures: an edge first moves to its own measure's edge; a one-
    // measure step in page view needs a staff of the region that the target
    // measure's staff system shows; the end stops at the last measure, the
    // start at measure 1.
    bool ExtendEndByMeasures(int32_t n);
    bool ShrinkEndByMeasures(int32_t n);
    bool ExtendStartByMeasures(int32_t n);
    bool ShrinkStartByMeasures(int32_t n);
    // By entries: to the next or previous drawn entry of any of the region's
    // staves, crossing into the neighbouring measure at a measure's edge.
    bool ExtendEndToNextEntry();
    bool ExtendStartToPreviousEntry();
    void ShrinkEndToPreviousEntry();
    void ShrinkStartToNextEntry();
    // By staff slots: the start stops at slot 1, the end at the list's last
    // slot, the bottom shrinks no further than the first notated staff slot.
    bool ExtendStartUpBySlots(int32_t n);
    bool ExtendEndDownBySlots(int32_t n);
    void ShrinkTopSlot();
    void ShrinkBottomSlot();

    // Makes this region's points the current selection, in the current part,
    // with both anchors 1 (defined with the current selection).
    void MakeCurERegion() const;

    // Loads every layer frame of every notated staff of the region's list in
    // the region's measures and saves the non-empty ones back unchanged
    // (mirrored staff measures are left alone). Defined with the paste of
    // measure items.
    void ResaveFrames() const;
};
static_assert(sizeof(EREGION) == 28);

#pragma pack(pop)

// Both points equal; the anchors are not compared.
bool ERegionsEqual(const EREGION& a, const EREGION& b);
bool ERegionsDiffer(const EREGION& a, const EREGION& b);

// The slot of a staff in a list, as drawn in that measure.
int16_t GetSlotOfStaffInMeasure(uint16_t list, int16_t staff, int16_t measure);
// Whether both the measure ranges and the slot ranges overlap, each range
// taken in whichever order its ends lie.
bool ERegionsOverlap(const EREGION& a, const EREGION& b);
// The copy stepping on plain measure numbers: backwards when first < destination.
bool StepMeasuresForCopy(int16_t first, int16_t last, int16_t destination, int16_t* sourceMeasure,
                         int16_t* destinationMeasure);
// List 65400, slot 1 to its last slot.
void GetAllStavesSlotRange(uint16_t* list, int16_t* top, int16_t* bottom);
void GetAllStavesCopyRanges(uint16_t* list, int16_t* top, int16_t* bottom, uint16_t* destinationList,
                            int16_t* destinationSlot);
// Narrows the range to its overlap with the region; false (range unchanged)
// when they do not overlap.
bool IntersectRegionMeasRange(const EREGION& region, MeasRange* range);
