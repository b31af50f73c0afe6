/*
 * Turns an expression's placement modes into an x and a y on the page. The x is worked out at full
 * size: positions that arrive at the staff's percent are divided back first, then the mode picks
 * an anchor and the placement's offset is added. The y starts from a staff baseline, the staff's
 * top line or the drawn entries' extents. Both take entry reports such as CollectEntryReports
 * finds in the current tracker list, and both have a fallback for an empty list, so a position
 * without an entry still gets a place.
 */
#include "velmar/measuredraw/expression_placement.h"

#include <algorithm>
#include <climits>

#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/util/engine_math.h"

namespace {

// A rectangle edge in 1/64 VVPU as whole VVPU (rounded half away from
// zero), taken back from the graphics state's scale.
int32_t ExprPlaceEdgeVvpu(int32_t edge64)
{
    // Half a unit is added away from zero before the truncating division: 96 gives 128 / 64 = 2
    // and -96 gives -2.
    const int32_t vvpu = (edge64 >= 0 ? edge64 + 32 : edge64 - 32) / 64;
    const float scale = GlobalGState.GetScale();
    // A scale of 0 or below would make the division below meaningless, so the edge is then kept as
    // it is.
    if (scale <= 0.0f || scale == 100.0f)
        return vvpu;
    return RoundHalfAwayToInt32(double(vvpu) * 100.0 / double(scale));
}

}  // namespace

double ExprPlaceSafePercent(float percent)
{
    // Written as a test for above 0, so that a NaN percent also reads 100.
    return percent > 0.0f ? double(percent) : 100.0;
}

int32_t ExprPlaceUnscale(int32_t value, double percent)
{
    // The percent must not be 0, which is why CalcXPos passes it through ExprPlaceSafePercent
    // first. For example, 60 at 75 % gives 80.
    return RoundHalfAwayToInt32(double(value) * 100.0 / percent);
}

bool IsBeatPlacementMode(int32_t mode)
{
    // The unsigned comparison makes negative modes true as well: -1 becomes the largest 32-bit
    // value.
    return mode == kExprHorzBeat || mode == kExprHorzManual || uint32_t(mode) > uint32_t(kExprHorzAfterClefKeyTime2);
}

int32_t CalcXPos(const ExprPlacement& placement, int32_t musicStartX, int32_t leftEdgeX, float staffPercent,
                 int32_t timeSigX, int16_t measure, int32_t measureWidth, const std::vector<ENTREPORT>& entries)
{
    const double percent = ExprPlaceSafePercent(staffPercent);
    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    const int32_t m = ExprPlaceUnscale(musicStartX, percent);
    const int32_t l = ExprPlaceUnscale(leftEdgeX, percent);
    const int32_t afterFront = m + ExprPlaceUnscale(spacing.GetFrontSpaceOfMeasure(measure), percent);
    int32_t x = m;
    switch (placement.horizontalMode) {
    case kExprHorzLeftEdge:
        x = l;
        break;
    case kExprHorzTimeSig:
        // An x of 0 stands for no time signature, and the position after the measure's front space
        // is used instead.
        x = timeSigX != 0 ? ExprPlaceUnscale(timeSigX, percent) : afterFront;
        break;
    case kExprHorzBeat:
    case kExprHorzManual:
        x = afterFront;
        break;
    case kExprHorzBarlineCentre:
        x = l + (m - ExprPlaceUnscale(leftEdgeX - measureWidth, percent)) / 2;
        break;
    case kExprHorzMusicCentre: {
        const int32_t front = spacing.GetFrontSpaceOfMeasure(measure);
        const int32_t back = spacing.GetBackSpaceOfMeasure(measure);
        // The spaces are subtracted while everything is still at staff size, then the sum is
        // unscaled once. With front 10, back 20 and width 130, the middle lies 10 + 100 / 2 = 60
        // after the music start, before unscaling.
        x = m + ExprPlaceUnscale(front + (measureWidth - front - back) / 2, percent);
        break;
    }
    case kExprHorzRightEdge:
        x = m + ExprPlaceUnscale(measureWidth, percent);
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: {
        // The code below reads the first entry, so an empty list has to leave here.
        if (entries.empty()) {
            x = afterFront;
            break;
        }
        // Entry extents and stem positions are added to this base as they stand, without
        // unscaling, unlike the measure's own values.
        const int32_t v = afterFront;
        const ENTREPORT& first = entries.front();
        int32_t leftMost = INT32_MAX;
        int32_t rightMost = INT32_MIN;
        // The extremes span the whole list, while the stem and entry x come from the first entry
        // only.
        for (const ENTREPORT& entry : entries) {
            leftMost = std::min(leftMost, v + entry.leftExtent);
            rightMost = std::max(rightMost, v + entry.rightExtent);
        }
        const int32_t attach = v + first.stemX;
        const int32_t own = v + first.entryX;
        const bool flagged = (first.entryFlags & kEntryReportStemUp) != 0;
        switch (placement.horizontalMode) {
        case 9:
            x = leftMost;
            break;
        case 10:
            x = attach;
            break;
        case 11:
            // Half the distance from the stem to the far side, counted from the entry's x. With v
            // 100 and entryX 0, a stem-up entry with stemX 12 and leftExtent 0 gives 100 + (112 -
            // 100) / 2 = 106; a stem-down one with stemX 0 and rightExtent 12 gives 106 too.
            x = flagged ? own + (attach - leftMost) / 2 : own + (rightMost - attach) / 2;
            break;
        case 12:
            x = leftMost + (rightMost - leftMost) / 2;
            break;
        case 13:
            // Stem up takes the left edge of the extents, stem down the stem's x.
            x = flagged ? leftMost : attach;
            break;
        default:
            x = rightMost;
            break;
        }
        break;
    }
    // Mode 2, mode 8 and unknown modes sit at the music start, without the front space.
    default:
        x = m;
        break;
    }
    return x + placement.horizontalOffset;
}

int32_t GetTrackerMusicStart(const IMTRACKER& tracker)
{
    int32_t musicStart = tracker.left;
    // A signature of width 0 is ignored, its left included. With left 100, a key signature at 110
    // of width 30 and a time signature at 145 of width 20, the music starts at 165.
    if (tracker.keySigWidth != 0)
        musicStart = std::max(musicStart, tracker.keySigLeft + tracker.keySigWidth);
    if (tracker.timeSigWidth != 0)
        musicStart = std::max(musicStart, tracker.timeSigLeft + tracker.timeSigWidth);
    return musicStart;
}

int32_t CalcXPosFromTracker(const ExprPlacement& placement, const IMTRACKER& tracker,
                            const std::vector<ENTREPORT>& entries)
{
    const int16_t percent = GetStaffPercentInSystem(tracker.system, tracker.staff);
    // Passes the 0 that CalcXPos reads as no time signature.
    const int32_t timeSigX = tracker.timeSigWidth != 0 ? tracker.timeSigLeft : 0;
    return CalcXPos(placement, GetTrackerMusicStart(tracker), tracker.left, float(percent), timeSigX, tracker.measure,
                    tracker.width, entries);
}

int32_t CalcYPos(const ExprPlacement& placement, int16_t system, int16_t staff, int32_t topLineY, int32_t refLineY,
                 const std::vector<ENTREPORT>& entries)
{
    const int32_t mode = placement.verticalMode;
    if (mode == kExprVertAboveStaff || mode == kExprVertBelowStaff) {
        const uint16_t tag = mode == kExprVertAboveStaff ? kExprAboveStaffBaseline : kExprBelowStaffBaseline;
        return refLineY + GetBaselineTotal(0, system, staff, tag) + placement.verticalOffset;
    }
    if (mode == 2 || mode == kExprVertRefLine)
        return topLineY + placement.verticalOffset;
    // Modes 0 to 3 have returned by now, so this catches negative modes and those above 9; the 0
    // carries no offset.
    if (mode < kExprVertEntryHighNote || mode > kExprVertBelowStaffOrEntry)
        return 0;

    int32_t highestTop = INT32_MIN;
    int32_t lowestBottom = INT32_MAX;
    int32_t lowestFirstNote = INT32_MAX;
    int32_t highestLastNote = INT32_MIN;
    for (const ENTREPORT& entry : entries) {
        const ERECT rect = entry.GetRectCopy();
        // An empty rectangle would pull the extremes to meaningless edges; the entry's notes still
        // count below.
        if (!rect.IsEmpty()) {
            highestTop = std::max(highestTop, ExprPlaceEdgeVvpu(rect.top));
            lowestBottom = std::min(lowestBottom, ExprPlaceEdgeVvpu(rect.bottom));
        }
        // Keeps the index at 0 for an entry without notes, where the count less one would be -1.
        const int32_t last = entry.noteCount > 0 ? entry.noteCount - 1 : 0;
        lowestFirstNote = std::min(lowestFirstNote, entry.NoteY(0));
        highestLastNote = std::max(highestLastNote, entry.NoteY(last));
    }
    const bool haveEntry = !entries.empty();
    // With no usable rectangle the top line stands in, so the sentinel never reaches the sums
    // below.
    if (highestTop == INT32_MIN)
        highestTop = topLineY;
    if (lowestBottom == INT32_MAX)
        lowestBottom = topLineY;
    const int32_t entryOffset = placement.entryOffset;
    // Modes 4 to 7 without an entry skip the switch, since the note extremes are still sentinels,
    // and end at the top line with the vertical offset rather than the entry offset.
    if (haveEntry || mode == kExprVertAboveStaffOrEntry || mode == kExprVertBelowStaffOrEntry) {
        switch (mode) {
        case kExprVertEntryHighNote:
            return highestLastNote + entryOffset;
        case kExprVertEntryLowNote:
            return lowestFirstNote + entryOffset;
        case kExprVertEntryTop:
            return highestTop + entryOffset;
        case kExprVertEntryBottom:
            return lowestBottom + entryOffset;
        case kExprVertAboveStaffOrEntry: {
            const int32_t y = refLineY + GetBaselineTotal(0, system, staff, kExprAboveStaffBaseline) +
                              placement.verticalOffset;
            // With y up, the higher of the two wins: a baseline position of 100 and an entry top
            // of 130 with entry offset 6 give 136, which keeps the expression above both.
            return haveEntry ? std::max(y, highestTop + entryOffset) : y;
        }
        default: {
            const int32_t y = refLineY + GetBaselineTotal(0, system, staff, kExprBelowStaffBaseline) +
                              placement.verticalOffset;
            // The mirror case: the lower position wins.
            return haveEntry ? std::min(y, lowestBottom + entryOffset) : y;
        }
        }
    }
    return topLineY + placement.verticalOffset;
}

std::vector<ENTREPORT> CollectEntryReports(int16_t staff, int16_t measure, int16_t system, int32_t position,
                                           int16_t layer, int16_t graceIndex, bool voiceTwo)
{
    std::vector<ENTREPORT> collected;
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return collected;
    const auto reports = list->GetSystemEntryReports(staff, measure, layer < 0 ? kEveryReportLayer : layer);
    int32_t skip = -1;  // entries still to pass over after the first match
    for (const IMTREPORTLIST::SystemEntryReport& kept : reports) {
        if (kept.system != system)
            continue;
        const ENTREPORT& entry = *kept.report;
        // Once the first match is found, entries are counted off whatever their position, voice or
        // grace bit; only the system still has to agree. If the reports run out first, the result
        // stays empty.
        if (skip > 0) {
            --skip;
            if (skip == 0) {
                collected.push_back(entry);
                break;
            }
            continue;
        }
        if (entry.elapsed != position || ((entry.entryFlags & kEntryReportVoiceTwo) != 0) != voiceTwo)
            continue;
        const bool grace = (entry.entryFlags & kEntryReportGrace) != 0;
        if (graceIndex > 0) {
            if (graceIndex == 1) {
                collected.push_back(entry);
                break;
            }
            // For graceIndex 3 this is 2: the next entry lowers it to 1, the one after to 0 and is
            // taken, the third counting the match itself.
            skip = graceIndex - 1;
            continue;
        }
        // Without a grace index the search goes on to the first entry here that is not a grace
        // entry.
        if (grace)
            continue;
        collected.push_back(entry);
        break;
    }
    return collected;
}
