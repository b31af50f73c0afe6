// The measure drawing routines a system is measured and drawn with, in the
// least form layout needs: they give the room each item takes. Key and time
// signatures and barlines take no room of their own yet (their drawing comes
// with the measure drawer); repeat signs take a fixed width. The key and time
// signature passes already tell whether a signature shows at a measure, from
// the measure's display settings and each shown staff's keys and time
// signatures. The clefs at a system's start are drawn in page_drawer_clefs.cpp.
#include "velmar/graphics/gstate.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/layout/timesig.h"
#include "velmar/measuredraw/page_drawer.h"

namespace {

uint16_t drawFlags = kDefaultDrawFlags;
SystemSignatureOptions signatureOptions;

// VVPU taken by a repeat sign beside its barline.
constexpr int32_t kRepeatSignWidth = 24;

// Flag word B of a staff: its key (time) signatures are not drawn.
constexpr uint16_t kStaffNoKeySigs = 0x0020;
constexpr uint16_t kStaffNoTimeSigs = 0x0010;
constexpr uint16_t kStaffOwnTimeSigs = 0x4000;
// The document option that keeps key signatures at system starts to the
// first system of each page; off until the key-signature options hold it.
constexpr bool kKeySigAtPageStartsOnly = false;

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

void GetRepeatSignWidths(int16_t forwardMeasure, int16_t backwardMeasure, uint16_t /*kindFlags*/, bool continued,
                         int32_t partStart, int32_t /*partEnd*/, int32_t* forwardWidth, int32_t* backwardWidth)
{
    int32_t fwd = 0;
    int32_t back = 0;
    MSPEC spec;
    // A forward repeat shows where the measure starts, not in a later part.
    if (spec.Load(forwardMeasure) && spec.HasForwardRepeat() && !(continued && partStart > 0))
        fwd = kRepeatSignWidth;
    if (spec.Load(backwardMeasure) && spec.HasBackwardRepeat())
        back = kRepeatSignWidth;
    if (forwardWidth)
        *forwardWidth = fwd;
    if (backwardWidth)
        *backwardWidth = back;
}

int32_t DrawBarline(int16_t style, int16_t /*shape*/, int32_t /*highY*/, int32_t /*lowY*/, int32_t /*x64*/,
                    int32_t /*unused*/, bool /*draw*/, int32_t /*mode*/)
{
    // A barline is a hairline: it takes no horizontal room. No barline
    // (style 0) neither.
    (void)style;
    return 0;
}

int32_t PageDrawer::DrawSystemKeySigs(const StaffSystemInfo& element, int16_t measure, int32_t, int32_t x, bool,
                                      bool startOfSystem, bool* keyDrawn, bool firstOnPage)
{
    if (keyDrawn)
        *keyDrawn = false;
    MSPEC spec;
    if (!spec.Load(measure) || (spec.record.auxflag & kAuxflagKeyDisplayOff))
        return x;
    const bool forced = (spec.record.meflag & kMeflagKeyDisplayOn) != 0;
    for (const IMTStaffInfo& info : element.staffInfos) {
        const StaffSpec staffSpec = SignaturePassStaffSpec(info, measure);
        if (!SignaturePassTakesStaff(info, staffSpec, kStaffNoKeySigs) || IsTablatureOnlyStaff(staffSpec))
            continue;
        const int16_t newKey = GetKeyAtStaffMeas(info.inst.inst, measure);
        const int16_t prevKey = measure == 1 ? newKey : GetKeyAtStaffMeas(info.inst.inst, int16_t(measure - 1));
        const bool changed = newKey != prevKey;
        const bool shown = forced || changed || (startOfSystem && (firstOnPage || !kKeySigAtPageStartsOnly));
        // Something is drawn when the new key has accidentals, or (within a
        // system) naturals cancel the outgoing key.
        const bool hasAccidentals = KeySpec(uint16_t(newKey)).accidentalCount > 0;
        if (shown && (hasAccidentals || (changed && !startOfSystem))) {
            if (keyDrawn)
                *keyDrawn = true;
        }
    }
    return x;
}

int32_t PageDrawer::DrawSystemTimeSigs(const StaffSystemInfo& element, int16_t measure, int32_t, int32_t x, bool,
                                       bool measureOneFlag, bool* timeDrawn)
{
    if (timeDrawn)
        *timeDrawn = false;
    MSPEC spec;
    if (!spec.Load(measure) || (spec.record.auxflag & kAuxflagTimeDisplayOff))
        return x;
    const bool forced = (spec.record.meflag & kMeflagTimeDisplayOn) != 0;
    MSPEC previous;
    const bool hasPrevious = measure > 1 && previous.Load(int16_t(measure - 1));
    for (const IMTStaffInfo& info : element.staffInfos) {
        const StaffSpec staffSpec = SignaturePassStaffSpec(info, measure);
        if (!SignaturePassTakesStaff(info, staffSpec, kStaffNoTimeSigs))
            continue;
        const TIMESIG now = ShownTimeSigForStaff(info.inst.inst, measure, spec, staffSpec);
        TIMESIG before = now;
        if (hasPrevious) {
            const StaffSpec previousSpec = SignaturePassStaffSpec(info, int16_t(measure - 1));
            before = ShownTimeSigForStaff(info.inst.inst, int16_t(measure - 1), previous, previousSpec);
        }
        // Time signatures are not repeated at system starts.
        if (forced || now.NotEqual(before) || (measure == 1 && measureOneFlag)) {
            if (timeDrawn)
                *timeDrawn = true;
        }
    }
    return x;
}

int32_t PageDrawer::DrawSystemBarlines(const StaffSystemInfo&, int16_t, int32_t, int32_t, bool, bool, bool)
{
    return 0;
}
