#include "velmar/expressions/marking_category.h"

#include "velmar/entry/record_array_storage.h"

MarkingCategory::MarkingCategory(int16_t categoryId)
{
    Load(categoryId);
}

bool MarkingCategory::Load(int16_t categoryId)
{
    record = MarkingCategoryRecord();
    id = 0;
    if (categoryId <= 0)
        return false;
    MarkingCategoryRecord stored;
    if (LoadOtherArrayData(kMarkingCategoryTag, uint16_t(categoryId), 0, &stored, int32_t(sizeof stored), nullptr) !=
        int32_t(sizeof stored))
        return false;
    // A stored staff list of 0 reads as list 1.
    if (stored.staffList == 0)
        stored.staffList = 1;
    record = stored;
    id = categoryId;
    return true;
}
