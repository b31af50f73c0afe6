#include "velmar/expressions/expression_def_store.h"

#include "velmar/entry/record_array_storage.h"
#include "velmar/expressions/marking_category.h"

namespace {

bool ExprDefStoreBytes(uint16_t tag, const ExprDefWords& definition, uint16_t id)
{
    if (id == 0)
        return false;
    return SaveOtherArrayData(tag, id, 0, &definition, sizeof(definition), true) > 0;
}

}  // namespace

bool SaveTextExprDef(const ExprDefWords& definition, uint16_t id)
{
    return ExprDefStoreBytes(kTextExprDefTag, definition, id);
}

bool SaveShapeExprDef(const ExprDefWords& definition, uint16_t id)
{
    return ExprDefStoreBytes(kShapeExprDefTag, definition, id);
}

void SetExprCategory(ExprDefWords& definition, uint16_t category, bool quick)
{
    if (!quick) {
        const int16_t before = MarkingCategory(GetExprCategoryID(definition)).GetCategoryType();
        const int16_t after = MarkingCategory(int16_t(category & kExprCategoryIdMask)).GetCategoryType();
        if (before != after)
            definition.categorySpecific = 0;
    }
    definition.category = uint16_t((definition.category & ~kExprCategoryIdMask) | (category & kExprCategoryIdMask));
}
