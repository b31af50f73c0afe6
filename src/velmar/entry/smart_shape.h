// The smart-shape record: one marking that runs from one point of the music
// to another (slurs, hairpins, octave signs, brackets, lines, trills,
// glissandi, tablature slides and bends, lyric hyphens and word
// extensions). It is stored as other record 217 (cmper = shape id) over
// eight 12-byte incidents and is shared bit by bit between the score and its
// linked parts. The marks that tie measures and entries to a shape and the
// centre shapes of its middle systems are in smart_shape_marks.h.
#pragma once

#include <cstdint>

#include "velmar/entry/smart_shape_marks.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

// A page point of two 32-bit VVPU values (the drawing members' handles).
using EPOINT = POINT;

struct StaffSpec;
struct SmartShapeSystemSpan;
struct SmartShapeSegment;
struct SmartShapeCenterShape;
struct IMTRACKER;
class SSDRAWCONTEXT;
class SHAPEDEF;
class TENTRY;
class OtherCmperMapPartialSharedMgr;
class FBezier;

constexpr uint16_t kSmartShapeTag = 217;  // other record, cmper = shape id
constexpr int16_t kSmartShapeIncidents = 8;
constexpr int32_t kSmartShapeBytes = 92;
constexpr int32_t kSmartShapeForm84Bytes = 84;
constexpr int32_t kSmartShapeForm76Bytes = 76;

// Bits of the flag word.
constexpr uint32_t kSmartShapeBreakModeMask = 0x00000003;
constexpr uint32_t kSmartShapeAccidentalAvoidMask = 0x0000000C;
constexpr uint32_t kSmartShapeCollisionAvoidMask = 0x00000030;
constexpr uint32_t kSmartShapeBreakAtMeasureEdge = 0x00000200;
constexpr uint32_t kSmartShapeLevel = 0x00000400;
constexpr uint32_t kSmartShapeTypeValid = 0x00008000;
constexpr uint32_t kSmartShapeSlantedChord = 0x20000000;
constexpr uint32_t kSmartShapeNotMeasureAttached = 0x40000000;  // entry-attached
// Bits of flag2.
constexpr uint16_t kSmartShapeHidden = 0x0001;
constexpr uint16_t kSmartShapeBendDirectionMask = 0x3000;
constexpr uint16_t kSmartShapeBendDown = 0x1000;
constexpr uint16_t kSmartShapeBendUp = 0x2000;
// The user-set bit of an adjustment flag, its connection side and point code.
constexpr uint16_t kSmartShapeAdjUserSet = 0x4000;
constexpr uint16_t kSmartShapeAdjSideMask = 0x0300;
constexpr uint16_t kSmartShapeAdjPointMask = 0x00FF;

// The shape types the code names.
enum : int16_t {
    kSmartShapeSlurDown = 0,
    kSmartShapeSlurUp = 1,
    kSmartShapeDecrescendo = 2,
    kSmartShapeCrescendo = 3,
    kSmartShapeDashedSlurDown = 8,
    kSmartShapeDashedSlurUp = 9,
    kSmartShapeDashedLine = 10,
    kSmartShapeSolidLine = 11,
    kSmartShapeTrill = 14,
    kSmartShapeSlurAuto = 15,
    kSmartShapeDashedSlurAuto = 16,
    kSmartShapeGlissando = 25,
    kSmartShapeTabSlide = 26,
    kSmartShapeBendAngled = 27,
    kSmartShapeBendCurved = 28,
    kSmartShapeCustomLine = 29,
    kSmartShapeLyricHyphen = 38,
    kSmartShapeWordExtension = 39,
    kSmartShapeTypeCount = 40,
};

// Document options the record reads when it prepares a new shape: new
// hairpins are level, and the custom line of new curved bends (0 = none).
extern bool HairpinsLevelOption;
extern int16_t BendCurveLineStyle;

#pragma pack(push, 2)
// Where one end is attached: staff, measure, and the position in the measure
// (VDU) of a measure-attached shape or the entry number of the others. An
// end with staff or measure 0 is not set.
struct SsEndPt {
    int16_t inst = 0;
    int16_t meas = 0;
    int32_t davOrEntry = 0;

    bool operator==(const SsEndPt&) const = default;
    void SwapBytes();
};
static_assert(sizeof(SsEndPt) == 8);

// A manual offset (VVPU) of an end point and the connection it was made for.
struct SsEndPtAdj {
    int16_t xoffset = 0;
    int16_t yoffset = 0;
    uint16_t flag = 0;

    bool operator==(const SsEndPtAdj&) const = default;
    bool IsZero() const { return xoffset == 0 && yoffset == 0 && flag == 0; }
    void SwapBytes();
};
static_assert(sizeof(SsEndPtAdj) == 6);

// The two control points of a segment, each relative to its own end.
struct SsCtlPtAdj {
    int16_t x1offset = 0;
    int16_t y1offset = 0;
    int16_t x2offset = 0;
    int16_t y2offset = 0;
    uint16_t flag = 0;

    bool operator==(const SsCtlPtAdj&) const = default;
    bool IsZero() const { return *this == SsCtlPtAdj(); }
    void SwapBytes();
};
static_assert(sizeof(SsCtlPtAdj) == 10);

// One end of a shape with the adjustments of the segment that holds it.
struct SsTermSeg {
    SsEndPt endPt;
    SsEndPtAdj endPtAdj;
    SsCtlPtAdj ctlPtAdj;
    SsEndPtAdj breakAdj;

    bool operator==(const SsTermSeg&) const = default;
    // Whether a part may keep sharing the group with the score: the
    // attachment's staff and measure are never compared; a measure-attached
    // end compares only the vertical offset of its end point.
    bool SameForPartSharing(const SsTermSeg& other, bool measureAttached) const;
    bool HasAdjustments() const { return !endPtAdj.IsZero() || !ctlPtAdj.IsZero() || !breakAdj.IsZero(); }
    void SwapBytes();
};
static_assert(sizeof(SsTermSeg) == 30);

// The stored 92 bytes.
struct SmartShapeData {
    int16_t shapeType = 0;  // valid only with flag bit 0x8000
    uint32_t flag = 0;
    SsTermSeg startTermSeg;
    SsTermSeg endTermSeg;
    SsCtlPtAdj fullCtlPtAdj;  // the whole shape on one system
    int16_t startNoteID = 0;
    int16_t endNoteID = 0;
    int16_t ssLineStyleID = 0;  // custom line of types 25, 26, 28, 29
    uint16_t flag2 = 0;
    int16_t startLyricNum = 0;
    int16_t endLyricNum = 0;  // 0: the end is an entry; -1, -2 special ends
    uint16_t startLyricTag = 0;
    uint16_t endLyricTag = 0;
};
#pragma pack(pop)
static_assert(sizeof(SmartShapeData) == kSmartShapeBytes);

// An end as callers pass it around: the end point and the note id of that
// end (0 = the whole entry).
struct ShapeEndPoint {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entryNumber = 0;  // the position, for a measure-attached end
    int16_t noteId = 0;

    bool operator==(const ShapeEndPoint&) const = default;
};

class SMARTSHAPE : public SmartShapeData {
public:
    SMARTSHAPE() = default;
    // A new shape of the type (InitForType).
    SMARTSHAPE(int16_t type, int16_t lineStyleId);
    // The stored shape (Load).
    explicit SMARTSHAPE(uint16_t id);

    // Not loaded, every stored field 0.
    void Clear();
    // Prepares a new shape of a type; the loaded id stays.
    void InitForType(int16_t type, int16_t lineStyleId);

    // The 92 bytes of the shape as the current part sees it; on failure the
    // record is cleared.
    bool Load(uint16_t id);
    // The older stored forms, read into the front of the record (the rest is
    // left as it is); LoadForm76 then clears flag2.
    bool LoadForm76(uint16_t id);
    bool LoadForm84(uint16_t id);
    // Stores the record under the id for the current part; in a linked part
    // (unless applyToParts) the fields that differ from the part's present
    // view become the part's own. False without a valid id or manager.
    bool Save(uint16_t id, bool applyToParts, int32_t mode) const;
    bool SaveCurrent(bool applyToParts, int32_t mode) const { return Save(loadedId, applyToParts, mode); }

    bool IsLoaded() const { return loaded != 0; }
    uint16_t GetLoadedId() const { return loadedId; }

    // ---- Ends ----
    void GetLeftEndpoint(int16_t* staff, int16_t* measure, int32_t* entryNumber, int16_t* noteId) const;
    void GetRightEndpoint(int16_t* staff, int16_t* measure, int32_t* entryNumber, int16_t* noteId) const;
    void SetLeftEndpoint(int16_t staff, int16_t measure, int32_t entryNumber, int16_t noteId);
    void SetRightEndpoint(int16_t staff, int16_t measure, int32_t entryNumber, int16_t noteId);
    // The end point with its note id as one value.
    ShapeEndPoint LeftEndpoint() const;
    ShapeEndPoint RightEndpoint() const;
    void SetLeftEndpoint(const ShapeEndPoint& end);
    void SetRightEndpoint(const ShapeEndPoint& end);
    const SsEndPt& GetLeftEnd() const { return startTermSeg.endPt; }
    const SsEndPt& GetRightEnd() const { return endTermSeg.endPt; }
    void SetLeftEnd(const SsEndPt& end) { startTermSeg.endPt = end; }
    void SetRightEnd(const SsEndPt& end) { endTermSeg.endPt = end; }
    // The end point with the lyric number and tag of that end (the tag reads
    // 0 while the number is 0).
    void GetLeftEndpointEx(SsEndPt* end, int16_t* lyricNum, uint16_t* lyricTag) const;
    void GetRightEndpointEx(SsEndPt* end, int16_t* lyricNum, uint16_t* lyricTag) const;
    void SetLeftEndpointEx(const SsEndPt& end, int16_t lyricNum, uint16_t lyricTag);
    void SetRightEndpointEx(const SsEndPt& end, int16_t lyricNum, uint16_t lyricTag);

    // ---- Kind ----
    // The type, -1 without the type-valid bit.
    int16_t GetShapeType() const;
    bool IsSlur() const;
    // The slur types: solid and dashed, down, up and automatic.
    static bool IsSlurType(int16_t type);
    bool IsType38Or39() const;
    bool IsPlainLineKind() const;
    bool IsEntryAttached() const { return (flag & kSmartShapeNotMeasureAttached) != 0; }
    bool IsNoteAttached() const { return IsEntryAttached() && startNoteID != 0 && endNoteID != 0; }
    // Measure-attached: not entry-attached and not a lyric shape.
    bool CheckAttachFlags() const;
    bool HasOpenLyricEnd() const { return IsType38Or39() && endLyricNum == 0; }
    // Bit 0 below the staff, bit 1 two octaves.
    void GetOctaveKind(int32_t* kind) const;
    // Left untouched for a shape that is not a slur.
    void GetSlurDirection(int32_t* direction) const;
    void GetBendDirection(int32_t* direction) const;
    int32_t GetDirection() const;
    bool HasDirectionChoice() const;
    bool IsHidden() const { return (flag2 & kSmartShapeHidden) != 0; }

    // ---- Edits ----
    void SetSlurDirection(int32_t direction);
    void SetBendDirection(int32_t direction);
    void SetHidden(bool hidden);
    // The slur's own collision setting (flag bits 0x30: 32 avoid, 16 do not,
    // 0 follow the document) and accidental setting (bits 0x0C: 8 avoid, 4
    // do not, 0 follow the document). Setters store the value masked to its
    // bits and leave the other flag bits alone; the effective forms answer
    // 32 or 16 and 8 or 4 with the document's slur options filled in
    // (slur_analysis.cpp).
    void SetCollisionSetting(int32_t setting);
    int32_t GetCollisionSetting() const { return int32_t(flag & kSmartShapeCollisionAvoidMask); }
    int32_t GetEffectiveCollisionSetting() const;
    void SetAccidentalSetting(int32_t setting);
    int32_t GetAccidentalSetting() const { return int32_t(flag & kSmartShapeAccidentalAvoidMask); }
    int32_t GetEffectiveAccidentalSetting() const;
    bool ResetAdjustments();
    bool HasAdjustments() const;
    void SwapEnds();
    void MakeLevel();

    // ---- Drawing contexts (smart_shape_prepare.cpp) ----
    // A new context of the class that suits the type (the caller deletes
    // it); null when memory is exhausted.
    SSDRAWCONTEXT* MakeDrawContext() const;
    // Prepares the context for a system: the direction and, for entry-
    // attached and lyric shapes, the end reports and connection kinds. False
    // when the ends are not found, both lie off the drawn page, the slur
    // analysis fails, the context is not of the type's class, or an
    // entry-attached type has no context of its own.
    bool PrepareDrawContext(SSDRAWCONTEXT& context, const SmartShapeSystemSpan& span, const StaffSpec& startSpec,
                            const StaffSpec& endSpec) const;
    // Made and prepared; null when no context could be made. `prepared`
    // tells whether the preparation succeeded.
    SSDRAWCONTEXT* MakePreparedDrawContext(const SmartShapeSystemSpan& span, bool* prepared,
                                           const StaffSpec& startSpec, const StaffSpec& endSpec) const;
    // The tools' form: the context whether or not it could be prepared.
    SSDRAWCONTEXT* MakePreparedDrawContext(const SmartShapeSystemSpan& span, const StaffSpec& startSpec,
                                           const StaffSpec& endSpec) const;

    // ---- Placement on a system (smart_shape_placement.cpp) ----
    // The part of the shape the system holds (kSegmentNone .. kSegmentMiddle).
    int32_t ClassifySegment(const SmartShapeSystemSpan& span) const;
    // Computes the segment, draws it when it may be seen (or the graphics
    // state draws unclipped) and records its report object. The centre-shape
    // record serves a middle segment; the report reference goes into the
    // display-list marker, the drawing's hook context and the report.
    void DrawAndReportSegment(const SmartShapeCenterShape* centre, int16_t centreKey, const StaffSpec& startSpec,
                              const StaffSpec& endSpec, int32_t kind, const SmartShapeSystemSpan& span,
                              bool showControls, bool draw, int32_t reportReference) const;
    // Everything but drawing: the segment's ends and control points; the
    // outs get the drawing context's direction and bend interval.
    bool ComputeSegmentGeometry(const SmartShapeCenterShape* centre, int32_t kind, const SmartShapeSystemSpan& span,
                                SmartShapeSegment* segment, float scales[2], int32_t* direction,
                                int16_t* bendInterval, const StaffSpec& startSpec, const StaffSpec& endSpec) const;
    // The segment's start and end by its kind; the scale pair becomes the
    // staff's on the system.
    bool ResolveSegmentEnds(const SmartShapeCenterShape* centre, int32_t kind, SSDRAWCONTEXT& context,
                            const SmartShapeSystemSpan& span, const StaffSpec& startSpec, const StaffSpec& endSpec,
                            SmartShapeSegment& segment, float scales[2]) const;
    // The control offsets as the tools show them: the adjustment when the
    // adjustment rule accepts it (true), else the defaults (false).
    bool GetSegmentCtlPoints(SSDRAWCONTEXT& context, const SmartShapeSystemSpan& span, const SsCtlPtAdj& adjustment,
                             int32_t out[4], const StaffSpec& startSpec, const StaffSpec& endSpec) const;

    // ---- Ends (smart_shape_endpoints.cpp) ----
    // The requested ends of the segment from their attachments; the first
    // failure fails.
    bool ResolveEndPoints(const SmartShapeSystemSpan& span, const float scales[2], SSDRAWCONTEXT& context,
                          const StaffSpec& startSpec, const StaffSpec& endSpec, SmartShapeSegment& segment,
                          bool resolveStart, bool resolveEnd) const;
    // The ends where the segment meets its system's edges: the left edge
    // when a left adjustment is given, the right edge when a right one is
    // (a zero adjustment counts as given). A curved bend is cut at the left
    // or at the right.
    bool BreakEnds(const SmartShapeSystemSpan& span, const float scales[2], int32_t kind, SSDRAWCONTEXT& context,
                   const SsEndPtAdj* leftAdjustment, const SsEndPtAdj* rightAdjustment, bool cutAtLeft,
                   SmartShapeSegment& segment) const;
    // Whether the entry of the start (true) or end group still exists.
    bool OtherEndExists(bool start) const;
    // The tracker's measure is not before the end's measure and the end
    // entry opens one of the four layers of that measure.
    bool IsEndFirstInSystem(const IMTRACKER& tracker) const;
    // The baseline of the shape's lyric line on a continuation system; 0
    // when none is found.
    int32_t LyricBreakBaseline(const IMTRACKER& tracker) const;

    // ---- Slurs (slur_drawing.cpp) ----
    // False for a shape that is not a slur; else the segment's ends and the
    // span table's control points for them.
    bool ComputeDefaultSlurControls(SSDRAWCONTEXT& context, int32_t kind, const SmartShapeSystemSpan& span,
                                    SsCtlPtAdj* out, const StaffSpec& startSpec, const StaffSpec& endSpec) const;
    // Draws the final curve (dashed or as an outline), fills the selection
    // outline, calls the slur feedback hook with the two ids (system and
    // centre-shape key) and, on request, draws the control polygon; the
    // answer of restoring the scales.
    bool DrawSlurCurve(int16_t id1, int16_t id2, const FBezier& curve, const float scales[2], bool showControls,
                       bool draw, STVLIST<EPOINT>& outline, void* hookContext) const;

    // ---- Segment drawing (smart_shape_segment_drawing.cpp) ----
    // Draws one computed segment by the shape's type, or only measures it
    // when draw is false (always so for a hidden shape off the screen). The
    // segment's handle points go to the emptied list (a lyric hyphen leaves
    // it alone) and the feedback hook of the shape's family is called in
    // both modes. A shape without the type-valid bit, a type above 39 and
    // type 24 draw nothing. Colour, pen, font and scales are put back.
    void DrawSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                     const float scales[2], int32_t direction, int16_t bendInterval, bool showControls, bool draw,
                     STVLIST<EPOINT>& handles, void* hookContext) const;
    // The family routines DrawSegment hands a segment to, with its inputs.
    // Lines, brackets and word extensions (hooks by type, dashed types,
    // short word extensions left undrawn).
    void DrawLineSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                         const float scales[2], bool draw, STVLIST<EPOINT>& handles, void* hookContext) const;
    // Hairpins: the opening width is the first control point's y; a segment
    // without the tip opens at a third of the width.
    void DrawHairpinSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                            const float scales[2], bool draw, STVLIST<EPOINT>& handles, void* hookContext) const;
    // Octave signs: the sign (in parentheses on a continuation) and a dashed
    // line with the end hook.
    void DrawOctaveSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                           const float scales[2], bool draw, STVLIST<EPOINT>& handles, void* hookContext) const;
    // Trills and trill extensions: the trill sign, then the wavy line.
    void DrawTrillSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                          const float scales[2], bool draw, STVLIST<EPOINT>& handles, void* hookContext) const;
    // Lyric hyphens in the style of the start syllable; no handles.
    void DrawHyphenSegment(const SmartShapeSegment& segment, int32_t kind, const float scales[2], bool draw) const;
    // The path-drawn families: glissandi and slides, angled and curved
    // bends (the curved one with its label), custom lines.
    void DrawGlissandoSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                              const float scales[2], bool draw, STVLIST<EPOINT>& handles, void* hookContext) const;
    void DrawBendAngleSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                              const float scales[2], int32_t direction, bool draw, STVLIST<EPOINT>& handles,
                              void* hookContext) const;
    void DrawBendCurveSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                              const float scales[2], int32_t direction, int16_t bendAmount, bool draw,
                              STVLIST<EPOINT>& handles, void* hookContext) const;
    void DrawCustomLineSegment(int16_t system, int16_t centreKey, const SmartShapeSegment& segment, int32_t kind,
                               const float scales[2], bool draw, STVLIST<EPOINT>& handles, void* hookContext) const;
    // The label of a curved bend of `bendAmount` half steps at the end point
    // (-1: none); drawn only when draw is true and labels are shown.
    void DrawBendLabel(int16_t bendAmount, const EPOINT& end, bool draw) const;

    // ---- Paths (smart_shape_paths.cpp) ----
    // Empties the definition, puts it in float mode and fills it with the
    // path of one segment of the given kind: slurs, glissandi and tablature
    // slides, bends (an angled bend is built only when *apex is given and
    // gets its apex there), custom lines, and custom smart shapes from
    // their record. False when nothing can be built: the definition must
    // then not be drawn.
    bool BuildSegmentPath(SHAPEDEF& shape, int32_t kind, const SmartShapeSegment& segment, const float scales[2],
                          EPOINT* apex = nullptr) const;

    // ---- Services ----
    // Stores the shape under a new id with its measure marks, the centre
    // shapes of its middle measures and (not measure-attached) its entry
    // marks; the id, 0 when no id is free.
    uint16_t CreateWithMarks() const;
    // Field by field, the loaded flag and id included.
    bool Equals(const SMARTSHAPE& other) const;
    bool Differs(const SMARTSHAPE& other) const { return !Equals(other); }
    // Copies one placement aspect from the other shape; true when a field
    // changed.
    bool MatchAttribute(const SMARTSHAPE& other, int32_t aspect);
    // Turns a bend curved or angled for the staff it now lies on; true when
    // it became curved.
    bool AdjustBendKindForStaff(bool sourceOnTablature, const TENTRY& startEntry, const TENTRY& endEntry);
    bool AdjustBendKindFrom(const SMARTSHAPE& source);
    // The staff settings at both ends.
    void GetEndStaffSpecs(StaffSpec* start, StaffSpec* end) const;

    // The library packet read in the other byte order.
    void SwapBytes();
    // Each end's davOrEntry between the stored low-word-first order and the
    // machine's (an identity on a little-endian machine).
    void ConvertDavOrEntry(bool toStored);

private:
    uint8_t loaded = 0;
    uint16_t loadedId = 0;
};

// The next id after `id` (0: the first) with a shape for the current part.
bool FindSmartShape(uint16_t* id);
bool FindPreviousSmartShape(uint16_t* id);
bool SmartShapeExists(uint16_t id);
// Copies every incident of the shape under a new id; the new id, 0 when the
// shape is missing or no id is free.
uint16_t CopySmartShapeToNewId(uint16_t id);
// The left end's staff, 0 when the shape does not load.
int16_t GetSmartShapeStaff(uint16_t id);
// Integrity step for one measure mark; steps the incident back when the
// mark went.
bool CheckSmartShapeMeasMark(int16_t measure, int16_t* incident);

// A free shape id, 0 when none.
uint16_t NewSmartShapeID();
// Deletes the shape with its measure marks, centre shapes, entry marks and
// page reports; false when it does not load.
bool DeleteSmartShape(uint16_t id);
// 2 when the current part keeps none of the compared bits for itself, else
// 1 (the score tests every part).
int32_t CompareSmartShapeWithScore(uint16_t id, bool measureAttached);
// Pushes a score shape's changes to the parts: the record manager keeps no
// such step, so nothing changes.
void UpdateSmartShapePartMasks(int32_t a, uint16_t id, bool measureAttached, int32_t mode);
// The position in the measure (VDU) an end stands for: a measure-attached
// end holds it; an entry or syllable end is where its entry stands in its
// staff measure (0 when the entry is in none of its layers).
int32_t GetSmartShapeEndPosition(const SMARTSHAPE& shape, bool start);
// The partially shared manager of the shapes in the current document.
OtherCmperMapPartialSharedMgr* GetSmartShapePartialManager();
// The compare mask of the part comparison: set bits are left out.
const SmartShapeData& GetSmartShapeScoreMask();

// The document upgrade of shapes stored in the older forms.
void UpgradeSmartShapesFromForm76();
void UpgradeSmartShapesFromForm84();
