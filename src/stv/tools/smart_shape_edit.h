// The smart shape being edited on the score: its record, which system
// segment of it is edited and which end is active, the per-system drawing
// bookkeeping, the break records of its two ends and the centre shapes of
// the measures it spans. Storing it writes the record with its measure
// marks, centre shapes and entry marks in one undoable edit. The smart shape
// tool keeps three of these (the state at the start of an operation, the
// state before the last step, and the working one).
#pragma once

#include <cstdint>

#include "velmar/reports/smart_shape_reports.h"
#include "velmar/shapes/poly_curve.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/util/stvlist.h"
#include "resources/resource_ids.h"

// What has been drawn of the shape in one system.
struct SYSDRAW {
    int16_t system = 0;
    uint8_t drawn = 0;
    uint8_t handlesDrawn = 0;
    bool operator==(const SYSDRAW&) const = default;
};

// A spanned measure holding a mark of the shape, with its centre shape.
struct CENTERINFO {
    int16_t measure = 0;
    int16_t centerShape = 0;
    bool operator==(const CENTERINFO&) const = default;
};

// The edited system as the screen's system walk reports it: its number and
// its first measure lead.
struct SsEditSystem {
    int16_t system = 0;
    int16_t firstMeasure = 0;
    int16_t rest[9] = {};
    bool operator==(const SsEditSystem&) const = default;
};
static_assert(sizeof(SsEditSystem) == 22);

// The system segment kinds.
enum : int32_t {
    kSsSegmentNone = 0,
    kSsSegmentWhole = 1,
    kSsSegmentFirst = 2,
    kSsSegmentLast = 3,
    kSsSegmentMiddle = 4,
};

// The ends and the body as handle kinds.
enum : int32_t {
    kSsHandleLeftEnd = 1,
    kSsHandleRightEnd = 2,
    kSsHandleBody = 3,
};

// Undo texts of the stored edits.
constexpr int32_t kSsEditUndoId = IDS_SS_DRAG_UNDO;
constexpr int32_t kSsNewShapeUndoId = IDS_SS_CREATE_UNDO;
constexpr int32_t kSsLyricEditUndoId = IDS_SS_LYRIC_EDIT_UNDO;

class UpdateRectList;

class SSEDIT : public STVLIST<SYSDRAW> {
public:
    SSEDIT() = default;
    SSEDIT(const SSEDIT& other);
    SSEDIT& operator=(const SSEDIT& other);

    // Both lists emptied, every field back to zero and the record cleared.
    void Reset();

    // ---- Drawing bookkeeping ----
    // The system's item; (system, 0, 0) is appended when missing.
    void GetSysDraw(SYSDRAW& out, int16_t system);
    // Replaces the item of the same system or appends it.
    void PutSysDraw(const SYSDRAW& item);

    // ---- Storing ----
    // Stores the edited shape with its marks and centre shapes (a new shape
    // through CommitNew); false when the record could not be saved.
    bool Commit(bool allParts);
    bool CommitNew();
    // The break records cleared (unless a middle segment is edited), then
    // seeded from the ends' vertical adjustments for the shapes that keep
    // their height over a system break.
    void InitBreakRecords();
    // The spanned measures with a mark of the shape and their centre shapes.
    void BuildCenterInfo();
    void BuildCenterInfo(const SMARTSHAPE& shape);

    // ---- Ends ----
    // Positive when the left end lies after the right end: by measure, then
    // by entry (the entry's middle against the point when both ends share
    // one entry) or by position.
    int32_t EndOrder(int32_t pointX) const;
    // Swaps the ends when they crossed (and the active end with them); a
    // mirrored kind takes its partner. `trackerCopy` is the shape as the
    // tracker started; its adjustments come back when the grabbed end is
    // active again. True when the ends were swapped.
    bool FlipIfEndsCrossed(const SSEDIT& trackerCopy, int32_t pointX);
    // For an entry-attached shape whose ends moved to other entries than in
    // `other`: every end-point and control-point adjustment zeroed.
    bool ClearAdjustmentsIfEndsMoved(const SSEDIT& other);
    // An end of the edited segment can be moved to an entry.
    bool IsEntryEndEditable() const;
    // A lyric shape's right end kept after its left end.
    void NormalizeLyricRightEnd();

    bool IsLyricKind() const;

    // ---- End placement (smart_shape_end_placement.cpp) ----
    // An entry-attached end (left or right) offset so that it lies at the
    // page point, at the scales of the edited segment's staff in the edited
    // system; its adjustment records the connection the shape's draw
    // context gives that end. False when the end's point cannot be found.
    bool SetEntryEndOffset(EPOINT point, bool left);
    bool SetEntryEndOffsetAtDevicePoint(POINT device, bool left);
    // The right end of an entry-attached shape on the first note entry
    // after the left end's, in the left end's measure or the next; its
    // offsets cleared. False when none is found.
    bool AutoAttachRightEnd();
    // The drawn targets of an entry-attached shape's ends in the edited
    // segment (the left end of a whole or first segment, the right end of a
    // whole or last one), and of the active end when it can be moved.
    bool AddEndTargets(UpdateRectList& list) const;
    bool AddActiveEndTarget(UpdateRectList& list) const;

    int32_t segmentKind = kSsSegmentNone;
    int32_t grabbedEnd = 0;
    int32_t activeEnd = 0;
    SsEditSystem systemRecord;
    // The edited system as the tracker list describes it.
    SmartShapeSystemSpan span;
    uint16_t shapeNumber = 0;
    SMARTSHAPE record;
    uint8_t recordLoaded = 0;
    int16_t loadedNumber = 0;
    int16_t centerShapeNumber = 0;
    SmartShapeCenterShape leftBreak;
    SmartShapeCenterShape rightBreak;
    int32_t spare1 = 0;
    int16_t spare2 = 0;
    uint8_t newShape = 0;
    uint8_t drawingOption = 0;
    STVLIST<CENTERINFO> centerInfo;
};

// The attachment test of a record: true when it needs no entry marks (a
// measure-attached shape that is no lyric shape).
bool SmartShapeNeedsNoEntryMarks(const SMARTSHAPE& shape);
// The six slur kinds and the glissando.
bool IsEntryOrGlissandoKind(int32_t kind);
// A kind's mirrored partner when its ends cross (-1 for a kind without one).
int32_t MirroredShapeKind(int32_t kind);
bool EndAdjustmentsEqual(const SmartShapeCenterAdj& a, const SmartShapeCenterAdj& b);
bool ControlAdjustmentsEqual(const SmartShapeCenterCtl& a, const SmartShapeCenterCtl& b);
bool CenterShapesEqual(const SmartShapeCenterShape& a, const SmartShapeCenterShape& b);
// The side field (0x300) of an adjustment's flags from `sideWord`, its point
// code (the low byte) from `pointWord`.
uint16_t SetAdjustmentSegmentFlags(uint16_t flags, uint16_t sideWord, uint16_t pointWord);
