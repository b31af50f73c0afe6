#include "velmar/records/articulation_def.h"

#include <cstring>

#include "velmar/records/artic_assign_refs.h"
#include "velmar/db/record_access_other.h"

namespace {

ArticShapeHooks g_shapeHooks;

// A copy of a definition's shape for its duplicate, when the flag bit says
// the symbol is that shape and the shape exists; otherwise none.
uint16_t CopyShapeForDuplicate(bool isShape, uint16_t shape)
{
    if (!isShape || shape == 0 || !g_shapeHooks.copyShape)
        return 0;
    return g_shapeHooks.copyShape(shape);
}

// Both 0, or the same number, or two shapes of the same contents.
bool ShapeWordsEqual(uint16_t a, uint16_t b)
{
    if (a == 0 && b == 0)
        return true;
    if (a == 0 || b == 0)
        return false;
    if (a == b)
        return true;
    return g_shapeHooks.sameShapes && g_shapeHooks.sameShapes(a, b);
}

// A temporary id for an exchange: free, and neither of the two.
uint16_t FindSpareArticDefId(uint16_t a, uint16_t b)
{
    uint16_t spare = FindFreeArticDefId();
    if (spare == 0)
        return 0;
    while (spare == a || spare == b || ArticDefExists(spare)) {
        if (spare == kLastArticDefId)
            return 0;
        ++spare;
    }
    return spare;
}

FONTSPEC FontFromWords(uint16_t efxSymbol, uint16_t sizeFont)
{
    FONTSPEC font{};
    font.fontId = int16_t(sizeFont & 0xFFu);
    font.size = int16_t(sizeFont >> 8);
    font.effects = uint16_t(efxSymbol >> 8);
    return font;
}

}  // namespace

void SetArticShapeHooks(const ArticShapeHooks& hooks)
{
    g_shapeHooks = hooks;
}

// ---- ArticDef ---------------------------------------------------------------------

bool ArticDef::Load(uint16_t id)
{
    Clear();
    int16_t total = 0;
    return LoadOtherRecords(kTag, id, 0, kIncidencesPerItem, this, &total) == kIncidencesPerItem;
}

bool ArticDef::Save(uint16_t id) const
{
    return TypedOtherRecord::Save(id, 0) >= 0;
}

FONTSPEC ArticDef::GetMainFont() const
{
    return FontFromWords(efxSymbolMain, sizeFontMain);
}

FONTSPEC ArticDef::GetFlippedFont() const
{
    return FontFromWords(efxSymbolFlipped, sizeFontFlipped);
}

// ---- Ids ---------------------------------------------------------------------------

bool ArticDefExists(uint16_t id)
{
    return OtherRecordExists(kArticDefTag, id, 0);
}

bool DeleteArticDefRecords(uint16_t id)
{
    return ArticDef::DeleteAll(id);
}

bool CopyArticDefRecords(uint16_t from, uint16_t to)
{
    // Nothing to copy leaves the destination as it is (the database's copy
    // would empty it).
    if (CountOtherIncidents(kArticDefTag, from) == 0)
        return false;
    return CopyOtherCmper(kArticDefTag, from, to);
}

bool MoveArticDefRecords(uint16_t from, uint16_t to)
{
    if (CountOtherIncidents(kArticDefTag, from) == 0)
        return false;
    return MoveOtherCmper(kArticDefTag, from, to);
}

bool NextArticDefId(uint16_t& id)
{
    return ArticDef::NextId(id);
}

uint16_t FindFreeArticDefId()
{
    return ArticDef::FindFreeId(kLastArticDefId);
}

uint16_t DuplicateArticDef(uint16_t id)
{
    if (!ArticDefExists(id))
        return 0;
    const uint16_t copyId = FindFreeArticDefId();
    if (copyId == 0 || !CopyArticDefRecords(id, copyId))
        return 0;
    ArticDef copy;
    copy.Load(copyId);
    // The copy never shares a shape with its source.
    copy.mainShape = CopyShapeForDuplicate(copy.MainIsShape(), copy.mainShape);
    copy.flipShape = CopyShapeForDuplicate(copy.FlippedIsShape(), copy.flipShape);
    copy.Save(copyId);
    return copyId;
}

bool SwapArticDefs(uint16_t a, uint16_t b)
{
    if (a == b)
        return true;
    ArticDef first;
    ArticDef second;
    const bool hadA = first.Load(a) || ArticDefExists(a);
    const bool hadB = second.Load(b) || ArticDefExists(b);
    if (hadA)
        first.Save(b);
    else
        DeleteArticDefRecords(b);
    if (hadB)
        second.Save(a);
    else
        DeleteArticDefRecords(a);

    const uint16_t spare = FindSpareArticDefId(a, b);
    if (spare == 0)
        return false;
    RemapArticAssignDefs(b, spare);
    RemapArticAssignDefs(a, b);
    RemapArticAssignDefs(spare, a);
    return true;
}

bool DeleteArticDefAndCompact(uint16_t id)
{
    if (id == 0)
        return false;
    if (id < kLastArticDefId)
        ShiftArticAssignDefs(uint16_t(id + 1), -1);
    DeleteArticDefRecords(id);
    for (uint32_t next = uint32_t(id) + 1; next <= kLastArticDefId && ArticDefExists(uint16_t(next)); ++next)
        MoveArticDefRecords(uint16_t(next), uint16_t(next - 1));
    return true;
}

bool ArticDefsEqual(const ArticDef& a, const ArticDef& b)
{
    // The order in which the fields are told apart; the reserved words and
    // hhock are the drawing's and tool's own and take no part.
    const bool wordsEqual =
        a.efxSymbolMain == b.efxSymbolMain && a.sizeFontMain == b.sizeFontMain && a.flag == b.flag &&
        a.efxSymbolFlipped == b.efxSymbolFlipped && a.sizeFontFlipped == b.sizeFontFlipped &&
        a.xoffset == b.xoffset && a.yoffset == b.yoffset && a.defVertPos == b.defVertPos && a.flag2 == b.flag2 &&
        a.startTopNote == b.startTopNote && a.startBotNote == b.startBotNote && a.durTopNote == b.durTopNote &&
        a.durBotNote == b.durBotNote && a.ampTopNote == b.ampTopNote && a.ampBotNote == b.ampBotNote &&
        a.x2offset == b.x2offset && a.y2offset == b.y2offset;
    if (!wordsEqual)
        return false;
    return ShapeWordsEqual(a.mainShape, b.mainShape) && ShapeWordsEqual(a.flipShape, b.flipShape);
}
