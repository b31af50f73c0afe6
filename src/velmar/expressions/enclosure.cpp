#include "velmar/expressions/enclosure.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/current_state.h"

namespace {

struct ShapeCode {
    int32_t kind;
    uint16_t bits;  // shape number with 0x1000 / 0x4000
};

// Dialog codes and the flag bits they stand for.
constexpr ShapeCode kShapeCodes[] = {
    {6, 1 | kEnclosureWidthAtLeastHeight}, {6, 1},
    {4, 2 | kEnclosureWidthAtLeastHeight}, {4, 2},
    {2, 1 | kEnclosureEqualSides},        {3, 2 | kEnclosureEqualSides},
    {5, 3 | kEnclosureEqualSides},        {7, 5 | kEnclosureEqualSides},
    {8, 6 | kEnclosureEqualSides},        {9, 7 | kEnclosureEqualSides},
    {10, 8 | kEnclosureEqualSides},
};

}  // namespace

void Enclosure::Init()
{
    xAdd = 0;
    yAdd = 0;
    xMargin = 9;
    yMargin = 9;
    lineWidth = kDefaultEnclosureLineWidth;
    SetShapeKind(6);
}

int32_t Enclosure::GetShapeKind() const
{
    if ((flag & kEnclosureShapeMask) == 0)
        return 1;
    const uint16_t bits = uint16_t(flag & (kEnclosureShapeMask | kEnclosureWidthAtLeastHeight | kEnclosureEqualSides));
    for (const ShapeCode& code : kShapeCodes)
        if (code.bits == bits)
            return code.kind;
    return 11;
}

void Enclosure::SetShapeKind(int32_t kind)
{
    flag = uint16_t(flag & ~(kEnclosureWidthAtLeastHeight | kEnclosureEqualSides));
    if (kind == 1) {
        flag = uint16_t(flag & ~kEnclosureShapeMask);
        return;
    }
    // The first row of each code is the form it sets.
    for (const ShapeCode& code : kShapeCodes) {
        if (code.kind == kind) {
            flag = uint16_t((flag & ~kEnclosureShapeMask) | code.bits);
            return;
        }
    }
}

bool Enclosure::Load(uint16_t tag, uint16_t id)
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    return LoadOtherRecord(tag, id, 0, this, nullptr);
}

bool Enclosure::Save(uint16_t tag, uint16_t id) const
{
    return SaveOtherRecord(tag, id, 0, this);
}

bool Enclosure::Delete(uint16_t tag, uint16_t id)
{
    return DeleteOtherRecords(tag, id, 0, kIncidentAfterLast);
}

bool Enclosure::CopyCmper(uint16_t tag, uint16_t from, uint16_t to)
{
    return CopyOtherCmper(tag, from, to);
}

bool Enclosure::MoveCmper(uint16_t tag, uint16_t from, uint16_t to)
{
    return MoveOtherCmper(tag, from, to);
}

bool Enclosure::Exists(uint16_t tag, uint16_t id)
{
    return OtherRecordExists(tag, id, 0);
}

bool Enclosure::Next(uint16_t tag, uint16_t& id)
{
    OtherRecKey key(tag, id, GetCurrentRecordPartID(), kIncidentAfterLast);
    if (!key.Next(tag) || key.tag != tag)
        return false;
    id = key.cmp1;
    return true;
}

bool Enclosure::operator==(const Enclosure& other) const
{
    return std::memcmp(this, &other, sizeof(*this)) == 0;
}
