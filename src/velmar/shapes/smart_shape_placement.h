// A smart shape on the page is drawn one system at a time. This header holds
// what that needs beside the SMARTSHAPE members: the kinds of segment a
// system can hold, the working geometry of one segment, the rule by which a
// stored manual adjustment is accepted for the connection a shape has now,
// and the reports of an end's entry and syllable. The members live in
// smart_shape_endpoints.cpp (ends), smart_shape_placement.cpp (segments) and
// slur_drawing.cpp (slur curves and default control points).
#pragma once

#include <cstdint>

#include "velmar/reports/entry_report.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/shapes/smart_shape_attach.h"
#include "velmar/shapes/smart_shape_context.h"

// Which part of a shape falls on a system.
enum : int32_t {
    kSegmentNone = 0,    // the shape does not touch the system
    kSegmentWhole = 1,   // the whole shape lies on it
    kSegmentFirst = 2,   // starts here, continues on later systems
    kSegmentLast = 3,    // comes from an earlier system and ends here
    kSegmentMiddle = 4,  // passes through (drawn with its centre-shape record)
};

// The working geometry of one segment (VVPU, y up).
struct SmartShapeSegment {
    EPOINT start{0, 0};
    EPOINT end{0, 0};
    // Offsets from their ends while the segment is computed; the absolute
    // control points of a slur once it is shaped.
    EPOINT control1{0, 0};
    EPOINT control2{0, 0};
    // The ends' points before offsets; measure and system-edge ends record
    // theirs with all three flags set.
    SmartShapeAttachPoint startAttach;
    SmartShapeAttachPoint endAttach;
    uint8_t startAdjusted = 0;
    uint8_t endAdjusted = 0;
    uint8_t controlAdjusted = 0;
};

// The answers of MatchEndAdjustment.
enum : int32_t {
    kEndAdjustmentNotSet = 0,
    kEndAdjustmentRefused = 1,
    kEndAdjustmentUsed = 2,
    kEndAdjustmentMirrored = 3,
};

// The connection an adjustment flag records: its side bits and point code.
SSCONNECTION AdjustmentConnection(uint16_t flag);
// An end-point adjustment for end 0 or 1: used when the user-set bit is on
// and the context accepts the recorded connection for that end, or (y
// negated) accepts it mirrored. When used, its offsets replace *offset.
int32_t MatchEndAdjustment(const SSDRAWCONTEXT& context, const SsEndPtAdj& adjustment, int16_t end,
                           EPOINT* offset);
// A break adjustment: the user-set bit and the recorded side accepted
// (side 0 is accepted on either side); never tried mirrored.
bool AcceptsBreakAdjustment(const SSDRAWCONTEXT& context, const SsEndPtAdj& adjustment);
// A control-point adjustment: 0 not accepted, 1 accepted, -1 accepted only
// with the side cleared (both y values are then negated).
int32_t MatchControlAdjustment(const SSDRAWCONTEXT& context, const SsCtlPtAdj& adjustment);

// The control offsets of a segment whose ends are known: the stored
// adjustment of its kind (the centre-shape record's for a middle segment)
// when the adjustment rule accepts it, else the defaults of the shape's
// type; then scaled to the chord (slurs: x by the chord over 2048; curved
// bends: x by the width and y by the height over 2048).
void GetSegmentControlPoints(const SMARTSHAPE& shape, const SmartShapeCenterShape* centre, int32_t kind,
                             const SSDRAWCONTEXT& context, SmartShapeSegment& segment);

// A slur's curve from its ends and control offsets: the offsets are applied
// with the chord laid level and the curve turned back onto the chord; an
// entry-attached slur that avoids collisions and uses no stored adjustment
// is bent clear of its obstacles. The control points become absolute.
void ShapeSlurSegment(const SMARTSHAPE& shape, SSDRAWCONTEXT& context, const StaffSpec& startSpec,
                      const StaffSpec& endSpec, SmartShapeSegment& segment);

// The drawn report of an end's entry on the current tracker list.
bool GetEndpointEntryReport(const SsEndPt& end, ENTREPORT* out);
// The drawn report of a syllable an end names.
bool GetEndpointLyricReport(const SmartShapeLyricPosition& ref, Lyric_Object* out);

// Whether the box of the two end points meets the update area of the
// graphics state, vertically under the vertical percentage and horizontally
// under the horizontal one.
bool IsSegmentVisible(const EPOINT& start, const EPOINT& end, const float scales[2]);

// The id given when it names a smart shape's drawing that the screen's
// display list holds; 0 otherwise (no screen list, or the list was drawn
// afresh since).
uint32_t KeptSmartShapeDrawingId(uint32_t id);

// The baseline of a syllable line (tag, lyric number) on an entry of a loaded
// frame at the tracker's system and staff; 0 when the entry has no syllable
// of that line.
class TGRAF;
int32_t GetLyricLineBaseline(uint16_t lyricTag, TGRAF& frame, int32_t index, int16_t lyricNum,
                             const IMTRACKER& tracker);
