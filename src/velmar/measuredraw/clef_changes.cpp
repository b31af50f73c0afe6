/*
 * Draws the clefs that change within a measure and at its end. DrawMeasureClefChanges runs both
 * halves and restores the shared measure origin afterwards. DrawMidMeasureClefs needs a frame
 * holder: its clef list if it has one, else a single clef at the measure's start.
 * DrawClefChangeAtMeasureEnd also works without a holder and announces the next measure's clef
 * before the barline. Staff specs are copied before being moved to another point, so the caller's
 * spec stays as it was.
 */
#include "velmar/measuredraw/clef_changes.h"

#include <cmath>

#include "velmar/options/clef_and_tab_options.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/draw_clef.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr uint16_t kClefChangeNoClefsFlagB = 0x0008;
// Tracker measure flag: the measure ends its system.
constexpr uint16_t kClefChangeLastOfSystem = 0x0200;
// Measure spacing flag: no courtesy clef at the end of the system.
constexpr uint16_t kClefChangeNoCourtesy = 0x4000;

// Puts the measure origin back however the drawing leaves.
class ClefChangeOriginKeeper {
public:
    ClefChangeOriginKeeper() : origin(GlobalGState.measureOrigin) {}
    ~ClefChangeOriginKeeper() { GlobalGState.measureOrigin = origin; }
    // A copy would write the origin back a second time when it went out of scope.
    ClefChangeOriginKeeper(const ClefChangeOriginKeeper&) = delete;
    ClefChangeOriginKeeper& operator=(const ClefChangeOriginKeeper&) = delete;

private:
    int32_t origin;
};

// Compares in hundredths of a percent, so float noise doesn't count as scaling: 99.997 rounds to
// 10000 and is full size, 99.99 gives 9999 and is not.
bool ClefChangeStaffAtFullSize(float percent)
{
    return std::lround(double(percent) * 100.0) == 10000;
}

void DrawClefListEntries(const ClefChangePlace& place, const StaffSpec& staffSpec, const GFHOLD& holder)
{
    CLEFENUM entry;
    for (int16_t n = 0; holder.GetClefListEntry(n, &entry); ++n) {
        if (entry.IsHidden())
            continue;
        // The staff's settings can change inside the measure, so they are taken at the entry's own
        // position, on a fresh copy for each entry.
        StaffSpec at = staffSpec;
        at.UpdateAtPoint(place.measure, entry.clefVdu);
        if (at.UsesTranspositionClef() || StaffShowsNoClefs(at))
            continue;
        // The clef at the very start belongs to the start-of-measure drawing
        // unless it asks to be shown here.
        if (entry.clefVdu == 0 && !(entry.flags & kClefEntryShownAtStart))
            continue;
        int32_t x = VduToMeasPos(place.staff, place.measure, entry.clefVdu, place.systemId, 0, 0);
        // On a scaled staff the position is divided by the staff's size: 300 at 75 percent becomes
        // 400. The entry's own offset is added after this and is not rescaled.
        if (!ClefChangeStaffAtFullSize(place.staffPercent))
            x = RoundHalfAwayToInt32(double(x) * 100.0 / double(place.staffPercent));
        x += entry.offset;
        // The start is included and the end is not, so a clef right on the border of two adjoining
        // pieces is drawn in just one of them.
        if (place.splitPiece && (x < place.pieceStart || x >= place.pieceEnd))
            continue;
        // A stored size of 0 stands for the document's clef-change size, as
        // in a frame holder.
        const int16_t percent = entry.percent > 0 ? entry.percent : ClefChangePercent;
        DrawClef(entry.clef, place.staff, place.measure, -1, n, place.left + x, place.staffY + entry.yOffset, percent,
                 true, &at);
    }
}

void DrawClefAtMeasureStart(const ClefChangePlace& place, const StaffSpec& staffSpec, const GFHOLD& holder)
{
    int16_t mode = kClefShownWhenChanged;
    int16_t size = ClefChangePercent;
    const int16_t clef = GetShownClefAt(uint16_t(place.staff), uint16_t(place.measure), 0, nullptr, &staffSpec, &mode,
                                        &size, nullptr, &holder);
    if (mode == kClefHidden)
        return;
    // Measure 1 has nothing before it, so its clef counts as unchanged and is drawn only in the
    // mode that always shows it.
    int16_t previous = clef;
    if (place.measure > 1) {
        const int16_t before = int16_t(place.measure - 1);
        MSPEC previousSpec;
        previousSpec.Load(before);
        const int32_t end = previousSpec.GetDuration(before, true);
        StaffSpec atEnd = staffSpec;
        atEnd.UpdateAtPoint(before, end);
        previous = GetShownClefAt(uint16_t(place.staff), uint16_t(before), end, nullptr, &atEnd, nullptr, nullptr,
                                  nullptr, nullptr);
    }
    // Only an always-shown clef keeps the size looked up for it; a change uses the document's
    // clef-change size and needs a clef different from the one that ended the measure before.
    if (mode != kClefAlwaysShown) {
        size = ClefChangePercent;
        if (clef == previous)
            return;
    }
    DrawClef(clef, place.staff, place.measure, -1, -1, place.left - ClefChangeOffset, place.staffY, size, true,
             &staffSpec);
}

}  // namespace

// True when the staff turns its clefs off, or for a tablature staff with the clef-once flag, which
// takes no clef changes.
bool StaffShowsNoClefs(const StaffSpec& spec)
{
    if (spec.record.flagsB & kClefChangeNoClefsFlagB)
        return true;
    return spec.GetNotationStyle() == kTablatureStyle && (spec.record.flagsC & kStaffCTabClefOnce);
}

void DrawMeasureClefChanges(const ClefChangePlace& place, const MSPEC& mspec, const StaffSpec& staffSpec,
                            const GFHOLD* holder)
{
    ClefChangeOriginKeeper kept;
    if (holder)
        DrawMidMeasureClefs(place, staffSpec, *holder);
    DrawClefChangeAtMeasureEnd(place, mspec, staffSpec, holder);
}

void DrawMidMeasureClefs(const ClefChangePlace& place, const StaffSpec& staffSpec, const GFHOLD& holder)
{
    if (holder.flag & kFrameHolderHasClefList) {
        DrawClefListEntries(place, staffSpec, holder);
        return;
    }
    // Skipped when startFlag is set, even if the holder says its clef is shown.
    if (!place.startFlag && (holder.flag & kFrameHolderClefShown) && !StaffShowsNoClefs(staffSpec))
        DrawClefAtMeasureStart(place, staffSpec, holder);
}

void DrawClefChangeAtMeasureEnd(const ClefChangePlace& place, const MSPEC& mspec, const StaffSpec& staffSpec,
                                const GFHOLD* holder)
{
    if (!IsValidMeasure(place.nextMeasure))
        return;
    // The next measure's staff settings decide whether and how its clef appears, although it is
    // drawn in this measure.
    StaffSpec atNext = staffSpec;
    atNext.UpdateAtPoint(place.nextMeasure, 0);
    if (StaffShowsNoClefs(atNext))
        return;
    int16_t mode = kClefShownWhenChanged;
    int16_t size = ClefChangePercent;
    bool atStart = false;
    const int16_t next = GetShownClefAt(uint16_t(place.staff), uint16_t(place.nextMeasure), 0, nullptr, &atNext, &mode,
                                        &size, &atStart, nullptr);
    if (mode == kClefHidden)
        return;
    // Compares the clef in force at the very end of this measure, after any change inside it, with
    // the one the next measure opens with.
    const int32_t end = mspec.GetDuration(place.measure, true);
    const int16_t current = GetShownClefAt(uint16_t(place.staff), uint16_t(place.measure), end, nullptr, &staffSpec,
                                           nullptr, nullptr, nullptr, holder);
    if (mode != kClefAlwaysShown)
        size = ClefChangePercent;
    // A clef the next measure shows at its own start is drawn there.
    if (atStart || (mode != kClefAlwaysShown && next == current))
        return;
    // The end of the measure lies on a later piece.
    if (place.splitPiece && place.pieceEnd < mspec.record.measpace)
        return;
    // At the end of a system the clef is a courtesy one, which the document option or this
    // measure's own flag can suppress.
    if (place.trackerFlags & kClefChangeLastOfSystem) {
        if (!CourtesyClefsAtSystemEnd || (mspec.record.auxflag & kClefChangeNoCourtesy))
            return;
    }
    // The first call supplies the width, so the second can place the clef by its right edge: with
    // right 1000, an offset of 10 and a width of 60, it starts at 950.
    const int32_t width = DrawClef(next, 0, 0, 0, -1, 0, place.staffY, size, false, &atNext);
    DrawClef(next, place.staff, place.measure, place.nextMeasure, -1, place.right + ClefChangeOffset - width,
             place.staffY, size, true, &atNext);
}
