/*
 * Finds where a staff's full or abbreviated name goes and whether it is shown.
 */
#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"

namespace {

constexpr uint16_t kFlagAShowNameInParts = 0x0008;
constexpr uint16_t kFlagBHideNameInScore = 0x0100;

}  // namespace

void StaffSpec::GetNamePosition(bool abbreviated, NAMEPOS* out) const
{
    if (!out)
        return;
    const StaffRecordKey key = abbreviated ? abbrevNamePosKey : fullNamePosKey;
    out->Clear();
    if (key.id != 0)
        out->Load(int16_t(key.tag), int16_t(key.id));
    // Without flag 3 the position is replaced by the default, even when a record was loaded.
    if (!out->GetFlag3())
        out->DefaultFor(abbreviated ? kNamePosAbbr : kNamePosFull);
}

// The flags have opposite senses: parts need theirs set, the score needs its own clear.
bool StaffSpec::IsNameShown(bool inPart) const
{
    if (inPart)
        return (record.flagsA & kFlagAShowNameInParts) != 0;
    return (record.flagsB & kFlagBHideNameInScore) == 0;
}
