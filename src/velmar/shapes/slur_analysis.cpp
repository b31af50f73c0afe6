/*
 * Works out how a slur sits on its notes: the side it takes, the connection kind at either end,
 * and the points it should clear. Analyze resets the context, then walks the entry reports with
 * SlurScanEntry, which copies the end reports, gathers votes on stems, voices and grace notes, and
 * stores obstacle points through AddObstacle. A SlurScan carries that state from one entry to the
 * next, and ChooseConnections reads the votes only after the walk has found an end.
 * KeepSlurEndOffStaff works apart from this, adjusting a single point against the staff lines.
 */
#include "velmar/shapes/slur_analysis.h"

#include <cmath>

#include "velmar/options/slur_options.h"
#include "velmar/reports/entry_report_queries.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/smart_shape_attach.h"
#include "velmar/spacing/column_info.h"

namespace {

constexpr int32_t kSlurAvoidCollisions = 32;
constexpr int32_t kSlurIgnoreCollisions = 16;
constexpr int32_t kSlurAvoidAccidentals = 8;
constexpr int32_t kSlurIgnoreAccidentals = 4;

// AddObstacle checks its range against the first and last of these, so a new kind must fall
// between them or that check must change too.
enum : int32_t {
    kSlurObstacleEntry = 0,
    kSlurObstacleStem = 1,
    kSlurObstacleAccidental = 2,
    kSlurObstacleDots = 3,
    kSlurObstacleArticulation = 4,
};

// A drawn coordinate (1/64 VVPU at a scale, percent) to whole VVPU at 100
// percent, each step rounded half away from zero.
int32_t SlurObstacleUnscale(int32_t c, float scale)
{
    // A scale of 0 counts as 100 percent, which avoids dividing by zero. For example, 3200 at 50
    // percent becomes 6400, then 100.
    const double s = scale == 0.0f ? 100.0 : double(scale);
    const int64_t unscaled = std::llround(double(c) * 100.0 / s);
    // Integer division truncates toward zero, so the half must carry the value's sign: -6400 gives
    // -6432 / 64 = -100.
    const int64_t half = unscaled < 0 ? -32 : 32;
    return int32_t((unscaled + half) / 64);
}

bool SlurStemUp(const ENTREPORT& r)
{
    return r.IsStemUp();
}

// A report can give a stem direction without having a stem, so the kind choosers test both.
bool SlurStemValid(const ENTREPORT& r)
{
    return (r.reportFlags & kEntryReportHasStem) != 0;
}

// The choosers treat 1 and 2 alike at a slur's start and 2 and 3 alike at its end; 4 matters only
// at the start.
int32_t SlurBeamPosition(const ENTREPORT& r)
{
    return int32_t(r.shortNoteMark);
}

bool SlurIsGrace(const ENTREPORT& r)
{
    return (r.entryFlags & kEntryReportGrace) != 0;
}

// The kinds of a slur above its notes (the voice-side rule).
void SlurAboveKinds(const ENTREPORT& s, const ENTREPORT& e, int32_t* startKind, int32_t* endKind)
{
    *startKind = 0;
    // Without an up stem the start keeps kind 0. With one, position 2 gives 18, 4 gives 23 and 0
    // gives 2.
    if (SlurStemUp(s) && SlurStemValid(s)) {
        const int32_t bp = SlurBeamPosition(s);
        *startKind = (bp == 1 || bp == 2) ? 18 : (bp == 4 ? 23 : 2);
    }
    *endKind = 1;
    if (SlurStemUp(e) && SlurStemValid(e)) {
        const int32_t bp = SlurBeamPosition(e);
        *endKind = (bp == 2 || bp == 3) ? 19 : 3;
    }
}

// The kinds of a slur below its notes.
void SlurBelowKinds(const ENTREPORT& s, const ENTREPORT& e, int32_t* startKind, int32_t* endKind)
{
    // Mirror of the rule above the notes: here an up stem or no stem leaves the notehead side free
    // and gets the plain kind, while a down stem looks at the beam position.
    if (SlurStemUp(s) || !SlurStemValid(s)) {
        *startKind = 4;
    } else {
        const int32_t bp = SlurBeamPosition(s);
        *startKind = (bp == 1 || bp == 2) ? 20 : (bp == 4 ? 24 : 6);
    }
    if (SlurStemUp(e) || !SlurStemValid(e)) {
        *endKind = 5;
    } else {
        const int32_t bp = SlurBeamPosition(e);
        *endKind = (bp == 2 || bp == 3) ? 21 : 7;
    }
}

// Both ends in staff-style notation: the kinds of the style's own rows, or
// false when the ends' layout bits rule it out.
bool SlurStaffStyleKinds(const ENTREPORT& s, const ENTREPORT& e, int32_t d, int32_t* direction, int32_t* startKind,
                         int32_t* endKind)
{
    constexpr uint16_t kBits = kEntryReportLayoutShown | kEntryReportLayoutBit20 | kEntryReportLayoutBit40;
    // The outputs are written only on the paths that return true, so after a refusal the caller's
    // defaults are intact for its other rules.
    if (s.notationMode != 1 || e.notationMode != 1)
        return false;
    // An end with the shown bit set but neither of the two side bits refuses the style kinds.
    for (const ENTREPORT* r : {&s, &e}) {
        if ((r->reportFlags & kEntryReportLayoutShown) &&
            !(r->reportFlags & (kEntryReportLayoutBit20 | kEntryReportLayoutBit40)))
            return false;
    }
    const uint16_t bits = s.reportFlags & kBits;
    // Both ends must agree in all three bits, so from here on the start's bits speak for both.
    if (bits != (e.reportFlags & kBits))
        return false;
    const bool b20 = (bits & kEntryReportLayoutShown) != 0;
    // This layout forces the slur below, so a request for above (1) is refused rather than
    // overridden.
    if (b20 && (bits & kEntryReportLayoutBit20)) {
        if (d == 1)
            return false;
        *direction = -1;
        *startKind = 27;
        *endKind = 28;
        return true;
    }
    // Bit 40 together with the shown bit is the opposite case and refuses a request for below.
    // With no request (0) the code falls through to above, kinds 25 and 26.
    if (d == -1) {
        if (b20 && (bits & kEntryReportLayoutBit40))
            return false;
        *direction = -1;
        *startKind = 27;
        *endKind = 28;
        return true;
    }
    *direction = 1;
    *startKind = 25;
    *endKind = 26;
    return true;
}

}  // namespace

// ---- The shape's settings -----------------------------------------------------

void SMARTSHAPE::SetCollisionSetting(int32_t setting)
{
    // Only the masked bits are replaced; the shape's other flags survive, and stray bits in the
    // setting are dropped.
    flag = (flag & ~kSmartShapeCollisionAvoidMask) | (uint32_t(setting) & kSmartShapeCollisionAvoidMask);
}

int32_t SMARTSHAPE::GetEffectiveCollisionSetting() const
{
    const int32_t own = GetCollisionSetting();
    // The shape's own choice wins only when it is exactly one of the two values; anything else,
    // such as 0, defers to the slur options.
    if (own == kSlurAvoidCollisions || own == kSlurIgnoreCollisions)
        return own;
    return SlurOptions.avoidCollisions ? kSlurAvoidCollisions : kSlurIgnoreCollisions;
}

void SMARTSHAPE::SetAccidentalSetting(int32_t setting)
{
    flag = (flag & ~kSmartShapeAccidentalAvoidMask) | (uint32_t(setting) & kSmartShapeAccidentalAvoidMask);
}

int32_t SMARTSHAPE::GetEffectiveAccidentalSetting() const
{
    const int32_t own = GetAccidentalSetting();
    if (own == kSlurAvoidAccidentals || own == kSlurIgnoreAccidentals)
        return own;
    return SlurOptions.avoidAccidentals ? kSlurAvoidAccidentals : kSlurIgnoreAccidentals;
}

// ---- The walk -------------------------------------------------------------------

bool SlurScanEntry(const ENTREPORT& report, int16_t system, int16_t /*measure*/, const float scales[2],
                   bool fromPage, int32_t staffOrigin, void* scanPointer)
{
    // The untyped pointer must be a SlurScan whose context is set. The result is true while the
    // walk should go on and false once the end entry has been handled.
    SlurScan& scan = *static_cast<SlurScan*>(scanPointer);
    SSDRAWCONTEXT_SLUR& context = *scan.context;
    const bool grace = SlurIsGrace(report);

    bool isStart = false;
    // A startEntry of 0 accepts the first entry visited. startFound keeps later entries from
    // replacing the start.
    if (!scan.startFound && (scan.startEntry == 0 || scan.startEntry == report.entryNumber)) {
        scan.startFound = 1;
        context.startReport = report;
        // -1 means a grace start whose outcome is still open; it is settled by the entries that
        // follow.
        if (grace)
            scan.votes.graceState = -1;
        context.startStaffOrigin = staffOrigin;
        context.startOffSystem = fromPage ? 0 : 1;
        isStart = true;
    }
    // Entries before the slur's start have no say in it.
    if (!scan.startFound)
        return true;

    bool isEnd = false;
    // Not an else of the start test: one entry may be both start and end, which Analyze relies on
    // when it looks up each end alone.
    if (report.entryNumber == scan.endEntry) {
        context.endReport = report;
        scan.endFound = 1;
        context.endStaffOrigin = staffOrigin;
        context.endOffSystem = fromPage ? 0 : 1;
        isEnd = true;
    }

    SlurVotes& votes = scan.votes;
    // Ends at 1 only when nothing but grace notes precede a normal end note. Grace, grace, normal
    // end gives 1; grace, normal, normal end drops to 0 at the first normal note and stays there.
    if (votes.graceState == -1) {
        if (isEnd)
            votes.graceState = grace ? 0 : 1;
        else if (!grace)
            votes.graceState = 0;
    }

    const bool up = report.IsStemUp();
    if (report.entryFlags & kEntryReportBothStems) {
        votes.someStemUp = 1;
        votes.someStemDown = 1;
    } else if (up) {
        votes.someStemUp = 1;
    } else {
        votes.someStemDown = 1;
    }
    const bool actsAsVoice =
        (report.entryFlags & (kEntryReportLaunchesVoiceTwo | kEntryReportVoiceSide | kEntryReportVoiceTwo)) != 0;
    // The first non-grace entry that acts as a voice decides the side; later ones cannot change
    // it.
    if (actsAsVoice && !grace && votes.voiceSide == 0)
        votes.voiceSide = up ? 1 : -1;

    // Entries on other systems still vote above, but they add no boxes or obstacles to this one.
    if (system == scan.system) {
        const bool atEnd = isStart || isEnd;
        const bool avoid = scan.collisionSetting == kSlurAvoidCollisions;
        ERECT box;
        for (const Articulation_Object& articulation : report.noteTable.articulations) {
            if (!articulation.shown)
                continue;
            if (avoid)
                context.AddObstacle(kSlurObstacleArticulation, articulation.rect, scales, atEnd);
            // The box grows even when collisions are ignored, since the end boxes are stored
            // either way.
            box.Union(articulation.rect);
        }
        if (isStart)
            context.startNoteBox = box;
        if (isEnd)
            context.endNoteBox = box;
        if (avoid) {
            context.AddObstacle(kSlurObstacleEntry, report.GetRectCopy(), scales, atEnd);
            if (report.reportFlags & kEntryReportHasStem)
                context.AddObstacle(kSlurObstacleStem, report.stemRect, scales, atEnd);
            for (const NOTEREPORT& note : report.noteTable) {
                // Passing false for atEnd keeps the accidental's margin even on the slur's own end
                // notes, unlike the other obstacles.
                if (scan.accidentalSetting == kSlurAvoidAccidentals && note.accidentalRect)
                    context.AddObstacle(kSlurObstacleAccidental, *note.accidentalRect, scales, false);
                if (note.dotRect)
                    context.AddObstacle(kSlurObstacleDots, *note.dotRect, scales, atEnd);
            }
        }
    }
    return !isEnd;
}

// ---- The context's analysis ---------------------------------------------------

void SSDRAWCONTEXT_SLUR::AddObstacle(int32_t obstacleKind, const ERECT& rect, const float scales[2], bool atEnd)
{
    // Empty rectangles are dropped here, so callers need not test for them.
    if (obstacleKind < kSlurObstacleEntry || obstacleKind > kSlurObstacleArticulation || rect.IsEmpty())
        return;
    // The entries were drawn at the view's zoom on top of their scales.
    const float zoom = SmartShapeReportZoom() / 100.0f;
    // Scale and zoom multiply: at scale 100 and zoom 200 percent, 12800 is divided by 128 and
    // gives 100.
    const int32_t l = SlurObstacleUnscale(rect.left, scales[0] * zoom);
    const int32_t r = SlurObstacleUnscale(rect.right, scales[0] * zoom);
    const int32_t t = SlurObstacleUnscale(rect.top, scales[1] * zoom);
    const int32_t b = SlurObstacleUnscale(rect.bottom, scales[1] * zoom);
    // Obstacles of the end notes get no margin, as the slur has to come close to them.
    const int32_t p = atEnd ? 0
                            : (obstacleKind == kSlurObstacleAccidental ? SlurOptions.accidentalMargin
                                                                        : SlurOptions.obstacleMargin);
    // A stem is treated as a line, so two points on its middle are enough.
    if (obstacleKind == kSlurObstacleStem) {
        const int32_t xm = (l + r) / 2;
        obstacles.Add(EPOINT{xm, t + p});
        obstacles.Add(EPOINT{xm, b - p});
        return;
    }
    // Each corner is pushed out once sideways and once vertically, which cuts the corners of the
    // enlarged box. With l = 10, t = 8 and p = 2, the top left gives (8, 8) and (10, 10). Larger y
    // is higher.
    const EPOINT corners[8] = {{l - p, t}, {l, t + p}, {l - p, b}, {l, b - p},
                               {r + p, t}, {r, t + p}, {r + p, b}, {r, b - p}};
    for (const EPOINT& point : corners)
        obstacles.Add(point);
}

// The first matching rule wins, so the order matters: staff style, grace to main note, voice side,
// mixed stems, then stem direction alone. A d of 1 or -1 is kept by each rule, which is why the
// branches test d; 0 leaves the side open.
bool SSDRAWCONTEXT_SLUR::ChooseConnections(const SlurVotes& votes, int32_t d)
{
    const ENTREPORT& s = startReport;
    const ENTREPORT& e = endReport;
    int32_t dir = d;
    int32_t startKind = 0;
    int32_t endKind = 1;
    const bool upS = SlurStemUp(s);
    const bool upE = SlurStemUp(e);
    const bool stE = SlurStemValid(e);
    const int32_t bpS = SlurBeamPosition(s);
    const bool graceToMain = votes.graceState == 1;

    if (SlurStaffStyleKinds(s, e, d, &dir, &startKind, &endKind)) {
        // chosen by the staff style
    } else if (graceToMain && e.noteCount <= 1 && d != 1 && upS && !upE) {
        dir = -1;
        startKind = 14;
        endKind = stE ? 15 : 5;
    } else if (graceToMain && d != -1 && upS && upE && votes.voiceSide > 0) {
        dir = 1;
        startKind = (bpS == 1 || bpS == 2) ? 18 : 10;
        endKind = stE ? 11 : 1;
    } else if (graceToMain && d != 1 && !upS && !upE && votes.voiceSide < 0) {
        dir = -1;
        startKind = (bpS == 1 || bpS == 2) ? 20 : 12;
        endKind = stE ? 13 : 5;
    } else if (votes.voiceSide > 0 && d != -1) {
        dir = 1;
        SlurAboveKinds(s, e, &startKind, &endKind);
    } else if (votes.voiceSide < 0 && d != 1) {
        dir = -1;
        SlurBelowKinds(s, e, &startKind, &endKind);
    } else if (votes.someStemUp && votes.someStemDown && d != -1) {
        // Stems in both directions put the slur above unless below was requested. An up stem at
        // the start with position 4 gives 10 for grace to main and 22 otherwise.
        dir = 1;
        startKind = 0;
        if (upS && SlurStemValid(s))
            startKind = (bpS == 1 || bpS == 2) ? 18 : (bpS == 4 ? (graceToMain ? 10 : 22) : 8);
        endKind = 1;
        if (upE && stE) {
            const int32_t bpE = SlurBeamPosition(e);
            endKind = (bpE == 2 || bpE == 3) ? 19 : 9;
        }
    } else {
        // With no request, stems that are all up put the slur below, on the notehead side;
        // otherwise it goes above.
        if (dir == 0)
            dir = (votes.someStemUp && !votes.someStemDown) ? -1 : 1;
        if (dir > 0) {
            dir = 1;
            SlurAboveKinds(s, e, &startKind, &endKind);
        } else {
            dir = -1;
            SlurBelowKinds(s, e, &startKind, &endKind);
        }
    }
    direction = dir;
    startConnection = startKind;
    endConnection = endKind;
    return true;
}

bool SSDRAWCONTEXT_SLUR::Analyze(int32_t requestedDirection, const SMARTSHAPE& shape, int16_t system)
{
    // Everything a scan finds goes back to its start; the staff specs the
    // caller set stay.
    const StaffSpec keptStart = startStaffSpec;
    const StaffSpec keptEnd = endStaffSpec;
    Reset();
    startStaffSpec = keptStart;
    endStaffSpec = keptEnd;
    direction = requestedDirection;
    // With no entries to scan this counts as success: the requested direction stands and no
    // connections are chosen.
    if (!shape.IsEntryAttached())
        return true;

    SlurScan scan;
    scan.system = system;
    scan.context = this;
    scan.collisionSetting = shape.GetEffectiveCollisionSetting();
    scan.accidentalSetting = shape.GetEffectiveAccidentalSetting();

    const SsEndPt& left = shape.GetLeftEnd();
    const SsEndPt& right = shape.GetRightEnd();
    int16_t leftLayer = 0;
    int16_t rightLayer = 0;
    bool leftVoice2 = false;
    bool rightVoice2 = false;
    if (!FindEntryLayer(left, &leftLayer, &leftVoice2) || !FindEntryLayer(right, &rightLayer, &rightVoice2))
        return false;

    // One walk can cover both ends only if they share staff, layer and voice; it then also
    // collects everything between them.
    if (left.inst == right.inst && leftLayer == rightLayer && leftVoice2 == rightVoice2) {
        scan.startEntry = left.davOrEntry;
        scan.endEntry = right.davOrEntry;
        ForEachEntryReportInRange(left.inst, left.meas, right.meas, leftLayer, leftVoice2, false, true,
                                  SlurScanEntry, &scan);
    } else {
        // Each end is found alone in its own staff measure.
        scan.startEntry = left.davOrEntry;
        // Start and end are the same entry, so the callback records it as both and nothing else
        // votes.
        scan.endEntry = left.davOrEntry;
        ForEachEntryReportInRange(left.inst, left.meas, left.meas, leftLayer, leftVoice2, false, true,
                                  SlurScanEntry, &scan);
        // Rules out the grace-to-main kinds, since the entries between the ends are not walked in
        // this case.
        scan.votes.graceState = 0;
        const uint8_t startWasOff = startOffSystem;
        const uint8_t endWasOff = endOffSystem;
        if (scan.endFound) {
            // The second walk overwrites startReport with the right end's entry, so the left one
            // is saved and restored afterwards.
            const ENTREPORT keptStartReport = startReport;
            // Left set, this would let entries ahead of the right end vote. The votes themselves
            // carry over: an up stem on the left and a down stem on the right count as mixed.
            scan.startFound = 0;
            scan.startEntry = right.davOrEntry;
            scan.endEntry = right.davOrEntry;
            ForEachEntryReportInRange(right.inst, right.meas, right.meas, rightLayer, rightVoice2, false, true,
                                      SlurScanEntry, &scan);
            startReport = keptStartReport;
            scan.votes.graceState = 0;
            // With the left end on the page and the right end off it, the second walk marks both
            // as off; this puts the start back to 0.
            if (!startWasOff && startOffSystem)
                startOffSystem = 0;
            else if (!endWasOff && endOffSystem)
                endOffSystem = 0;
        }
    }
    if (!scan.endFound)
        return false;
    return ChooseConnections(scan.votes, requestedDirection);
}

// ---- Slur ends at the staff -----------------------------------------------------

void KeepSlurEndOffStaff(EPOINT& point, bool isStart, int32_t segmentKind, int32_t direction,
                         const IMTRACKER& staffTracker)
{
    // The sideways offset applies in every case, even when direction is 0 and y is left alone.
    point.x += isStart ? SlurOptions.startOffsetX : SlurOptions.endOffsetX;
    const int32_t upper = staffTracker.topLineY + SlurOptions.clearance;
    const int32_t lower = staffTracker.bottomLineY - SlurOptions.clearance;
    // A middle segment has no note to attach to, so its y is set outright to the clearance line.
    if (segmentKind == kSlurSegmentMiddle) {
        if (direction == 1)
            point.y = upper;
        else if (direction == -1)
            point.y = lower;
        return;
    }
    // An end only moves away from the staff. With the top line at 0 and a clearance of 12, y = 5
    // rises to 12 while y = 30 stays.
    if (direction == 1 && point.y < upper)
        point.y = upper;
    else if (direction == -1 && point.y > lower)
        point.y = lower;
}
