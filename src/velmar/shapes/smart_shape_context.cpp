/*
 * Answers where a shape's end connects, from the direction and the two connection kinds held in
 * its drawing context. GetSide turns the direction into a side, and the slur, tab slide,
 * glissando, bend and word extension contexts add the point code by looking up their own table;
 * plain and hyphen contexts give the side alone. MatchesConnection works for all of them through
 * the virtual GetEndConnection. Tab slides also choose their kinds here, which needs both entry
 * reports filled beforehand. The free functions read table rows, flip connections and find an
 * entry's layer.
 */
#include "velmar/shapes/smart_shape_context.h"

#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/layer_frame.h"

// The codes 14 and 15 are kAttachLyricRight and kAttachLyricLeft of the attach-point enum written
// as numbers, so the two have to be kept in step.
const SSCONNECTROW HyphenConnectionTable[kHyphenConnectionRows] = {{14, 0, 0}, {15, 0, 0}};

namespace {

constexpr int16_t kSsContextLayers = 4;

// The point code of an end's row in a table; end -1 asks for none.
void SsContextRowCode(SSCONNECTION& out, int16_t end, int32_t startKind, int32_t endKind,
                      void (*lookup)(int32_t, SSCONNECTROW&))
{
    // A negative end leaves the point code as the caller had it. Past this test 0 means the start,
    // and every other value is taken as the end.
    if (end < 0)
        return;
    SSCONNECTROW row;
    lookup(end == 0 ? startKind : endKind, row);
    out.pointCode = row.pointCode;
}

}  // namespace

// ---- The base ---------------------------------------------------------------

void SSDRAWCONTEXT::Reset()
{
    kind = kSsContextPlain;
    direction = 0;
    bendInterval = 0;
}

void SSDRAWCONTEXT::GetSide(SSCONNECTION& out) const
{
    if (direction == -1)
        out.side = kSsConnectBelow;
    else if (direction == 1)
        out.side = kSsConnectAbove;
    else if (direction == 0)
        out.side = kSsConnectNone;
}

void SSDRAWCONTEXT::GetEndConnection(SSCONNECTION& out, int16_t) const
{
    GetSide(out);
}

bool SSDRAWCONTEXT::MatchesConnection(const SSCONNECTION& wanted, int16_t end) const
{
    // Starts with code 0, and contexts that give only a side leave it there, so they can match
    // only a wanted code of 0. A wanted {none, 3} accepts code 3 on either side, while {below, 3}
    // also needs a direction of -1.
    SSCONNECTION found;
    GetEndConnection(found, end);
    return found.pointCode == wanted.pointCode && (wanted.side == kSsConnectNone || wanted.side == found.side);
}

// ---- The families -----------------------------------------------------------

SSDRAWCONTEXT_SLUR::SSDRAWCONTEXT_SLUR(int32_t slurDirection, int32_t startKind, int32_t endKind)
    : SSDRAWCONTEXT(kSsContextSlur), startConnection(startKind), endConnection(endKind)
{
    direction = slurDirection;
}

SSDRAWCONTEXT_SLUR& SSDRAWCONTEXT_SLUR::operator=(const SSDRAWCONTEXT_SLUR& other)
{
    if (this == &other)
        return *this;
    // The members are listed by hand so that the two reports can be left out. Reset assigns a
    // fresh object through this operator, so a new member missing from the list would survive a
    // reset with its old value. The staff specs are in the list, so they have to be set after a
    // Reset, not before.
    SSDRAWCONTEXT::operator=(other);
    startConnection = other.startConnection;
    endConnection = other.endConnection;
    startNoteBox = other.startNoteBox;
    endNoteBox = other.endNoteBox;
    obstacles = other.obstacles;
    startStaffSpec = other.startStaffSpec;
    endStaffSpec = other.endStaffSpec;
    startStaffOrigin = other.startStaffOrigin;
    endStaffOrigin = other.endStaffOrigin;
    startOffSystem = other.startOffSystem;
    endOffSystem = other.endOffSystem;
    return *this;
}

SSDRAWCONTEXT_TABSLIDE::SSDRAWCONTEXT_TABSLIDE(int32_t slideParameter, int32_t startKind, int32_t endKind)
    : SSDRAWCONTEXT(kSsContextTabSlide), resolvedDirection(slideParameter), startConnection(startKind),
      endConnection(endKind)
{
}

// Takes the kind as a parameter so that the bend context can reuse the glissando's fields and
// still report its own kind, which decides the table and the casts in LocateEnd.
SSDRAWCONTEXT_GLISSANDO::SSDRAWCONTEXT_GLISSANDO(int32_t contextKind, int32_t shapeDirection, int32_t startKind,
                                                 int32_t endKind)
    : SSDRAWCONTEXT(contextKind), startConnection(startKind), endConnection(endKind)
{
    direction = shapeDirection;
}

SSDRAWCONTEXT_GLISSANDO::SSDRAWCONTEXT_GLISSANDO(int32_t shapeDirection, int32_t startKind, int32_t endKind)
    : SSDRAWCONTEXT_GLISSANDO(kSsContextGlissando, shapeDirection, startKind, endKind)
{
}

SSDRAWCONTEXT_BENDCURVE::SSDRAWCONTEXT_BENDCURVE(int32_t shapeDirection, int32_t startKind, int32_t endKind)
    : SSDRAWCONTEXT_GLISSANDO(kSsContextBendCurve, shapeDirection, startKind, endKind)
{
}

void SSDRAWCONTEXT_SLUR::GetEndConnection(SSCONNECTION& out, int16_t end) const
{
    GetSide(out);
    SsContextRowCode(out, end, startConnection, endConnection, GetSlurConnection);
}

void SSDRAWCONTEXT_TABSLIDE::GetEndConnection(SSCONNECTION& out, int16_t end) const
{
    // The side comes from direction, which ChooseConnections does not set; it stores its choice in
    // resolvedDirection. Unless direction is set elsewhere, the side of a tab slide is none.
    GetSide(out);
    SsContextRowCode(out, end, startConnection, endConnection, GetTabSlideConnection);
}

void SSDRAWCONTEXT_GLISSANDO::GetEndConnection(SSCONNECTION& out, int16_t end) const
{
    GetSide(out);
    SsContextRowCode(out, end, startConnection, endConnection, GetGlissandoConnection);
}

// Needed although the fields are inherited: the glissando version would look the same kinds up in
// the glissando table.
void SSDRAWCONTEXT_BENDCURVE::GetEndConnection(SSCONNECTION& out, int16_t end) const
{
    GetSide(out);
    SsContextRowCode(out, end, startConnection, endConnection, GetBendCurveConnection);
}

void SSDRAWCONTEXT_WORDEXT::GetEndConnection(SSCONNECTION& out, int16_t end) const
{
    GetSide(out);
    SsContextRowCode(out, end, startConnection, endConnection, GetWordExtConnection);
}

void SSDRAWCONTEXT_HYPHEN::GetEndConnection(SSCONNECTION& out, int16_t) const
{
    GetSide(out);
}

// ---- Tab slides ---------------------------------------------------------------

bool SSDRAWCONTEXT_TABSLIDE::ChooseConnections(int16_t startNoteId, int16_t endNoteId, int32_t requestedDirection,
                                               const SsEndPt& startPoint, const SsEndPt& /*endPoint*/,
                                               const StaffSpec& startSpec, const StaffSpec& /*endSpec*/)
{
    // Stands in for a note that cannot be found, so the code below needs no null checks. It is
    // declared first because the two references may point to it for the rest of the method.
    const NOTEREPORT empty;
    const NOTEREPORT* found = startReport.FindNoteOrFirst(startNoteId);
    const NOTEREPORT& startNote = found ? *found : empty;
    found = endReport.FindNoteOrFirst(endNoteId);
    const NOTEREPORT& endNote = found ? *found : empty;

    int32_t chosen = requestedDirection;
    bool byPitch = false;
    // Any other request is used as it stands, and byPitch then stays false even for level notes.
    if (requestedDirection == kSsTabSlideDecide) {
        const int32_t startY = startReport.baseY + startNote.noteOffsetY;
        const int32_t endY = endReport.baseY + endNote.noteOffsetY;
        // Compares the notes' heights on the page: with a start at 40 and an end at 52 the slide
        // gets direction 1, with the two swapped -1.
        if (endY < startY) {
            chosen = -1;
        } else if (endY > startY) {
            chosen = 1;
        } else {
            // Level notes: the pitches decide, both read in the key at the start.
            const KeySpec key(startPoint.inst, startPoint.meas, &startSpec);
            const int16_t startKey = key.StepToMidiKey(startNote.GetDisplacement(), startNote.GetAlteration());
            const int16_t endKey = key.StepToMidiKey(endNote.GetDisplacement(), endNote.GetAlteration());
            chosen = endKey < startKey ? -1 : (endKey > startKey ? 1 : 0);
            byPitch = true;
        }
    }
    resolvedDirection = chosen;

    // The two ends are judged separately, so a slide can mix a row for side 0 or 1 at one end with
    // a row for another side at the other.
    const bool startSide = startNote.side == 0 || startNote.side == 1;
    const bool endSide = endNote.side == 0 || endNote.side == 1;
    // The kinds add up: 4 for a direction of -1, 2 when the note's side is neither 0 nor 1, 8 when
    // the pitches decided, and 1 for the end. A slide of -1 by pitch from a note on side 2 to one
    // on side 0 gives 8 + 4 + 2 = 14 and 8 + 4 + 1 = 13.
    if (chosen == 1) {
        startConnection = byPitch ? (startSide ? 8 : 10) : (startSide ? 0 : 2);
        endConnection = byPitch ? (endSide ? 9 : 11) : (endSide ? 1 : 3);
    } else if (chosen == -1) {
        startConnection = byPitch ? (startSide ? 12 : 14) : (startSide ? 4 : 6);
        endConnection = byPitch ? (endSide ? 13 : 15) : (endSide ? 5 : 7);
    } else {
        // Reached with a direction of 0, by request or from level notes of equal pitch; one pair
        // of rows serves whatever sides the notes have.
        startConnection = 16;
        endConnection = 17;
    }
    return true;
}

// ---- Shared operations ----------------------------------------------------------

bool FlipConnection(SSCONNECTION& connection)
{
    static constexpr struct {
        int32_t below;
        int32_t above;
    } kPairs[] = {{3, 1}, {6, 5}, {7, 4}};
    // Side and code must agree: above with code 1 becomes below with 3, but below with code 1 is
    // refused. The return right after a change matters, because the second test would otherwise
    // turn the connection straight back.
    for (const auto& pair : kPairs) {
        if (connection.side == kSsConnectBelow && connection.pointCode == pair.below) {
            connection = {kSsConnectAbove, pair.above};
            return true;
        }
        if (connection.side == kSsConnectAbove && connection.pointCode == pair.above) {
            connection = {kSsConnectBelow, pair.below};
            return true;
        }
    }
    return false;
}

int32_t GetConnectionPointSense(int32_t pointCode)
{
    switch (pointCode) {
    case 2:
    case 3:
    case 6:
    case 7:
    case 10:
    case 11:
        return -1;
    case 0:
    case 1:
    case 4:
    case 5:
    case 8:
    case 9:
        return 1;
    default:
        // Codes 12 to 19 end here, among them the note heights and the lyric points, which favour
        // neither top nor bottom.
        return 0;
    }
}

void GetSlurConnection(int32_t kind, SSCONNECTROW& out)
{
    // The kind is used as an index with no range check, here and in the lookups that follow. The
    // row is copied out, so a caller may change it without altering the table. The shared
    // signature lets SsContextRowCode take these functions as its lookup argument.
    out = SlurConnectionTable[kind];
}

void GetTabSlideConnection(int32_t kind, SSCONNECTROW& out)
{
    out = TabSlideConnectionTable[kind];
}

void GetGlissandoConnection(int32_t kind, SSCONNECTROW& out)
{
    out = GlissandoConnectionTable[kind];
}

void GetBendCurveConnection(int32_t kind, SSCONNECTROW& out)
{
    out = BendCurveConnectionTable[kind];
}

void GetWordExtConnection(int32_t kind, SSCONNECTROW& out)
{
    out = WordExtConnectionTable[kind];
}

void GetHyphenConnection(int32_t kind, SSCONNECTROW& out)
{
    out = HyphenConnectionTable[kind];
}

bool FindEntryLayer(const SsEndPt& end, int16_t* layer, bool* voice2)
{
    // Either pointer may be null when the caller does not need that answer. Both results are
    // cleared first, so they are defined even when the entry is not found.
    if (layer)
        *layer = 0;
    if (voice2)
        *voice2 = false;
    ENTREPORT report;
    // The drawn page is asked first because it answers without loading any layer.
    if (GetEntryReport(end.inst, end.meas, end.davOrEntry, &report)) {
        if (layer)
            *layer = report.layer;
        if (voice2)
            *voice2 = (report.entryFlags & kEntryInVoice2) != 0;
        return true;
    }
    for (int16_t l = 0; l < kSsContextLayers; ++l) {
        TGRAF frame;
        if (frame.LoadLayerFrame(uint16_t(end.inst), uint16_t(end.meas), l, true, nullptr, false, true, nullptr) ==
            0)
            continue;
        // The entry is read while frame is still alive; the frame ends with this pass of the loop,
        // so the pointer must not be kept.
        const TENTRY* entry = frame.FindEntryByNumber(end.davOrEntry);
        if (!entry)
            continue;
        if (layer)
            *layer = l;
        if (voice2)
            *voice2 = (entry->flags & kEntryInVoice2) != 0;
        return true;
    }
    return false;
}
