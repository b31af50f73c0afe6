// The ends of one smart-shape segment: an attachment turned into a page
// point (a position in a measure, a connection point on an entry, the end
// of a syllable), the ends where a segment meets its system's edges, and the
// rule by which stored manual adjustments still fit the shape as drawn now.
#include <cstdlib>

#include "velmar/options/lyric_options.h"
#include "velmar/options/slur_options.h"
#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/shapes/slur_analysis.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/shapes/smart_shape_prepare.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/entry_flags.h"

namespace {

// Turns the two ends of a smart-shape segment into page points, with separate paths for attached
// ends and ends cut by a system edge. ResolveEndPoints sends each attached end to a measure, entry
// or lyric lookup, and BreakEnds places the cut ones. Both write into the same SmartShapeSegment,
// and BreakEnds builds on coordinates already there, so the segment must hold usable values before
// it runs. Stored manual offsets pass through the match functions in most entry and break cases,
// which compare the recorded connection with the one in the drawing context. A false result means
// an end could not be placed, though the segment may already be partly written.
constexpr int16_t kEndpointLayers = 4;
constexpr uint16_t kEndpointMissingKey = 0xFFFF;
// The lyric kinds tried, in order, when the start's own tag finds no line.
constexpr uint16_t kEndpointLyricKinds[] = {1108, 1106, 1107};
// The rows of the word-extension table at a left and a right system edge.
constexpr int32_t kEndpointWordExtLeftRow = 2;
constexpr int32_t kEndpointWordExtRightRow = 3;

// The measure-attached end: its offsets already applied.
bool EndpointFromMeasure(const SsTermSeg& group, int16_t system, EPOINT* point, SmartShapeAttachPoint* attach)
{
    IMTRACKER tracker;
    // A negative result means the measure has no tracker in this system; the outputs are then left
    // untouched.
    if (FindTrackerInRange(system, group.endPt.inst, group.endPt.meas, &tracker) < 0)
        return false;
    const int32_t x = tracker.left + tracker.XOfPosition(group.endPt.davOrEntry);
    const int32_t y = tracker.staffY;
    *attach = SmartShapeAttachPoint{x, y, 1, 1, 1};
    // The attach point above keeps the bare position, while the drawn point takes the offsets. The
    // x offset counts only when the user-set bit is on, the y offset in either case: with x 500,
    // xoffset 12, yoffset -8 and the bit clear, the point is 500 and y - 8.
    point->x = x + ((group.endPtAdj.flag & kSmartShapeAdjUserSet) ? group.endPtAdj.xoffset : 0);
    point->y = y + group.endPtAdj.yoffset;
    return true;
}

// The entry report a context keeps for an end, and that end's off flag;
// null when it keeps none for the end.
const ENTREPORT* EndpointContextReport(const SSDRAWCONTEXT& context, bool start, bool* off)
{
    *off = false;
    // The kind decides which static_cast is made, so a context's kind must agree with its real
    // type. Nothing checks this at run time.
    switch (context.kind) {
    case kSsContextSlur: {
        const auto& slur = static_cast<const SSDRAWCONTEXT_SLUR&>(context);
        *off = (start ? slur.startOffSystem : slur.endOffSystem) != 0;
        return start ? &slur.startReport : &slur.endReport;
    }
    case kSsContextTabSlide: {
        const auto& slide = static_cast<const SSDRAWCONTEXT_TABSLIDE&>(context);
        *off = slide.flags[start ? 0 : 1] != 0;
        return start ? &slide.startReport : &slide.endReport;
    }
    // Both kinds are read through the glissando type, so a bend-curve context has to stay derived
    // from it.
    case kSsContextGlissando:
    case kSsContextBendCurve: {
        const auto& glissando = static_cast<const SSDRAWCONTEXT_GLISSANDO&>(context);
        *off = glissando.flags[start ? 0 : 1] != 0;
        return start ? &glissando.startReport : &glissando.endReport;
    }
    case kSsContextWordExt: {
        const auto& extension = static_cast<const SSDRAWCONTEXT_WORDEXT&>(context);
        // One report serves both ends here, whatever start says, and an entry number of 0 marks it
        // as empty. The off flag stays false.
        return extension.report.entryNumber != 0 ? &extension.report : nullptr;
    }
    case kSsContextHyphen: {
        const auto& hyphen = static_cast<const SSDRAWCONTEXT_HYPHEN&>(context);
        // Outside a lyric shape update a hyphen offers no entry report, so EndpointFromEntry fails
        // for it.
        if (!LyricShapeUpdateFlag)
            return nullptr;
        return hyphen.report.entryNumber != 0 ? &hyphen.report : nullptr;
    }
    default:
        return nullptr;
    }
}

// The MIDI key of a note of a stored entry in the key of its staff measure;
// 0xFFFF when the entry does not load.
uint16_t EndpointNoteMidiKey(const SsEndPt& end, int16_t noteId)
{
    ENTRYREC stored;
    // Entry number 0 and an entry without notes also give the missing key, which keeps the index 0
    // used below within the notes.
    if (end.davOrEntry == 0 || !LoadEntry(end.davOrEntry, &stored) || stored.noteCount <= 0)
        return kEndpointMissingKey;
    // An id that matches no note falls back to the first note instead of failing.
    int16_t index = stored.FindNoteById(noteId);
    if (index < 0)
        index = 0;
    const uint16_t pitch = stored.notes[index].pitchWord;
    // The upper 12 bits are a signed displacement, so the word is made signed before the shift.
    // Bit 3 is the sign of the alteration and the low three bits its size: 0x0029 gives
    // displacement 2 and alteration -1, 0xFFF2 gives -1 and +2.
    const int16_t displacement = int16_t(int16_t(pitch) >> 4);
    const int16_t size = int16_t(pitch & 0x7);
    const int16_t alteration = (pitch & 0x8) ? int16_t(-size) : size;
    KeySpec key(end.inst, end.meas);
    return uint16_t(key.StepToMidiKey(displacement, alteration));
}

// The entry-attached end.
bool EndpointFromEntry(const SMARTSHAPE& shape, bool start, const SmartShapeSystemSpan& span, const float scales[2],
                       SSDRAWCONTEXT& context, const StaffSpec& spec, EPOINT* point, SmartShapeAttachPoint* attach,
                       uint8_t* adjusted)
{
    bool off = false;
    const ENTREPORT* report = EndpointContextReport(context, start, &off);
    if (!report || off)
        return false;
    const SsTermSeg& group = start ? shape.startTermSeg : shape.endTermSeg;
    const int16_t noteId = start ? shape.startNoteID : shape.endNoteID;
    const int16_t type = shape.GetShapeType();
    // The interval needs both notes, and is stored in the context before LocateEnd receives that
    // context. Keys 60 at the start and 64 at the end give 4; a falling bend gives a negative
    // number.
    if (type == kSmartShapeBendCurved && !start) {
        const uint16_t endKey = EndpointNoteMidiKey(shape.endTermSeg.endPt, shape.endNoteID);
        const uint16_t startKey = EndpointNoteMidiKey(shape.startTermSeg.endPt, shape.startNoteID);
        context.bendInterval = int16_t(int32_t(endKey) - int32_t(startKey));
    }
    SmartShapeAttachPoint located;
    int32_t sense = 0;
    EPOINT offset{0, 0};
    const Smartshape_Object identity = SmartShapeReportIdentity(shape, shape.GetLoadedId());
    if (!located.LocateEnd(*report, noteId, identity, context, start, &sense, &offset, span.system, group.endPt.inst,
                           group.endPt.meas, scales[0]))
        return false;
    // The located point is unscaled first, because the offsets are added to it in unscaled units.
    located.Unscale(scales);
    // A match overwrites the default offset from LocateEnd with the stored one. If the adjustment
    // is unset or refused, the default stays in place.
    const int32_t match = MatchEndAdjustment(context, group.endPtAdj, start ? 0 : 1, &offset);
    const bool usesAdjustment = match == kEndAdjustmentUsed || match == kEndAdjustmentMirrored;
    if (usesAdjustment)
        *adjusted = 1;
    // Only the x offset is converted by the ratio of the two scales, and a zero first scale counts
    // as 100 to avoid dividing by zero. An offset of 12 with scales 50 and 100 becomes 24.
    const double horizontal = scales[0] != 0.0f ? double(scales[0]) : 100.0;
    offset.x = RoundHalfAwayToInt32(double(offset.x) * double(scales[1]) / horizontal);
    point->x = located.x + offset.x;
    point->y = located.y + offset.y;
    *attach = located;
    // A manual adjustment that was applied is never snapped, so the user's placement survives.
    // Snapping works on a y relative to the staff: for y 530 and origin 500 it receives 30, and
    // the origin is added back to its answer.
    if (SMARTSHAPE::IsSlurType(type) && !usesAdjustment && SlurOptions.snapToStaffLines &&
        context.kind == kSsContextSlur) {
        const auto& slur = static_cast<const SSDRAWCONTEXT_SLUR&>(context);
        const int32_t origin = start ? slur.startStaffOrigin : slur.endStaffOrigin;
        point->y = spec.SnapToNearestLine(point->y - origin, sense, 0, SlurOptions.snapTolerance) + origin;
    }
    return true;
}

}  // namespace

// ---- The adjustment rule ----------------------------------------------------------------------

SSCONNECTION AdjustmentConnection(uint16_t flag)
{
    // Both fields stay at their bit positions in the flag word; they are masked, not shifted.
    return SSCONNECTION{int32_t(flag & kSmartShapeAdjSideMask), int32_t(flag & kSmartShapeAdjPointMask)};
}

// Tests the connection as recorded, then its flipped form, so an adjustment made on one side can
// still serve when the shape has turned over. The offset is written only on a match, which lets
// callers preload a default, and it may be null when just the answer is wanted.
int32_t MatchEndAdjustment(const SSDRAWCONTEXT& context, const SsEndPtAdj& adjustment, int16_t end, EPOINT* offset)
{
    if (!(adjustment.flag & kSmartShapeAdjUserSet))
        return kEndAdjustmentNotSet;
    SSCONNECTION recorded = AdjustmentConnection(adjustment.flag);
    int32_t answer = kEndAdjustmentRefused;
    if (context.MatchesConnection(recorded, end))
        answer = kEndAdjustmentUsed;
    else if (FlipConnection(recorded) && context.MatchesConnection(recorded, end))
        answer = kEndAdjustmentMirrored;
    // A mirrored match keeps x and negates y: a stored offset of (4, 15) comes back as (4, -15).
    if (answer != kEndAdjustmentRefused && offset) {
        offset->x = adjustment.xoffset;
        offset->y = answer == kEndAdjustmentMirrored ? -adjustment.yoffset : adjustment.yoffset;
    }
    return answer;
}

// Asked for no particular end, a context's connection has no point code:
// only the side is compared.
bool AcceptsBreakAdjustment(const SSDRAWCONTEXT& context, const SsEndPtAdj& adjustment)
{
    if (!(adjustment.flag & kSmartShapeAdjUserSet))
        return false;
    const SSCONNECTION side{int32_t(adjustment.flag & kSmartShapeAdjSideMask), 0};
    return context.MatchesConnection(side, -1);
}

// Answers 1 when the recorded side matches, -1 when it does not but the context matches the
// no-connection side, and 0 otherwise. An unset adjustment also gives 0, so callers cannot tell
// unset from refused.
int32_t MatchControlAdjustment(const SSDRAWCONTEXT& context, const SsCtlPtAdj& adjustment)
{
    if (!(adjustment.flag & kSmartShapeAdjUserSet))
        return 0;
    const SSCONNECTION side{int32_t(adjustment.flag & kSmartShapeAdjSideMask), 0};
    if (context.MatchesConnection(side, -1))
        return 1;
    if (context.MatchesConnection(SSCONNECTION{kSsConnectNone, 0}, -1))
        return -1;
    return 0;
}

bool GetEndpointEntryReport(const SsEndPt& end, ENTREPORT* out)
{
    return GetEntryReport(end.inst, end.meas, end.davOrEntry, out);
}

bool GetEndpointLyricReport(const SmartShapeLyricPosition& ref, Lyric_Object* out)
{
    return GetLyricReport(ref.staff, ref.measure, ref.entry, ref.lyricNum, ref.lyricTag, out);
}

// Goes through the entry's lyric assignments until one carries the wanted number or none is left.
// A result of 0 means no line was found, and callers treat it so. The staff spec is applied to the
// caller's frame, so the frame is changed by a successful search.
int32_t GetLyricLineBaseline(uint16_t lyricTag, TGRAF& frame, int32_t index, int16_t lyricNum,
                             const IMTRACKER& tracker)
{
    const TENTRY* entry = frame.GetEntry(index);
    if (!entry)
        return 0;
    LyricAssign assign;
    for (int16_t n = 0; LoadLyricAssign(&assign, lyricTag, entry->entryNumber, n, nullptr); ++n) {
        if (assign.TextNumber() != lyricNum)
            continue;
        const StaffSpec spec(tracker.staff, int16_t(frame.measure), 0);
        // The range is one of elapsed positions, not of indexes.
        frame.ApplyStaffSpecToEntries(int16_t(frame.measure), spec, tracker.staffY, entry->elapsed,
                                      entry->elapsed);
        // The entry is fetched again after the staff spec has been applied, since refLineOffset is
        // read from the placed entry.
        const TENTRY* placed = frame.GetEntry(index);
        return GetLyricBaselineY(placed->refLineOffset, lyricTag, lyricNum, tracker.system, tracker.staff,
                                 assign.vertOff);
    }
    return 0;
}

// ---- The members ------------------------------------------------------------------------------

bool SMARTSHAPE::OtherEndExists(bool start) const
{
    // A shape not attached to entries has no entry that could be missing.
    if (!IsEntryAttached())
        return true;
    const SsEndPt& end = start ? startTermSeg.endPt : endTermSeg.endPt;
    ENTREPORT report;
    if (GetEndpointEntryReport(end, &report))
        return true;
    // Without a report the entry may still be stored in a layer, so that is searched before the
    // end is declared missing. The layer and voice found are not used.
    int16_t layer = 0;
    bool voice2 = false;
    return FindEntryLayer(end, &layer, &voice2);
}

// The tracker is expected to be that of the system's first measure. With a system starting at
// measure 9, an end in measure 10 is rejected at once; an end in measure 9 must be the first entry
// of one of the four layers.
bool SMARTSHAPE::IsEndFirstInSystem(const IMTRACKER& tracker) const
{
    const SsEndPt& end = endTermSeg.endPt;
    if (tracker.measure < end.meas)
        return false;
    for (int16_t layer = 0; layer < kEndpointLayers; ++layer) {
        TGRAF frame;
        if (frame.LoadLayerFrame(uint16_t(end.inst), uint16_t(end.meas), layer, false, nullptr, false, true,
                                 nullptr) == 0)
            continue;
        const TENTRY* first = frame.GetEntry(0);
        if (first && first->entryNumber == end.davOrEntry)
            return true;
    }
    return false;
}

// Finds the baseline of the start's lyric line for a segment continued on another system, or 0 if
// there is none. It looks forward from the tracker's measure first, and only then at the entry
// where the shape starts.
int32_t SMARTSHAPE::LyricBreakBaseline(const IMTRACKER& tracker) const
{
    if (endLyricNum == -1 || endLyricNum == -2)
        return 0;
    const int16_t lastMeasure = GetMeasureCount();
    for (int16_t layer = 0; layer < kEndpointLayers; ++layer) {
        // The layer loop is the outer one, so layer 0 is searched to the last measure of the
        // document before layer 1 is tried. A line in layer 0 at measure 30 wins over one in layer
        // 1 at measure 9.
        for (int16_t measure = tracker.measure; measure >= 1 && measure <= lastMeasure; ++measure) {
            TGRAF frame;
            if (frame.LoadLayerFrame(uint16_t(tracker.staff), uint16_t(measure), layer, false, nullptr, false, true,
                                     nullptr) == 0)
                continue;
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                const TENTRY* entry = frame.GetEntry(i);
                if (!entry || !(entry->flags & kEntryHasLyrics))
                    continue;
                const int32_t baseline = GetLyricLineBaseline(startLyricTag, frame, i, startLyricNum, tracker);
                if (baseline != 0)
                    return baseline;
            }
        }
    }
    // No later entry had the line, so the start entry itself is tried with each lyric kind in
    // table order, still on the tracker's staff.
    const SsEndPt& start = startTermSeg.endPt;
    for (int16_t layer = 0; layer < kEndpointLayers; ++layer) {
        TGRAF frame;
        if (frame.LoadLayerFrame(uint16_t(tracker.staff), uint16_t(start.meas), layer, false, nullptr, false, true,
                                 nullptr) == 0)
            continue;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* entry = frame.GetEntry(i);
            if (!entry || entry->entryNumber != start.davOrEntry)
                continue;
            // Once the start entry is found the search is over: without lyrics, or without a
            // matching line, the answer is 0 and the remaining layers are not read.
            if (!(entry->flags & kEntryHasLyrics))
                return 0;
            for (uint16_t kind : kEndpointLyricKinds) {
                const int32_t baseline = GetLyricLineBaseline(kind, frame, i, startLyricNum, tracker);
                if (baseline != 0)
                    return baseline;
            }
            return 0;
        }
    }
    return 0;
}

bool SMARTSHAPE::ResolveEndPoints(const SmartShapeSystemSpan& span, const float scales[2], SSDRAWCONTEXT& context,
                                  const StaffSpec& startSpec, const StaffSpec& endSpec, SmartShapeSegment& segment,
                                  bool resolveStart, bool resolveEnd) const
{
    const bool lyric = IsType38Or39();
    // Lyric shapes are kept out even when they are not entry-attached, because their ends come
    // from syllables.
    const bool measureEnds = !IsEntryAttached() && !lyric;
    // The start's x, for an end whose syllable is the start's own line.
    bool startXKnown = false;
    int32_t startX = 0;
    const Smartshape_Object identity = SmartShapeReportIdentity(*this, GetLoadedId());

    const auto lyricEnd = [&](bool start) {
        SmartShapeLyricPosition ref;
        const SsEndPt& own = start ? startTermSeg.endPt : endTermSeg.endPt;
        ref.staff = own.inst;
        ref.measure = own.meas;
        ref.entry = own.davOrEntry;
        // An end number below 1 names no line of its own, so the start's number is used: end -1
        // with start 2 looks for 2.
        ref.lyricNum = start ? startLyricNum : (endLyricNum < 1 ? startLyricNum : endLyricNum);
        ref.lyricTag = start ? startLyricTag : endLyricTag;
        EPOINT& point = start ? segment.start : segment.end;
        Lyric_Object syllable;
        if (!GetEndpointLyricReport(ref, &syllable)) {
            // A line's own end (no syllable of its own) takes the start's x;
            // without a start resolved in this step there is no x to take.
            if (!start && endLyricNum == -1 && startXKnown) {
                // Only x is set. The y and the attach point of the end stay as the segment already
                // had them.
                point.x = startX;
                return true;
            }
            return false;
        }
        SmartShapeAttachPoint located;
        EPOINT offset{0, 0};
        if (!located.LocateLyricEnd(syllable, identity, context, start, &offset, span.system, ref))
            return false;
        // For the end of a word extension the stored offsets replace the computed one without a
        // connection check, and endAdjusted is not set.
        if (!start && GetShapeType() == kSmartShapeWordExtension && HasAdjustments())
            offset = EPOINT{endTermSeg.endPtAdj.xoffset, endTermSeg.endPtAdj.yoffset};
        located.Unscale(scales);
        point.x = located.x + offset.x;
        point.y = located.y + offset.y;
        (start ? segment.startAttach : segment.endAttach) = located;
        if (start) {
            // The remembered x includes the start's offset, so an end that borrows it lines up
            // with the start as drawn.
            startX = point.x;
            startXKnown = true;
        }
        return true;
    };
    const auto entryEnd = [&](bool start) {
        return EndpointFromEntry(*this, start, span, scales, context, start ? startSpec : endSpec,
                                 start ? &segment.start : &segment.end, start ? &segment.startAttach : &segment.endAttach,
                                 start ? &segment.startAdjusted : &segment.endAdjusted);
    };
    const auto resolve = [&](bool start) {
        if (measureEnds)
            return EndpointFromMeasure(start ? startTermSeg : endTermSeg, span.system,
                                       start ? &segment.start : &segment.end,
                                       start ? &segment.startAttach : &segment.endAttach);
        // An end number of 0 skips the syllable lookup and goes straight to the entry. A failed
        // syllable lookup falls back to the entry only for the end, and only during a lyric shape
        // update.
        if (lyric && (start || endLyricNum != 0)) {
            if (lyricEnd(start))
                return true;
            return !start && LyricShapeUpdateFlag && entryEnd(start);
        }
        return entryEnd(start);
    };
    // The start must come first, since lyricEnd may take the end's x from it. An end that was not
    // asked for is neither computed nor able to cause failure.
    if (resolveStart && !resolve(true))
        return false;
    if (resolveEnd && !resolve(false))
        return false;
    return true;
}

namespace {

// The y of a break end from the end's own placement: the offset of a
// measure-attached end, or where an entry-attached end sits above its
// entry's reference.
int32_t EndpointBreakVerticalOffset(const SMARTSHAPE& shape, bool rightEdge, int32_t kind, const SSDRAWCONTEXT& context,
                            const float scales[2], int16_t system)
{
    if (kind != kSegmentFirst && kind != kSegmentLast && kind != kSegmentMiddle)
        return 0;
    // Only break mode 1 carries the end's own height over to the break; other modes get 0.
    if ((shape.flag & kSmartShapeBreakModeMask) != 1)
        return 0;
    const SsTermSeg& group = rightEdge ? shape.endTermSeg : shape.startTermSeg;
    if (!shape.IsEntryAttached())
        return group.endPtAdj.yoffset;
    ENTREPORT report;
    if (GetTrackerEntryReport(group.endPt, &report) == 0)
        return 0;
    SmartShapeAttachPoint located;
    EPOINT offset{0, 0};
    const Smartshape_Object identity = SmartShapeReportIdentity(shape, shape.GetLoadedId());
    const bool start = !rightEdge;
    // Locating at 100 percent with no sense output is enough here, as only a height is wanted.
    if (!located.LocateEnd(report, start ? shape.startNoteID : shape.endNoteID, identity, context, start, nullptr,
                           &offset, system, group.endPt.inst, group.endPt.meas, 100.0f))
        return 0;
    located.Unscale(scales);
    MatchEndAdjustment(context, group.endPtAdj, start ? 0 : 1, &offset);
    // Subtracting the unzoomed reference turns the page y into a relative one: located 340, offset
    // -10 and reference 300 give 30, which the caller adds to its own staff y.
    return located.y + offset.y - WithoutReportZoom(report.baseY);
}

}  // namespace

// A null adjustment means that side is not cut, and its point is left alone. The left side is
// handled before the right, so a false return on the right leaves the left already changed.
bool SMARTSHAPE::BreakEnds(const SmartShapeSystemSpan& span, const float scales[2], int32_t kind,
                           SSDRAWCONTEXT& context, const SsEndPtAdj* leftAdjustment,
                           const SsEndPtAdj* rightAdjustment, bool cutAtLeft, SmartShapeSegment& segment) const
{
    const int16_t type = GetShapeType();
    const bool bend = type == kSmartShapeBendCurved;
    const int16_t staff = kind == kSegmentLast ? endTermSeg.endPt.inst : startTermSeg.endPt.inst;
    for (int side = 0; side < 2; ++side) {
        const bool right = side == 1;
        const SsEndPtAdj* adjustment = right ? rightAdjustment : leftAdjustment;
        if (!adjustment)
            continue;
        // A curved bend uses one measure for both sides, the one at the cut; other shapes use the
        // first measure for the left and the last for the right.
        int16_t measure = right ? span.lastMeasure : span.firstMeasure;
        if (bend)
            measure = cutAtLeft ? span.firstMeasure : span.lastMeasure;
        IMTRACKER tracker;
        if (FindTrackerInRange(span.system, staff, measure, &tracker) < 0)
            return false;
        EPOINT& point = right ? segment.end : segment.start;
        // For a curved bend just one side is at the cut: the left when cutAtLeft is set, otherwise
        // the right. The other side keeps its x.
        const bool atCut = !bend || (cutAtLeft != right);
        int32_t edgeX = point.x;
        if (atCut) {
            if (right)
                edgeX = tracker.left + tracker.width;
            else
                edgeX = (flag & kSmartShapeBreakAtMeasureEdge) ? tracker.left : span.left;
            point.x = edgeX;
        }
        // A middle segment has neither real end, so its y starts from the staff. First and last
        // segments keep the y already in the segment.
        if (kind == kSegmentMiddle)
            point.y = tracker.staffY;
        (right ? segment.endAttach : segment.startAttach) = SmartShapeAttachPoint{point.x, point.y, 1, 1, 1};

        // An accepted manual adjustment replaces the default placement further down, hence the
        // continue that ends this branch.
        if (AcceptsBreakAdjustment(context, *adjustment)) {
            if (type == kSmartShapeWordExtension) {
                SSCONNECTROW row;
                GetWordExtConnection(right ? kEndpointWordExtRightRow : kEndpointWordExtLeftRow, row);
                if (kind == kSegmentLast || kind == kSegmentMiddle) {
                    const int32_t baseline = LyricBreakBaseline(tracker);
                    if (baseline != 0)
                        point.y = baseline + row.y;
                }
                // The stored x is measured from the edge and the table's x is not added: edge 2000
                // with xoffset -20 gives 1980. The stored y offset is not used for word
                // extensions.
                point.x = edgeX + adjustment->xoffset;
            } else {
                point.x += adjustment->xoffset;
                point.y += adjustment->yoffset;
            }
            continue;
        }

        if (IsSlurType(type) || type == kSmartShapeBendAngled) {
            KeepSlurEndOffStaff(point, !right, kind, context.direction, tracker);
        } else if (bend) {
            SSCONNECTROW row;
            int32_t connection = 0;
            if (context.kind == kSsContextBendCurve) {
                const auto& curve = static_cast<const SSDRAWCONTEXT_BENDCURVE&>(context);
                connection = right ? curve.endConnection : curve.startConnection;
            }
            // Anything outside the table falls back to row 0, which is also the row for a context
            // of another kind.
            if (connection < 0 || connection >= kBendCurveConnectionRows)
                connection = 0;
            GetBendCurveConnection(connection, row);
            // The table's height applies to the left side in direction 1 and to the right side in
            // direction -1. At the cut the other combinations sit on the staff y; away from it
            // they keep their y.
            const bool special = (!right && context.direction == 1) || (right && context.direction == -1);
            if (atCut) {
                point.x += right ? SlurOptions.endOffsetX : SlurOptions.startOffsetX;
                point.y = tracker.staffY + (special ? row.y : 0);
            } else if (special) {
                point.y = tracker.staffY + row.y;
            }
        } else if (type == kSmartShapeWordExtension) {
            SSCONNECTROW row;
            GetWordExtConnection(right ? kEndpointWordExtRightRow : kEndpointWordExtLeftRow, row);
            point.x += row.x;
            if (kind == kSegmentLast || kind == kSegmentMiddle) {
                const int32_t baseline = LyricBreakBaseline(tracker);
                if (baseline != 0)
                    point.y = baseline + row.y;
            }
        } else if (type == kSmartShapeLyricHyphen) {
            // The right end of a hyphen needs nothing beyond the edge position set above.
            if (right)
                continue;
            if (kind == kSegmentLast) {
                const int16_t option = GetHyphenAtSystemStartOption();
                // Option 0 draws the hyphen on the last system, option 1 draws it unless the end
                // syllable's entry opens that system, and other values suppress it. The false
                // return then refuses the whole segment.
                const bool drawn = option == 0 || (option == 1 && !IsEndFirstInSystem(tracker));
                if (!drawn)
                    return false;
            }
            if (kind == kSegmentLast || kind == kSegmentMiddle) {
                const int32_t baseline = LyricBreakBaseline(tracker);
                if (baseline != 0) {
                    SSCONNECTROW row;
                    int32_t connection = 0;
                    if (context.kind == kSsContextHyphen)
                        connection = static_cast<const SSDRAWCONTEXT_HYPHEN&>(context).startConnection;
                    GetHyphenConnection(connection, row);
                    point.y = baseline + row.y;
                }
            }
        } else {
            // Both sides take the start's y offset, so the middle segment stays level.
            if (kind == kSegmentMiddle)
                point.y += startTermSeg.endPtAdj.yoffset;
            // A nonzero break mode overwrites the y built so far, including the offset just added.
            // Mode 2, for example, gets 0 from the helper and lands on the staff y.
            if ((flag & kSmartShapeBreakModeMask) != 0)
                point.y = tracker.staffY + EndpointBreakVerticalOffset(*this, right, kind, context, scales, span.system);
        }
    }
    return true;
}
