#include "velmar/layout/timesig.h"

#include "stv/options/time_sig_options.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/records/composite_time_sig.h"

void TIMESIG::SetDefault(TIMESIG* out)
{
    static const TIMESIG defaultValue = [] {
        TIMESIG value;
        value.Set(kDefaultTimeSigBeats, kDefaultTimeSigBeatDuration, false, false);
        return value;
    }();
    if (out)
        *out = defaultValue;
}

void TIMESIG::Set(int16_t newBeats, int16_t newBeatDuration, bool compositeTop, bool compositeBottom)
{
    beats = newBeats;
    beatDuration = newBeatDuration;
    flags = uint16_t((compositeTop ? kTimeSigCompositeTop : 0) | (compositeBottom ? kTimeSigCompositeBottom : 0));
}

void TIMESIG::ApplyAbbreviation()
{
    constexpr int16_t kCutBeats = 2;
    constexpr int16_t kCutBeatDuration = 2048;
    const bool plain = !IsCompositeTop() && !IsCompositeBottom();
    const bool common = plain && beats == kDefaultTimeSigBeats && beatDuration == kDefaultTimeSigBeatDuration;
    const bool cut = plain && beats == kCutBeats && beatDuration == kCutBeatDuration;
    const bool symbol = (common && AbbreviateCommonTime) || (cut && AbbreviateCutTime);
    flags = uint16_t(symbol ? (flags | kTimeSigSymbol) : (flags & ~kTimeSigSymbol));
}

void TIMESIG::DeleteComposites()
{
    if (IsCompositeTop()) {
        DeleteCompositeTimeUpper(uint16_t(beats));
        beats = kDefaultTimeSigBeats;
        flags = uint16_t(flags & ~kTimeSigCompositeTop);
    }
    if (IsCompositeBottom()) {
        DeleteCompositeTimeLower(uint16_t(beatDuration));
        beatDuration = kDefaultTimeSigBeatDuration;
        flags = uint16_t(flags & ~kTimeSigCompositeBottom);
    }
}

void TIMESIG::CopyWithComposites(const TIMESIG& source)
{
    *this = source;
    if (source.IsCompositeTop()) {
        const uint16_t id = FindFreeCompositeTimeUpperId();
        CopyCompositeTimeList(kCompositeTimeUpperTag, uint16_t(source.beats), id);
        beats = int16_t(id);
    }
    if (source.IsCompositeBottom()) {
        const uint16_t id = FindFreeCompositeTimeLowerId();
        CopyCompositeTimeList(kCompositeTimeLowerTag, uint16_t(source.beatDuration), id);
        beatDuration = int16_t(id);
    }
}

TIMESIG::TIMESIG(int16_t staff, int16_t measure, const MSPEC& spec)
{
    SetForStaffMeasure(staff, measure, spec);
}

void TIMESIG::SetFromMSPEC(const MSPEC& spec)
{
    spec.GetTimeSig(this);
}

void TIMESIG::SetForStaffMeasure(int16_t staff, int16_t measure, const MSPEC& spec)
{
    // A staff that keeps independent time signatures uses its own where it
    // has one in this measure.
    constexpr uint16_t kStaffIndependentTime = 0x4000;
    StaffSpec staffSpec;
    IndepSigRec own;
    if (staff > 0 && staffSpec.LoadStaff(staff) && (staffSpec.record.flagsB & kStaffIndependentTime) != 0 &&
        own.Load(staff, measure) && (own.flags & kIndepSigHasTime) != 0) {
        own.GetTimeSig(this);
        return;
    }
    SetFromMSPEC(spec);
}

int32_t TIMESIG::GetMeasureDuration() const
{
    return int32_t(beats) * int32_t(beatDuration);
}
