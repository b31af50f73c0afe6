// The clefs at the start of a system.
#include <algorithm>

#include "velmar/options/clef_and_tab_options.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/draw_clef.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/start_clefs.h"
#include "velmar/layout/shown_clef.h"

namespace {

// Flag word B: the staff shows no clef at the start of a system.
constexpr uint16_t kSystemClefsNone = 0x0008;
// Flag word C: a tablature staff shows its clef only at the start of the
// score (or where a clef is always shown).
// A staff's clef is drawn over its top four line spaces.
constexpr int32_t kSystemClefSpaces = 4;
constexpr int32_t kSystemClefFullSize = 100;

}  // namespace

// Returns the furthest x reached by a clef plus ClefSpace2, or x itself when no staff shows one,
// so a caller passing x as 0 gets the width to reserve. With draw false the same path runs and
// only the drawing is left out, which keeps measured and drawn widths equal.
int32_t PageDrawer::DrawSystemClefs(const StaffSystemInfo& element, int16_t measure, int32_t top, int32_t x, bool draw,
                                    bool firstOnPage)
{
    GState& state = GlobalGState;
    const MeasSpacingOpts& spaces = GetMeasSpacingOpts();
    int32_t largest = x;
    for (const IMTStaffInfo& info : element.staffInfos) {
        if (info.inst.IsNonStaffSlot())
            continue;
        StaffSpec spec = info.staffSpec;
        spec.UpdateAtPoint(measure, 0);
        if (info.hidden || spec.IsStaffHidden() || (spec.record.flagsB & kSystemClefsNone))
            continue;
        const int16_t staff = info.inst.inst;
        // A transposition clef skips the lookup, so its mode stays kClefShownWhenChanged and the
        // first-system and tablature rules below can still drop it. Its clef is the high byte of
        // clefWord: 0x0300 gives 3.
        int16_t mode = kClefShownWhenChanged;
        int16_t clef = 0;
        if (spec.UsesTranspositionClef())
            clef = int16_t(spec.record.clefWord >> 8);
        else
            clef = GetShownClefAt(uint16_t(staff), uint16_t(measure), 0, nullptr, &spec, &mode, nullptr, nullptr,
                                  nullptr);
        // Held before the tests below, so the key pass can still find the clef of a staff whose
        // clef is not displayed here. Staves skipped above are not held, and Shown looks those up
        // afresh.
        if (startClefs)
            startClefs->Hold(staff, measure, spec, clef);
        if (mode == kClefHidden)
            continue;
        if (ClefFirstSystemOnly && !firstOnPage && mode != kClefAlwaysShown)
            continue;
        if (spec.GetNotationStyle() == kTablatureStyle && (spec.record.flagsC & kStaffCTabClefOnce) &&
            measure != 1 && mode != kClefAlwaysShown)
            continue;

        const int32_t y = top + info.inst.separ;
        // Clipping only turns off drawing. DrawClef is still called, because a staff outside the
        // clip area must count towards the returned position.
        const bool drawStaff =
            draw && state.ClipTestVert(y, y - kSystemClefSpaces * spec.GetLineSpacing()) == 0;
        const int32_t percent = info.sizePercent > 0 ? info.sizePercent : kSystemClefFullSize;
        const int32_t start = x + spaces.ClefSpace1;
        int32_t end = 0;
        if (percent == kSystemClefFullSize) {
            end = DrawClef(clef, staff, measure, -1, -1, start, y, kSystemClefFullSize, drawStaff, &spec);
        } else {
            // The staff's own size: positions go into its scale and back.
            StGStateScales kept;
            const double oldScale = state.uniformScale;
            const double newScale = oldScale * percent / 100.0;
            state.SetScale(float(newScale), false, true);
            state.SetFontScaling(float(newScale), false);
            // At 50 percent newScale is half of oldScale, so a start of 200 becomes 400 and lands
            // on the same spot. An end of 500 comes back as 250, comparable with the ends of
            // full-size staves.
            const int32_t scaledStart = RoundHalfAway(double(start) * oldScale / newScale);
            const int32_t scaledY = RoundHalfAway(double(y) * oldScale / newScale);
            const int32_t scaledEnd = DrawClef(clef, staff, measure, -1, -1, scaledStart, scaledY,
                                               kSystemClefFullSize, drawStaff, &spec);
            end = RoundHalfAway(double(scaledEnd) * newScale / oldScale);
        }
        largest = std::max(largest, end + spaces.ClefSpace2);
    }
    return largest;
}

void StartClefs::Hold(int16_t staff, int16_t measure, const StaffSpec& spec, int16_t clef)
{
    // Entries are appended without a check for duplicates; Shown returns the first match.
    held.push_back(Held{staff, measure, spec.record.clefWord, spec.UsesTranspositionClef(), clef});
}

// Reuses a held clef only when staff, measure, clefWord and transposition setting all agree, since
// a spec that differs in these could show another clef. Otherwise it does the full lookup, so an
// empty list costs time but not correctness.
int16_t StartClefs::Shown(int16_t staff, int16_t measure, const StaffSpec& spec) const
{
    const bool transpositionClef = spec.UsesTranspositionClef();
    for (const Held& found : held) {
        if (found.staff == staff && found.measure == measure && found.clefWord == spec.record.clefWord &&
            found.transpositionClef == transpositionClef)
            return found.clef;
    }
    return GetShownClefAt(uint16_t(staff), uint16_t(measure), 0, nullptr, &spec, nullptr, nullptr, nullptr, nullptr);
}
