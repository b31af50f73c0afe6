// The measure drawing routines a system is measured and drawn with. Key
// and time signatures are drawn (or measured) staff by staff where they
// show, and each pass answers the x after the widest. Barlines are in
// page_drawer_barlines.cpp, the clefs at a system's start in
// page_drawer_clefs.cpp.
#include <algorithm>

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/draw_key_sig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/start_clefs.h"

namespace {

uint16_t drawFlags = kDefaultDrawFlags;
SystemSignatureOptions signatureOptions;

// Flag word B of a staff: its key (time) signatures are not drawn.
constexpr uint16_t kStaffNoKeySigs = 0x0020;
constexpr uint16_t kStaffNoTimeSigs = 0x0010;
constexpr uint16_t kStaffOwnTimeSigs = 0x4000;

// A shown notated staff that draws the kind of signature.
bool SignaturePassTakesStaff(const IMTStaffInfo& info, const StaffSpec& staffSpec, uint16_t noSignatureBit)
{
    return !info.inst.IsNonStaffSlot() && info.inst.inst != 0 && !staffSpec.IsStaffHidden() &&
           (staffSpec.record.flagsB & noSignatureBit) == 0;
}

// The staff's spec at the start of the measure: the element's spec moved
// there when it belongs to the staff, else built anew.
StaffSpec SignaturePassStaffSpec(const IMTStaffInfo& info, int16_t measure)
{
    if (info.staffSpec.staffId != 0 && info.staffSpec.staffId == uint16_t(info.inst.inst)) {
        StaffSpec moved = info.staffSpec;
        if (moved.UpdateAtPoint(measure, 0))
            return moved;
    }
    return StaffSpec(info.inst.inst, measure, 0);
}

// Tablature staves (without percussion) show no key signature.
bool IsTablatureOnlyStaff(const StaffSpec& staffSpec)
{
    return (staffSpec.record.flagsA & kStaffFlagTablature) != 0 &&
           (staffSpec.record.flagsA & kStaffFlagPercussion) == 0;
}

// The time signature a staff shows in a measure.
TIMESIG ShownTimeSigForStaff(int16_t staff, int16_t measure, const MSPEC& spec, const StaffSpec& staffSpec)
{
    TIMESIG shown;
    shown.LoadDisplayedForStaff(staff, measure, spec, staffSpec);
    return shown;
}

}  // namespace

namespace {
MeasureDrawnHook measureDrawnHook = nullptr;
}  // namespace

MeasureDrawnHook SetMeasureDrawnHook(MeasureDrawnHook hook)
{
    const MeasureDrawnHook previous = measureDrawnHook;
    measureDrawnHook = hook;
    return previous;
}

void TellMeasureDrawn(int16_t measure)
{
    if (measureDrawnHook)
        measureDrawnHook(measure);
}

uint16_t GetDrawFlags()
{
    return drawFlags;
}

uint16_t SetDrawFlags(uint16_t flags)
{
    const uint16_t previous = drawFlags;
    drawFlags = flags;
    return previous;
}

SystemSignatureOptions& GetSystemSignatureOptions()
{
    return signatureOptions;
}

namespace {

// The measure's spec and the one before it, as handed in or loaded; false
// when the measure has none. `hasPrevious`: the measure is after 1 and the
// one before it has a spec.
bool SignaturePassSpecs(int16_t measure, const LoadedMeasureSpecs& loaded, MSPEC* spec,
                        MSPEC* previous, bool* hasPrevious)
{
    if (loaded.measure && loaded.before) {
        *spec = *loaded.measure;
        *previous = *loaded.before;
        *hasPrevious = true;
        return true;
    }
    if (!spec->Load(measure))
        return false;
    *hasPrevious = measure > 1 && previous->Load(int16_t(measure - 1));
    return true;
}

}  // namespace

int32_t PageDrawer::DrawSystemKeySigs(const StaffSystemInfo& element, int16_t measure, int32_t top, int32_t x,
                                      bool draw, bool startOfSystem, bool* keyDrawn, bool firstOnPage,
                                      const LoadedMeasureSpecs& loaded)
{
    if (keyDrawn)
        *keyDrawn = false;
    MSPEC spec;
    MSPEC previous;
    bool hasPrevious = false;
    if (!SignaturePassSpecs(measure, loaded, &spec, &previous, &hasPrevious) ||
        (spec.record.auxflag & kAuxflagKeyDisplayOff))
        return x;
    const bool forced = (spec.record.meflag & kMeflagKeyDisplayOn) != 0;
    const KeySigDrawOptions& options = GetKeySigDrawOptions();
    GState& state = GlobalGState;
    int32_t largest = x;
    SystemSignatureWalk* const walk = loaded.walk;
    const bool walkHoldsBefore = walk && walk->keyMeasure == measure - 1 && measure > 1;
    if (walk) {
        walk->staves.resize(element.staffInfos.size());
        walk->keyMeasure = measure;
    }
    for (size_t at = 0; at < element.staffInfos.size(); ++at) {
        const IMTStaffInfo& info = element.staffInfos[at];
        // The key the pass over the measure before found for the staff is
        // its key there: the same staff and specs, nothing stored since.
        bool keyBeforeKnown = false;
        int16_t keyBefore = 0;
        if (walk) {
            keyBeforeKnown = walkHoldsBefore && walk->staves[at].keyKnown;
            keyBefore = walk->staves[at].key;
            walk->staves[at].keyKnown = false;
        }
        const StaffSpec staffSpec = SignaturePassStaffSpec(info, measure);
        if (!SignaturePassTakesStaff(info, staffSpec, kStaffNoKeySigs) || IsTablatureOnlyStaff(staffSpec))
            continue;
        const int16_t staff = info.inst.inst;
        const int16_t newKey = GetKeyAtStaffMeas(staff, measure, true, nullptr, &spec, &staffSpec);
        if (walk) {
            walk->staves[at].keyKnown = true;
            walk->staves[at].key = newKey;
        }
        int16_t prevKey = newKey;
        if (hasPrevious && keyBeforeKnown) {
            prevKey = keyBefore;
        } else if (hasPrevious) {
            const StaffSpec previousSpec = SignaturePassStaffSpec(info, int16_t(measure - 1));
            prevKey = GetKeyAtStaffMeas(staff, int16_t(measure - 1), true, nullptr, &previous, &previousSpec);
        }
        const bool shown = forced || (startOfSystem && (firstOnPage || !options.keySigPageStartOnly)) ||
                           KeyChangeShows(uint16_t(newKey), uint16_t(prevKey));
        if (!shown)
            continue;
        const int32_t y = top + info.inst.separ;
        const int32_t spacing = staffSpec.GetLineSpacing();
        const bool drawStaff = draw && state.ClipTestVert(y, y - 4 * spacing) == 0;
        const int32_t percent = info.sizePercent > 0 ? info.sizePercent : 100;
        const int16_t clef = startClefs ? startClefs->Shown(staff, measure, staffSpec)
                                         : GetShownClefAt(uint16_t(staff), uint16_t(measure), 0, nullptr, &staffSpec,
                                                          nullptr, nullptr, nullptr, nullptr);
        const KeySpec key{uint16_t(newKey)};
        const int32_t tracker = drawStaff ? FindStaffTracker(staff, measure, nullptr) : -1;
        bool drawn = false;
        const int32_t after = DrawKeySig(key, clef, uint16_t(prevKey), staff, measure, false, x, y, !drawStaff,
                                         startOfSystem, percent, &drawn, spacing, tracker, nullptr);
        if (drawn && keyDrawn)
            *keyDrawn = true;
        largest = std::max(largest, after);
    }
    return largest;
}

int32_t PageDrawer::DrawSystemTimeSigs(const StaffSystemInfo& element, int16_t measure, int32_t top, int32_t x,
                                       bool draw, bool measureOneFlag, bool* timeDrawn,
                                       const LoadedMeasureSpecs& loaded)
{
    if (timeDrawn)
        *timeDrawn = false;
    MSPEC spec;
    MSPEC previous;
    bool hasPrevious = false;
    if (!SignaturePassSpecs(measure, loaded, &spec, &previous, &hasPrevious) ||
        (spec.record.auxflag & kAuxflagTimeDisplayOff))
        return x;
    const bool forced = (spec.record.meflag & kMeflagTimeDisplayOn) != 0;
    GState& state = GlobalGState;
    int32_t largest = x;
    SystemSignatureWalk* const walk = loaded.walk;
    const bool walkHoldsBefore = walk && walk->timeMeasure == measure - 1 && measure > 1;
    if (walk) {
        walk->staves.resize(element.staffInfos.size());
        walk->timeMeasure = measure;
    }
    for (size_t at = 0; at < element.staffInfos.size(); ++at) {
        const IMTStaffInfo& info = element.staffInfos[at];
        // As the key pass: the signature found at the measure before.
        bool timeBeforeKnown = false;
        TIMESIG timeBefore;
        if (walk) {
            timeBeforeKnown = walkHoldsBefore && walk->staves[at].timeKnown;
            if (timeBeforeKnown)
                timeBefore = walk->staves[at].time;
            walk->staves[at].timeKnown = false;
        }
        const StaffSpec staffSpec = SignaturePassStaffSpec(info, measure);
        if (!SignaturePassTakesStaff(info, staffSpec, kStaffNoTimeSigs))
            continue;
        const int16_t staff = info.inst.inst;
        const TIMESIG now = ShownTimeSigForStaff(staff, measure, spec, staffSpec);
        if (walk) {
            walk->staves[at].timeKnown = true;
            walk->staves[at].time = now;
        }
        TIMESIG before = now;
        if (hasPrevious && timeBeforeKnown) {
            before = timeBefore;
        } else if (hasPrevious) {
            const StaffSpec previousSpec = SignaturePassStaffSpec(info, int16_t(measure - 1));
            before = ShownTimeSigForStaff(staff, int16_t(measure - 1), previous, previousSpec);
        }
        // Time signatures are not repeated at system starts.
        if (!(forced || now.NotEqual(before) || (measure == 1 && measureOneFlag)))
            continue;
        if (timeDrawn)
            *timeDrawn = true;
        const int32_t y = top + info.inst.separ;
        const int32_t spacing = staffSpec.GetLineSpacing();
        const bool drawStaff = draw && state.ClipTestVert(y, y - 4 * spacing) == 0;
        const int32_t percent = info.sizePercent > 0 ? info.sizePercent : 100;
        const int32_t tracker = drawStaff ? FindStaffTracker(staff, measure, nullptr) : -1;
        largest = std::max(largest, now.Draw(staff, measure, false, x, y, !drawStaff, percent, spacing, tracker,
                                             nullptr));
    }
    return largest;
}
