#include "velmar/expressions/expression_defs.h"

#include "velmar/entry/record_array_storage.h"

namespace {

bool LoadExprDefWords(uint16_t tag, uint16_t id, ExprDefWords& words)
{
    ExprDefWords stored;
    if (id == 0 || LoadOtherArrayData(tag, id, 0, &stored, int32_t(sizeof stored), nullptr) <= 0)
        return false;
    words = stored;
    return true;
}

constexpr uint16_t kNewExprCategoryWord = kExprCategoryFonts | kExprCategoryPlacement | kExprMiscCategory;

}  // namespace

TextExprDef::TextExprDef()
{
    category = kNewExprCategoryWord;
}

TextExprDef::TextExprDef(uint16_t id)
{
    Load(id);
}

bool TextExprDef::Load(uint16_t id)
{
    return LoadExprDefWords(kTextExprDefTag, id, *this);
}

ShapeExprDef::ShapeExprDef()
{
    category = kNewExprCategoryWord;
}

ShapeExprDef::ShapeExprDef(uint16_t id)
{
    Load(id);
}

bool ShapeExprDef::Load(uint16_t id)
{
    return LoadExprDefWords(kShapeExprDefTag, id, *this);
}

int16_t GetExprCategoryID(const ExprDefWords& definition)
{
    const uint16_t id = uint16_t(definition.category & kExprCategoryIdMask);
    return int16_t(id == 0 ? kExprMiscCategory : id);
}
