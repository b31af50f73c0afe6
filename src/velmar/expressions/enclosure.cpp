/*
 * Keeps the enclosure drawn around a marking: its shape, margins, line width and storage as a
 * record. The shape number and its form bits share one flag word, which the dialog codes are
 * translated to and from through a single table. Draw sizes the shape from the content's box and
 * can draw it, report its bounds, or both. The storage methods pass a tag and id to the shared
 * record functions, always at incident 0 for a single record.
 */
#include "velmar/records/enclosure.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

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

// Compares exactly 12 bytes, so both pointers must reach that far and a field placed beyond them
// would not count.
bool OtherBlocksEqual(const void* a, const void* b)
{
    return std::memcmp(a, b, 12) == 0;
}

// Goes through SetShapeKind, so flag bits outside the shape and its two form bits keep their
// values.
void Enclosure::Init()
{
    xAdd = 0;
    yAdd = 0;
    xMargin = 9;
    yMargin = 9;
    lineWidth = DefaultEnclosureLineWidth;
    SetShapeKind(6);
}

int32_t Enclosure::GetShapeKind() const
{
    if ((flag & kEnclosureShapeMask) == 0)
        return 1;
    // Opaque and fixed-size bits are masked out first, since the table needs an exact match; a
    // combination it lacks gives 11.
    const uint16_t bits = uint16_t(flag & (kEnclosureShapeMask | kEnclosureWidthAtLeastHeight | kEnclosureEqualSides));
    for (const ShapeCode& code : kShapeCodes)
        if (code.bits == bits)
            return code.kind;
    return 11;
}

// A kind not in the table, such as 11, keeps the shape number but still loses both form bits.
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

void Enclosure::Draw(int32_t left, int32_t top, int32_t right, int32_t bottom, ERECT* out, bool draw) const
{
    const int32_t shape = flag & kEnclosureShapeMask;
    if (shape == 0)
        return;
    // The margin counts on both sides: content 100 wide with xMargin 9 gives 118. With the
    // fixed-size bit the content is ignored and the width is 18.
    float w = 2.0f * float(xMargin);
    float h = 2.0f * float(yMargin);
    if ((flag & kEnclosureFixedSize) == 0) {
        w += float(right - left);
        h += float(top - bottom);
    }
    if (flag & kEnclosureWidthAtLeastHeight)
        w = std::max(w, h);
    if (flag & kEnclosureEqualSides) {
        w = std::max(w, h);
        // w already holds the larger side here, so both sides end up equal.
        h = std::max(w, h);
    }
    const int32_t cx = (left + right) / 2 + xAdd;
    const int32_t cy = (top + bottom) / 2 + yAdd;
    if (draw) {
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        // Line width is stored in 64ths of a drawing unit.
        const float lw = float(lineWidth) / 64.0f;
        const bool opaque = (flag & kEnclosureOpaque) != 0;
        const float x = float(cx);
        const float y = float(cy);
        if (shape == 1)
            context->Rectangle(FRECT(x - w / 2.0f, y + h / 2.0f, x + w / 2.0f, y - h / 2.0f), lw, opaque, 100);
        else if (shape == 2)
            context->Ellipse(x, y, w, h, lw, opaque, 100);
        else
            context->DrawEllipsePolygon(x, y, w, h, shape, lw, opaque, 100);
    }
    // The bounds leave out the line's thickness, and `out` stays untouched when there is no shape.
    if (out) {
        out->left = int32_t(float(cx) - w / 2.0f);
        out->top = int32_t(float(cy) + h / 2.0f);
        out->right = int32_t(float(cx) + w / 2.0f);
        out->bottom = int32_t(float(cy) - h / 2.0f);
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
    // Starting past the last incident of `id` steps over its own records; `id` changes only on
    // success.
    OtherRecKey key(tag, id, GetCurrentRecordPartID(), kIncidentAfterLast);
    if (!key.Next(tag) || key.tag != tag)
        return false;
    id = key.cmp1;
    return true;
}

bool Enclosure::operator==(const Enclosure& other) const
{
    return OtherBlocksEqual(this, &other);
}
