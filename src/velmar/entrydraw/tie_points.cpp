/*
 * Finds which way a tie bends and where its two ends sit on their notes. The steps build on each
 * other: the direction decides the placement type of each end, ComputeEndPoint turns a type into a
 * point and an offset and writes the connection code into the placement, and GetAlterEndOffset
 * compares that code with the one stored in an alteration, so it has to come last. A positive
 * direction means over and a negative one under. Rectangles of the reports are brought from 1/64
 * VVPU to VVPU before use. The document's settings are read from DocTieOptions and
 * TieEndPointOffsets and are not changed here.
 */
#include "velmar/entrydraw/tie_points.h"

#include "velmar/records/duration_dots.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/options/tie_options.h"
#include "velmar/util/engine_math.h"

namespace {

// Note word bits of a chord's notes read here.
constexpr uint32_t kTieNoteFlippedLeft = 0x04000000;   // notehead moved left of the stem
constexpr uint32_t kTieNoteFlippedRight = 0x08000000;  // notehead moved right of the stem
constexpr uint32_t kTieNoteUpperSplit = 0x02000000;
constexpr int32_t kTieSecondDistance = 24;

// The number is the flag index that the report's note tests expect: 0 for notes where a tie
// starts, 1 for notes where one ends.
int16_t TieSideKind(int16_t side)
{
    return side == kTieSideEnd ? 1 : 0;
}

// Rounds to the nearest unit, halves away from zero. Integer division cuts towards zero, so the 32
// must take the sign of the value: -96 gives -128 / 64 = -2, where adding 32 would give -1.
int32_t TieVvpuFrom64(int32_t v)
{
    return v >= 0 ? (v + 32) / 64 : (v - 32) / 64;
}

ERECT TieRectToVvpu(const ERECT& r)
{
    return ERECT(TieVvpuFrom64(r.left), TieVvpuFrom64(r.top), TieVvpuFrom64(r.right), TieVvpuFrom64(r.bottom));
}

bool TieReportHasStem(const ENTREPORT& report)
{
    return (report.reportFlags & kEntryReportHasStem) != 0;
}

// An option's mode in the alteration, else the document's setting.
bool TieOptionOn(const TIEALTER* alter, int16_t option, bool documentValue)
{
    // No alteration counts as document mode, and so does any mode other than on and off.
    const int16_t mode = alter ? alter->GetPartMode(option) : int16_t(kTieModeDocument);
    if (mode == kTieModeOn)
        return true;
    if (mode == kTieModeOff)
        return false;
    return documentValue;
}

// The stem-side connection: the option bit of the side, the notehead on the
// right side of the stem for that end, and no second on the tie's side.
bool TieStemSideRuleHolds(const ENTREPORT& report, int16_t index, int16_t side, int16_t direction)
{
    const int16_t bit = side == kTieSideStart ? 0x1 : 0x2;
    if (!(DocTieOptions.stemSidePlacement & bit))
        return false;
    const uint32_t word = report.NoteAt(index).noteWord;
    // A start leaves to the right, so its notehead must lie left of the stem; an end comes from
    // the left, so its notehead must lie right of it. With the stem down normal noteheads are
    // right of the stem, so a start needs one moved left. With the stem up it is the reverse, and
    // an end needs one moved right.
    if (!report.IsStemUp()) {
        const bool flipped = (word & kTieNoteFlippedLeft) != 0;
        if (side == kTieSideStart ? !flipped : flipped)
            return false;
    } else {
        const bool flipped = (word & kTieNoteFlippedRight) != 0;
        if (side == kTieSideStart ? flipped : !flipped)
            return false;
    }
    // A second on the side the tie bends to would stand in its way at the stem.
    return direction > 0 ? !report.HasSecondAbove(index) : !report.HasSecondBelow(index);
}

// The offset table entry of a placement type (types above 11 read type 0).
const TieOffsetPair& TieTableOffset(int16_t type)
{
    return TieEndPointOffsets[(type < 0 || type >= kTiePlacementTypes) ? 0 : type];
}

// A stored offset's code under the other direction; 0 when it does not
// mirror. `storedDirection` is the direction the offset was made for.
int16_t MirrorTieCode(int16_t code, int16_t storedDirection)
{
    // ConnectionPoint gives codes 1 to 4, 7 and 8 the height of the note itself, so turning the
    // tie over does not change them.
    switch (code) {
    case 1: case 2: case 3: case 4: case 7: case 8: case 15: case 16:
        return code;
    default:
        break;
    }
    // The rest name an edge of the notehead: bottom for under, top for over. The pairs are 5 and
    // 6, 9 and 10, 11 and 13, 12 and 14. A code that does not belong to its stored direction, such
    // as 6 stored for an under tie, has no mirror.
    if (storedDirection < 0) {
        switch (code) {
        case 5: return 6;
        case 9: return 10;
        case 11: return 13;
        case 12: return 14;
        default: return 0;
        }
    }
    switch (code) {
    case 6: return 5;
    case 10: return 9;
    case 13: return 11;
    case 14: return 12;
    default: return 0;
    }
}

}  // namespace

TieDirectionRules DocumentTieDirectionRules()
{
    return TieDirectionRules{DocTieOptions.chordDirectionRule, DocTieOptions.secondsRule};
}

int16_t ComputeTieDirection(int16_t noteIndex, int16_t side, const ENTREPORT& anchor, const ENTREPORT& other,
                            const TIEALTER* alter)
{
    return ComputeTieDirection(noteIndex, side, anchor, other, alter, DocumentTieDirectionRules());
}

// The order of the tests is their rank: the alteration's own direction, a direction fixed by the
// entry, split stems, second voices, chords, and last the single tied note.
int16_t ComputeTieDirection(int16_t noteIndex, int16_t side, const ENTREPORT& anchor, const ENTREPORT& other,
                            const TIEALTER* alter, const TieDirectionRules& rules)
{
    if (alter) {
        if (const int16_t mode = alter->GetDirectionMode())
            return mode;
    }
    // Here the tie goes to the side of the stem, up meaning over. The single note at the end of
    // the function goes the other way, opposite its stem.
    const int16_t byStem = anchor.IsStemUp() ? 1 : -1;
    if (anchor.entryFlags & kEntryReportFixedTieDirection)
        return byStem;
    const int16_t tied = anchor.CountNotesWithFlag(TieSideKind(side));
    if (anchor.entryFlags & kEntryReportSplitStem)
        return (anchor.NoteAt(noteIndex).noteWord & kTieNoteUpperSplit) ? 1 : -1;
    if (anchor.entryFlags & (kEntryReportVoiceTwo | kEntryReportLaunchesVoiceTwo))
        return byStem;
    // Counts only the notes tied on this side, so a chord with one tied note is handled as a
    // single note. A count of 0 goes to the chord rule too.
    if (tied != 1)
        return ChordTieDirection(noteIndex, side, anchor, tied, rules);
    // Rule 1 puts the tie under, rule 2 opposite the anchor's stem, and any other value over. An
    // other end that is no note entry skips the test.
    if (other.IsNoteEntry() && other.IsStemUp() != anchor.IsStemUp()) {
        switch (DocTieOptions.mixedStemsRule) {
        case 1:
            return -1;
        case 2:
            return anchor.IsStemUp() ? -1 : 1;
        default:
            return 1;
        }
    }
    return anchor.IsStemUp() ? -1 : 1;
}

int16_t ChordTieDirection(int16_t noteIndex, int16_t side, const ENTREPORT& anchor, int16_t tiedCount,
                          const TieDirectionRules& rules)
{
    const int16_t kind = TieSideKind(side);
    const int32_t m = anchor.noteCount;
    const int32_t n = tiedCount;
    int32_t below = 0;
    // Notes are ordered from low to high, so this counts the tied notes below the given one.
    for (int32_t j = 0; j < noteIndex; ++j) {
        if (anchor.NoteHasFlag(j, kind))
            ++below;
    }
    const bool underMiddle = (anchor.NoteAt(noteIndex).noteFlags & kNoteReportBelowMiddle) != 0;
    int16_t direction = 1;
    switch (rules.chordRule) {
    case 0:
        // Splits by all notes of the chord, tied or not, and the stem decides about the middle
        // one. Of five notes with the stem up, indexes 0 to 2 go under; with the stem down, just 0
        // and 1.
        direction = noteIndex < (anchor.IsStemUp() ? (m + 1) / 2 : m / 2) ? -1 : 1;
        break;
    case 1:
        // The outer tied notes bend away from the chord; those between follow their place against
        // the middle line.
        if (below == 0)
            direction = -1;
        else if (below == n - 1)
            direction = 1;
        else
            direction = underMiddle ? -1 : 1;
        break;
    case 2: {
        // Splits by the tied notes alone. With five of them, the lower two go under, the upper two
        // over, and the third goes by the middle line.
        const int32_t half = n / 2;
        if ((n & 1) && below == half)
            direction = underMiddle ? -1 : 1;
        else
            direction = below < half ? -1 : 1;
        break;
    }
    default:
        direction = 1;
        break;
    }
    // Touches inner tied notes only, so the outermost ties keep their direction. A tied second on
    // one side turns the tie away from it; seconds on both sides or on neither change nothing.
    if (rules.secondsRule && below > 0 && below < n - 1) {
        const bool above = anchor.HasSecondAbove(noteIndex) && anchor.NoteHasFlag(noteIndex + 1, kind);
        const bool underneath = anchor.HasSecondBelow(noteIndex) && anchor.NoteHasFlag(noteIndex - 1, kind);
        if (underneath && !above)
            direction = 1;
        else if (above && !underneath)
            direction = -1;
    }
    return direction;
}

// The tie's own index is valid only in the entry that recorded it. In the other entry the note is
// found by exactly equal height, the lowest match first, and -1 means there is none.
int16_t FindTiedNoteIndex(bool anchorSide, int16_t noteIndex, const ENTREPORT& report, int32_t noteY)
{
    if (anchorSide)
        return noteIndex;
    for (int32_t i = 0; i < report.noteCount; ++i) {
        if (report.NoteY(i) == noteY)
            return int16_t(i);
    }
    return -1;
}

TiePlacement ChoosePlacementTypes(const TIEINFO& tie, const ENTREPORT& start, const ENTREPORT& end,
                                  const TIEALTER* alter, int16_t direction)
{
    TiePlacement placement;
    placement.startType = direction > 0 ? 0 : 2;
    placement.endType = direction > 0 ? 1 : 3;
    if (!TieOptionOn(alter, kTieOptOuterPlacement, DocTieOptions.outerPlacement))
        return placement;
    // A second half is recorded at its end note, every other kind at its start note, so this tells
    // which report tie.noteIndex belongs to.
    const bool anchorAtStart = tie.kind != kTieSecondHalf;
    const int16_t i1 = FindTiedNoteIndex(anchorAtStart, tie.noteIndex, start, tie.noteKey);
    const int16_t i2 = FindTiedNoteIndex(!anchorAtStart, tie.noteIndex, end, tie.noteKey);
    const uint32_t tiedWord = start.NoteAt(i1).noteWord;
    const uint32_t endWord = end.NoteAt(i2).noteWord;
    if (direction < 0) {
        // An under tie goes outside only from the lowest note of its start, and only if the end
        // entry has no note lower than it. A missing note entry at the end does not stand against
        // it. Otherwise the plain types set above are returned.
        if (i1 != 0 || (end.IsNoteEntry() && !end.IsAtOrBelowBottomNote(tie.noteKey)))
            return placement;
        // Type 10 connects at the stem, for a notehead moved to the left of a down stem; type 6
        // connects at the notehead's centre.
        placement.startType = (!start.IsStemUp() && TieReportHasStem(start) && start.stemOffset != 0 &&
                               (tiedWord & kTieNoteFlippedLeft))
                                  ? 10
                                  : 6;
        // Type 7 goes to the notehead's centre, when no stem reaches down on the near side of the
        // note; type 11 goes to the stem line.
        const bool besideEnd = end.IsNoteEntry() &&
                               (end.IsStemUp() || !TieReportHasStem(end) ||
                                (end.stemOffset != 0 && i2 >= 0 && (endWord & kTieNoteFlippedLeft)));
        placement.endType = besideEnd ? 7 : 11;
        return placement;
    }
    // The mirror of the under case: the tie must leave the top note, and no note of the end entry
    // may be higher.
    if (i1 != start.noteCount - 1 || (end.IsNoteEntry() && !end.IsAtOrAboveTopNote(tie.noteKey)))
        return placement;
    const bool stemSideStart = start.IsStemUp() && TieReportHasStem(start) &&
                               !(start.stemOffset != 0 && (tiedWord & kTieNoteFlippedRight));
    placement.startType = stemSideStart ? 8 : 4;
    const bool stemSideEnd = !end.IsNoteEntry() || (end.IsStemUp() && TieReportHasStem(end) && end.stemOffset != 0 &&
                                                    i2 >= 0 && (endWord & kTieNoteFlippedRight));
    placement.endType = stemSideEnd ? 9 : 5;
    return placement;
}

bool ConnectionPoint(int16_t code, const ENTREPORT& report, int16_t noteIndex, bool anchorSide, TiePoint* point,
                     bool* relativeY)
{
    ERECT rect = report.GetRectCopy();
    // An entry without a usable rectangle falls back to its stem; with neither, the result is
    // false and the point is left untouched.
    if (rect.IsEmpty() || rect.left > rect.right) {
        if (!TieReportHasStem(report) || report.stemRect.IsEmpty())
            return false;
        rect = report.stemRect;
    }
    rect = TieRectToVvpu(rect);
    // Stays the whole entry's rectangle when the note was not found or has none of its own, so the
    // edge codes still give a point.
    ERECT noteRect = rect;
    if (noteIndex >= 0 && noteIndex < int32_t(report.noteTable.size())) {
        const ERECT own = report.NoteAt(noteIndex).GetRectCopy();
        if (!own.IsEmpty())
            noteRect = TieRectToVvpu(own);
    }
    // On the far side the height is 0 for codes that take the note's level. relativeY tells the
    // caller whether y is such a level or an edge of a rectangle.
    const int32_t noteY = anchorSide ? report.NoteY(noteIndex) : 0;
    const int32_t stemLine = rect.left + report.stemOffset;
    // stemOffset is added after the conversion and so has to be in VVPU; 0 stands for no offset.
    // With left 100 and right 130, an offset of 28 gives 128 and an offset of 0 gives 130.
    const int32_t stemOrRight = report.stemOffset != 0 ? stemLine : rect.right;
    const int32_t noteCentre = (noteRect.left + noteRect.right) / 2;
    const int32_t centre = (rect.left + rect.right) / 2;
    bool relative = true;
    TiePoint p{0, noteY};
    switch (code) {
    case 1: p.x = rect.left; break;
    case 2: p.x = rect.right; break;
    case 3: p.x = stemLine; break;
    case 4: p.x = stemOrRight; break;
    case 5: p = {noteCentre, noteRect.bottom}; relative = false; break;
    case 6: p = {noteCentre, noteRect.top}; relative = false; break;
    // The extents are used as they stand, without the division by 64 that the rectangles go
    // through.
    case 7: p.x = report.rightExtent; break;
    case 8: p.x = report.leftExtent; break;
    case 9: p = {centre, noteRect.bottom}; relative = false; break;
    case 10: p = {centre, noteRect.top}; relative = false; break;
    case 11: p = {stemLine, noteRect.bottom}; relative = false; break;
    case 12: p = {stemOrRight, noteRect.bottom}; relative = false; break;
    case 13: p = {stemLine, noteRect.top}; relative = false; break;
    case 14: p = {stemOrRight, noteRect.top}; relative = false; break;
    default:
        return false;
    }
    *point = p;
    if (relativeY)
        *relativeY = relative;
    return true;
}

bool ComputeNoteEndPoint(int16_t placementType, const TIEINFO& tie, const TIEALTER* alter, const ENTREPORT& report,
                         float scaleX, float scaleY, bool anchorSide, int16_t direction, TiePoint* point,
                         int16_t* code)
{
    const int16_t index = FindTiedNoteIndex(anchorSide, tie.noteIndex, report, tie.noteKey);
    const bool found = index >= 0;
    int16_t connection = 0;
    int16_t placedAs = 0;
    switch (placementType) {
    case 1:
    case 3:
        connection = (report.stemOffset != 0 && found && TieStemSideRuleHolds(report, index, kTieSideEnd, direction))
                         ? 3
                         : 1;
        // Comes after the stem test and overrides it, for an entry of one note only: the tie then
        // ends at the left extent.
        if ((report.reportFlags & kEntryReportHasAccidentals) && report.noteCount == 1 &&
            TieOptionOn(alter, kTieOptBeforeAccidental, DocTieOptions.beforeAccidental))
            connection = 8;
        break;
    // An unfound note swaps its own centre for the centre of the whole entry.
    case 4: case 5: connection = found ? 6 : 10; break;
    case 6: case 7: connection = found ? 5 : 9; break;
    case 8: connection = 14; break;
    case 9: connection = 13; break;
    case 10: connection = 12; break;
    case 11: connection = 11; break;
    default:
        // Start types 0 and 2: the stem if the rule allows it, else the right edge. Dots override
        // both when the setting for one dot, or the one for several, asks for it.
        connection = (report.stemOffset != 0 && TieStemSideRuleHolds(report, index, kTieSideStart, direction)) ? 4 : 2;
        if (report.reportFlags & kEntryReportHasDots) {
            const int32_t dots = CountDurationDots(report.notatedDuration);
            const bool afterDots = dots == 1
                                       ? TieOptionOn(alter, kTieOptAfterSingleDot, DocTieOptions.afterSingleDot)
                                       : TieOptionOn(alter, kTieOptAfterMultipleDots, DocTieOptions.afterMultipleDots);
            if (dots >= 1 && afterDots)
                connection = 7;
        }
        break;
    }
    placedAs = connection;
    // An unknown type is placed at the right edge but reported with code 0.
    if (placementType < 0 || placementType > 11) {
        connection = 0;
        placedAs = 2;
    }
    bool relativeY = true;
    TiePoint p;
    if (!ConnectionPoint(placedAs, report, index, anchorSide, &p, &relativeY))
        return false;
    // The scales are percentages and must not be 0: an x of 50 at a scale of 50 becomes 100. A y
    // on the note's level is left alone; only an edge of a rectangle is scaled.
    p.x = RoundHalfAwayToInt32(double(p.x) * 100.0 / scaleX);
    if (!relativeY)
        p.y = RoundHalfAwayToInt32(double(p.y) * 100.0 / scaleY);
    // Moves a start right and an end left by a quarter of the note width, so 6 for a width of 24.
    // It is added after the scaling and is not scaled itself. Types 4 to 7 sit at a centre and get
    // none.
    const int32_t nudge = RoundHalfAwayToInt32(double(tie.noteWidth) / 4.0);
    switch (placementType) {
    case 0: case 2: case 8: case 10: p.x += nudge; break;
    case 1: case 3: case 9: case 11: p.x -= nudge; break;
    default: break;
    }
    *point = p;
    if (code)
        *code = connection;
    return true;
}

bool ComputeEndPoint(const TieCollector& collector, const TIEINFO& tie, const TIEALTER* alter,
                     const ENTREPORT* report, int16_t side, float scaleX, float scaleY, int16_t direction,
                     TiePlacement* placement, TiePoint* point, bool* noteEnd, TiePoint* offset,
                     const ENTREPORT& anchor)
{
    const bool secondHalf = tie.kind == kTieSecondHalf;
    const bool anchorSide = secondHalf ? side == kTieSideEnd : side == kTieSideStart;
    const int16_t type = side == kTieSideStart ? placement->startType : placement->endType;
    int16_t* code = side == kTieSideStart ? &placement->startCode : &placement->endCode;
    const TieOffsetPair& table = TieTableOffset(type);
    // The open end of a half tie has no note, so the collector supplies the point and the options
    // the horizontal offset; the table gives just the vertical one.
    if ((secondHalf && side == kTieSideStart) || (tie.kind == kTieFirstHalf && side == kTieSideEnd)) {
        collector.GetBreakPoint(tie, alter, point, side, scaleX, scaleY, code, anchor);
        offset->x = secondHalf ? DocTieOptions.endPieceStartOffsetX : DocTieOptions.startPieceEndOffsetX;
        offset->y = table.y;
        if (noteEnd)
            *noteEnd = false;
        return true;
    }
    // When the answer is false, here or just below, the point, the offset, noteEnd and the
    // connection code have not been written.
    if (!report)
        return false;
    if (!ComputeNoteEndPoint(type, tie, alter, *report, scaleX, scaleY, anchorSide, direction, point, code))
        return false;
    // Only x follows the ratio of the scales: 8 at 50 across and 100 down becomes 4. Equal scales
    // leave it as it is.
    offset->x = RoundHalfAwayToInt32(double(table.x) * scaleX / scaleY);
    offset->y = table.y;
    if (noteEnd)
        *noteEnd = true;
    return true;
}

bool GetAlterEndOffset(TiePoint* offset, int16_t direction, const TiePlacement& placement, const TIEALTER& alter,
                       int16_t side)
{
    const bool start = side == kTieSideStart;
    const uint16_t adjust = start ? alter.startPtAdj : alter.endPtAdj;
    if (!(adjust & kTieEndAdjInForce))
        return false;
    const int16_t storedCode = int16_t(adjust & kTieEndAdjCodeMask);
    const uint16_t dirBits = adjust & (kTieEndAdjOver | kTieEndAdjUnder);
    const int16_t storedDirection = dirBits == kTieEndAdjOver ? 1 : dirBits == kTieEndAdjUnder ? -1 : 0;
    const int16_t code = start ? placement.startCode : placement.endCode;
    const TiePoint stored{start ? alter.xstart : alter.xend, start ? alter.ystart : alter.yend};
    // The stored offset was made for one connection, so it holds as it is only if the end still
    // connects there and the tie has the same direction, or none was stored.
    if (storedCode == code && (storedDirection == 0 || storedDirection == direction)) {
        *offset = stored;
        return true;
    }
    if (storedDirection == 0 || storedCode < 1 || storedCode > 16)
        return false;
    // A tie that has turned over since can still use its offset when the code turns over with it.
    // An offset {4, -6} stored under code 5 for an under tie becomes {4, 6} for an over tie at
    // code 6. In all other cases the caller's offset stays untouched.
    const int16_t mirrored = MirrorTieCode(storedCode, storedDirection);
    if (mirrored != 0 && mirrored == code && -storedDirection == direction) {
        *offset = TiePoint{stored.x, -stored.y};
        return true;
    }
    return false;
}
