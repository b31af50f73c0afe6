// The staff spec in effect at a point of the score, and the answers entry
// layout and spacing ask of it.
#include "velmar/entry/record_array_storage.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/records/loaded_percussion_map.h"
#include "velmar/records/notehead_shapes.h"

namespace {

constexpr uint16_t kStaffFlagCStemUp = 0x0040;    // stem mode 2
constexpr uint16_t kStaffFlagCStemDown = 0x0020;  // stem mode 3

}  // namespace

StaffSpec::StaffSpec(int16_t staff, int16_t /*measure*/, int32_t /*vdu*/)
{
    // A staff without a record keeps the defaults but still names itself.
    if (!LoadStaff(staff))
        staffId = uint16_t(staff);
}

void StaffSpec::GetNotationInfo(AltNotationInfo* out) const
{
    if (!out)
        return;
    *out = AltNotationInfo();
    out->kind = record.notationWord & 0x000Fu;
    out->layer = int16_t((record.notationWord >> 4) & 0x000Fu);
}

int16_t StaffSpec::GetNotationStyle() const
{
    if (record.flagsA & kStaffFlagPercussion)
        return 2;
    if (record.flagsA & kStaffFlagTablature)
        return 4;
    if (record.flagsA & kStaffFlagNoteShapes)
        return 3;
    return 1;
}

int32_t StaffSpec::OffsetByRefLine(int32_t value) const
{
    return value + int32_t(record.refLineStep) * (record.lineSpacing / 2);
}

bool StaffSpec::PrepareNoteShapes() const
{
    if (GetNotationStyle() != 3)
        return false;
    GetCurrentNoteShapes().Load(noteShapeKey.tag, noteShapeKey.id);
    return true;
}

void StaffSpec::PreparePercussionMap() const
{
    ::PreparePercussionMap(*this);
}

NOTESHAPES_LIST& GetCurrentNoteShapes()
{
    static NOTESHAPES_LIST table;
    return table;
}
