// Filling a time signature value: from measures, from a staff's independent
// signatures, from presets; and the upkeep of the composite lists it names.
#include "velmar/records/timesig.h"

#include <initializer_list>
#include <iterator>

#include "velmar/options/time_sig_options.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/records/meas_spec_data.h"

namespace {

constexpr int16_t kTimeSigCutBeats = 2;
constexpr int16_t kTimeSigCutBeatDuration = 2048;
constexpr int16_t kTimeSigEighth = 512;
// Three eighths, 3 * 512: the beat of the compound signatures.
constexpr int16_t kTimeSigDottedQuarter = 1536;

// One row of the preset table: a plain value, or the upper counts of a
// composite top over eighths.
struct TimeSigPresetRow {
    // Not used by composite rows, where the number of a newly stored list takes its place.
    int16_t beats;
    int16_t beatDuration;
    // Only the first countCount entries count; the rest are filling.
    int16_t counts[3];
    int32_t countCount;  // 0: plain
};

// The row number is the preset number, and GetPresetIndex also names rows 8, 9, 11 and 12
// directly, so rows must not be reordered. Compound signatures count dotted quarters: 6/8 is 2
// beats of 1536, the same 3072 as six eighths.
constexpr TimeSigPresetRow kTimeSigPresetRows[] = {
    {2, 2048, {}, 0},                   // 2/2
    {2, 1024, {}, 0},                   // 2/4
    {2, 2048, {}, 0},                   // cut time once the symbol is set
    {3, 1024, {}, 0},                   // 3/4
    {4, 1024, {}, 0},                   // 4/4
    {4, 1024, {}, 0},                   // common time once the symbol is set
    {5, 1024, {}, 0},                   // 5/4
    {1, kTimeSigDottedQuarter, {}, 0},         // 3/8
    {0, kTimeSigEighth, {2, 3, 0}, 2},         // (2+3)/8
    {0, kTimeSigEighth, {3, 2, 0}, 2},         // (3+2)/8
    {2, kTimeSigDottedQuarter, {}, 0},         // 6/8
    {0, kTimeSigEighth, {2, 2, 3}, 3},         // (2+2+3)/8
    {0, kTimeSigEighth, {3, 2, 2}, 3},         // (3+2+2)/8
    {3, kTimeSigDottedQuarter, {}, 0},         // 9/8
    {4, kTimeSigDottedQuarter, {}, 0},         // 12/8
    {4, 1024, {}, 0},                   // 4/4 shown as 2/2
    {4, 1024, {}, 0},                   // 4/4 shown as cut time
};
// Catches a missing or surplus row, but not two rows that have changed places.
static_assert(std::size(kTimeSigPresetRows) == kLastTimeSigPreset + 1);

bool TimeSigStaffAllowsOwnTime(const StaffSpec& staffSpec)
{
    return (staffSpec.record.flagsB & kStaffIndependentTime) != 0;
}

// The staff's own record for the measure when the staff may keep its own
// time signatures; false otherwise or when there is none.
bool TimeSigLoadOwnRecord(int16_t staff, int16_t measure, const StaffSpec& staffSpec, IndepSigRec* own)
{
    // The staff's flag is tested first, so no record is read for a staff without independent time.
    // The record may be used only after true.
    return TimeSigStaffAllowsOwnTime(staffSpec) && own->Load(staff, measure);
}

// The staff's spec at the start of the measure, its styles applied.
StaffSpec TimeSigStaffSpecAtMeasure(int16_t staff, int16_t measure)
{
    return StaffSpec(staff, measure, 0);
}

// A composite upper list of one group over eighths: a new list each time.
void TimeSigSetCompositePreset(TIMESIG* value, const TimeSigPresetRow& row)
{
    const uint16_t id = FindFreeCompositeTimeUpperId();
    // With the composite top flag set, beats holds the number of the upper list instead of a
    // count.
    value->Set(int16_t(id), row.beatDuration, true, false);
    CompositeTimeSig groups;
    for (int32_t i = 0; i < row.countCount; ++i) {
        CompositeTimeUpperElement element{};
        // The counts become successive elements of group 0, as 2 and 3 for (2+3)/8, and the
        // fraction stays 0.
        element.main = row.counts[i];
        groups.SetUpperElement(0, i, element);
    }
    // Stores the list the value already names, so setting a composite preset writes to the
    // document. DeleteComposites removes the list again.
    groups.SaveUpper(id);
}

// One upper group whose elements are the given counts with no fractions.
bool TimeSigUpperGroupIs(const CompositeTimeSig& groups, const int16_t* counts, int32_t n)
{
    // The number of elements must match before they are compared one by one. Their order matters:
    // 2+3 is not the same group as 3+2.
    if (groups.CountUpperGroups() != 1 || groups.CountUpperElements(0) != n)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        CompositeTimeUpperElement element{};
        groups.GetUpperElement(0, i, &element);
        if (element.fraction != 0 || element.main != counts[i])
            return false;
    }
    return true;
}

}  // namespace

// ---- Construction ----

TIMESIG::TIMESIG(int16_t measure)
{
    // The result is dropped: for a missing measure the value stays as default construction left
    // it.
    LoadForMeasure(measure);
}

TIMESIG::TIMESIG(const MSPEC& spec)
{
    SetFromMSPEC(spec);
}

TIMESIG::TIMESIG(const MeasSpecData& record)
{
    SetFromMeasSpecData(record);
}

TIMESIG::TIMESIG(int16_t staff, int16_t measure)
{
    // As for a measure alone, a failed load leaves the default-constructed value.
    SetForStaffMeasure(staff, measure);
}

TIMESIG::TIMESIG(int16_t staff, int16_t measure, const MSPEC& spec)
{
    SetForStaffMeasure(staff, measure, spec);
}

TIMESIG::TIMESIG(int16_t staff, int16_t measure, const MeasSpecData& record)
{
    SetForStaffMeasure(staff, measure, record);
}

TIMESIG::TIMESIG(int16_t staff, int16_t measure, const StaffSpec& staffSpec)
{
    LoadForStaff(staff, measure, staffSpec);
}

TIMESIG::TIMESIG(int16_t staff, int16_t measure, const MSPEC& spec, const StaffSpec& staffSpec)
{
    SetForStaffMeas(staff, measure, spec, staffSpec);
}

TIMESIG::TIMESIG(int16_t staff, int16_t measure, const MeasSpecData& record, const StaffSpec& staffSpec)
{
    SetForStaffMeas(staff, measure, record, staffSpec);
}

TIMESIG::TIMESIG(TimeSigPreset preset)
{
    // A composite preset stores a new upper list each time such a value is constructed.
    SetPreset(int16_t(preset));
}

void TIMESIG::SetDefault(TIMESIG* out)
{
    // Built on the first call and copied from then on. A null target is ignored.
    static const TIMESIG defaultValue = [] {
        TIMESIG value;
        value.Set(kDefaultTimeSigBeats, kDefaultTimeSigBeatDuration, false, false);
        return value;
    }();
    if (out)
        *out = defaultValue;
}

// ---- The actual time signature ----

bool TIMESIG::LoadForMeasure(int16_t measure)
{
    MSPEC spec;
    // Returns before anything is assigned, so the value keeps its old contents when the measure is
    // missing.
    if (!spec.Load(measure))
        return false;
    SetFromMSPEC(spec);
    return true;
}

void TIMESIG::SetFromMSPEC(const MSPEC& spec)
{
    spec.GetTimeSig(this);
}

void TIMESIG::SetFromMeasSpecData(const MeasSpecData& record)
{
    MSPEC(record).GetTimeSig(this);
}

// A staff's own time signature for the measure: the record is looked for
// first, and the staff's spec with its styles (much dearer to build, and
// asked for at every measure an edit walks) only when there is one.
static bool LoadStaffOwnTime(int16_t staff, int16_t measure, IndepSigRec* own)
{
    // A record alone is not enough: it must be marked as holding a time signature, and the staff
    // must still allow its own.
    return own->Load(staff, measure) && (own->flags & kIndepSigHasTime) != 0 &&
           TimeSigStaffAllowsOwnTime(TimeSigStaffSpecAtMeasure(staff, measure));
}

bool TIMESIG::SetForStaffMeasure(int16_t staff, int16_t measure)
{
    // Staff 0 stands for no particular staff and takes the measure's signature without looking for
    // a staff record.
    if (staff == 0)
        return LoadForMeasure(measure);
    IndepSigRec own;
    if (LoadStaffOwnTime(staff, measure, &own)) {
        own.GetTimeSig(this);
        return true;
    }
    // Reached when the staff has no usable signature of its own; false then means that the measure
    // itself is missing.
    return LoadForMeasure(measure);
}

// The caller supplies the measure's spec as the fallback, so this form cannot fail and returns
// nothing.
void TIMESIG::SetForStaffMeasure(int16_t staff, int16_t measure, const MSPEC& spec)
{
    if (staff == 0) {
        SetFromMSPEC(spec);
        return;
    }
    IndepSigRec own;
    if (LoadStaffOwnTime(staff, measure, &own)) {
        own.GetTimeSig(this);
        return;
    }
    SetFromMSPEC(spec);
}

void TIMESIG::SetForStaffMeasure(int16_t staff, int16_t measure, const MeasSpecData& record)
{
    SetForStaffMeasure(staff, measure, MSPEC(record));
}

bool TIMESIG::LoadForStaff(int16_t staff, int16_t measure, const StaffSpec& staffSpec)
{
    IndepSigRec own;
    // With the staff's spec already at hand, its cheap flag test comes before the record is read,
    // the reverse of LoadStaffOwnTime. Staff 0 gets no special treatment here.
    if (TimeSigLoadOwnRecord(staff, measure, staffSpec, &own) && (own.flags & kIndepSigHasTime) != 0) {
        own.GetTimeSig(this);
        return true;
    }
    return LoadForMeasure(measure);
}

void TIMESIG::SetForStaffMeas(int16_t staff, int16_t measure, const MSPEC& spec, const StaffSpec& staffSpec)
{
    IndepSigRec own;
    if (TimeSigLoadOwnRecord(staff, measure, staffSpec, &own) && (own.flags & kIndepSigHasTime) != 0) {
        own.GetTimeSig(this);
        return;
    }
    SetFromMSPEC(spec);
}

void TIMESIG::SetForStaffMeas(int16_t staff, int16_t measure, const MeasSpecData& record,
                              const StaffSpec& staffSpec)
{
    SetForStaffMeas(staff, measure, MSPEC(record), staffSpec);
}

void TIMESIG::SetPreset(int16_t index)
{
    // The table has rows 0 to 16; any other index leaves the value unchanged.
    if (index < 0 || index > kLastTimeSigPreset)
        return;
    const TimeSigPresetRow& row = kTimeSigPresetRows[index];
    // Plain rows go through Set, which clears the symbol flag. The cut time preset therefore
    // equals 2/2, and common time equals 4/4, until the symbol is set separately.
    if (row.countCount > 0)
        TimeSigSetCompositePreset(this, row);
    else
        Set(row.beats, row.beatDuration, false, false);
}

// ---- The displayed time signature ----

void TIMESIG::SetDisplayedFromMSPEC(const MSPEC& spec)
{
    // A measure has a separate displayed signature only with this flag; otherwise the actual one
    // is shown.
    if ((spec.record.newflag & kNewflagDisplayUsed) != 0)
        spec.GetDisplayTimeSig(this);
    else
        spec.GetTimeSig(this);
}

bool TIMESIG::LoadDisplayedForMeasure(int16_t measure)
{
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    SetDisplayedFromMSPEC(spec);
    return true;
}

bool TIMESIG::LoadDisplayedForStaffMeasure(int16_t staff, int16_t measure)
{
    // No staff spec has to be built when no particular staff is asked for.
    if (staff == 0)
        return LoadDisplayedForMeasure(measure);
    return LoadDisplayedForStaff(staff, measure, TimeSigStaffSpecAtMeasure(staff, measure));
}

// The staff's own displayed (else own actual) time signature into `shown`,
// where its spec allows independent ones and it has one.
static bool TimeSigTakeOwnDisplayed(int16_t staff, int16_t measure, const StaffSpec& staffSpec, TIMESIG* shown)
{
    IndepSigRec own;
    if (!TimeSigLoadOwnRecord(staff, measure, staffSpec, &own))
        return false;
    // The displayed signature comes before the staff's actual one. A record with neither leaves
    // the target untouched, and the caller falls back to the measure.
    if ((own.flags & kIndepSigHasDisplayTime) != 0) {
        own.GetDisplayTimeSig(shown);
        return true;
    }
    if ((own.flags & kIndepSigHasTime) != 0) {
        own.GetTimeSig(shown);
        return true;
    }
    return false;
}

bool TIMESIG::LoadDisplayedForStaff(int16_t staff, int16_t measure, const StaffSpec& staffSpec)
{
    if (TimeSigTakeOwnDisplayed(staff, measure, staffSpec, this))
        return true;
    return LoadDisplayedForMeasure(measure);
}

bool TIMESIG::LoadDisplayedForStaff(int16_t staff, int16_t measure, const MSPEC& spec, const StaffSpec& staffSpec)
{
    if (!TimeSigTakeOwnDisplayed(staff, measure, staffSpec, this))
        SetDisplayedFromMSPEC(spec);
    // Succeeds in every case, because the supplied measure spec serves when the staff has nothing
    // of its own.
    return true;
}

void TIMESIG::SetDisplayedForStaffMeasure(int16_t staff, int16_t measure, const MSPEC& spec)
{
    if (staff == 0) {
        SetDisplayedFromMSPEC(spec);
        return;
    }
    LoadDisplayedForStaff(staff, measure, spec, TimeSigStaffSpecAtMeasure(staff, measure));
}

// ---- Setters ----

void TIMESIG::Set(int16_t newBeats, int16_t newBeatDuration, bool compositeTop, bool compositeBottom)
{
    beats = newBeats;
    beatDuration = newBeatDuration;
    // Replaces all the flags, so an earlier symbol or display value is lost. Callers that want
    // either must add it after this call.
    flags = uint16_t((compositeTop ? kTimeSigCompositeTop : 0) | (compositeBottom ? kTimeSigCompositeBottom : 0));
}

void TIMESIG::SetDisplayed(int16_t newBeats, int16_t newBeatDuration, bool compositeTop, bool compositeBottom,
                           bool symbol, int32_t displayValue)
{
    // Must come first, since it overwrites the flags that the following lines add to.
    Set(newBeats, newBeatDuration, compositeTop, compositeBottom);
    if (symbol)
        flags |= kTimeSigSymbol;
    // Keeps the lowest two bits of the display value and puts them in bits 8 and 9: 3 gives
    // 0x0300, and 5 is cut to 1 and gives 0x0100.
    flags |= uint16_t((displayValue & 3) << 8);
}

void TIMESIG::SetDisplayPreset(int16_t index)
{
    switch (TimeSigPreset(index)) {
    case TimeSigPreset::kTwoPlusThreeEight:
    case TimeSigPreset::kThreePlusTwoEight:
        // The grouping is shown as its sum, 2 + 3 = 5 eighths, as a plain value that needs no
        // stored list.
        Set(5, kTimeSigEighth, false, false);
        break;
    case TimeSigPreset::kTwoTwoThreeEight:
    case TimeSigPreset::kThreeTwoTwoEight:
        Set(7, kTimeSigEighth, false, false);
        break;
    case TimeSigPreset::kFourFourShownTwoTwo:
        SetPreset(int16_t(TimeSigPreset::kTwoTwo));
        break;
    case TimeSigPreset::kFourFourShownCut:
        SetPreset(int16_t(TimeSigPreset::kTwoTwo));
        // Set after SetPreset, which would have cleared it.
        flags |= kTimeSigSymbol;
        break;
    default:
        // The remaining presets are shown as they are, and an index outside the table changes
        // nothing.
        SetPreset(index);
        break;
    }
}

// Recognises a preset from the value alone. The two presets that are 4/4 shown as something else
// are never returned, because their actual value is plain 4/4: setting one and asking again gives
// the ordinary 4/4 preset.
int16_t TIMESIG::GetPresetIndex() const
{
    if (IsCompositeBottom())
        return kNoTimeSigPreset;
    if (IsCompositeTop()) {
        // The composite presets are all over eighths, so any other beat is ruled out before the
        // stored list is loaded.
        if (beatDuration != kTimeSigEighth)
            return kNoTimeSigPreset;
        CompositeTimeSig groups;
        groups.LoadFor(*this);
        // Only the fraction-free upper groups of the tools' presets.
        for (int16_t index : {8, 9, 11, 12}) {
            const TimeSigPresetRow& row = kTimeSigPresetRows[index];
            if (TimeSigUpperGroupIs(groups, row.counts, row.countCount))
                return index;
        }
        return kNoTimeSigPreset;
    }
    // The symbol is the only difference between cut time and 2/2, and between common time and 4/4.
    // The other presets ignore it.
    const bool symbol = (flags & kTimeSigSymbol) != 0;
    if (beatDuration == kTimeSigCutBeatDuration && beats == kTimeSigCutBeats)
        return int16_t(symbol ? TimeSigPreset::kCutTime : TimeSigPreset::kTwoTwo);
    if (beatDuration == kDefaultTimeSigBeatDuration) {
        switch (beats) {
        case 2:
            return int16_t(TimeSigPreset::kTwoFour);
        case 3:
            return int16_t(TimeSigPreset::kThreeFour);
        case 4:
            return int16_t(symbol ? TimeSigPreset::kCommonTime : TimeSigPreset::kFourFour);
        case 5:
            return int16_t(TimeSigPreset::kFiveFour);
        default:
            return kNoTimeSigPreset;
        }
    }
    // Compound signatures are recognised only when counted in dotted quarters: 2 beats of 1536 are
    // 6/8, but 6 beats of 512 match no preset.
    if (beatDuration == kTimeSigDottedQuarter) {
        switch (beats) {
        case 1:
            return int16_t(TimeSigPreset::kThreeEight);
        case 2:
            return int16_t(TimeSigPreset::kSixEight);
        case 3:
            return int16_t(TimeSigPreset::kNineEight);
        case 4:
            return int16_t(TimeSigPreset::kTwelveEight);
        default:
            return kNoTimeSigPreset;
        }
    }
    return kNoTimeSigPreset;
}

bool TIMESIG::ApplyAbbreviation()
{
    // Cleared before any test, so a symbol left from earlier does not survive on a value that
    // cannot have one or whose option is off.
    flags = uint16_t(flags & ~kTimeSigSymbol);
    if (IsComposite())
        return false;
    const bool common = beats == kDefaultTimeSigBeats && beatDuration == kDefaultTimeSigBeatDuration;
    const bool cut = beats == kTimeSigCutBeats && beatDuration == kTimeSigCutBeatDuration;
    // Each symbol has its own option: cut time can be abbreviated while common time is written as
    // numbers.
    if ((common && AbbreviateCommonTime) || (cut && AbbreviateCutTime)) {
        flags |= kTimeSigSymbol;
        return true;
    }
    return false;
}

bool TIMESIG::CanBeAbbreviated() const
{
    // In a composite value beats or beatDuration is a list number, which could happen to equal
    // that of a plain signature.
    if (IsComposite())
        return false;
    return (beats == kDefaultTimeSigBeats && beatDuration == kDefaultTimeSigBeatDuration) ||
           (beats == kTimeSigCutBeats && beatDuration == kTimeSigCutBeatDuration);
}

bool TIMESIG::AbbreviationDiffersFromDefault() const
{
    if (!CanBeAbbreviated())
        return false;
    const bool symbol = (flags & kTimeSigSymbol) != 0;
    // CanBeAbbreviated has left only two candidates, so the beats alone tell them apart.
    const bool common = beats == kDefaultTimeSigBeats;
    // True in both directions: symbol shown with the option off, or numbers shown with it on.
    return symbol != (common ? AbbreviateCommonTime : AbbreviateCutTime);
}

void TIMESIG::DeleteComposites()
{
    if (IsCompositeTop()) {
        // Deletes the stored list, so any other value naming the same number loses it too. The
        // number has to be used before beats is overwritten.
        DeleteCompositeTimeUpper(uint16_t(beats));
        beats = kDefaultTimeSigBeats;
        // Clearing the flag makes the new beats read as a count again, and a second call finds
        // nothing to delete. The symbol and display bits are kept.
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
    // The plain assignment shares the source's list numbers. Each composite part then gets its own
    // copy, so deleting the lists of one value leaves the other intact.
    if (source.IsCompositeTop()) {
        const uint16_t id = FindFreeCompositeTimeUpperId();
        // If the source names upper list 7 and 12 is free, list 7 is copied to 12 and beats
        // becomes 12.
        CopyCompositeTimeList(kCompositeTimeUpperTag, uint16_t(source.beats), id);
        beats = int16_t(id);
    }
    if (source.IsCompositeBottom()) {
        // Lower lists are stored under their own tag, so this number is found independently of the
        // upper one and may equal it.
        const uint16_t id = FindFreeCompositeTimeLowerId();
        CopyCompositeTimeList(kCompositeTimeLowerTag, uint16_t(source.beatDuration), id);
        beatDuration = int16_t(id);
    }
}
