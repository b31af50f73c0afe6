// Where the staff's reference line lies under a clef.
#include "velmar/options/key_signature_options.h"
#include "velmar/records/staff_spec.h"

namespace {

// A percussion staff places its notes as the treble clef would.
constexpr int16_t kPercussionClefReferenceStep = -10;
// The clef a stored clef byte outside the definitions stands for.
constexpr int32_t kFallbackClefIndex = 0;

}  // namespace

int16_t StaffSpec::ClefBaseStep(int16_t clef) const
{
    // The clef comes from a stored byte: one outside the definitions reads
    // as the first clef rather than as an entry past the table.
    const int32_t index = clef >= 0 && clef < kClefDefinitionCount ? clef : kFallbackClefIndex;
    const int16_t reference = IsPercussionStyle() ? kPercussionClefReferenceStep : GetClefBasePosition(index);
    return int16_t(record.refLineStep - reference);
}

int16_t ClefBaseStepAt(int16_t clef, int16_t staff, int16_t measure, int32_t vdu)
{
    return StaffSpec(staff, measure, vdu).ClefBaseStep(clef);
}
