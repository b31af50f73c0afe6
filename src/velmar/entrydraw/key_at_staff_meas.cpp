// The key in effect for a staff in a measure, with independent key
// signatures and transposing staves.
#include "velmar/options/key_signature_options.h"
#include "velmar/options/transposed_display.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/records/key_format.h"

namespace {

// Flag word B: the staff shows no key signature, its key reads as 0.
constexpr uint16_t kKeyAtStaffNoKeySignature = 0x0001;

// Fields of a staff's transposition word.
constexpr uint16_t kKeyAtStaffAlterationBits = 0x003F;  // accidentals added, 6-bit signed
constexpr int32_t kKeyAtStaffIntervalShift = 6;         // diatonic interval, 6-bit signed
constexpr uint16_t kKeyAtStaffChromatic = 0x2000;       // steps in bits 0-7, alteration in 8-11
constexpr uint16_t kKeyAtStaffUnsimplified = 0x4000;

int16_t KeyAtStaffSignExtend(uint32_t value, int32_t bits)
{
    const uint32_t mask = (1u << bits) - 1u;
    const uint32_t sign = 1u << (bits - 1);
    value &= mask;
    return int16_t(int32_t(value ^ sign) - int32_t(sign));
}

int16_t KeyAtStaffMeasureKey(int16_t measure, const MSPEC* mspec)
{
    if (mspec)
        return mspec->record.key;
    MSPEC loaded;
    // A measure that does not load leaves the cleared record: key 0.
    loaded.Load(measure);
    return loaded.record.key;
}

}  // namespace

int16_t GetKeyAtStaffMeas(int16_t staff, int16_t measure, bool applyTransposition, int16_t* displacementShift,
                          const MSPEC* mspec, const StaffSpec* staffSpec, int16_t* chromaticFlag)
{
    if (displacementShift)
        *displacementShift = 0;
    if (chromaticFlag)
        *chromaticFlag = 0;
    if (!staffSpec && staff == 0)
        return KeyAtStaffMeasureKey(measure, mspec);
    StaffSpec own;
    if (!staffSpec) {
        own = StaffSpec(staff, measure, 0);
        staffSpec = &own;
    }
    if (staffSpec->IsPercussionStyle())
        return 0;

    const uint16_t flags = staffSpec->record.flagsB;
    uint16_t key = 0;
    if (flags & kKeyAtStaffNoKeySignature) {
        key = 0;
    } else if (flags & kStaffIndependentKey) {
        IndepSigRec record;
        key = record.Load(staff, measure) && (record.flags & kIndepSigHasKey) ? uint16_t(record.key)
                                                                               : uint16_t(KeyAtStaffMeasureKey(measure, mspec));
    } else {
        key = uint16_t(KeyAtStaffMeasureKey(measure, mspec));
    }

    const uint16_t word = uint16_t(staffSpec->record.transposition);
    if (!TransposedDisplay || !applyTransposition || word == 0 || !IsLinearKeyWord(key))
        return int16_t(key);

    if (word & kKeyAtStaffChromatic) {
        if (chromaticFlag)
            *chromaticFlag = 1;
        if (displacementShift)
            *displacementShift = int16_t(KeyAtStaffSignExtend(uint32_t(word >> 8), 4) * 256 + (word & 0xFFu));
        return int16_t(key);
    }

    const int16_t alteration = int16_t(word & kKeyAtStaffAlterationBits);
    const int16_t interval = KeyAtStaffSignExtend(uint32_t(word >> kKeyAtStaffIntervalShift), 6);
    const bool keepUnsimplified = (word & kKeyAtStaffUnsimplified) != 0;
    const uint16_t unsimplified = TransposeKeyWord(key, alteration, false);
    const uint16_t simplified = TransposeKeyWord(key, alteration, true);
    if (!displacementShift)
        return int16_t(keepUnsimplified ? unsimplified : simplified);

    const int32_t ownTonic = GetToneCenterForKey(key);
    const int32_t unsimplifiedTonic = GetToneCenterForKey(unsimplified);
    int32_t shift = ownTonic + interval - unsimplifiedTonic;
    uint16_t result = unsimplified;
    if (!keepUnsimplified) {
        result = simplified;
        if (GetKeySigOctaveOption()) {
            // The simplified key's tonic may lie across the octave from the
            // unsimplified one (B sharp against C): the shift keeps the notes
            // in their octave.
            int16_t steps = kDefaultKeyScaleSteps;
            GetKeyFormatSteps(result, nullptr, &steps);
            const int32_t moved = GetToneCenterForKey(result) - unsimplifiedTonic;
            if (moved > 1)
                shift -= steps;
            else if (moved < -1)
                shift += steps;
        }
    }
    *displacementShift = int16_t(shift);
    return int16_t(result);
}
