// Where the stems of an entry leave its notes and where they end, for
// entries drawn outside a beamed group; beamed groups read the same note
// scans (beam_group.cpp).
#include <algorithm>
#include <cmath>

#include "velmar/options/stem_beam_options.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_detail_copy.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/beam_group.h"
#include "velmar/entrydraw/entry_note_scans.h"
#include "velmar/graphics/gstate.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/util/engine_math.h"

namespace {

// Stems of notes of a quarter or longer may be shortened.
constexpr int32_t kStemShortMinDuration = 1024;
// Notation kind of slash noteheads: their stems are a space longer.
constexpr int32_t kStemSlashNotation = 2;
constexpr int32_t kStemTablatureNotation = 1;

// The notes a scan looks at: the note count, one slot for an entry without
// notes (its rest position).
int32_t StemScanCount(const TENTRY& e)
{
    // The lower bound of 1 keeps n - 1 a valid start index for an entry without notes.
    return std::clamp<int32_t>(e.noteCount, 1, kMaxEntryNotes);
}

int32_t StemNoteY(const TENTRY& e, int32_t i)
{
    return e.staffRefY + e.noteY[i];
}

bool StemUpperPart(const TENTRY& e, int32_t i)
{
    return (e.notes[i].noteWord & kNoteUpperStemPart) != 0;
}

// Cross-staff entries and tablature are not in pitch order: every note is
// compared, notes at y 0 left out.
bool StemScansAll(const TENTRY& e)
{
    return (e.flags & kEntryHasCrossStaffNotes) != 0 || e.notationKind == kStemTablatureNotation;
}

enum class StemPart { All, Upper, Lower };

bool StemInPart(const TENTRY& e, int32_t i, StemPart part)
{
    switch (part) {
    case StemPart::Upper:
        return StemUpperPart(e, i);
    case StemPart::Lower:
        return !StemUpperPart(e, i);
    default:
        return true;
    }
}

// The y of note `start`, or, when the entry is scanned, the greatest
// (highest) or least y among the notes of the part with an index below
// `below`; the index of the note found into *found when given.
int32_t StemScan(const TENTRY& e, int32_t start, StemPart part, bool highest, bool always, int32_t below,
                 int32_t* found = nullptr)
{
    int32_t y = StemNoteY(e, start);
    int32_t at = start;
    const bool scanning = StemScansAll(e);
    // In an entry in pitch order the start note already is the answer and the loop is skipped,
    // unless the caller sets always.
    if (always || scanning) {
        for (int32_t i = 0; i < below; ++i) {
            if (i == start || !StemInPart(e, i, part))
                continue;
            const int32_t v = StemNoteY(e, i);
            if (scanning && v == 0)
                continue;
            // The strict comparison keeps the earlier find on equal y. With y 120, 240, 60, start
            // 2 and highest set, y goes 60, 120, 240 and at ends as 1.
            if (highest ? v > y : v < y) {
                y = v;
                at = i;
            }
        }
    }
    if (found)
        *found = at;
    return y;
}

int32_t StemTopNoteY(const TENTRY& e, int32_t* found = nullptr)
{
    const int32_t n = StemScanCount(e);
    // Index n - 1 is the top note as long as the notes run upward in pitch; otherwise StemScan
    // compares them all.
    return StemScan(e, n - 1, StemPart::All, true, false, n, found);
}

int32_t StemBottomNoteY(const TENTRY& e, int32_t* found = nullptr)
{
    const int32_t n = StemScanCount(e);
    return StemScan(e, 0, StemPart::All, false, false, n, found);
}

// The highest-indexed (lowest-indexed) note of a part; `fallback` when none.
int32_t StemLastInPart(const TENTRY& e, StemPart part, int32_t fallback)
{
    for (int32_t i = StemScanCount(e) - 1; i >= 0; --i)
        if (StemInPart(e, i, part))
            return i;
    return fallback;
}

int32_t StemFirstInPart(const TENTRY& e, StemPart part, int32_t fallback)
{
    for (int32_t i = 0; i < StemScanCount(e); ++i)
        if (StemInPart(e, i, part))
            return i;
    return fallback;
}

int32_t StemUpperPartTopY(const TENTRY& e, int32_t* found = nullptr)
{
    const int32_t n = StemScanCount(e);
    // When no note is in the upper part, the fallback is the start and the loop finds no member
    // either, so that note's y is the answer.
    return StemScan(e, StemLastInPart(e, StemPart::Upper, n - 1), StemPart::Upper, true, false, n, found);
}

int32_t StemUpperPartBottomY(const TENTRY& e, int32_t* found = nullptr)
{
    const int32_t n = StemScanCount(e);
    return StemScan(e, StemFirstInPart(e, StemPart::Upper, 0), StemPart::Upper, false, false, n, found);
}

int32_t StemLowerPartBottomY(const TENTRY& e, int32_t* found = nullptr)
{
    const int32_t start = StemLastInPart(e, StemPart::Lower, 0);
    // The start is the last lower note, not the first, so always must be set: with lower notes at
    // y 100 and 124 the scan starts at 124 and only the loop brings it to 100. Notes after start
    // are not in the part, so the loop can end there.
    return StemScan(e, start, StemPart::Lower, false, true, start, found);
}

int32_t StemLowerPartTopY(const TENTRY& e, int32_t* found = nullptr)
{
    const int32_t start = StemLastInPart(e, StemPart::Lower, StemScanCount(e) - 1);
    // Here the last lower note already is the highest one in pitch order, so always can stay off.
    return StemScan(e, start, StemPart::Lower, true, false, start, found);
}

int32_t StemReversedAllowance()
{
    return ScaleBySizeRatio(DocStemBeamOptions.reversedStemAllowance, EntrySizeRatio());
}

int32_t StemRoundFixedEnd(int32_t value64)
{
    return RoundHalfAwayToInt32(double(value64) / 64.0);
}

}  // namespace

int32_t ScanStemNote(const TENTRY& entry, StemNoteScan scan, int32_t* noteIndex)
{
    int32_t found = 0;
    int32_t y = 0;
    switch (scan) {
    case StemNoteScan::Top:
        y = StemTopNoteY(entry, &found);
        break;
    case StemNoteScan::Bottom:
        y = StemBottomNoteY(entry, &found);
        break;
    case StemNoteScan::UpperPartTop:
        y = StemUpperPartTopY(entry, &found);
        break;
    case StemNoteScan::UpperPartBottom:
        y = StemUpperPartBottomY(entry, &found);
        break;
    case StemNoteScan::LowerPartTop:
        y = StemLowerPartTopY(entry, &found);
        break;
    case StemNoteScan::LowerPartBottom:
        y = StemLowerPartBottomY(entry, &found);
        break;
    }
    if (noteIndex)
        *noteIndex = found;
    return y;
}

int32_t TENTRY::StemTopY() const
{
    const bool split = (flags & kEntrySplitStem) != 0;
    // y grows upward. An up stem at the down-stem side is measured from the lowest note of its
    // part, lowered by the allowance, instead of from the highest.
    if (flags & kEntryUpStemAtDownSide)
        return (split ? StemUpperPartBottomY(*this) : StemBottomNoteY(*this)) - StemReversedAllowance();
    return split ? StemUpperPartTopY(*this) : StemTopNoteY(*this);
}

int32_t TENTRY::StemBottomY() const
{
    const bool split = (flags & kEntrySplitStem) != 0;
    if (flags & kEntryDownStemAtUpSide)
        return (split ? StemLowerPartTopY(*this) : StemTopNoteY(*this)) + StemReversedAllowance();
    return split ? StemLowerPartBottomY(*this) : StemBottomNoteY(*this);
}

bool TENTRY::AllNotesCrossStaff() const
{
    if (!DocStemBeamOptions.crossStaffNotation)
        return false;
    for (int32_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i)
        if (!(notes[i].noteWord & kNoteCrossStaff))
            return false;
    // An entry without notes also gets here and answers true; CalcStemEnds tests
    // kEntryHasCrossStaffNotes before it asks.
    return true;
}

// Sets stemTopEnd and stemBottomEnd both, whatever the direction, and answers the direction (true
// for up) without storing it in flags.
bool TENTRY::CalcStemEnds()
{
    const int32_t top = StemTopY();
    const int32_t bottom = StemBottomY();
    const int32_t m = middleY;

    bool up;
    const bool forced = (staffFlags & (kStaffFlagsStemMode2 | kStaffFlagsStemMode3)) != 0;
    // A frozen stem overrides a staff mode that forces the direction.
    if ((flags & kEntryFrozenStem) || !forced) {
        const uint32_t keeps = kEntryGraceNote | kEntryFrozenStem | kEntryLaunchesVoice2 | kEntryInVoice2 |
                               kEntrySplitStem | kEntryBothStems;
        // Entries with one of these flags keep their stored direction. For the others the note
        // farther from the middle line decides: with m 100, bottom 52 and top 124, 48 > 24 gives
        // up. Equal distances give down.
        if (flags & keeps)
            up = (flags & kEntryStemUp) != 0;
        else
            up = (m - bottom) > (top - m);
    } else {
        // Mode 2 wins when both bits are set; mode 3 alone gives down.
        up = (staffFlags & kStaffFlagsStemMode2) != 0;
    }

    // Fixed ends come from the staff metrics alone. Each pair is added in 1/64 VVPU and rounded
    // once, and neither the note positions nor the reach to the middle line below apply.
    if (staffFlags & kStaffFlagsFixedStemEnds) {
        stemTopEnd = StemRoundFixedEnd(staffMetrics[kStaffMetricStemStartUp] + staffMetrics[kStaffMetricStemEndUp]);
        stemBottomEnd =
            StemRoundFixedEnd(staffMetrics[kStaffMetricStemStartDown] + staffMetrics[kStaffMetricStemEndDown]);
        return up;
    }
    stemTopEnd = top;
    stemBottomEnd = bottom;
    // A view scale of 0.004 rounds to 0 percent here; the ends then stay at what StemTopY and
    // StemBottomY answered.
    if (RoundHalfAwayToInt32(double(GlobalGState.viewScale) * 100.0) == 0)
        return up;

    const double r = EntrySizeRatio();
    const int32_t stem = ScaleBySizeRatio(DocStemBeamOptions.stemLength, r);
    const int32_t shortStem = ScaleBySizeRatio(DocStemBeamOptions.shortStemLength, r);
    const int32_t space = ScaleBySizeRatio(RoundHalfAwayToInt32(double(staffSpace) / 64.0), r);
    const bool grace = (flags & kEntryGraceNote) != 0;
    const bool shortens = !grace && notatedDuration >= kStemShortMinDuration;

    if (notationKind == kStemSlashNotation)
        stemTopEnd += stem + space;
    else
        stemTopEnd += (shortens && top > m) ? shortStem : stem;
    // An up stem shortens as soon as its note is above the middle, a down stem only from two VVPU
    // below it: with m 100 a bottom of 99 keeps the full length, 98 gets shortStem.
    if (notationKind == kStemSlashNotation)
        stemBottomEnd -= stem + space;
    else
        stemBottomEnd -= (shortens && bottom < m - 1) ? shortStem : stem;

    // These entries keep their plain length, even where it ends short of the middle line.
    if (grace || ((flags & kEntryHasCrossStaffNotes) && AllNotesCrossStaff()))
        return up;
    // Other stems reach at least the middle: a top of 80 and a stem of 84 give 164, which becomes
    // 200 when m is 200.
    stemTopEnd = std::max(stemTopEnd, m);
    stemBottomEnd = std::min(stemBottomEnd, m);
    return up;
}
