#include "velmar/expressions/expression_def_store.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/expressions/marking_category.h"

namespace {

bool ExprDefStoreBytes(uint16_t tag, const ExprDefWords& definition, uint16_t id)
{
    if (id == 0)
        return false;
    return SaveOtherArrayData(tag, id, 0, &definition, sizeof(definition), false) > 0;
}

}  // namespace

bool SaveTextExprDefWords(const ExprDefWords& definition, uint16_t id)
{
    return ExprDefStoreBytes(kTextExprDefTag, definition, id);
}

bool SaveShapeExprDefWords(const ExprDefWords& definition, uint16_t id)
{
    return ExprDefStoreBytes(kShapeExprDefTag, definition, id);
}

bool SaveTextExprDescription(uint16_t id, const char* description)
{
    if (id == 0 || !OtherRecordExists(kTextExprDefTag, id, 0))
        return false;
    char bytes[kTextExprDescriptionBytes] = {};
    if (description)
        std::strncpy(bytes, description, sizeof(bytes) - 1);
    return SaveOtherArrayData(kTextExprDefTag, id, kTextExprDescriptionIncident, bytes, sizeof(bytes), true) > 0;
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
