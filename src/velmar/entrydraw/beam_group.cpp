/*
 * Works out the two candidate beam lines of a beamed group, one for stems up and one for stems
 * down, together with the stem direction and beam count. BeamGroup::Compute drives it: one walk
 * over the entries gathers extremes, trends and direction, then each line is made level or sloped,
 * snapped to the staff where allowed and finally altered by stored user adjustments. BeamTrend
 * feeds a slope-style test, and BeamLine holds the result as a start point plus run and rise.
 * Start points are in 64ths of the units that run, rise and entry positions use, so mixing the two
 * without the factor 64 misplaces a beam.
 */
#include "velmar/entry/beam_group.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "velmar/options/stem_beam_options.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/entry_detail_pairs.h"
#include "velmar/graphics/gstate.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/interpolate.h"

namespace {

// Durations from a quarter up take no beam.
constexpr int32_t kBeamUnbeamedDuration = 1024;
// Duration 1 needs ten doublings to reach 1024 and so counts 10 beams; duration 0 would never get
// there and is given one more.
constexpr int16_t kBeamCountOfZero = 11;
constexpr int32_t kBeamSlashNotation = 2;
// The line grid starts this many spaces above the middle line.
constexpr int32_t kGridSpacesAboveMiddle = 5;
// A beam within two spaces of the middle line lies on the staff.
constexpr int32_t kNearStaffSpaces = 2;
// Stem ends closer to the beam than three spaces push it away.
constexpr int32_t kBeamClearanceSpaces = 3;
constexpr uint16_t kBeamShownLayoutBit = 0x0001;

// Takes 64ths and gives whole units. A run that rounds to 0 becomes 1 because it serves as the
// divisor of the slope: a distance of 20 gives 0.31, then 0, then 1.
int16_t BeamRunOf(int32_t fromX, int32_t toX)
{
    const int32_t run = RoundHalfAwayToInt32(double(toX - fromX) / 64.0);
    return int16_t(run == 0 ? 1 : run);
}

int16_t BeamRiseOf(int32_t fromY, int32_t toY)
{
    return int16_t(RoundHalfAwayToInt32(double(toY - fromY) / 64.0));
}

bool BeamCountsExtremes(const TENTRY& e)
{
    return (e.flags & kEntryIsNote) || (DocStemBeamOptions.beamingFlags & kBeamingRestsCountForExtremes);
}

int32_t BeamUpStemSideX(const TENTRY& e)
{
    // The entry position is in whole units, while the stem offsets are already in 64ths.
    return e.xPos * 64 + ((e.flags & kEntryUpStemAtDownSide) ? e.downStemX : e.upStemX);
}

int32_t BeamDownStemSideX(const TENTRY& e)
{
    return e.xPos * 64 + ((e.flags & kEntryDownStemAtUpSide) ? e.upStemX : e.downStemX);
}

// An alteration's end moves keep the run away from 0.
void ApplyBeamAlteration(BeamLine& line, const BeamMods& mods)
{
    // The start adjustments are scaled to 64ths, but the end adjustments go into run and rise,
    // which are whole units. As the end is held relative to the start, moving the start carries
    // the end along.
    line.x += 64 * mods.startHorizAdjust;
    line.y += 64 * mods.startVertAdjust;
    const int32_t run = line.run + mods.endHorizAdjust;
    line.run = int16_t(run == 0 ? 1 : run);
    line.rise = int16_t(line.rise + mods.endVertAdjust);
    line.width = mods.beamWidth;
}

}  // namespace

int32_t BeamLine::YAt(int32_t atX) const
{
    // Rise over run is a plain ratio, so a slope in whole units can be applied to positions in
    // 64ths.
    return Interpolate(run, rise, x, y, atX);
}

bool LoadBeamAlteration(uint16_t tag, int32_t entryNumber, int16_t index, BeamMods* out)
{
    *out = BeamMods{};
    // The result has been reset by now, so a caller sees default adjustments after any failure.
    if (index < 0 || index > 0x3FFF)
        return false;
    DetailRecord20 loaded;
    if (!LoadEntryDetailPair(&loaded, tag, entryNumber, index))
        return false;
    static_assert(sizeof loaded == sizeof *out);
    std::memcpy(static_cast<void*>(out), &loaded, sizeof *out);
    return true;
}

// Tracks the value closest to the middle line and the direction the values take. Values 5, 7, 9
// are rising, while 5, 7, 7 become mixed, because a level step after a rising one differs. Once
// mixed, the trend stays mixed.
void BeamTrend::Add(int32_t value, int32_t index, bool up, int32_t middle)
{
    const int64_t distance = std::llabs(int64_t(value) - middle);
    const int64_t innermostDistance = std::llabs(int64_t(innermost) - middle);
    if (distance < innermostDistance) {
        innermost = value;
        innermostIndex = index;
        innermostCount = 1;
    } else if (distance == innermostDistance) {
        if (value == innermost) {
            // Two values equally far from the middle on opposite sides are not counted as repeats.
            // The higher one wins for stems up and the lower one for stems down.
            ++innermostCount;
        } else if (up ? value > innermost : value < innermost) {
            innermost = value;
            innermostIndex = index;
            innermostCount = 1;
        }
    }
    if (trend == kNone) {
        trend = kFirst;
    } else {
        const int32_t step = value == last ? kLevel : (value > last ? kRising : kFalling);
        if (trend == kFirst)
            trend = step;
        else if (trend != step)
            trend = kMixed;
    }
    last = value;
}

int16_t BeamCountOf(int32_t duration)
{
    if (duration <= 0)
        return kBeamCountOfZero;
    int16_t count = 0;
    // The count is the number of doublings needed to reach 1024: 512 gives 1 and 256 gives 2. A
    // dot does not change it, as 768 also passes 1024 after one doubling.
    for (int32_t d = duration; d < kBeamUnbeamedDuration; d *= 2)
        ++count;
    return count;
}

// Changes one end so that the two differ by no more than maxRise, keeping which end is higher.
// With 100, 400 and a limit of 200, raising gives 200 and 400, lowering gives 100 and 300.
void LimitBeamRise(int32_t& a, int32_t& b, int32_t maxRise, bool raiseLower)
{
    if (std::llabs(int64_t(a) - b) <= maxRise)
        return;
    int32_t& lower = a < b ? a : b;
    int32_t& higher = a < b ? b : a;
    if (raiseLower)
        lower = higher - maxRise;
    else
        higher = lower + maxRise;
}

// Division truncates, so y moves toward the origin onto a grid line before the offset is added.
// With origin 0, spacing 100 and offset 30, y 250 becomes 230. The spacing must not be 0.
int32_t SnapToLineGrid(int32_t origin, int32_t spacing, int32_t y, int32_t offset)
{
    return origin + offset - spacing * ((origin - y) / spacing);
}

double EntrySizeRatio()
{
    const GState& state = GlobalGState;
    if (state.viewScale == 0.0f)
        return 0.0;
    return double(state.fontScaling) / double(state.viewScale);
}

int32_t ScaleBySizeRatio(int32_t value, double ratio)
{
    return RoundHalfAwayToInt32(double(value) * ratio);
}

// The staff and entry flags flatten the beam whatever slope style is set. Compute passes the
// group's first entry, so the flags of later entries do not count.
bool BeamGroup::IsFlatByStyle1(const TENTRY& entry) const
{
    return DocStemBeamOptions.beamSlopeStyle == 1 || (entry.staffFlags & kStaffFlagsFlatBeams) ||
           (entry.flags2 & kEntryFlags2FlatBeam);
}

bool BeamGroup::IsFlatByStyle2(const BeamTrend& trend) const
{
    if (DocStemBeamOptions.beamSlopeStyle != 2)
        return false;
    if (trend.trend == BeamTrend::kRising || trend.trend == BeamTrend::kFalling)
        return false;
    const bool atAnEnd = trend.innermostIndex == firstIndex || trend.innermostIndex == lastIndex;
    // Without a steady rise or fall, the beam still slopes if the value nearest the middle occurs
    // once and stands at an end of the group.
    return !(atAnEnd && trend.innermostCount == 1);
}

// An index of -1, left when no entry counted as an extreme, matches neither end and so gives a
// flat beam under this style.
bool BeamGroup::IsFlatByStyle3(int32_t style3Index) const
{
    return DocStemBeamOptions.beamSlopeStyle == 3 && style3Index != firstIndex && style3Index != lastIndex;
}

bool BeamGroup::BeamNearStaff(int32_t start, int32_t end, int32_t halfThickness, int32_t middle, int32_t spacing)
{
    const int64_t reach = int64_t(kNearStaffSpaces) * spacing;
    return std::llabs(int64_t(start) + halfThickness - middle) <= reach ||
           std::llabs(int64_t(end) - halfThickness - middle) <= reach;
}

// Moves both ends of a line near the staff to set positions against the staff lines, then shifts
// the whole line away from stem ends that are too close. It changes line.y and endY but not
// line.rise, so the caller must work out the rise again.
void BeamGroup::SnapBeamToStaff(const LTGRAF& frame, BeamLine& line, int32_t& endY, int32_t middle, int32_t spacing,
                                bool up) const
{
    // An entry whose staff was never laid out has no spacing to snap to.
    if (spacing <= 0)
        return;
    const int32_t sp = spacing;
    const int32_t thick = ScaleBySizeRatio(DocStemBeamOptions.beamThickness, EntrySizeRatio());
    const int32_t half = thick / 2;
    int32_t& start = line.y;
    int32_t& end = endY;
    if (!BeamNearStaff(start, end, half, middle, sp))
        return;
    // The slope is cut to half a space before the offsets are taken, because the cases below work
    // from the limited ends.
    LimitBeamRise(start, end, sp / 2, up);

    const int32_t grid = middle - kGridSpacesAboveMiddle * sp;
    const auto gridOffset = [&](int32_t y) {
        // An end exactly on a grid line gives a full space rather than 0, so offsets run from 1 to
        // the spacing.
        const int32_t r = int32_t(std::llabs(int64_t(grid) - y) % sp);
        return r == 0 ? sp : r;
    };
    const auto snap = [&](int32_t y, int32_t offset) { return SnapToLineGrid(grid, sp, y, offset); };
    int32_t u = gridOffset(start);
    int32_t w = gridOffset(end);
    // A level beam keeps its height, and returning here also leaves out the clearance check below.
    if (start == end)
        return;
    if (start < end) {
        // Example for stems up with grid 0, middle 500, space 100 and thickness 50: ends 410 and
        // 450 have offsets 10 and 50. The start goes to its line at 400 and the end one thickness
        // above its line, at 450.
        if (u < half) {
            u = 0;
            w = w < sp ? thick : thick - sp;
        } else if (u < thick) {
            u = half;
            w = w < sp ? thick : thick - sp;
        } else {
            u = 0;
            w = half;
            // The ends may have snapped from different grid lines. With the same numbers, ends 460
            // and 510 would land on 400 and 525, more than a space apart, so the end drops to 425.
            if (snap(end, w) - snap(start, 0) > sp)
                w -= sp;
        }
    } else {
        if (u < half) {
            u = u < sp ? half : half - sp;
            w = std::abs(u) >= sp ? sp : 0;
        } else if (u < thick) {
            u = u < sp ? half : half - sp;
            w = sp;
            // Keeps a falling beam from turning into a rising one. Ends 440 and 410 would land on
            // 425 and 500, so the end comes down one space to 400.
            if (snap(start, u) < snap(end, w))
                w -= sp;
        } else {
            u = u < sp ? thick : thick - sp;
            w = half;
        }
    }
    if (!up) {
        u += thick;
        w += thick;
    }
    start = snap(start, u);
    end = snap(end, w);

    // Keep the beam clear of the stem ends under it, checking each entry
    // against the line as already moved.
    const bool restsCount = (DocStemBeamOptions.beamingFlags & kBeamingRestsCountForExtremes) != 0;
    for (int32_t i = firstIndex; i <= lastIndex && i < frame.GetEntryCount(); ++i) {
        const TENTRY* e = frame.GetEntry(i);
        if (!(e->flags & kEntryValid))
            break;
        if (!(e->flags & kEntryIsNote) && !restsCount)
            continue;
        const int32_t n = (up ? e->StemTopY() : e->StemBottomY()) * 64;
        const int32_t x = e->xPos * 64 + ((up || (e->flags & kEntryDownStemAtUpSide)) ? e->upStemX : e->downStemX);
        // The rise is taken from the current ends because line.rise is still the one from before
        // the snap.
        const int32_t onLine = Interpolate(line.run, BeamRiseOf(start, end), line.x, start, x);
        if (std::llabs(int64_t(n) - onLine) < int64_t(kBeamClearanceSpaces) * sp) {
            // Both ends move by the same space, so the slope stays. An entry is tested once, and
            // several close entries can each add a further space.
            start += up ? sp : -sp;
            end += up ? sp : -sp;
        }
    }
}

// Starts from a cleared group. If either end entry is missing, nothing but the two indices is set.
// Steps must stay in order, since direction, extremes and trends from the walk feed the lines, and
// the alterations apply to finished lines.
void BeamGroup::Compute(const LTGRAF& frame, int32_t first, int32_t last, bool graceGroup, const KeySpec*)
{
    *this = BeamGroup{};
    firstIndex = int16_t(first);
    lastIndex = int16_t(last);
    const TENTRY* firstEntry = frame.GetEntry(first);
    const TENTRY* lastEntry = frame.GetEntry(last);
    if (!firstEntry || !lastEntry)
        return;
    const TENTRY& f = *firstEntry;
    const TENTRY& l = *lastEntry;
    const StemBeamOptions& options = DocStemBeamOptions;

    // 1. The lines from the first stem to the last, as the notes stand.
    upBeam.x = BeamUpStemSideX(f);
    downBeam.x = BeamDownStemSideX(f);
    upBeam.y = f.StemTopY() * 64;
    downBeam.y = f.StemBottomY() * 64;
    const int32_t xUpEnd = BeamUpStemSideX(l);
    const int32_t xDownEnd = BeamDownStemSideX(l);
    int32_t yUpEnd = l.StemTopY() * 64;
    int32_t yDownEnd = l.StemBottomY() * 64;
    // The first entry's middle line stands for the whole group from here on, though the walk
    // compares each entry with its own.
    const int32_t middle = f.middleY;

    // 2. The entries: direction, extremes, trends.
    int32_t highest = INT_MIN;
    int32_t lowest = INT_MAX;
    int32_t xHigh = upBeam.x;
    int32_t xLow = downBeam.x;
    int32_t minDuration = kBeamUnbeamedDuration;
    int32_t above = 0;
    int32_t below = 0;
    int32_t style3High = -1;
    int32_t style3Low = -1;
    BeamTrend upTrend;
    BeamTrend downTrend;
    bool decided = false;
    bool allCrossStaff = true;
    for (int32_t i = first; i >= 0; i = frame.NextEntryIndex(i)) {
        const TENTRY& e = *frame.GetEntry(i);
        if (!decided) {
            // The first entry with a say settles the direction. A stem mode on the staff counts
            // for a stem that is not frozen; otherwise grace groups, frozen stems and voice flags
            // use the entry's own stem bit.
            const uint32_t forced = e.staffFlags & (kStaffFlagsStemMode2 | kStaffFlagsStemMode3);
            if (!(e.flags & kEntryFrozenStem) && forced) {
                stemUp = (e.staffFlags & kStaffFlagsStemMode2) ? 1 : 0;
                decided = true;
            } else if (graceGroup || (e.flags & (kEntryFrozenStem | kEntryLaunchesVoice2 | kEntryInVoice2))) {
                stemUp = (e.flags & kEntryStemUp) ? 1 : 0;
                decided = true;
            }
        }
        allCrossStaff = allCrossStaff && (e.flags & kEntryHasCrossStaffNotes) && e.AllNotesCrossStaff();
        // Grace notes inside a normal group stay out of the extremes, trends and duration, but
        // they have already taken part in the direction test above.
        const bool counted = (e.layoutFlags & kBeamShownLayoutBit) && (graceGroup || !(e.flags & kEntryGraceNote));
        if (counted) {
            const bool extremes = BeamCountsExtremes(e);
            const int32_t top = e.StemTopY();
            above += top > e.middleY ? 1 : 0;
            below += top < e.middleY ? 1 : 0;
            if (extremes && top >= highest) {
                // A later equal top takes over the index, except at the last entry. Tops 5, 7, 7
                // therefore keep the middle entry, which makes the beam flat under style 3, while
                // 7, 5, 7 keep the first.
                if (!(i == last && top == highest))
                    style3High = i;
                if (top > highest) {
                    highest = top;
                    xHigh = e.xPos * 64 + e.upStemX;
                }
            }
            const int32_t bottom = e.StemBottomY();
            above += bottom > e.middleY ? 1 : 0;
            below += bottom < e.middleY ? 1 : 0;
            if (extremes && bottom <= lowest) {
                if (!(i == last && bottom == lowest))
                    style3Low = i;
                if (bottom < lowest) {
                    lowest = bottom;
                    xLow = e.xPos * 64 + e.downStemX;
                }
            }
            minDuration = std::min<int32_t>(minDuration, e.notatedDuration);
            if (extremes) {
                upTrend.Add(top, i, true, e.middleY);
                downTrend.Add(bottom, i, false, e.middleY);
            }
        }
        if (i >= last)
            break;
    }
    // A group of rests alone has no extremes of its own: its end stems stand
    // in, so the lines never start from the empty markers.
    if (highest == INT_MIN) {
        highest = std::max(upBeam.y, yUpEnd) / 64;
        xHigh = upBeam.y >= yUpEnd ? upBeam.x : xUpEnd;
    }
    if (lowest == INT_MAX) {
        lowest = std::min(downBeam.y, yDownEnd) / 64;
        xLow = downBeam.y <= yDownEnd ? downBeam.x : xDownEnd;
    }
    const bool middleRule = !allCrossStaff && !graceGroup;

    // 3. Direction by the notes.
    if (!decided) {
        // The side reaching farther from the middle decides. With middle 0, lowest -6 and highest
        // 4, the stems go up. On equal reach the counts decide, and equal counts give stems down.
        const int32_t under = middle - lowest;
        const int32_t over = highest - middle;
        if (under != over)
            stemUp = under > over ? 1 : 0;
        else
            stemUp = below > above ? 1 : 0;
    }

    // 4. Beams.
    beamCount = minDuration < 0 ? 0 : BeamCountOf(minDuration);
    const double r = EntrySizeRatio();
    // Without a size ratio no stem lengths can be scaled, so the group keeps its direction and
    // beam count but gets neither slopes nor alterations.
    if (r == 0.0)
        return;

    // 5. Stem ends of the extremes.
    int32_t stem = ScaleBySizeRatio(options.stemLength, r);
    if (f.notationKind == kBeamSlashNotation)
        stem += ScaleBySizeRatio(RoundHalfAwayToInt32(double(f.staffSpace) / 64.0), r);
    highest += stem;
    lowest -= stem;
    const int32_t spacing = ScaleBySizeRatio(options.beamSpacing, r);
    // Two beams fit the normal stem; further ones lengthen it by one spacing each, so four beams
    // add two spacings.
    if (beamCount > 2) {
        highest += (beamCount - 2) * spacing;
        lowest -= (beamCount - 2) * spacing;
    }
    if (middleRule) {
        // Stems of notes far from the staff are stretched at least to the middle line.
        highest = std::max(highest, middle);
        lowest = std::min(lowest, middle);
    }
    const int32_t maxRise = RoundHalfAwayToInt32(64.0 * options.maxBeamRise * r);
    const int32_t reach = ScaleBySizeRatio(options.minBeamReach, r);
    const bool snaps = !(options.beamingFlags & kBeamingNoStaffSnap) && !graceGroup && !l.AllNotesCrossStaff();

    // 6. The line for stems up.
    if (upBeam.y == yUpEnd || IsFlatByStyle3(style3High) || IsFlatByStyle2(upTrend) || IsFlatByStyle1(f)) {
        // These metrics are used without the factor 64 that the extreme needs, so they must
        // already be in 64ths.
        upBeam.y = (f.staffFlags & kStaffFlagsFixedStemEnds)
                       ? f.staffMetrics[kStaffMetricStemStartUp] + f.staffMetrics[kStaffMetricStemEndUp]
                       : highest * 64;
        yUpEnd = upBeam.y;
        upBeam.rise = 0;
        upBeam.run = BeamRunOf(upBeam.x, xUpEnd);
    } else {
        // The end stems supply just the slope. Raising the lower end, rather than lowering the
        // higher, keeps the limited line from dropping toward the notes.
        LimitBeamRise(upBeam.y, yUpEnd, maxRise, true);
        upBeam.run = BeamRunOf(upBeam.x, xUpEnd);
        upBeam.rise = BeamRiseOf(upBeam.y, yUpEnd);
        // Shifts the sloped line so it passes through the stem end of the highest entry, then
        // reads its height at the first stem. With run 40, rise 8, highest 20 and that entry 640
        // to the right, the start is 1280 - 128 = 1152.
        upBeam.y = Interpolate(upBeam.run, upBeam.rise, xHigh, highest * 64, upBeam.x);
        if (middleRule) {
            yUpEnd = upBeam.rise * 64 + upBeam.y;
            const int32_t k = (middle - reach) * 64;
            // An end below the limit lifts both ends by the same amount, keeping the slope. With k
            // at -128, ends -200 and -150 become -128 and -78.
            if (upBeam.y < k) {
                yUpEnd += k - upBeam.y;
                upBeam.y = k;
            }
            if (yUpEnd < k) {
                upBeam.y += k - yUpEnd;
                yUpEnd = k;
            }
        }
    }
    if (snaps) {
        SnapBeamToStaff(frame, upBeam, yUpEnd, middle * 64, f.staffSpace, true);
        // Snapping moves the two ends separately, so the old rise no longer fits them.
        upBeam.rise = BeamRiseOf(upBeam.y, yUpEnd);
    }

    // 7. The line for stems down.
    if (downBeam.y == yDownEnd || IsFlatByStyle3(style3Low) || IsFlatByStyle2(downTrend) || IsFlatByStyle1(f)) {
        downBeam.y = (f.staffFlags & kStaffFlagsFixedStemEnds)
                         ? f.staffMetrics[kStaffMetricStemStartDown] + f.staffMetrics[kStaffMetricStemEndDown]
                         : lowest * 64;
        yDownEnd = downBeam.y;
        downBeam.rise = 0;
        downBeam.run = BeamRunOf(downBeam.x, xDownEnd);
    } else {
        // This mirrors the stems-up line: the higher end is lowered, the line passes through the
        // lowest stem end, and the limit k is an upper one.
        LimitBeamRise(downBeam.y, yDownEnd, maxRise, false);
        downBeam.run = BeamRunOf(downBeam.x, xDownEnd);
        downBeam.rise = BeamRiseOf(downBeam.y, yDownEnd);
        downBeam.y = Interpolate(downBeam.run, downBeam.rise, xLow, lowest * 64, downBeam.x);
        if (middleRule) {
            yDownEnd = downBeam.rise * 64 + downBeam.y;
            const int32_t k = (middle + reach) * 64;
            if (downBeam.y > k) {
                yDownEnd -= downBeam.y - k;
                downBeam.y = k;
            }
            if (yDownEnd > k) {
                downBeam.y -= yDownEnd - k;
                yDownEnd = k;
            }
        }
    }
    if (snaps) {
        SnapBeamToStaff(frame, downBeam, yDownEnd, middle * 64, f.staffSpace, false);
        downBeam.rise = BeamRiseOf(downBeam.y, yDownEnd);
    }

    // 8. Both lines hold the beam's upper edge.
    downBeam.y += ScaleBySizeRatio(options.beamThickness, r);

    // 9. The user's alterations, when made for the current slope style.
    if (f.flags & kEntryHasStemAlterations) {
        if (LoadBeamAlteration(kBeamAlterUpTag, f.entryNumber, 0, &upAlter)) {
            // An alteration made under another slope style is cleared again and its altered flag
            // stays 0, so later users see no adjustment.
            if (upAlter.mode == options.beamSlopeStyle) {
                ApplyBeamAlteration(upBeam, upAlter);
                upAltered = 1;
            } else {
                upAlter = BeamMods{};
            }
        }
        if (LoadBeamAlteration(kBeamAlterDownTag, f.entryNumber, 0, &downAlter)) {
            if (downAlter.mode == options.beamSlopeStyle) {
                ApplyBeamAlteration(downBeam, downAlter);
                downAltered = 1;
            } else {
                downAlter = BeamMods{};
            }
        }
    }
}
