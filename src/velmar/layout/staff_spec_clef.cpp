// Where the staff's reference line lies under a clef.
#include "stv/options/key_signature_options.h"
#include "velmar/layout/staff_spec.h"

namespace {

// A percussion staff places its notes as the treble clef would.
constexpr int16_t kPercussionClefReferenceStep = -10;

}  // namespace

int16_t StaffSpec::ClefBaseStep(int16_t clef) const
{
    const int16_t reference = IsPercussionStyle() ? kPercussionClefReferenceStep : GetClefBasePosition(clef);
    return int16_t(record.refLineStep - reference);
}
